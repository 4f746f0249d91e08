#pragma once
// The session file: the whole state of the program in a small text file
// (docs/session.md), so that a user can put work aside and take it up
// again. Reading checks the whole file before anything is used: a damaged
// or newer file is an error with its line and changes nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/band.h"
#include "calculator/line_physics.h"

namespace calculator {

inline constexpr int kSessionVersion = 1;
// A session is a few hundred bytes; anything far larger is no session.
inline constexpr std::size_t kSessionMaxBytes = 1 << 20;

// The windows that may be open besides the main and voltage windows, which
// always are.
enum class SessionWindow { Line, Chart, Band };

struct Session {
    std::int32_t z0 = 50;  // the list's choice
    double loadR = 50;     // ohm
    double loadX = 0;      // ohm
    LineInputs line;
    std::string cable;     // the line window's cable, empty for a line of one's own
    // The open measurement: its file and the chosen reflection S(port, port).
    std::string measurementPath;  // empty: none
    int measurementPort = 1;
    BandQuantity quantity = BandQuantity::Vswr;
    BandPlace place = BandPlace::AtLoad;
    double vswrThreshold = 2;
    std::optional<double> markerFrequencyHz;
    std::vector<SessionWindow> openWindows;

    friend bool operator==(const Session&, const Session&) = default;
};

std::string sessionText(const Session& session);

// The session in the text; a FileError naming path and the line at fault.
Session readSession(std::string_view text, const std::string& path);

// The file as a whole: read, or written atomically.
Session loadSession(const std::string& path);
void saveSession(const std::string& path, const Session& session);

} // namespace calculator
