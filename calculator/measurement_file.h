#pragma once
// Measurement files as the band sees them: one reflection S(port, port) of a
// Touchstone file, and the open measurement written back as a 1-port file.

#include <memory>
#include <string>

#include "calculator/band.h"
#include "rf/touchstone.h"

namespace calculator {

// The reflection of port (from 1) against the file's reference of that
// port. A complex reference (an extension some tools write) is taken
// through the impedance the file gives at each port, against 50 ohm, so
// the load is the same either way. path names the measurement.
Measurement measurementOf(const rf::Touchstone& file, int port, const std::string& path);

// The measurement as a 1-port Touchstone text, in the version and number
// format asked for.
std::string touchstoneText(const Measurement& measurement, rf::TouchstoneVersion version, rf::NumberFormat format);

// The reader's own message without the file and line it starts with (the
// file-error box shows those apart): "ожидалось число".
std::string touchstoneMessage(const rf::TouchstoneError& error);

} // namespace calculator
