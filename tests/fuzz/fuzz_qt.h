#pragma once
// The Qt application a chart fuzz target runs its controls in.

#include <QApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "toolkit/gui_start.h"

namespace fuzz {

// Starts an offscreen widget application that lives to the end of the
// process: Qt's own exit handlers run first and would leave a late
// QApplication destructor a half torn-down Qt. The resize rule logs every
// fault it absorbs; at thousands of runs a second that log is noise, so only
// a fatal message is shown, and it still ends the run.
inline void startQuietOffscreenApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = toolkit::makeWidgetApplication(*argc, *argv).release();
    (void)application;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            std::abort();
        }
    });
}

} // namespace fuzz
