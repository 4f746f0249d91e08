#pragma once
// Records what would have been shown in message boxes or opened in the
// browser, for as long as the recorder lives.

#include <string>

#include <QLocale>
#include <vector>

#include "toolkit/handler.h"
#include "toolkit/shell.h"

struct ShownMessage {
    std::string prompt;
    int style;
    std::string title;
};

class MessageRecorder {
public:
    MessageRecorder()
        : m_previous(toolkit::setMessageBoxHandler(
              [this](const std::string& prompt, int style, const std::string& title) {
                  shown.push_back({prompt, style, title});
              }))
    {
    }
    ~MessageRecorder() { toolkit::setMessageBoxHandler(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<ShownMessage> shown;

private:
    toolkit::MessageBoxHandler m_previous;
};

// The desktop's language for one test: error reports follow it.
class DesktopLanguage {
public:
    explicit DesktopLanguage(QLocale::Language language) : m_old(QLocale()) { QLocale::setDefault(QLocale(language)); }
    ~DesktopLanguage() { QLocale::setDefault(m_old); }
    DesktopLanguage(const DesktopLanguage&) = delete;
    DesktopLanguage& operator=(const DesktopLanguage&) = delete;

private:
    QLocale m_old;
};
