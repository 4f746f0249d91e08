#pragma once
// The program's cable catalogue as the windows read it: the file installed
// beside the program (share/velmora/cables.txt relative to its bin/), then
// the user's own ($XDG_DATA_HOME/velmora/cables.txt). Read afresh on each
// call, so that a window opened again sees the user's edits; its warnings
// are the caller's to report.

#include "rf/cable.h"

namespace calculator {

rf::Catalogue loadProgramCatalogue();

} // namespace calculator
