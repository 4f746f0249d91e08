#include "calculator/smith_marks.h"

#include <complex>

#include "rf/impedance.h"
#include "runtime/error.h"

namespace calculator {

Impedance smithImpedance(double z0, Reflection gamma)
{
    if (const std::optional<std::complex<double>> z = rf::impedanceOf(z0, gamma))
        return {z->real(), z->imag()};
    return {kUnbounded, 0};
}

SmithMarks smithMarks(const LineState& line)
{
    if (!line.result)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the line has not been computed yet");
    const LineResult& result = *line.result;
    SmithMarks marks{line.z0, smithImpedance(line.z0, line.load), line.load.magnitude, std::nullopt};
    if (result.lengthWavelengths > 0)
        marks.line = SmithLine{result.lengthWavelengths, result.matchedLossDb,
                               smithImpedance(line.z0, result.inputReflection)};
    return marks;
}

SmithMarks smithMarks(const LineState& line, double z0)
{
    if (!line.result)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the line has not been computed yet");
    if (z0 == line.z0)
        return smithMarks(line);
    const Impedance load = smithImpedance(line.z0, line.load);
    const Reflection gamma = std::isfinite(load.R)
                                 ? reflectionOf((std::complex<double>(load.R, load.X) - z0) /
                                                (std::complex<double>(load.R, load.X) + z0))
                                 : Reflection{1, 0};
    LineState renormalised = line;
    renormalised.z0 = z0;
    renormalised.load = gamma;
    renormalised.result = computeLine(z0, gamma, line.inputs);
    return smithMarks(renormalised);
}

} // namespace calculator
