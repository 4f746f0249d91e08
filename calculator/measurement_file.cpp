#include "calculator/measurement_file.h"

#include <cmath>

#include "runtime/error.h"

namespace calculator {

namespace {

constexpr double kComplexReferenceStandIn = 50;

} // namespace

Measurement measurementOf(const rf::Touchstone& file, int port, const std::string& path)
{
    if (port < 1 || port > file.ports)
        runtime::raise(runtime::ErrorKind::OutOfRange, "no such port in the file");
    const int i = port - 1;
    Measurement m;
    m.path = path;
    m.portCount = file.ports;
    m.port = port;
    const std::size_t n = file.frequencyCount();
    m.frequencyHz = file.frequenciesHz;
    m.reflection.resize(n);
    const rf::Complex reference = file.references.empty() ? file.reference : file.references[static_cast<std::size_t>(i)];
    if (reference.imag() == 0 && reference.real() > 0) {
        m.referenceOhms = reference.real();
        for (std::size_t k = 0; k < n; ++k)
            m.reflection[k] = file.sAt(k, i, i);
        return m;
    }
    m.referenceOhms = kComplexReferenceStandIn;
    for (std::size_t k = 0; k < n; ++k) {
        const rf::Complex z = file.impedanceAt(k, i);
        m.reflection[k] = std::isfinite(z.real()) && std::isfinite(z.imag())
                              ? rf::reflectionOf(kComplexReferenceStandIn, z)
                              : rf::Complex(1, 0);
    }
    return m;
}

std::string touchstoneText(const Measurement& measurement, rf::TouchstoneVersion version, rf::NumberFormat format)
{
    rf::Touchstone model;
    model.version = version;
    model.ports = 1;
    model.reference = {measurement.referenceOhms, 0};
    model.references = {model.reference};
    model.frequenciesHz = measurement.frequencyHz;
    model.s = measurement.reflection;
    model.impedances.reserve(measurement.size());
    for (const std::complex<double>& g : measurement.reflection)
        model.impedances.push_back(rf::impedanceOf(measurement.referenceOhms, g));
    rf::TouchstoneWriteOptions options;
    options.version = version;
    options.format = format;
    options.program = "velmora";
    return rf::writeTouchstone(model, options);
}

std::string touchstoneMessage(const rf::TouchstoneError& error)
{
    std::string text = error.detail(runtime::MessageLanguage::Russian);
    std::string prefix = error.file();
    if (error.line() > 0)
        prefix += ", строка " + std::to_string(error.line());
    prefix += ": ";
    if (text.compare(0, prefix.size(), prefix) == 0)
        text.erase(0, prefix.size());
    return text;
}

} // namespace calculator
