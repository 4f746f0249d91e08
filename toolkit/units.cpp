#include "toolkit/units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace toolkit {

namespace {

constexpr double FallbackDpi = 96.0;

double logicalDpi(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FallbackDpi;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? dpi : FallbackDpi;
}

int roundToInt(double v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

double twipsPerPixelX() { return TwipsPerInch / logicalDpi(true); }
double twipsPerPixelY() { return TwipsPerInch / logicalDpi(false); }

int pixelsToTwipsX(int pixels) { return roundToInt(pixels * twipsPerPixelX()); }
int pixelsToTwipsY(int pixels) { return roundToInt(pixels * twipsPerPixelY()); }
int twipsToPixelsX(int twips) { return roundToInt(twips / twipsPerPixelX()); }
int twipsToPixelsY(int twips) { return roundToInt(twips / twipsPerPixelY()); }

} // namespace toolkit
