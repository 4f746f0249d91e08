#include "calculator/line_state.h"

namespace calculator {

Reflection loadReflection(const ParameterSet& parameters)
{
    if (parameters.ku < kNudgeReflection)
        return {0, 0};
    return {parameters.ku, parameters.phi};
}

double lineImpedance(const ParameterSet& parameters, std::int32_t listedImpedance)
{
    return parameters.ro > 0 ? parameters.ro : listedImpedance;
}

void recomputeLine(LineState& line, const ParameterSet& parameters, std::int32_t listedImpedance)
{
    const double z0 = lineImpedance(parameters, listedImpedance);
    const Reflection load = loadReflection(parameters);
    // Computed first, so that a failure leaves the last result standing.
    const LineResult result = computeLine(z0, load, line.inputs);
    line.z0 = z0;
    line.load = load;
    line.result = result;
}

} // namespace calculator
