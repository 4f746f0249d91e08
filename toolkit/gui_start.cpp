#include "toolkit/gui_start.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace toolkit {

namespace {

// A message Qt logged while the platform was opening, held back until it
// is known whether the program can start at all.
struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

struct StartState {
    const char* program = "velmora";
    std::vector<HeldMessage> held;
};

// Qt's message handler is a plain function, so the start-up it watches is
// reached through one pointer; a process opens its platform once.
StartState* g_start = nullptr;

[[noreturn]] void endWithoutDisplay()
{
    const std::string message = noDisplayMessage(g_start->program) + "\n";
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    // Half-built Qt objects: destructors must not run.
    std::_Exit(1);
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt's fatal message while opening the platform means that no platform
    // plugin, and so no display, could be opened.
    if (type == QtFatalMsg)
        endWithoutDisplay();
    g_start->held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
                             QByteArray(context.category), text});
}

void passOn(const std::vector<HeldMessage>& held)
{
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                         m.function.isEmpty() ? nullptr : m.function.constData(),
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

std::string programName(char** argv)
{
    if (argv == nullptr || argv[0] == nullptr || argv[0][0] == '\0')
        return "velmora";
    const std::string_view path = argv[0];
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::string noDisplayMessage(const char* program)
{
    std::string text = std::string(program) + ": нет доступного графического дисплея (";
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        text += "не удалось открыть платформу Qt «" + platform.toStdString() + "»";
    else if (display.isEmpty())
        text += "переменная DISPLAY не задана";
    else
        text += "не удалось подключиться к дисплею «" + display.toStdString() + "»";
    return text + ")";
}

std::unique_ptr<QApplication> makeWidgetApplication(int& argc, char** argv)
{
    const std::string program = programName(argv);
    StartState state;
    state.program = program.c_str();
    g_start = &state;
    const QtMessageHandler previous = qInstallMessageHandler(holdOrEnd);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    g_start = nullptr;
    passOn(state.held);
    return application;
}

} // namespace toolkit
