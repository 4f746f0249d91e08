#include "calculator/windows/data_menu.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "calculator/band_csv.h"
#include "calculator/file_error.h"
#include "calculator/measurement_file.h"
#include "calculator/recent_files.h"
#include "calculator/windows/band_window.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/smith_window.h"
#include "runtime/number_text.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/menu_item.h"

namespace calculator {

namespace {

constexpr char kMeasurementFilter[] = "Файлы Touchstone (*.s1p *.s2p *.snp *.ts *.S1P *.S2P *.SNP *.TS);;Все файлы (*)";
// The writer's versions and number formats, one filter each.
struct SaveFormat {
    const char* filter;
    rf::TouchstoneVersion version;
    rf::NumberFormat format;
};
const SaveFormat kSaveFormats[] = {
    {"Touchstone 1, RI (*.s1p)", rf::TouchstoneVersion::V1_1, rf::NumberFormat::RI},
    {"Touchstone 1, MA (*.s1p)", rf::TouchstoneVersion::V1_1, rf::NumberFormat::MA},
    {"Touchstone 1, DB (*.s1p)", rf::TouchstoneVersion::V1_1, rf::NumberFormat::DB},
    {"Touchstone 2, RI (*.ts)", rf::TouchstoneVersion::V2_0, rf::NumberFormat::RI},
    {"Touchstone 2, MA (*.ts)", rf::TouchstoneVersion::V2_0, rf::NumberFormat::MA},
    {"Touchstone 2, DB (*.ts)", rf::TouchstoneVersion::V2_0, rf::NumberFormat::DB},
};

std::string saveFilters()
{
    std::string filters;
    for (const SaveFormat& f : kSaveFormats)
        filters += (filters.empty() ? "" : ";;") + std::string(f.filter);
    return filters;
}

// The Touchstone reader behind the menu: every reflection of the file, the
// reader's faults as file errors with their line.
std::optional<MeasurementFile> readTouchstoneMeasurement(const std::string& path, const Progress& progress)
{
    rf::TouchstoneReadOptions options;
    options.progress = progress;
    std::shared_ptr<const rf::Touchstone> file;
    try {
        file = std::make_shared<const rf::Touchstone>(rf::readTouchstoneFile(path, options));
    } catch (const rf::TouchstoneCancelled&) {
        return std::nullopt;
    } catch (const rf::TouchstoneError& error) {
        throw FileError(error.kind(), path, error.line(), touchstoneMessage(error));
    }
    if (file->ports < 1)
        throw FileError(runtime::ErrorKind::FileFormat, path, 0, "в файле нет ни одного порта");
    return MeasurementFile{file->ports, [file, path](int port) { return measurementOf(*file, port, path); }};
}
constexpr char kCsvFilter[] = "Таблица CSV (*.csv);;Все файлы (*)";
constexpr char kSessionFilter[] = "Сеанс velmora (*.velmora);;Все файлы (*)";
constexpr char kFileErrorTitle[] = "ОШИБКА ФАЙЛА";

QString qtext(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string portName(int port)
{
    return "S" + std::to_string(port) + std::to_string(port);
}

DataDialogs qtDialogs()
{
    DataDialogs dialogs;
    dialogs.openFile = [](const std::string& title, const std::string& filter) {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), qtext(title), QString(), qtext(filter))
            .toStdString();
    };
    dialogs.saveFile = [](const std::string& title, const std::string& filter, const std::string& suggested,
                          std::string* selectedFilter) {
        QString chosen;
        const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), qtext(title),
                                                          qtext(suggested), qtext(filter), &chosen);
        if (selectedFilter)
            *selectedFilter = chosen.toStdString();
        return path.toStdString();
    };
    dialogs.choosePort = [](int portCount) -> std::optional<int> {
        QStringList items;
        for (int port = 1; port <= portCount; ++port)
            items << qtext(portName(port));
        bool chosen = false;
        const QString item = QInputDialog::getItem(QApplication::activeWindow(), qtext("ВЫБОР ПАРАМЕТРА"),
                                                   qtext("Отражение какого порта показать?"), items, 0, false,
                                                   &chosen);
        if (!chosen)
            return std::nullopt;
        return static_cast<int>(items.indexOf(item)) + 1;
    };
    return dialogs;
}

// The recent files' entries of the menu, kept by the menu.
struct RecentEntries {
    // Guarded: the menu goes with the main window, the list stays.
    std::vector<QPointer<QAction>> actions;
    std::vector<std::string> files;
};
RecentEntries& recentEntries()
{
    static RecentEntries entries;
    return entries;
}

void showRecentFiles()
{
    RecentEntries& entries = recentEntries();
    for (std::size_t i = 0; i < entries.actions.size(); ++i) {
        QAction* action = entries.actions[i].data();
        if (!action)
            continue;
        const bool used = i < entries.files.size();
        action->setVisible(used);
        // An ampersand in a path is no mnemonic.
        if (used)
            action->setText(QString::number(i + 1) + "  " + qtext(entries.files[i]).replace('&', "&&"));
    }
}

void remember(const std::string& path)
{
    std::error_code ignored;
    const std::string absolute = std::filesystem::absolute(path, ignored).lexically_normal().string();
    RecentEntries& entries = recentEntries();
    entries.files = withRecentFile(loadRecentFiles(), absolute.empty() ? path : absolute);
    saveRecentFiles(entries.files);
    showRecentFiles();
}

bool looksLikeSession(const std::string& path)
{
    try {
        const std::string head = readWholeFile(path, kSessionMaxBytes).substr(0, 512);
        return head.find("velmora-session") != std::string::npos;
    } catch (const FileError&) {
        return false;
    }
}

// Reports a failed file operation in the file-error box; anything that is
// no file error goes on to the handler's boundary.
template <class F>
bool reportingFileErrors(const std::string& path, F&& operation)
{
    try {
        return operation();
    } catch (const FileError& error) {
        showFileError(error.path().empty() ? path : error.path(), error.line(), error.russianMessage());
    } catch (const runtime::RuntimeError& error) {
        showFileError(path, 0, runtime::errorText(error.kind(), error.detail(runtime::MessageLanguage::Russian),
                                                  runtime::MessageLanguage::Russian));
    }
    return false;
}

} // namespace

DataDialogs& dataDialogs()
{
    static DataDialogs dialogs = qtDialogs();
    return dialogs;
}

MeasurementReader& measurementReader()
{
    static MeasurementReader reader = readTouchstoneMeasurement;
    return reader;
}

void showFileError(const std::string& path, int line, const std::string& message)
{
    toolkit::MsgBox(fileErrorText(path, line, message), toolkit::vbCritical | toolkit::vbOKOnly, kFileErrorTitle);
}

bool runWithProgress(const std::string& title, const std::function<void(const Progress&)>& work)
{
    struct Shared {
        std::atomic<std::size_t> done{0};
        std::atomic<std::size_t> total{0};
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
        std::exception_ptr failure;
    };
    auto shared = std::make_shared<Shared>();
    std::thread worker([shared, &work] {
        try {
            work([shared](std::size_t done, std::size_t total) {
                shared->done = done;
                shared->total = total;
                return !shared->cancelled.load();
            });
        } catch (...) {
            shared->failure = std::current_exception();
        }
        shared->finished = true;
    });
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> dialog;
    while (!shared->finished) {
        if (!dialog && clock.elapsed() >= 100) {
            dialog = std::make_unique<QProgressDialog>(qtext(title), qtext("Отмена"), 0, 1000,
                                                       QApplication::activeWindow());
            dialog->setWindowTitle(qtext("ЧТЕНИЕ ФАЙЛА"));
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
        }
        if (dialog) {
            const std::size_t total = shared->total;
            if (total > 0)
                dialog->setValue(static_cast<int>(1000.0 * static_cast<double>(shared->done) / static_cast<double>(total)));
            if (dialog->wasCanceled())
                shared->cancelled = true;
        }
        // The windows keep drawing; what the user does waits for the dialog,
        // which then takes it (it is modal).
        QApplication::processEvents(dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
    worker.join();
    if (shared->cancelled)
        return false;
    if (shared->failure)
        std::rethrow_exception(shared->failure);
    return true;
}

bool openMeasurement(Forma& main, const std::string& path, std::optional<int> port, bool follow)
{
    return reportingFileErrors(path, [&] {
        std::optional<MeasurementFile> file;
        const bool read = runWithProgress("Чтение " + path, [&](const Progress& progress) {
            file = measurementReader()(path, progress);
        });
        if (!read || !file)
            return false;  // cancelled: the old measurement stays
        int chosen = 1;
        if (file->portCount > 1) {
            const std::optional<int> answer = port ? port : dataDialogs().choosePort(file->portCount);
            if (!answer)
                return false;
            chosen = *answer;
        }
        if (chosen < 1 || chosen > file->portCount)
            throw FileError(runtime::ErrorKind::InvalidArgument, path, 0,
                            "в файле нет параметра " + portName(chosen));
        Measurement measurement = file->reflection(chosen);
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
        measurement.path = absolute.empty() ? path : absolute.lexically_normal().string();
        measurement.port = chosen;
        measurement.portCount = file->portCount;
        if (measurement.size() == 0)
            throw FileError(runtime::ErrorKind::InvalidArgument, path, 0, "в файле нет ни одной частоты");
        main.openMeasurement(std::move(measurement), follow);
        remember(path);
        return true;
    });
}

void closeMeasurement(Forma& main)
{
    main.closeMeasurement();
}

bool exportTable(Forma& main, const std::string& path)
{
    return reportingFileErrors(path, [&] {
        const std::optional<BandView> view = main.bandView();
        if (!view)
            throw FileError(runtime::ErrorKind::InvalidArgument, path, 0, "нет открытого измерения");
        // A table of 10^6 points takes most of a second: on its thread, with
        // the progress dialog once it takes long.
        const char separator = runtime::decimalSeparator();
        runWithProgress("Запись " + path, [&](const Progress&) {
            writeFileAtomically(path, bandCsv(*view, separator));
        });
        return true;
    });
}

bool saveMeasurementTo(Forma& main, const std::string& path, const std::string& filter)
{
    return reportingFileErrors(path, [&] {
        const auto& measurement = main.band.measurement();
        if (!measurement)
            throw FileError(runtime::ErrorKind::InvalidArgument, path, 0, "нет открытого измерения");
        const SaveFormat* format = &kSaveFormats[0];
        for (const SaveFormat& f : kSaveFormats)
            if (filter == f.filter)
                format = &f;
        writeFileAtomically(path, touchstoneText(*measurement, format->version, format->format));
        remember(path);
        return true;
    });
}

bool saveSessionTo(Forma& main, const std::string& path)
{
    return reportingFileErrors(path, [&] {
        saveSession(path, main.session());
        remember(path);
        return true;
    });
}

bool openSessionFrom(Forma& main, const std::string& path)
{
    // The whole file is read and checked before anything changes.
    std::optional<Session> session;
    if (!reportingFileErrors(path, [&] {
            session = loadSession(path);
            main.checkSession(*session, path);
            return true;
        }))
        return false;
    remember(path);
    // A measurement that no longer reads is reported; the rest of the
    // session is taken all the same.
    if (session->measurementPath.empty() ||
        !openMeasurement(main, session->measurementPath, session->measurementPort, false))
        main.closeMeasurement();
    main.restoreSession(*session);
    return true;
}

bool openFromCommandLine(Forma& main, const std::string& path)
{
    return looksLikeSession(path) ? openSessionFrom(main, path) : openMeasurement(main, path);
}

void placeDataMenu(Forma& main)
{
    toolkit::MenuItem& data = main.addMenuItem("data", "Данные");
    toolkit::MenuItem& open = data.addItem("dataOpen", "Открыть измерение…");
    open.setShortcut("Ctrl+O");
    open.onClick([&main] {
        const std::string path = dataDialogs().openFile("Открыть измерение", kMeasurementFilter);
        if (!path.empty())
            openMeasurement(main, path);
    });
    toolkit::MenuItem& saveAs = data.addItem("dataSaveAs", "Сохранить измерение как…");
    saveAs.onClick([&main] {
        if (!main.band.measurement())
            return;
        std::string filter;
        const std::string path = dataDialogs().saveFile("Сохранить измерение", saveFilters(), "", &filter);
        if (!path.empty())
            saveMeasurementTo(main, path, filter);
    });
    toolkit::MenuItem& table = data.addItem("dataExport", "Экспорт таблицы (CSV)…");
    table.onClick([&main] {
        if (!main.band.measurement())
            return;
        const std::string path = dataDialogs().saveFile("Экспорт таблицы", kCsvFilter, "", nullptr);
        if (!path.empty())
            exportTable(main, path);
    });
    toolkit::MenuItem& saveSessionEntry = data.addItem("dataSaveSession", "Сохранить сеанс…");
    saveSessionEntry.setShortcut("Ctrl+S");
    saveSessionEntry.onClick([&main] {
        const std::string path = dataDialogs().saveFile("Сохранить сеанс", kSessionFilter, "", nullptr);
        if (!path.empty())
            saveSessionTo(main, path);
    });
    toolkit::MenuItem& openSessionEntry = data.addItem("dataOpenSession", "Открыть сеанс…");
    openSessionEntry.onClick([&main] {
        const std::string path = dataDialogs().openFile("Открыть сеанс", kSessionFilter);
        if (!path.empty())
            openSessionFrom(main, path);
    });
    toolkit::MenuItem& close = data.addItem("dataClose", "Закрыть измерение");
    close.onClick([&main] { closeMeasurement(main); });

    // What needs a measurement is offered only with one open.
    QMenu* menu = data.action()->menu();
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&main, &saveAs, &table, &close] {
        const bool measured = main.band.measurement().has_value();
        saveAs.setEnabled(measured);
        table.setEnabled(measured);
        close.setEnabled(measured);
    });
    // The files opened last, below a line, as desktop programs list them.
    menu->addSeparator();
    RecentEntries& entries = recentEntries();
    entries.actions.clear();
    for (std::size_t i = 0; i < kRecentFileCount; ++i) {
        toolkit::MenuItem& entry = data.addItem("dataRecent" + std::to_string(i + 1), "-");
        entry.onClick([&main, i] {
            const RecentEntries& now = recentEntries();
            if (i < now.files.size()) {
                const std::string path = now.files[i];
                openFromCommandLine(main, path);
            }
        });
        entries.actions.push_back(entry.action());
    }
    entries.files = loadRecentFiles();
    showRecentFiles();
}

} // namespace calculator
