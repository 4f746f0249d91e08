// The Touchstone reader: one pass over the lines, values counted (not
// lines), each frequency's values converted to S-parameters as soon as
// they are complete, so that memory holds the result and one frequency.
#include "rf/network_parameters.h"
#include "rf/touchstone.h"
#include "rf/touchstone/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace rf {

namespace {

using namespace touchstone_text;

constexpr std::size_t kProgressStep = std::size_t{1} << 20;

// Three quarters of the machine's memory: on a system that promises more
// than it has, a larger file would not fail an allocation but be killed
// while its pages fill.
std::size_t memoryThatCanBeHeld()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return static_cast<std::size_t>(-1);
    return static_cast<std::size_t>(pages) / 4 * 3 * static_cast<std::size_t>(pageSize);
}

// Asks for the large vectors of values to be backed by huge pages where
// the kernel offers them on request: filling 40 MB of small pages costs
// as much as a fifth of reading the file. Untouched capacity stays
// unbacked either way; where the kernel refuses, nothing changes.
template <class T>
void adviseHugePages(const std::vector<T>& values)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
    const auto begin = reinterpret_cast<std::uintptr_t>(values.data());
    const std::uintptr_t end = begin + values.capacity() * sizeof(T);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = end & ~(kHuge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

enum class MatrixFormat { Full, Lower, Upper };
enum class Section { Start, Header, Information, Network, Noise, Ended };

class Reader {
public:
    Reader(std::string_view bytes, std::string_view fileName, const TouchstoneReadOptions& options)
        : m_bytes(bytes)
        , m_file(fileName)
        , m_options(options)
        , m_memoryLimit(std::min(options.memoryLimit, memoryThatCanBeHeld()))
    {
    }

    Touchstone read()
    {
        skipByteOrderMark();
        reportProgress(0);
        while (m_section != Section::Ended && nextLine())
            handleLine();
        finish();
        reportProgress(m_bytes.size());
        return std::move(m_model);
    }

private:
    // --- lines ------------------------------------------------------------
    void skipByteOrderMark()
    {
        if (m_bytes.substr(0, 3) == "\xEF\xBB\xBF")
            m_pos = 3;
        else if (m_bytes.substr(0, 2) == "\xFF\xFE" || m_bytes.substr(0, 2) == "\xFE\xFF")
            fail(TouchstoneFault::NotTouchstone, 1, "8-bit text, not UTF-16", "8-битный текст, а не UTF-16");
    }

    bool nextLine()
    {
        if (m_pos >= m_bytes.size())
            return false;
        if (m_pos >= m_nextReport)
            reportProgress(m_pos);
        const void* found = std::memchr(m_bytes.data() + m_pos, '\n', m_bytes.size() - m_pos);
        const std::size_t end
            = found ? static_cast<std::size_t>(static_cast<const char*>(found) - m_bytes.data()) : m_bytes.size();
        std::string_view line = m_bytes.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        ++m_line;
        m_code = line;  // comments are cut where the line's kind is known
        return true;
    }

    // Cuts a comment off the line's text and hands it on.
    std::string_view withoutComment(std::string_view code)
    {
        const std::size_t bang = code.find('!');
        if (bang == std::string_view::npos)
            return code;
        m_comment = code.substr(bang + 1);
        handleComment();
        return trimmed(code.substr(0, bang));
    }

    void reportProgress(std::size_t done)
    {
        m_nextReport = done + kProgressStep;
        if (m_options.progress && !m_options.progress(done, m_bytes.size()))
            throw TouchstoneCancelled();
    }

    // --- failing -----------------------------------------------------------
    [[noreturn]] void fail(TouchstoneFault fault, int line, const std::string& english, const std::string& russian)
    {
        throw TouchstoneError(fault, m_file, line, "expected " + english, "ожидалось: " + russian);
    }
    [[noreturn]] void fail(TouchstoneFault fault, const std::string& english, const std::string& russian)
    {
        fail(fault, m_line, english, russian);
    }

    [[noreturn]] void failNumber(NumberProblem problem, std::string_view token)
    {
        switch (problem) {
        case NumberProblem::NotFinite:
            fail(TouchstoneFault::NotANumber, "a finite number, found '" + shown(token) + "'",
                "конечное число, а не «" + shown(token) + "»");
        case NumberProblem::OutOfRange:
            fail(TouchstoneFault::NotANumber, "a number within the range of double, found '" + shown(token) + "'",
                "число в пределах двойной точности, а не «" + shown(token) + "»");
        default:
            fail(TouchstoneFault::NotANumber, "a number, found '" + shown(token) + "'",
                "число, а не «" + shown(token) + "»");
        }
    }

    double numberOf(std::string_view token)
    {
        double value = 0;
        const NumberProblem problem = parseNumber(token, value);
        if (problem != NumberProblem::None)
            failNumber(problem, token);
        return value;
    }

    void warn(int line, std::string english, std::string russian)
    {
        m_model.warnings.push_back({line, std::move(english), std::move(russian)});
    }

    // --- one line -----------------------------------------------------------
    void handleLine()
    {
        std::string_view code = m_code;
        while (!code.empty() && isBlank(code.front()))
            code.remove_prefix(1);
        if (code.empty())
            return;
        // Data lines, the most, cut their comment themselves as the values end.
        const char first = code.front();
        if (first != '!' && first != '#' && first != '[' && m_section != Section::Information
            && m_pendingReferences == 0 && m_pendingModes == 0) {
            dataLine(code);
            return;
        }
        code = withoutComment(trimmed(code));
        if (code.empty())
            return;
        if (m_section == Section::Information) {
            if (code.front() == '[' && keywordName(code) == "end information")
                m_section = Section::Header;
            return;
        }
        if (m_pendingReferences > 0 || m_pendingModes > 0) {
            if (code.front() == '#' || code.front() == '[')
                failPendingArgument();
            continueKeywordArgument(code);
            return;
        }
        switch (code.front()) {
        case '#': optionLine(code); return;
        case '[': keyword(code); return;
        default: dataLine(code); return;
        }
    }

    void handleComment()
    {
        const std::string_view comment = m_comment;
        if (m_section == Section::Network) {
            portImpedanceComment(comment);
            return;
        }
        if (m_section == Section::Noise)
            return;
        std::string_view text = comment;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        m_model.comments.emplace_back(text);
        const std::string_view inner = trimmed(text);
        if (!inner.empty() && inner.front() == '<') {
            const std::string_view variable = trimmed(inner.substr(1));
            const std::size_t equals = variable.find('=');
            if (equals != std::string_view::npos && equals > 0)
                m_model.commentVariables[std::string(trimmed(variable.substr(0, equals)))]
                    = std::string(trimmed(variable.substr(equals + 1)));
            return;
        }
        if (startsWithNoCase(inner, "port[")) {
            const std::size_t close = inner.find(']');
            long port = 0;
            if (close == std::string_view::npos || !parseCount(inner.substr(5, close - 5), port) || port < 1
                || port > kMostPorts)
                return;
            const std::string_view after = trimmed(inner.substr(close + 1));
            if (after.empty() || after.front() != '=')
                return;
            const auto index = static_cast<std::size_t>(port - 1);
            if (m_model.portNames.size() <= index)
                m_model.portNames.resize(index + 1);
            m_model.portNames[index] = std::string(trimmed(after.substr(1)));
        }
    }

    // "! Port Impedance51 1 52 2": a field solver's wave impedances of the
    // ports at the frequency just read.
    void portImpedanceComment(std::string_view comment)
    {
        const std::string_view inner = trimmed(comment);
        if (!startsWithNoCase(inner, "port impedance") || m_impedanceCommentsBroken)
            return;
        const auto n = static_cast<std::size_t>(m_model.ports);
        if (m_model.frequenciesHz.empty() || m_portImpedances.size() != (m_model.frequenciesHz.size() - 1) * n) {
            m_impedanceCommentsBroken = true;
            return;
        }
        Tokens tokens(inner.substr(14));
        std::vector<double> values;
        while (const auto token = tokens.next()) {
            double value = 0;
            if (parseNumber(*token, value) != NumberProblem::None || values.size() == 2 * n) {
                m_impedanceCommentsBroken = true;
                return;
            }
            values.push_back(value);
        }
        if (values.size() != 2 * n) {
            m_impedanceCommentsBroken = true;
            return;
        }
        for (std::size_t i = 0; i < n; ++i)
            m_portImpedances.emplace_back(values[2 * i], values[2 * i + 1]);
    }

    // --- the option line ---------------------------------------------------
    void optionLine(std::string_view code)
    {
        if (m_sawOptionLine) {
            // Once: a file of many option lines gets one warning, not many.
            if (!m_warnedOptionLine)
                warn(m_line, "a second option line is ignored; the first one holds",
                    "вторая строка параметров пропущена, действует первая");
            m_warnedOptionLine = true;
            return;
        }
        if (m_section == Section::Start) {
            m_model.version = TouchstoneVersion::V1_1;
            m_section = Section::Header;
        }
        m_sawOptionLine = true;
        m_optionLine = m_line;
        bool unit = false, parameter = false, format = false, reference = false;
        Tokens tokens(code.substr(1));
        auto once = [&](bool& seen, std::string_view token, const char* english, const char* russian) {
            if (seen)
                fail(TouchstoneFault::BadOptionLine,
                    std::string("one ") + english + ", found a second: '" + shown(token) + "'",
                    std::string("один ") + russian + ", а найден второй: «" + shown(token) + "»");
            seen = true;
        };
        while (const auto token = tokens.next()) {
            const std::string_view t = *token;
            if (equalsNoCase(t, "hz") || equalsNoCase(t, "khz") || equalsNoCase(t, "mhz") || equalsNoCase(t, "ghz")) {
                once(unit, t, "frequency unit", "единица частоты");
                m_unitExponent = equalsNoCase(t, "hz") ? 0
                    : equalsNoCase(t, "khz")           ? 3
                    : equalsNoCase(t, "mhz")           ? 6
                                                       : 9;
            } else if (t.size() == 1 && std::string_view("sSyYzZhHgG").find(t.front()) != std::string_view::npos) {
                once(parameter, t, "parameter", "параметр");
                const char c = lowered(t.front());
                m_model.parameter = c == 's' ? NetworkParameter::S
                    : c == 'y'               ? NetworkParameter::Y
                    : c == 'z'               ? NetworkParameter::Z
                    : c == 'h'               ? NetworkParameter::H
                                             : NetworkParameter::G;
            } else if (equalsNoCase(t, "ri") || equalsNoCase(t, "ma") || equalsNoCase(t, "db")) {
                once(format, t, "number format", "формат чисел");
                m_model.format = equalsNoCase(t, "ri") ? NumberFormat::RI
                    : equalsNoCase(t, "ma")            ? NumberFormat::MA
                                                       : NumberFormat::DB;
            } else if (equalsNoCase(t, "r")) {
                once(reference, t, "reference", "опорное сопротивление");
                m_model.reference = optionReference(tokens);
            } else {
                fail(TouchstoneFault::BadOptionLine,
                    "Hz, kHz, MHz, GHz, S, Y, Z, H, G, RI, MA, DB or R <ohms> on the option line, found '" + shown(t)
                        + "'",
                    "Hz, kHz, MHz, GHz, S, Y, Z, H, G, RI, MA, DB или R <Ом> в строке параметров, а не «" + shown(t)
                        + "»");
            }
        }
        if (m_model.reference.imag() != 0.0)
            warn(m_line, "a complex reference (an extension of some tools): the S-parameters stay referred to it",
                "комплексное опорное сопротивление (расширение некоторых программ): S-параметры отнесены к нему");
    }

    Complex optionReference(Tokens& tokens)
    {
        const auto token = tokens.next();
        if (!token)
            fail(TouchstoneFault::BadOptionLine, "the reference in ohms after R",
                "опорное сопротивление в омах после R");
        Complex value;
        if (token->front() == '(') {
            std::string text(*token);
            while (text.back() != ')') {
                const auto more = tokens.next();
                if (!more)
                    break;
                text += *more;
            }
            if (!parseComplexReference(text, value))
                fail(TouchstoneFault::BadOptionLine, "a reference such as 50 or (50+25j), found '" + shown(text) + "'",
                    "опорное сопротивление вида 50 или (50+25j), а не «" + shown(text) + "»");
        } else {
            value = numberOf(*token);
        }
        if (!(value.real() > 0.0))
            fail(TouchstoneFault::BadOptionLine, "a reference above 0 ohms, found '" + shown(*token) + "'",
                "опорное сопротивление больше 0 Ом, а не «" + shown(*token) + "»");
        return value;
    }

    // --- keywords ------------------------------------------------------------
    static std::string keywordName(std::string_view code)
    {
        const std::size_t close = code.find(']');
        const std::string_view inside = code.substr(1, close == std::string_view::npos ? code.size() : close - 1);
        std::string name;
        bool blank = false;
        for (char c : trimmed(inside)) {
            if (isBlank(c)) {
                blank = true;
                continue;
            }
            if (blank && !name.empty())
                name += ' ';
            blank = false;
            name += lowered(c);
        }
        return name;
    }

    void keyword(std::string_view code)
    {
        const std::size_t close = code.find(']');
        if (close == std::string_view::npos)
            fail(TouchstoneFault::UnknownKeyword, "a keyword closed by ']'", "ключевое слово, закрытое «]»");
        const std::string name = keywordName(code);
        const std::string_view argument = trimmed(code.substr(close + 1));
        if (m_section == Section::Start) {
            if (name != "version")
                fail(TouchstoneFault::NotTouchstone,
                    "[Version] or an option line '#' where the file begins, found [" + shown(name) + "]",
                    "[Version] или строка параметров «#» в начале файла, а не [" + shown(name) + "]");
            version(argument);
            return;
        }
        if (!m_v2 && name == "version" && m_section == Section::Header) {
            // Some writers put the option line first; before any data the
            // file is still a version 2 file.
            warn(m_line, "[Version] after the option line", "[Version] после строки параметров");
            version(argument);
            return;
        }
        if (!m_v2)
            fail(TouchstoneFault::UnknownKeyword,
                "data after the option line (a version 1 file has no keywords), found [" + shown(name) + "]",
                "данные после строки параметров (в файле версии 1 нет ключевых слов), а не [" + shown(name) + "]");
        if (name == "end") {
            endOfNetwork();
            endOfNoise();
            m_section = Section::Ended;
            return;
        }
        if (name == "noise data") {
            if (m_section == Section::Noise)
                misplaced(name);
            noiseData();
            return;
        }
        if (m_section == Section::Network || m_section == Section::Noise)
            misplaced(name);
        if (name == "network data") {
            if (m_sawNetworkData)
                misplaced(name);
            m_sawNetworkData = true;
            startNetworkData();
            return;
        }
        if (name == "version")
            misplaced(name);
        if (!m_sawOptionLine && name != "begin information")
            fail(TouchstoneFault::MissingKeyword, "the option line '#' after [Version]",
                "строка параметров «#» после [Version]");
        if (name == "number of ports") {
            if (m_keywordPorts)
                misplaced(name);
            const long ports = countArgument(argument, 1, kMostPorts);
            m_keywordPorts = true;
            const int named = portsFromName(m_file);
            if (named != 0 && named != ports)
                warn(m_line,
                    "[Number of Ports] " + number(static_cast<std::size_t>(ports)) + " differs from the file name's "
                        + number(static_cast<std::size_t>(named)) + "; the keyword holds",
                    "[Number of Ports] " + number(static_cast<std::size_t>(ports))
                        + " не совпадает с числом портов в имени файла (" + number(static_cast<std::size_t>(named))
                        + "), действует ключевое слово");
            m_model.ports = static_cast<int>(ports);
        } else if (name == "two-port data order") {
            needPorts(name);
            if (m_model.ports != 2)
                fail(TouchstoneFault::MisplacedKeyword, "[Two-Port Data Order] only in a 2-port file",
                    "[Two-Port Data Order] только в файле 2-порта");
            if (argument == "12_21")
                m_columnFirst = false;
            else if (argument == "21_12")
                m_columnFirst = true;
            else
                badArgument(name, "12_21 or 21_12", "12_21 или 21_12", argument);
            m_sawDataOrder = true;
        } else if (name == "number of frequencies") {
            m_declaredFrequencies = static_cast<std::size_t>(countArgument(argument, 0, kLargestCount));
            m_declaredFrequenciesLine = m_line;
        } else if (name == "number of noise frequencies") {
            m_declaredNoise = static_cast<std::size_t>(countArgument(argument, 0, kLargestCount));
            m_declaredNoiseLine = m_line;
        } else if (name == "reference") {
            needPorts(name);
            if (m_sawReferences)
                misplaced(name);
            m_sawReferences = true;
            m_pendingReferences = static_cast<std::size_t>(m_model.ports);
            m_referenceLine = m_line;
            if (!argument.empty())
                continueKeywordArgument(argument);
        } else if (name == "matrix format") {
            needPorts(name);
            if (equalsNoCase(argument, "full"))
                m_matrixFormat = MatrixFormat::Full;
            else if (equalsNoCase(argument, "lower"))
                m_matrixFormat = MatrixFormat::Lower;
            else if (equalsNoCase(argument, "upper"))
                m_matrixFormat = MatrixFormat::Upper;
            else
                badArgument(name, "Full, Lower or Upper", "Full, Lower или Upper", argument);
        } else if (name == "mixed-mode order") {
            needPorts(name);
            if (!m_model.mixedModeOrder.empty() || m_pendingModes > 0)
                misplaced(name);
            m_pendingModes = static_cast<std::size_t>(m_model.ports);
            m_modesLine = m_line;
            if (!argument.empty())
                continueKeywordArgument(argument);
        } else if (name == "begin information") {
            m_section = Section::Information;
        } else if (name == "end information") {
            misplaced(name);
        } else {
            fail(TouchstoneFault::UnknownKeyword, "a keyword of the format, found [" + shown(name) + "]",
                "ключевое слово формата, а не [" + shown(name) + "]");
        }
    }

    static constexpr long kLargestCount = 1L << 40;

    void version(std::string_view argument)
    {
        if (argument == "2.0" || argument == "2")
            m_model.version = TouchstoneVersion::V2_0;
        else if (argument == "2.1")
            m_model.version = TouchstoneVersion::V2_1;
        else
            badArgument("version", "2.0 or 2.1", "2.0 или 2.1", argument);
        m_v2 = true;
        m_section = Section::Header;
    }

    [[noreturn]] void misplaced(const std::string& name)
    {
        const char* english = m_section == Section::Network || m_section == Section::Noise
            ? "[Noise Data] or [End] after the network data"
            : "each keyword once, in the format's order";
        const char* russian = m_section == Section::Network || m_section == Section::Noise
            ? "[Noise Data] или [End] после данных цепи"
            : "каждое ключевое слово один раз, в порядке формата";
        fail(TouchstoneFault::MisplacedKeyword, std::string(english) + ", found [" + shown(name) + "]",
            std::string(russian) + ", а не [" + shown(name) + "]");
    }

    [[noreturn]] void badArgument(
        std::string_view name, const char* english, const char* russian, std::string_view found)
    {
        fail(TouchstoneFault::BadKeywordValue,
            std::string(english) + " after [" + shown(name) + "], found '" + shown(found) + "'",
            std::string(russian) + " после [" + shown(name) + "], а не «" + shown(found) + "»");
    }

    long countArgument(std::string_view argument, long least, long most)
    {
        long value = 0;
        if (!parseCount(argument, value) || value < least || value > most)
            fail(TouchstoneFault::BadKeywordValue,
                "a whole number from " + number(static_cast<std::size_t>(least)) + " to "
                    + number(static_cast<std::size_t>(most)) + ", found '" + shown(argument) + "'",
                "целое число от " + number(static_cast<std::size_t>(least)) + " до "
                    + number(static_cast<std::size_t>(most)) + ", а не «" + shown(argument) + "»");
        return value;
    }

    void needPorts(const std::string& name)
    {
        if (m_model.ports == 0)
            fail(TouchstoneFault::MissingKeyword, "[Number of Ports] before [" + shown(name) + "]",
                "[Number of Ports] перед [" + shown(name) + "]");
    }

    // [Reference] and [Mixed-Mode Order] may go on over the next lines.
    void continueKeywordArgument(std::string_view text)
    {
        Tokens tokens(text);
        while (const auto token = tokens.next()) {
            if (m_pendingReferences > 0) {
                const double value = numberOf(*token);
                if (!(value > 0.0))
                    fail(TouchstoneFault::BadKeywordValue, "a reference above 0 ohms, found '" + shown(*token) + "'",
                        "опорное сопротивление больше 0 Ом, а не «" + shown(*token) + "»");
                m_portReferences.push_back(value);
                --m_pendingReferences;
            } else if (m_pendingModes > 0) {
                m_model.mixedModeOrder.push_back(mixedModeEntry(*token));
                --m_pendingModes;
            } else {
                fail(TouchstoneFault::BadKeywordValue,
                    "one value per port (" + number(static_cast<std::size_t>(m_model.ports))
                        + ") after the keyword, found '" + shown(*token) + "'",
                    "одно значение на порт (" + number(static_cast<std::size_t>(m_model.ports))
                        + ") после ключевого слова, а не «" + shown(*token) + "»");
            }
        }
    }

    [[noreturn]] void failPendingArgument()
    {
        const bool references = m_pendingReferences > 0;
        const std::size_t missing = references ? m_pendingReferences : m_pendingModes;
        fail(TouchstoneFault::BadKeywordValue,
            number(missing) + " more " + (references ? "references" : "mixed-mode entries") + " for the "
                + number(static_cast<std::size_t>(m_model.ports)) + " ports",
            "ещё " + number(missing) + (references ? " опорных сопротивлений" : " элементов смешанного режима")
                + " для " + number(static_cast<std::size_t>(m_model.ports)) + " портов");
    }

    MixedModePort mixedModeEntry(std::string_view token)
    {
        MixedModePort entry;
        const char kind = lowered(token.front());
        const auto bad = [&] {
            fail(TouchstoneFault::BadKeywordValue,
                "a mixed-mode entry such as D1,2, C1,2 or S3, found '" + shown(token) + "'",
                "элемент смешанного режима вида D1,2, C1,2 или S3, а не «" + shown(token) + "»");
        };
        const std::string_view ports = token.substr(1);
        long positive = 0, negative = 0;
        if (kind == 's') {
            entry.mode = MixedModePort::Mode::SingleEnded;
            if (!parseCount(ports, positive))
                bad();
        } else if (kind == 'd' || kind == 'c') {
            entry.mode = kind == 'd' ? MixedModePort::Mode::Differential : MixedModePort::Mode::Common;
            const std::size_t comma = ports.find(',');
            if (comma == std::string_view::npos || !parseCount(ports.substr(0, comma), positive)
                || !parseCount(ports.substr(comma + 1), negative) || negative < 1 || negative > m_model.ports
                || negative == positive)
                bad();
        } else {
            bad();
        }
        if (positive < 1 || positive > m_model.ports)
            bad();
        entry.positive = static_cast<int>(positive);
        entry.negative = static_cast<int>(negative);
        return entry;
    }

    // --- network data --------------------------------------------------------
    void startNetworkData()
    {
        if (m_section == Section::Network)
            return;
        if (!m_sawOptionLine)
            fail(TouchstoneFault::NotTouchstone, "an option line '#' or [Version] before the data",
                "строка параметров «#» или [Version] перед данными");
        const bool v2 = m_v2;
        if (v2 && m_model.ports == 0)
            fail(TouchstoneFault::MissingKeyword, "[Number of Ports] before the data",
                "[Number of Ports] перед данными");
        if (v2 && m_model.ports == 2 && !m_sawDataOrder)
            fail(TouchstoneFault::MissingKeyword, "[Two-Port Data Order] before the data of a 2-port",
                "[Two-Port Data Order] перед данными 2-порта");
        m_section = Section::Network;
        m_dataStart = m_pos;
    }

    // Everything about the ports known before the first value: count,
    // references, how a frequency's values lie.
    void settlePorts(std::string_view firstLine)
    {
        if (m_model.ports == 0) {
            m_model.ports = m_options.ports > 0 ? m_options.ports : portsFromName(m_file);
            if (m_model.ports == 0) {
                // Without a name that tells, only a 1- or 2-port line says it alone.
                std::size_t count = 0;
                Tokens tokens(firstLine);
                while (tokens.next())
                    ++count;
                if (count == 3 || count == 9)
                    m_model.ports = count == 3 ? 1 : 2;
                else
                    fail(TouchstoneFault::PortCountMismatch, "a file name ending in .sNp that gives the port count",
                        "имя файла на .sNp, задающее число портов");
            }
        }
        const int n = m_model.ports;
        if ((m_model.parameter == NetworkParameter::H || m_model.parameter == NetworkParameter::G) && n != 2)
            fail(TouchstoneFault::UnsupportedData, m_optionLine,
                "H or G parameters of a 2-port only, the file has " + number(static_cast<std::size_t>(n)) + " ports",
                "H- и G-параметры только 2-порта, а в файле портов: " + number(static_cast<std::size_t>(n)));
        if (m_model.reference.imag() != 0.0 && m_model.parameter != NetworkParameter::S && !m_sawReferences)
            fail(TouchstoneFault::UnsupportedData, m_optionLine,
                "a real reference for " + std::string(parameterName(m_model.parameter))
                    + "-parameters (only S-parameters keep a complex one)",
                "вещественное опорное сопротивление для " + std::string(parameterName(m_model.parameter))
                    + "-параметров (комплексное допустимо только для S-параметров)");
        const auto un = static_cast<std::size_t>(n);
        std::vector<double> references
            = m_sawReferences ? m_portReferences : std::vector<double>(un, m_model.reference.real());
        m_model.perPortReferences = m_sawReferences;
        if (m_sawReferences)
            m_model.givenReferences = m_portReferences;
        if (!m_model.mixedModeOrder.empty())
            references = mixedModeReferences(references);
        m_model.references.clear();
        for (double r : references)
            m_model.references.emplace_back(r, 0.0);
        if (!m_sawReferences && m_model.mixedModeOrder.empty())
            m_model.references.assign(un, m_model.reference);
        m_references = std::move(references);
        if (m_sawReferences && std::any_of(m_references.begin(), m_references.end(), [&](double r) {
                return r != m_references.front();
            }))
            warn(m_referenceLine, "the ports have references of their own; the S-parameters are referred to them",
                "у портов свои опорные сопротивления; S-параметры отнесены к ним");
        m_pairs = m_matrixFormat == MatrixFormat::Full ? un * un : un * (un + 1) / 2;
        m_recordSize = 1 + 2 * m_pairs;
        m_rowValues = 2 * un;
        m_portsSettled = true;
    }

    // A mixed-mode order is sound when every port of the file is either
    // single-ended once or one of a pair whose differential and common
    // modes both appear.
    void checkMixedModeOrder()
    {
        const auto n = static_cast<std::size_t>(m_model.ports);
        std::vector<int> uses(n, 0);
        std::vector<std::pair<int, int>> differential, common;
        for (const MixedModePort& entry : m_model.mixedModeOrder) {
            if (entry.mode == MixedModePort::Mode::SingleEnded) {
                uses[static_cast<std::size_t>(entry.positive - 1)] += 2;
                continue;
            }
            ++uses[static_cast<std::size_t>(entry.positive - 1)];
            ++uses[static_cast<std::size_t>(entry.negative - 1)];
            const auto pair = std::minmax(entry.positive, entry.negative);
            (entry.mode == MixedModePort::Mode::Differential ? differential : common)
                .emplace_back(pair.first, pair.second);
        }
        std::sort(differential.begin(), differential.end());
        std::sort(common.begin(), common.end());
        if (std::any_of(uses.begin(), uses.end(), [](int u) { return u != 2; }) || differential != common)
            fail(TouchstoneFault::BadKeywordValue, m_modesLine,
                "each port in [Mixed-Mode Order] once single-ended, or in one pair with both its differential and "
                "common mode",
                "каждый порт в [Mixed-Mode Order] один раз несимметричным или в одной паре с дифференциальным и "
                "синфазным режимом");
    }

    std::vector<double> mixedModeReferences(const std::vector<double>& single)
    {
        checkMixedModeOrder();
        if (m_model.reference.imag() != 0.0 && !m_sawReferences)
            fail(TouchstoneFault::UnsupportedData, m_optionLine, "a real reference for mixed-mode data",
                "вещественное опорное сопротивление для данных смешанного режима");
        std::vector<double> references;
        for (const MixedModePort& entry : m_model.mixedModeOrder) {
            const auto p = static_cast<std::size_t>(entry.positive - 1);
            if (entry.mode == MixedModePort::Mode::SingleEnded) {
                references.push_back(single[p]);
                continue;
            }
            const double a = single[p], b = single[static_cast<std::size_t>(entry.negative - 1)];
            // The pair's modes refer to the series (differential) and the
            // parallel (common) connection of equal lines; unequal ones
            // have no such pair of references.
            if (a != b)
                fail(TouchstoneFault::UnsupportedData, m_modesLine,
                    "equal references of the two ports of a mixed-mode pair (" + number(a) + " and " + number(b)
                        + " ohms)",
                    "равные опорные сопротивления портов пары смешанного режима (" + number(a) + " и " + number(b)
                        + " Ом)");
            references.push_back(entry.mode == MixedModePort::Mode::Differential ? 2.0 * a : a / 2.0);
        }
        warn(m_modesLine, "mixed-mode data: the matrix follows [Mixed-Mode Order]",
            "данные смешанного режима: матрица следует [Mixed-Mode Order]");
        return references;
    }

    void dataLine(std::string_view code)
    {
        if (m_section == Section::Start)
            fail(TouchstoneFault::NotTouchstone, "an option line '#' or [Version] before the data",
                "строка параметров «#» или [Version] перед данными");
        if (m_section == Section::Header)
            startNetworkData();
        if (!m_portsSettled)
            settlePorts(code);
        // The hot loop of the reader: each value is converted where it
        // stands, its end found by the conversion itself.
        const char* p = code.data();
        const char* const end = p + code.size();
        bool first = true;
        for (;;) {
            while (p < end && isBlank(*p))
                ++p;
            if (p == end)
                break;
            if (*p == '!') {
                m_comment = std::string_view(p + 1, static_cast<std::size_t>(end - p - 1));
                handleComment();
                break;
            }
            if (m_filled == 0 && !first)
                fail(TouchstoneFault::PortCountMismatch, moreValuesEnglish(), moreValuesRussian());
            // Version 1 starts every row of a larger matrix on a new line
            // (a row may wrap); a row going on past its end means fewer ports.
            if (m_rowsOnOwnLines && !first && m_filled > 1 && (m_filled - 1) % m_rowValues == 0)
                fail(TouchstoneFault::PortCountMismatch,
                    "each row of the matrix of " + number(static_cast<std::size_t>(m_model.ports))
                        + " ports to begin on a line of its own (" + number(m_rowValues) + " values a row)",
                    "каждую строку матрицы " + number(static_cast<std::size_t>(m_model.ports))
                        + " портов с новой строки (" + number(m_rowValues) + " значений в строке матрицы)");
            first = false;
            if (m_filled == 0 && m_unitExponent == 0 && *p != '+') {
                // Hertz: the frequency is the number as written.
                double hz = 0;
                const auto result = std::from_chars(p, end, hz);
                if (result.ec == std::errc() && (result.ptr == end || isBlank(*result.ptr) || *result.ptr == '!')
                    && std::isfinite(hz)) {
                    frequency(hz, std::string_view(p, static_cast<std::size_t>(result.ptr - p)));
                    p = result.ptr;
                    continue;
                }
            }
            if (m_filled == 0) {
                const char* tokenEnd = p;
                while (tokenEnd < end && !isBlank(*tokenEnd) && *tokenEnd != '!')
                    ++tokenEnd;
                frequency(std::string_view(p, static_cast<std::size_t>(tokenEnd - p)));
                p = tokenEnd;
                continue;
            }
            const char* digits = p;
            if (*digits == '+' && digits + 1 < end && (digits[1] == '.' || (digits[1] >= '0' && digits[1] <= '9')))
                ++digits;
            // from_chars reads "inf" and "nan" too: a letter where a number
            // begins is told by the text, not by waiting for the value.
            const char lead = *digits == '-' && digits + 1 < end ? digits[1] : *digits;
            double v = 0;
            const auto result = std::from_chars(digits, end, v);
            if (result.ec != std::errc() || (result.ptr != end && !isBlank(*result.ptr) && *result.ptr != '!')
                || lead >= 'A') {
                const char* tokenEnd = p;
                while (tokenEnd < end && !isBlank(*tokenEnd) && *tokenEnd != '!')
                    ++tokenEnd;
                numberOf(std::string_view(p, static_cast<std::size_t>(tokenEnd - p)));  // names what is wrong
            }
            p = result.ptr;
            if (m_filled < m_record.size())
                m_record[m_filled] = v;
            else
                m_record.push_back(v);
            if (++m_filled == m_currentSize)
                completeRecord();
        }
        if (m_filled != 0 && m_wholeRecordOnLine) {
            if (lastLine())
                missingValues(m_currentSize - m_filled);
            fail(TouchstoneFault::PortCountMismatch,
                number(m_currentSize) + " values on the line of each frequency"
                    + (m_section == Section::Noise
                            ? " of noise data"
                            : " of a " + number(static_cast<std::size_t>(m_model.ports)) + "-port")
                    + ", found " + number(m_filled),
                number(m_currentSize) + " значений в строке каждой частоты"
                    + (m_section == Section::Noise
                            ? " шумовых данных"
                            : " для " + number(static_cast<std::size_t>(m_model.ports)) + "-порта")
                    + ", а найдено " + number(m_filled));
        }
    }

    std::string moreValuesEnglish() const
    {
        return number(m_currentSize) + " values for each frequency"
            + (m_section == Section::Noise ? " of noise data"
                                           : " of a " + number(static_cast<std::size_t>(m_model.ports)) + "-port")
            + ", and the next frequency on a new line; this line holds more";
    }
    std::string moreValuesRussian() const
    {
        return number(m_currentSize) + " значений для каждой частоты"
            + (m_section == Section::Noise ? " шумовых данных"
                                           : " " + number(static_cast<std::size_t>(m_model.ports)) + "-порта")
            + " и следующую частоту с новой строки, а в строке их больше";
    }

    void frequency(std::string_view token)
    {
        double hz = 0;
        const NumberProblem problem = parseFrequency(token, m_unitExponent, hz);
        if (problem != NumberProblem::None)
            failNumber(problem, token);
        frequency(hz, token);
    }

    void frequency(double hz, std::string_view token)
    {
        if (hz < 0)
            fail(TouchstoneFault::NotANumber, "a frequency of 0 or above, found '" + shown(token) + "'",
                "частота 0 или выше, а не «" + shown(token) + "»");
        const bool v1 = !m_v2;
        if (m_section == Section::Network && !m_model.frequenciesHz.empty() && hz <= m_model.frequenciesHz.back()) {
            if (v1 && m_model.ports == 2) {
                warn(m_line, "noise data from here on, where the frequency stops increasing",
                    "с этой строки шумовые данные: частота перестала возрастать");
                endOfNetwork();
                m_section = Section::Noise;
            } else {
                fail(TouchstoneFault::FrequencyNotIncreasing,
                    "a frequency above the previous one (" + number(m_model.frequenciesHz.back()) + " Hz), found "
                        + number(hz) + " Hz",
                    "частота выше предыдущей (" + number(m_model.frequenciesHz.back()) + " Гц), а не " + number(hz)
                        + " Гц");
            }
        }
        if (m_section == Section::Noise && !m_model.noise.empty() && hz <= m_model.noise.back().frequencyHz)
            fail(TouchstoneFault::FrequencyNotIncreasing,
                "a noise frequency above the previous one (" + number(m_model.noise.back().frequencyHz) + " Hz), found "
                    + number(hz) + " Hz",
                "частота шумовых данных выше предыдущей (" + number(m_model.noise.back().frequencyHz) + " Гц), а не "
                    + number(hz) + " Гц");
        if (m_section == Section::Network) {
            if (m_declaredFrequencies && m_model.frequenciesHz.size() == *m_declaredFrequencies)
                fail(TouchstoneFault::FrequencyCountMismatch,
                    number(*m_declaredFrequencies) + " frequencies as [Number of Frequencies] says (line "
                        + number(static_cast<std::size_t>(m_declaredFrequenciesLine)) + "), found more",
                    number(*m_declaredFrequencies) + " частот, как указано в [Number of Frequencies] (строка "
                        + number(static_cast<std::size_t>(m_declaredFrequenciesLine)) + "), а их больше");
            m_currentSize = m_recordSize;
            m_wholeRecordOnLine = v1 && m_model.ports <= 2;
            m_rowsOnOwnLines = v1 && m_model.ports >= 3;
        } else {
            m_currentSize = 5;
            m_wholeRecordOnLine = true;
            m_rowsOnOwnLines = false;
        }
        // The record grows with the values that come, not with what the
        // keywords promise: a port count the file cannot hold ends in a
        // clear fault at its end, not in an allocation of that promise.
        if (m_record.empty())
            m_record.push_back(hz);
        else
            m_record[0] = hz;
        m_filled = 1;
        m_recordLine = m_line;
    }

    // Nothing but blanks and comments after this line.
    bool lastLine() const
    {
        bool inComment = false;
        for (std::size_t at = m_pos; at < m_bytes.size(); ++at) {
            const char c = m_bytes[at];
            if (c == '\n')
                inComment = false;
            else if (c == '!')
                inComment = true;
            else if (!inComment && !isBlank(c))
                return false;
        }
        return true;
    }

    [[noreturn]] void missingValues(std::size_t missing)
    {
        // Named at the file's last line, where the values ran out.
        int line = m_line;
        for (std::size_t at = m_pos; at < m_bytes.size(); ++at)
            line += m_bytes[at] == '\n';
        if (m_pos < m_bytes.size() && m_bytes.back() != '\n')
            ++line;
        fail(TouchstoneFault::MissingValues, line,
            number(missing) + " more values for the frequency " + number(m_record.empty() ? 0.0 : m_record[0])
                + " Hz, found the end of the file",
            "ещё " + number(missing) + " значений для частоты " + number(m_record.empty() ? 0.0 : m_record[0])
                + " Гц, а файл кончился");
    }

    Complex pair(std::size_t k)
    {
        const double a = m_record[1 + 2 * k], b = m_record[2 + 2 * k];
        if (m_model.format == NumberFormat::RI)
            return {a, b};
        if (m_model.format == NumberFormat::MA)
            return fromPolarDegrees(a, b);
        return fromDecibels(a, b);
    }

    Complex fromDecibels(double decibels, double degrees)
    {
        const double magnitude = std::pow(10.0, decibels / 20.0);
        if (!std::isfinite(magnitude))
            fail(TouchstoneFault::NotANumber, m_recordLine,
                "a magnitude in decibels within the range of double, found " + number(decibels) + " dB",
                "модуль в децибелах в пределах двойной точности, а не " + number(decibels) + " дБ");
        return fromPolarDegrees(magnitude, degrees);
    }

    void completeRecord()
    {
        m_filled = 0;
        if (m_section == Section::Noise) {
            NoiseRow row;
            row.frequencyHz = m_record[0];
            row.minimumNoiseFigureDb = m_record[1];
            row.optimumMagnitude = m_record[2];
            row.optimumAngleDegrees = m_record[3];
            // Version 1 writes Rn normalised to the option line's R.
            row.noiseResistanceOhms = !m_v2 ? m_record[4] * m_model.reference.real() : m_record[4];
            if (!std::isfinite(row.noiseResistanceOhms))
                fail(TouchstoneFault::NotANumber, m_recordLine,
                    "a normalised noise resistance within the range of double",
                    "нормированное шумовое сопротивление в пределах двойной точности");
            m_model.noise.push_back(row);
            return;
        }
        const auto n = static_cast<std::size_t>(m_model.ports);
        if (m_matrix.size() < n * n) {
            m_matrix.resize(n * n);
            m_scattering.resize(n * n);
            m_scratch.resize(2 * n * n);
        }
        arrangeMatrix(n);
        reserveFor(n);
        m_model.frequenciesHz.push_back(m_record[0]);
        if (m_model.parameter == NetworkParameter::S) {
            if (n == 1)
                m_model.s.push_back(m_matrix[0]);
            else
                m_model.s.insert(
                    m_model.s.end(), m_matrix.begin(), m_matrix.begin() + static_cast<std::ptrdiff_t>(n * n));
            return;  // the impedances follow at the end, in one pass
        }
        denormalise(n);
        if (!scatteringFrom(
                matrixKind(), m_matrix.data(), n, m_references.data(), m_scattering.data(), m_scratch.data()))
            fail(TouchstoneFault::UnsupportedData, m_recordLine,
                std::string(parameterName(m_model.parameter))
                    + "-parameters that have S-parameters on the references (at " + number(m_record[0])
                    + " Hz they have none)",
                std::string(parameterName(m_model.parameter))
                    + "-параметры, для которых есть S-параметры на опорных сопротивлениях (при " + number(m_record[0])
                    + " Гц их нет)");
        m_model.s.insert(
            m_model.s.end(), m_scattering.begin(), m_scattering.begin() + static_cast<std::ptrdiff_t>(n * n));
        // A 1-port's impedance is the file's own value, not a round trip through S.
        if (n == 1 && m_model.parameter == NetworkParameter::Z)
            m_model.impedances.push_back(m_matrix[0]);
        else if (n == 1 && m_model.parameter == NetworkParameter::Y)
            m_model.impedances.push_back(1.0 / m_matrix[0]);
    }

    // The impedance seen at each port, from S, where the file did not give
    // it: one pass after the data, whose divisions overlap, rather than one
    // waiting division per frequency while reading.
    void computeImpedances()
    {
        const auto n = static_cast<std::size_t>(m_model.ports);
        const std::size_t count = m_model.frequenciesHz.size();
        if (m_model.impedances.size() == count * n)
            return;
        m_model.impedances.reserve(count * n);
        adviseHugePages(m_model.impedances);
        m_model.impedances.resize(count * n);
        Complex* z = m_model.impedances.data();
        const Complex* s = m_model.s.data();
        for (std::size_t i = 0; i < n; ++i) {
            const Complex reference = m_model.references[i];
            for (std::size_t k = 0; k < count; ++k)
                z[k * n + i] = portImpedance(reference, s[(k * n + i) * n + i]);
        }
    }

    NetworkMatrix matrixKind() const
    {
        switch (m_model.parameter) {
        case NetworkParameter::Y: return NetworkMatrix::Admittance;
        case NetworkParameter::H: return NetworkMatrix::Hybrid;
        case NetworkParameter::G: return NetworkMatrix::InverseHybrid;
        default: return NetworkMatrix::Impedance;
        }
    }

    // Values in the file's order into the matrix, row by row.
    void arrangeMatrix(std::size_t n)
    {
        if (n == 2 && m_matrixFormat == MatrixFormat::Full) {
            // Version 1 and 21_12 write N11 N21 N12 N22.
            m_matrix[0] = pair(0);
            m_matrix[m_columnFirst ? 2 : 1] = pair(1);
            m_matrix[m_columnFirst ? 1 : 2] = pair(2);
            m_matrix[3] = pair(3);
            return;
        }
        if (m_matrixFormat == MatrixFormat::Full) {
            for (std::size_t k = 0; k < n * n; ++k)
                m_matrix[k] = pair(k);
            return;
        }
        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t from = m_matrixFormat == MatrixFormat::Lower ? 0 : i;
            const std::size_t to = m_matrixFormat == MatrixFormat::Lower ? i + 1 : n;
            for (std::size_t j = from; j < to; ++j) {
                const Complex value = pair(k++);
                m_matrix[i * n + j] = value;
                m_matrix[j * n + i] = value;
            }
        }
    }

    // Version 1 writes Z, Y, H and G normalised to R; version 2 in ohms and siemens.
    void denormalise(std::size_t n)
    {
        if (m_v2)
            return;
        const double r = m_model.reference.real();
        switch (m_model.parameter) {
        case NetworkParameter::Z:
            for (std::size_t k = 0; k < n * n; ++k)
                m_matrix[k] *= r;
            break;
        case NetworkParameter::Y:
            for (std::size_t k = 0; k < n * n; ++k)
                m_matrix[k] /= r;
            break;
        case NetworkParameter::H:
            m_matrix[0] *= r;
            m_matrix[3] /= r;
            break;
        case NetworkParameter::G:
            m_matrix[0] /= r;
            m_matrix[3] *= r;
            break;
        case NetworkParameter::S: break;
        }
    }

    // Room for the frequencies still to come, reckoned from the bytes the
    // data took so far (a file's frequencies take about as many bytes each):
    // vectors that grow by doubling would hold up to twice the values at
    // the end, and three times while they move. The first few hundred grow
    // as usual, so that the reckoning stands on more than one line.
    void reserveFor(std::size_t n)
    {
        const std::size_t count = m_model.frequenciesHz.size();
        if (count < m_model.frequenciesHz.capacity())
            return;
        const std::size_t consumed = std::min(m_pos, m_bytes.size()) - std::min(m_dataStart, m_pos);
        const std::size_t total = m_bytes.size() - std::min(m_dataStart, m_bytes.size());
        std::size_t wanted = 2 * count + 8;
        if (count >= 256 || consumed >= 16384) {
            const double extrapolated = (static_cast<double>(count) + 1.0) * static_cast<double>(total)
                / static_cast<double>(std::max<std::size_t>(consumed, 1));
            // A first reckoning leaves a tenth for records that grow longer
            // or shorter; a later one, on more of the file, a fiftieth.
            const double margin = count < 4096 ? 1.1 : 1.02;
            wanted = static_cast<std::size_t>(std::min(extrapolated * margin + 16.0, 1e15));
        }
        if (m_declaredFrequencies && *m_declaredFrequencies > count)
            wanted = std::min(wanted, *m_declaredFrequencies);
        wanted = std::max(wanted, count + count / 8 + 1);
        const double bytesPerFrequency = 8.0 + 16.0 * static_cast<double>(n * n + n);  // f, S and the impedances
        if (static_cast<double>(wanted) * bytesPerFrequency > static_cast<double>(m_memoryLimit))
            throw outOfMemory(static_cast<double>(wanted) * bytesPerFrequency);
        m_model.frequenciesHz.reserve(wanted);
        m_model.s.reserve(wanted * n * n);
        adviseHugePages(m_model.frequenciesHz);
        adviseHugePages(m_model.s);
        // Only a 1-port's Z or Y gives impedances while reading; the rest
        // are computed at the end, into a vector of the exact size.
        if (n == 1 && (m_model.parameter == NetworkParameter::Z || m_model.parameter == NetworkParameter::Y))
            m_model.impedances.reserve(wanted);
    }

    runtime::RuntimeError outOfMemory(double bytes) const
    {
        const std::string megabytes = number(static_cast<std::size_t>(bytes / 1048576.0) + 1);
        return runtime::RuntimeError(runtime::ErrorKind::OutOfMemory,
            m_file + ": the values need about " + megabytes + " MB more than can be held; nothing was loaded",
            m_file + ": для значений нужно около " + megabytes + " МБ сверх доступного; ничего не загружено");
    }

    void endOfNetwork()
    {
        if (m_section == Section::Network && m_filled != 0)
            missingValues(m_currentSize - m_filled);
        if (m_section == Section::Network || m_section == Section::Header)
            checkFrequencyCount();
    }

    void checkFrequencyCount()
    {
        if (m_countChecked)
            return;
        m_countChecked = true;
        if (m_declaredFrequencies && m_model.frequenciesHz.size() != *m_declaredFrequencies)
            fail(TouchstoneFault::FrequencyCountMismatch,
                number(*m_declaredFrequencies) + " frequencies as [Number of Frequencies] says (line "
                    + number(static_cast<std::size_t>(m_declaredFrequenciesLine)) + "), found "
                    + number(m_model.frequenciesHz.size()),
                number(*m_declaredFrequencies) + " частот, как указано в [Number of Frequencies] (строка "
                    + number(static_cast<std::size_t>(m_declaredFrequenciesLine)) + "), а найдено "
                    + number(m_model.frequenciesHz.size()));
    }

    void endOfNoise()
    {
        if (m_section != Section::Noise)
            return;
        if (m_filled != 0)
            missingValues(m_currentSize - m_filled);
        if (m_v2 && m_declaredNoise && m_model.noise.size() != *m_declaredNoise)
            fail(TouchstoneFault::FrequencyCountMismatch,
                number(*m_declaredNoise) + " noise frequencies as [Number of Noise Frequencies] says (line "
                    + number(static_cast<std::size_t>(m_declaredNoiseLine)) + "), found "
                    + number(m_model.noise.size()),
                number(*m_declaredNoise)
                    + " частот шумовых данных, как указано в [Number of Noise Frequencies] (строка "
                    + number(static_cast<std::size_t>(m_declaredNoiseLine)) + "), а найдено "
                    + number(m_model.noise.size()));
    }

    void noiseData()
    {
        if (m_section == Section::Header)
            startNetworkData();
        endOfNetwork();
        if (!m_portsSettled)
            settlePorts({});
        if (m_model.ports != 2)
            fail(TouchstoneFault::MisplacedKeyword, "[Noise Data] only in a 2-port file",
                "[Noise Data] только в файле 2-порта");
        m_section = Section::Noise;
    }

    void finish()
    {
        if (m_section == Section::Information)
            fail(TouchstoneFault::MissingKeyword, "[End Information] before the end of the file",
                "[End Information] до конца файла");
        if (m_pendingReferences > 0 || m_pendingModes > 0)
            failPendingArgument();
        if (m_section == Section::Start)
            fail(TouchstoneFault::NotTouchstone, 1, "a Touchstone file: an option line '#' or [Version], found neither",
                "файл Touchstone: строка параметров «#» или [Version], а их нет");
        if (m_section != Section::Ended) {
            if (m_v2 && !m_sawOptionLine)
                fail(TouchstoneFault::MissingKeyword, "the option line '#' after [Version]",
                    "строка параметров «#» после [Version]");
            endOfNetwork();
            endOfNoise();
        }
        if (m_v2 && m_model.ports == 0)
            fail(TouchstoneFault::MissingKeyword, "[Number of Ports] in a version 2 file",
                "[Number of Ports] в файле версии 2");
        if (!m_portsSettled)
            settleEmpty();
        // What was reserved by a guess and not filled goes back, before the
        // impedances take their exact room.
        if (m_model.frequenciesHz.capacity() > m_model.frequenciesHz.size() + m_model.frequenciesHz.size() / 4 + 16) {
            m_model.frequenciesHz.shrink_to_fit();
            m_model.s.shrink_to_fit();
            m_model.impedances.shrink_to_fit();
        }
        computeImpedances();
        if (m_declaredNoise && *m_declaredNoise > 0 && m_model.noise.empty())
            warn(m_declaredNoiseLine, "[Number of Noise Frequencies] without noise data",
                "[Number of Noise Frequencies] без шумовых данных");
        if (!m_portImpedances.empty() && !m_impedanceCommentsBroken
            && m_portImpedances.size() == m_model.frequenciesHz.size() * static_cast<std::size_t>(m_model.ports)) {
            m_model.commentPortImpedances = std::move(m_portImpedances);
            warn(0, "the comments give the ports' own impedances; the data stay referred to the file's references",
                "в комментариях указаны собственные импедансы портов; данные отнесены к опорным сопротивлениям файла");
        }
        // One name per port where the comments name any.
        if (!m_model.portNames.empty())
            m_model.portNames.resize(static_cast<std::size_t>(m_model.ports));
    }

    // A file with no data still says its ports and references.
    void settleEmpty()
    {
        if (m_model.ports == 0)
            m_model.ports = m_options.ports > 0 ? m_options.ports : portsFromName(m_file);
        if (m_model.ports > 0)
            settlePorts({});
    }

    std::string_view m_bytes;
    std::string m_file;
    const TouchstoneReadOptions& m_options;
    std::size_t m_memoryLimit;
    std::size_t m_pos = 0;
    std::size_t m_nextReport = 0;
    int m_line = 0;
    std::string_view m_code;
    std::string_view m_comment;

    Touchstone m_model;
    Section m_section = Section::Start;
    bool m_v2 = false;
    bool m_sawOptionLine = false;
    bool m_warnedOptionLine = false;
    int m_optionLine = 0;
    int m_unitExponent = 9;
    bool m_keywordPorts = false;
    bool m_sawDataOrder = false;
    bool m_columnFirst = true;  // version 1's N11 N21 N12 N22
    bool m_sawNetworkData = false;
    std::optional<std::size_t> m_declaredFrequencies;
    int m_declaredFrequenciesLine = 0;
    std::optional<std::size_t> m_declaredNoise;
    int m_declaredNoiseLine = 0;
    bool m_countChecked = false;
    bool m_sawReferences = false;
    std::size_t m_pendingReferences = 0;
    int m_referenceLine = 0;
    std::vector<double> m_portReferences;
    std::size_t m_pendingModes = 0;
    int m_modesLine = 0;
    MatrixFormat m_matrixFormat = MatrixFormat::Full;

    bool m_portsSettled = false;
    std::vector<double> m_references;
    std::size_t m_pairs = 0;
    std::size_t m_recordSize = 0;
    std::size_t m_rowValues = 0;
    std::size_t m_dataStart = 0;

    std::vector<double> m_record;
    std::size_t m_filled = 0;
    std::size_t m_currentSize = 0;
    int m_recordLine = 0;
    bool m_wholeRecordOnLine = false;
    bool m_rowsOnOwnLines = false;
    std::vector<Complex> m_matrix, m_scattering, m_scratch;

    std::vector<Complex> m_portImpedances;
    bool m_impedanceCommentsBroken = false;
};

}  // namespace

Touchstone readTouchstone(std::string_view bytes, std::string_view fileName, const TouchstoneReadOptions& options)
{
    try {
        return Reader(bytes, fileName, options).read();
    } catch (const std::bad_alloc&) {
        throw runtime::RuntimeError(runtime::ErrorKind::OutOfMemory,
            std::string(fileName) + ": the file's values do not fit in memory; nothing was loaded",
            std::string(fileName) + ": значения файла не помещаются в памяти; ничего не загружено");
    } catch (const std::length_error&) {
        throw runtime::RuntimeError(runtime::ErrorKind::OutOfMemory,
            std::string(fileName) + ": the file's values do not fit in memory; nothing was loaded",
            std::string(fileName) + ": значения файла не помещаются в памяти; ничего не загружено");
    }
}

Touchstone readTouchstoneFile(const std::filesystem::path& path, const TouchstoneReadOptions& options)
{
    // Read, not mapped: a file another program shortens meanwhile must not
    // end this one with a bus error.
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!in || error)
        runtime::raise(runtime::ErrorKind::FileNotFound, path.string());
    if (size > memoryThatCanBeHeld())
        throw runtime::RuntimeError(runtime::ErrorKind::OutOfMemory,
            path.string() + ": the file is larger than the memory can hold",
            path.string() + ": файл больше, чем вмещает память");
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    } catch (const std::bad_alloc&) {
        throw runtime::RuntimeError(runtime::ErrorKind::OutOfMemory,
            path.string() + ": the file does not fit in memory", path.string() + ": файл не помещается в памяти");
    }
    return readTouchstone(bytes, path.filename().string(), options);
}

}  // namespace rf
