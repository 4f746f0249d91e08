#include "chart/about_box.h"

namespace chart {

// Placeholder until the About box with its hyperlink label is built.
void ShowAboutBox() {}

} // namespace chart
