#include "chart/surface.h"
