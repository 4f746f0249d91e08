#pragma once
// Window geometry is expressed in twips: 1440 per logical inch of the
// screen, so 15 per pixel at 96 dpi. Conversions round to the nearest unit.

namespace toolkit {

inline constexpr int TwipsPerInch = 1440;

double twipsPerPixelX();
double twipsPerPixelY();

int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);
int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);

} // namespace toolkit
