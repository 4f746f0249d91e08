#pragma once
// The library's About box.

namespace chart {

// Shows the About box modally, without an owner window, and returns when
// it is closed. One box serves the whole library.
void ShowAboutBox();

} // namespace chart
