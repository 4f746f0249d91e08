#pragma once
// Touchstone measurement files (version 1 .sNp and version 2 .ts): what an
// analyser or a field solver saved, read into one model and written back.
//
// The reader takes bytes and a file name (for messages only), never runs
// anything, and is linear in the size of the file. Every fault is a
// TouchstoneError naming the file, the line and what was expected; nothing
// is half-loaded. Network data of any parameter (S, Y, Z, H, G) arrives as
// S-parameters referred to the file's own reference of each port, beside
// the impedance seen at each port.
#include "rf/impedance.h"
#include "runtime/error.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

enum class TouchstoneVersion { V1_0, V1_1, V2_0, V2_1 };
/// The option line's parameter: scattering, admittance, impedance, hybrid
/// (h) and inverse hybrid (g); the last two only for 2-ports.
enum class NetworkParameter { S, Y, Z, H, G };
/// How a complex value is written: real and imaginary, magnitude and angle
/// in degrees, magnitude in decibels (20 log10) and angle in degrees.
enum class NumberFormat { RI, MA, DB };

/// "1.0", "2.1"; "S", "Z"; "RI", "DB".
std::string_view versionName(TouchstoneVersion version) noexcept;
std::string_view parameterName(NetworkParameter parameter) noexcept;
std::string_view formatName(NumberFormat format) noexcept;

/// One entry of version 2's [Mixed-Mode Order]: a differential or common
/// mode of a pair of the file's ports, or a single-ended port.
struct MixedModePort {
    /// What the row is.
    enum class Mode { SingleEnded, Differential, Common };
    Mode mode = Mode::SingleEnded;  ///< a single-ended port, or a pair's mode
    int positive = 0;  ///< port number (from 1)
    int negative = 0;  ///< 0 for a single-ended port
};

/// One row of noise parameters of a 2-port (at a frequency of its own).
struct NoiseRow {
    double frequencyHz = 0;           ///< the row's frequency, Hz
    double minimumNoiseFigureDb = 0;  ///< NFmin, dB
    /// Γopt as the file writes it (always magnitude and angle), referred to
    /// the reference of port 1.
    double optimumMagnitude = 0;
    double optimumAngleDegrees = 0;  ///< its angle, degrees
    double noiseResistanceOhms = 0;  ///< Rn in ohms (version 1 files write it normalised)

    /// Γopt as a complex number.
    Complex optimumReflection() const;
};

/// A Touchstone file read: its network data as S-parameters, its noise
/// data, and what the file said about itself.
struct Touchstone {
    /// 2.0 or 2.1 as [Version] says; 1.1 for every version 1 file (which
    /// cannot tell 1.0 from 1.1, and whose format document is 1.1's).
    TouchstoneVersion version = TouchstoneVersion::V1_0;
    int ports = 0;  ///< n, the matrix's size
    /// What the file held and how it wrote it; the values below are already
    /// converted from it.
    NetworkParameter parameter = NetworkParameter::S;
    NumberFormat format = NumberFormat::MA;  ///< the file's number format
    /// The option line's R (50 when the line has none). A complex R is an
    /// extension some tools write; it is kept, and only S-parameter data may
    /// use it.
    Complex reference{50.0, 0.0};
    /// The reference of each row of the matrix: R for every port unless the
    /// file gives [Reference] (then perPortReferences); for mixed-mode data a
    /// differential mode refers to twice, a common mode to half the equal
    /// references of its pair of ports.
    std::vector<Complex> references;
    bool perPortReferences = false;  ///< whether [Reference] gave them port by port
    /// Version 2's [Reference] as the file gives it, one per port of the
    /// file (for mixed-mode data, the single-ended ports); empty without.
    std::vector<double> givenReferences;
    /// [Mixed-Mode Order], one entry per matrix row; empty for single-ended data.
    std::vector<MixedModePort> mixedModeOrder;

    /// Frequencies in Hz, strictly increasing.
    std::vector<double> frequenciesHz;
    /// At frequency k, the n × n scattering matrix, row by row: element (i, j)
    /// (from 0) is s[(k·n + i)·n + j], referred to references[i] and [j].
    std::vector<Complex> s;
    /// At frequency k, the impedance (ohms) seen into port i with every other
    /// port ended in its reference: impedances[k·n + i]. For a 1-port, the
    /// load at every frequency. Not finite where the port reflects fully
    /// (an open). On a complex reference zr, power waves: (zr* + zr S) / (1 - S).
    std::vector<Complex> impedances;

    std::vector<NoiseRow> noise;  ///< the noise parameters, frequency by frequency (2-ports only)

    /// Port names given in comments as "! Port[n] = name" (empty where none).
    std::vector<std::string> portNames;
    /// Some field solvers write each port's own wave impedance at every
    /// frequency in a "! Port Impedance" comment after the data; kept here
    /// (frequency by frequency, port by port) when every frequency has one,
    /// but not applied: the data stay referred to the file's references.
    std::vector<Complex> commentPortImpedances;
    /// The comments before the data, without the '!', in the file's order
    /// (bytes as written: not necessarily UTF-8). Those among the data are
    /// not kept (a file may hold one on every line).
    std::vector<std::string> comments;
    /// "!< name = value" lines of the file's header.
    std::map<std::string, std::string> commentVariables;
    /// What the reader did that a careful user wants to know: a second
    /// option line ignored, references per port, mixed-mode data, version 1
    /// noise found, a complex reference, port impedances in comments, a
    /// noise count without noise data. English and Russian.
    struct Warning {
        int line = 0;  ///< 0: the whole file
        std::string english;  ///< the warning in English
        std::string russian;  ///< and in Russian
    };
    std::vector<Warning> warnings;  ///< in the order the reader met them

    /// The number of frequencies.
    std::size_t frequencyCount() const noexcept { return frequenciesHz.size(); }
    /// S(row, column) at the frequency's index, from 0.
    Complex sAt(std::size_t frequency, int row, int column) const
    {
        const auto n = static_cast<std::size_t>(ports);
        return s[(frequency * n + static_cast<std::size_t>(row)) * n + static_cast<std::size_t>(column)];
    }
    /// The impedance into port (from 0) at the frequency's index.
    Complex impedanceAt(std::size_t frequency, int port) const
    {
        return impedances[frequency * static_cast<std::size_t>(ports) + static_cast<std::size_t>(port)];
    }
};

/// What went wrong, by kind; each has an English and a Russian text naming
/// what was expected.
enum class TouchstoneFault {
    NotTouchstone,  ///< neither an option line, a keyword nor data where a file begins
    BadOptionLine,  ///< an option the line does not know, or R without a value
    NotANumber,     ///< a value that is not a (finite) number
    MissingValues,  ///< the file ends inside a frequency's values
    FrequencyNotIncreasing,
    FrequencyCountMismatch,  ///< [Number of Frequencies] or [Number of Noise Frequencies]
    UnknownKeyword,
    BadKeywordValue,    ///< a keyword's argument that is not what it takes
    MissingKeyword,     ///< version 2 without [Number of Ports], data before the option line
    PortCountMismatch,  ///< the data, the name or the keywords disagree about the ports
    UnsupportedData,    ///< sound in the file, but not convertible (e.g. Z data on a complex reference)
    MisplacedKeyword,   ///< a known keyword where the file's order does not allow it
};

/// ErrorKind::FileFormat; what() and detail(English) read
/// "<file>, line <n>: expected <what>", detail(Russian) the same in Russian.
class TouchstoneError : public runtime::RuntimeError {
public:
    /// The fault at line of file, what was expected in both languages.
    TouchstoneError(TouchstoneFault fault, std::string file, int line, std::string english, std::string russian);
    /// The fault's kind.
    TouchstoneFault fault() const noexcept { return m_fault; }
    /// The file, as the caller named it.
    const std::string& file() const noexcept { return m_file; }
    /// The line, from 1; 0 where the fault is the whole file's.
    int line() const noexcept { return m_line; }
    /// What was expected there ("expected a number, found 'x'"), without the
    /// file and line.
    const std::string& expected(runtime::MessageLanguage language) const noexcept
    {
        return language == runtime::MessageLanguage::Russian ? m_russian : m_english;
    }

private:
    TouchstoneFault m_fault;
    std::string m_file;
    int m_line;
    std::string m_english;
    std::string m_russian;
};

/// The caller's progress callback answered false: the read stopped, nothing
/// was loaded. Not an error, so not a RuntimeError.
class TouchstoneCancelled : public std::exception {
public:
    /// "Touchstone reading cancelled".
    const char* what() const noexcept override { return "Touchstone reading cancelled"; }
};

/// How readTouchstone reads.
struct TouchstoneReadOptions {
    /// Called now and then with the bytes read so far and the total; false
    /// stops the read (TouchstoneCancelled). Called last with done == total.
    std::function<bool(std::size_t done, std::size_t total)> progress;
    /// The port count of a version 1 file whose name does not tell it
    /// (".sNp"); 0: the name must tell it.
    int ports = 0;
    /// The most bytes the values may take (never more than three quarters
    /// of the machine's memory); a file needing more is refused with
    /// ErrorKind::OutOfMemory before anything is kept.
    std::size_t memoryLimit = static_cast<std::size_t>(-1);
};

/// Reads the bytes of a Touchstone file. fileName names it in messages and,
/// for version 1, tells the port count by its extension (.s2p, .S4P).
Touchstone readTouchstone(std::string_view bytes, std::string_view fileName, const TouchstoneReadOptions& options = {});
/// Reads a file from disc (ErrorKind::FileNotFound when it cannot be opened).
Touchstone readTouchstoneFile(const std::filesystem::path& path, const TouchstoneReadOptions& options = {});

/// How writeTouchstone writes.
struct TouchstoneWriteOptions {
    TouchstoneVersion version = TouchstoneVersion::V1_1;  ///< 1.x or 2.x; 1.x needs one reference for all ports
    NumberFormat format = NumberFormat::RI;  ///< the number format of the values
    /// The frequency unit of the file; values keep every bit in any unit
    /// where the frequencies are exact multiples, Hz always.
    std::string_view unit = "Hz";
    /// The program and date comment of the first line ("" for none).
    std::string program;
};

/// The text of a file holding model's network and noise data as
/// S-parameters. Reading it back gives the same values bit for bit in RI,
/// to the last printed digit in MA and DB. Throws RuntimeError
/// (InvalidArgument) for what the version cannot hold.
std::string writeTouchstone(const Touchstone& model, const TouchstoneWriteOptions& options = {});

}  // namespace rf
