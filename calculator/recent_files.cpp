#include "calculator/recent_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "calculator/file_error.h"

namespace calculator {

std::vector<std::string> withRecentFile(std::vector<std::string> list, const std::string& path)
{
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
        return list;
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.insert(list.begin(), path);
    if (list.size() > kRecentFileCount)
        list.resize(kRecentFileCount);
    return list;
}

std::string recentFilesText(const std::vector<std::string>& list)
{
    std::string text;
    for (const std::string& path : list)
        text += path + '\n';
    return text;
}

std::vector<std::string> readRecentFiles(std::string_view text)
{
    std::vector<std::string> list;
    while (!text.empty() && list.size() < kRecentFileCount) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() == '/' &&
            std::find(list.begin(), list.end(), line) == list.end())
            list.emplace_back(line);
    }
    return list;
}

std::string recentFilesPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    if (config && config[0] == '/')
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        folder = std::filesystem::path(home) / ".config";
    else
        return {};
    return (folder / "velmora" / "recent-files").string();
}

std::vector<std::string> loadRecentFiles()
{
    const std::string path = recentFilesPath();
    if (path.empty())
        return {};
    try {
        return readRecentFiles(readWholeFile(path, 64 * 1024));
    } catch (const FileError&) {
        return {};
    }
}

void saveRecentFiles(const std::vector<std::string>& list)
{
    const std::string path = recentFilesPath();
    if (path.empty())
        return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    try {
        writeFileAtomically(path, recentFilesText(list));
    } catch (const FileError&) {
        // A list that cannot be kept only means the menu starts empty.
    }
}

} // namespace calculator
