#pragma once
// The files opened last (measurements and sessions), newest first, as the
// "Данные" menu lists them; kept between runs in the user's configuration
// folder, one path a line.

#include <string>
#include <string_view>
#include <vector>

namespace calculator {

inline constexpr std::size_t kRecentFileCount = 5;

// The list with path at its head, once, cut to kRecentFileCount. A path
// that a line cannot hold is not remembered.
std::vector<std::string> withRecentFile(std::vector<std::string> list, const std::string& path);

std::string recentFilesText(const std::vector<std::string>& list);
// Empty lines and lines that are no absolute path are passed over.
std::vector<std::string> readRecentFiles(std::string_view text);

// $XDG_CONFIG_HOME/velmora/recent-files, else ~/.config/velmora/recent-files;
// empty when neither is known.
std::string recentFilesPath();
// The list kept there (empty when there is none or it cannot be read), and
// keeping it (a failure to write is not worth the user's attention: the
// list is a convenience).
std::vector<std::string> loadRecentFiles();
void saveRecentFiles(const std::vector<std::string>& list);

} // namespace calculator
