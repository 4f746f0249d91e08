#include "rf/impedance.h"

namespace rf {

Complex reflectionOf(double z0, Complex z) { return (z - z0) / (z + z0); }

Complex impedanceOf(double z0, Complex gamma) { return z0 * (1.0 + gamma) / (1.0 - gamma); }

}  // namespace rf
