#pragma once
/// @file
/// The preferred numbers parts are sold in: the E12 and E24 series, twelve
/// and twenty-four values a decade spaced evenly on a logarithmic scale.

namespace rf {

/// The series of preferred values.
enum class StandardSeries { E12, E24 };

/// The value of the series nearest to value (> 0, finite) by ratio, the
/// measure the series are spaced by; at an exact geometric midpoint the lower
/// one. Anything else is the invalid-argument error.
double nearestStandardValue(double value, StandardSeries series);

}  // namespace rf
