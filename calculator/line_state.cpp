#include "calculator/line_state.h"

#include <cmath>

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

LineInputs withCable(LineInputs inputs, const rf::Cable& cable)
{
    inputs.velocityFactor = cable.velocityFactor;
    inputs.attenuationDbPer100m = cable.lossDbPer100m(inputs.frequencyMHz);
    return inputs;
}

double lineLossAt(const LineState& line, double frequencyMHz)
{
    return line.cable ? line.cable->lossDbPer100m(frequencyMHz) : line.inputs.attenuationDbPer100m;
}

bool impedanceDiffers(const rf::Cable& cable, double z0)
{
    return std::abs(cable.impedanceOhm - z0) > kImpedanceMismatchShown * z0;
}

void recomputeLine(LineState& line, const ParameterSet& parameters, std::int32_t listedImpedance)
{
    const double z0 = lineImpedance(parameters, listedImpedance);
    const Reflection load = loadReflection(parameters);
    const LineInputs inputs = line.cable ? withCable(line.inputs, *line.cable) : line.inputs;
    // Computed first, so that a failure leaves the last result standing.
    const LineResult result = computeLine(z0, load, inputs);
    line.inputs = inputs;
    line.z0 = z0;
    line.load = load;
    line.result = result;
}

} // namespace calculator
