#pragma once
// Platform services of the hyperlink label: pointer capture and opening a
// link in the user's browser or mail program.

#include <functional>
#include <string>

class QWidget;

namespace toolkit {

// The widget receives every pointer move, also outside itself, until it is
// released. Capturing again renews the capture.
void capturePointer(QWidget* widget);
void releasePointer(QWidget* widget);
bool hasPointerCapture(const QWidget* widget);

// Asks the desktop to open the link (http, https or mailto; other schemes
// are refused, so a saved setting can never start a program). The outcome
// is not reported. Never goes through a shell command line.
void openLink(const std::string& url);

// Tests install a recorder in place of the desktop. An empty opener
// restores the desktop. Returns the opener that was installed before.
using LinkOpener = std::function<void(const std::string& url)>;
LinkOpener setLinkOpener(LinkOpener opener);

} // namespace toolkit
