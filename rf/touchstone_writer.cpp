// The Touchstone writer: S-parameters, every number in its shortest form
// that reads back to the same double.
#include "rf/network_parameters.h"
#include "rf/touchstone.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

namespace rf {

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

void append(std::string& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

[[noreturn]] void cannot(const std::string& english)
{
    runtime::raise(runtime::ErrorKind::InvalidArgument, "Touchstone writer: " + english);
}

struct Unit {
    std::string_view name;
    double hz;
};

Unit unitOf(std::string_view name)
{
    static constexpr Unit units[] = {{"Hz", 1.0}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}};
    for (const Unit& unit : units)
        if (unit.name == name)
            return unit;
    cannot("a frequency unit Hz, kHz, MHz or GHz, not '" + std::string(name) + "'");
}

bool isVersion1(TouchstoneVersion version)
{
    return version == TouchstoneVersion::V1_0 || version == TouchstoneVersion::V1_1;
}

class Writer {
public:
    Writer(const Touchstone& model, const TouchstoneWriteOptions& options)
        : m_model(model)
        , m_options(options)
        , m_unit(unitOf(options.unit))
        , m_n(static_cast<std::size_t>(model.ports))
    {
    }

    std::string write()
    {
        check();
        m_out.reserve(m_model.frequencyCount() * (m_n * m_n * 2 + 1) * 24 + 512);
        header();
        for (std::size_t k = 0; k < m_model.frequencyCount(); ++k)
            frequency(k);
        if (!m_model.noise.empty()) {
            if (!isVersion1(m_options.version))
                m_out += "[Noise Data]\n";
            for (const NoiseRow& row : m_model.noise)
                noise(row);
        }
        if (!isVersion1(m_options.version))
            m_out += "[End]\n";
        return std::move(m_out);
    }

private:
    void check() const
    {
        if (m_model.ports < 1)
            cannot("a network of at least one port");
        if (m_model.s.size() != m_model.frequencyCount() * m_n * m_n)
            cannot("one scattering matrix per frequency");
        if (m_model.references.size() != m_n)
            cannot("one reference per port");
        if (!m_model.mixedModeOrder.empty()
            && (m_model.mixedModeOrder.size() != m_n || m_model.givenReferences.size() != m_n))
            cannot("mixed-mode data with one entry and one [Reference] per port");
        if (isVersion1(m_options.version)) {
            for (const Complex& r : m_model.references)
                if (r != m_model.references.front())
                    cannot("one reference for every port in version 1 (the ports differ; write version 2)");
            if (!m_model.mixedModeOrder.empty())
                cannot("single-ended data in version 1 (mixed-mode data need version 2)");
            if (!m_model.noise.empty()) {
                if (m_n != 2)
                    cannot("noise data of a 2-port only");
                if (m_model.frequenciesHz.empty() || m_model.noise.front().frequencyHz > m_model.frequenciesHz.back())
                    cannot("noise data starting at or below the last network frequency in version 1, where that "
                           "is what tells them apart (write version 2)");
            }
        } else {
            for (const Complex& r : m_model.references)
                if (r.imag() != 0.0)
                    cannot("real references in version 2");
        }
    }

    void header()
    {
        if (!m_options.program.empty()) {
            char date[32] = {};
            const std::time_t now = std::time(nullptr);
            std::tm utc{};
            gmtime_r(&now, &utc);
            std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
            m_out += "! " + m_options.program + ", " + date + "\n";
        }
        const bool v1 = isVersion1(m_options.version);
        if (!v1)
            m_out += m_options.version == TouchstoneVersion::V2_1 ? "[Version] 2.1\n" : "[Version] 2.0\n";
        m_out += "# ";
        m_out += m_unit.name;
        m_out += " S ";
        m_out += formatName(m_options.format);
        m_out += " R ";
        // Version 1's one reference is every port's; version 2 keeps the
        // option line's beside [Reference].
        const Complex r = v1 || m_model.reference.imag() != 0.0 ? m_model.references.front() : m_model.reference;
        if (r.imag() == 0.0) {
            append(m_out, r.real());
        } else {
            // The complex form some tools read and write.
            m_out += '(';
            append(m_out, r.real());
            if (r.imag() >= 0)
                m_out += '+';
            append(m_out, r.imag());
            m_out += "j)";
        }
        m_out += '\n';
        if (v1)
            return;
        m_out += "[Number of Ports] " + std::to_string(m_n) + "\n";
        if (m_n == 2)
            m_out += "[Two-Port Data Order] 12_21\n";
        m_out += "[Number of Frequencies] " + std::to_string(m_model.frequencyCount()) + "\n";
        if (!m_model.noise.empty())
            m_out += "[Number of Noise Frequencies] " + std::to_string(m_model.noise.size()) + "\n";
        if (!m_model.givenReferences.empty() || differingReferences()) {
            m_out += "[Reference]";
            for (double r1 : singleEndedReferences()) {
                m_out += ' ';
                append(m_out, r1);
            }
            m_out += '\n';
        }
        if (!m_model.mixedModeOrder.empty()) {
            m_out += "[Mixed-Mode Order]";
            for (const MixedModePort& entry : m_model.mixedModeOrder) {
                m_out += entry.mode == MixedModePort::Mode::SingleEnded ? " S"
                    : entry.mode == MixedModePort::Mode::Differential   ? " D"
                                                                        : " C";
                m_out += std::to_string(entry.positive);
                if (entry.mode != MixedModePort::Mode::SingleEnded)
                    m_out += "," + std::to_string(entry.negative);
            }
            m_out += '\n';
        }
        m_out += "[Network Data]\n";
    }

    bool differingReferences() const
    {
        for (const Complex& r : m_model.references)
            if (r != m_model.reference)
                return true;
        return false;
    }

    // [Reference] names the references of the file's ports; a mixed-mode
    // matrix's own ones follow from them.
    std::vector<double> singleEndedReferences() const
    {
        if (!m_model.givenReferences.empty())
            return m_model.givenReferences;
        std::vector<double> references;
        for (const Complex& r : m_model.references)
            references.push_back(r.real());
        return references;
    }

    void value(Complex v)
    {
        m_out += ' ';
        switch (m_options.format) {
        case NumberFormat::RI:
            append(m_out, v.real());
            m_out += ' ';
            append(m_out, v.imag());
            return;
        case NumberFormat::MA: append(m_out, std::abs(v)); break;
        case NumberFormat::DB:
            // A zero has no decibels; the lowest double reads back as
            // exactly 0 (10 to its twentieth underflows).
            append(m_out, v == Complex(0.0) ? std::numeric_limits<double>::lowest() : 20.0 * std::log10(std::abs(v)));
            break;
        }
        m_out += ' ';
        append(m_out, std::arg(v) * kDegreesPerRadian);
    }

    void frequency(std::size_t k)
    {
        append(m_out, m_unit.hz == 1.0 ? m_model.frequenciesHz[k] : m_model.frequenciesHz[k] / m_unit.hz);
        const Complex* s = m_model.s.data() + k * m_n * m_n;
        if (m_n == 2 && isVersion1(m_options.version)) {
            value(s[0]);
            value(s[2]);
            value(s[1]);
            value(s[3]);
        } else if (m_n <= 2) {
            for (std::size_t i = 0; i < m_n * m_n; ++i)
                value(s[i]);
        } else {
            // A row on lines of its own, four values a line.
            for (std::size_t i = 0; i < m_n; ++i) {
                for (std::size_t j = 0; j < m_n; ++j) {
                    if (j > 0 && j % 4 == 0)
                        m_out += "\n ";
                    value(s[i * m_n + j]);
                }
                m_out += i + 1 < m_n ? "\n " : "";
            }
        }
        m_out += '\n';
    }

    void noise(const NoiseRow& row)
    {
        append(m_out, m_unit.hz == 1.0 ? row.frequencyHz : row.frequencyHz / m_unit.hz);
        m_out += ' ';
        append(m_out, row.minimumNoiseFigureDb);
        m_out += ' ';
        append(m_out, row.optimumMagnitude);
        m_out += ' ';
        append(m_out, row.optimumAngleDegrees);
        m_out += ' ';
        // Version 1 writes Rn normalised to R.
        append(m_out,
            isVersion1(m_options.version) ? row.noiseResistanceOhms / m_model.references.front().real()
                                          : row.noiseResistanceOhms);
        m_out += '\n';
    }

    const Touchstone& m_model;
    const TouchstoneWriteOptions& m_options;
    Unit m_unit;
    std::size_t m_n;
    std::string m_out;
};

}  // namespace

std::string writeTouchstone(const Touchstone& model, const TouchstoneWriteOptions& options)
{
    return Writer(model, options).write();
}

}  // namespace rf
