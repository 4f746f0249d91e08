#include "rf/touchstone.h"

#include "rf/network_parameters.h"

#include <utility>

namespace rf {

std::string_view versionName(TouchstoneVersion version) noexcept
{
    switch (version) {
    case TouchstoneVersion::V1_0: return "1.0";
    case TouchstoneVersion::V1_1: return "1.1";
    case TouchstoneVersion::V2_0: return "2.0";
    case TouchstoneVersion::V2_1: return "2.1";
    }
    return "?";
}

std::string_view parameterName(NetworkParameter parameter) noexcept
{
    static constexpr std::string_view names[] = {"S", "Y", "Z", "H", "G"};
    return names[static_cast<int>(parameter)];
}

std::string_view formatName(NumberFormat format) noexcept
{
    static constexpr std::string_view names[] = {"RI", "MA", "DB"};
    return names[static_cast<int>(format)];
}

namespace {

std::string located(const std::string& file, int line, const char* lineWord, const std::string& what)
{
    std::string text = file;
    if (line > 0)
        text += ", " + std::string(lineWord) + " " + std::to_string(line);
    return text + ": " + what;
}

}  // namespace

TouchstoneError::TouchstoneError(
    TouchstoneFault fault, std::string file, int line, std::string english, std::string russian)
    : runtime::RuntimeError(
        runtime::ErrorKind::FileFormat, located(file, line, "line", english), located(file, line, "строка", russian))
    , m_fault(fault)
    , m_file(std::move(file))
    , m_line(line)
    , m_english(std::move(english))
    , m_russian(std::move(russian))
{
}

Complex NoiseRow::optimumReflection() const { return fromPolarDegrees(optimumMagnitude, optimumAngleDegrees); }

}  // namespace rf
