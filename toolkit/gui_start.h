#pragma once
// The widget application of a program or test. Without a graphical display
// Qt prints an English message and aborts (SIGABRT); this says in Russian on
// standard error that no display is available and ends with status 1.

#include <memory>
#include <string>

class QApplication;

namespace toolkit {

std::unique_ptr<QApplication> makeWidgetApplication(int& argc, char** argv);

// "<program>: нет доступного графического дисплея (<why>)", naming the
// display or platform Qt tried.
std::string noDisplayMessage(const char* program);

} // namespace toolkit
