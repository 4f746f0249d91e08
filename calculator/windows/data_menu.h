#pragma once
// The menu "Данные": opening, saving and closing a measurement, the table
// for spreadsheets, sessions, and the files opened last. The dialogs that
// ask the user are one seam, which tests replace.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "calculator/band.h"
#include "calculator/session.h"

namespace calculator {

class Forma;

struct DataDialogs {
    // A file to open or to save (empty: the user cancelled). filter is in
    // Qt's form ("Touchstone (*.s1p *.s2p)").
    std::function<std::string(const std::string& title, const std::string& filter)> openFile;
    // selectedFilter, when given, receives the filter the user chose.
    std::function<std::string(const std::string& title, const std::string& filter, const std::string& suggested,
                              std::string* selectedFilter)>
        saveFile;
    // Which reflection of a file of several ports (1 for S11, 2 for S22...),
    // none when the user cancelled.
    std::function<std::optional<int>(int portCount)> choosePort;
};
// The dialogs in use (Qt's own unless a test put others there).
DataDialogs& dataDialogs();

// Reads a measurement file: every reflection S(i, i) it holds, or none when
// the user cancelled the reading. progress is called now and then with the
// bytes read and the total and answers false to stop. Errors are
// FileErrors (or another run-time error) naming the file and line.
struct MeasurementFile {
    int portCount = 1;
    std::function<Measurement(int port)> reflection;
};
using MeasurementReader = std::function<std::optional<MeasurementFile>(
    const std::string& path, const std::function<bool(std::size_t, std::size_t)>& progress)>;
MeasurementReader& measurementReader();

// Adds the menu to the main window's menu bar.
void placeDataMenu(Forma& main);

// The file-error box: the file's name and the reader's message with its line.
void showFileError(const std::string& path, int line, const std::string& message);

// What the menu and the command line do. Each reports its own failures in
// the file-error box and keeps what was open before; true on success.
// port: the reflection to show without asking; follow: the marker's load
// becomes the main window's (not when a session brings its own load).
bool openMeasurement(Forma& main, const std::string& path, std::optional<int> port = std::nullopt,
                     bool follow = true);
void closeMeasurement(Forma& main);
bool exportTable(Forma& main, const std::string& path);
// filter: one of the save dialog's Touchstone filters (version and format).
bool saveMeasurementTo(Forma& main, const std::string& path, const std::string& filter);
bool saveSessionTo(Forma& main, const std::string& path);
bool openSessionFrom(Forma& main, const std::string& path);
// A file from the command line: a session by its first line, else a
// measurement.
bool openFromCommandLine(Forma& main, const std::string& path);

// Runs work on another thread while the window stays alive, with a
// progress dialog once it has taken 100 ms; false when the user cancelled
// it there (work is handed a progress function that answers false then,
// and is waited for). An error work throws reaches the caller.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;
bool runWithProgress(const std::string& title, const std::function<void(const Progress&)>& work);

} // namespace calculator
