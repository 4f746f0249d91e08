#include "chart/formula.h"
