#include "toolkit/shell.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>
#include <utility>

#include "toolkit/qt_support.h"

namespace toolkit {

namespace {

bool isOpenableScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

void openWithDesktop(const std::string& link)
{
    const QUrl url(qt::text(link), QUrl::TolerantMode);
    if (!url.isValid() || !isOpenableScheme(url))
        return;
    QDesktopServices::openUrl(url);
}

LinkOpener& installedOpener()
{
    static LinkOpener opener;
    return opener;
}

} // namespace

void capturePointer(QWidget* widget)
{
    if (!widget)
        return;
    // Moves without a pressed button only reach widgets that track them.
    widget->setMouseTracking(true);
    if (QWidget::mouseGrabber() != widget)
        widget->grabMouse();
}

void releasePointer(QWidget* widget)
{
    if (widget && QWidget::mouseGrabber() == widget)
        widget->releaseMouse();
}

bool hasPointerCapture(const QWidget* widget)
{
    return widget && QWidget::mouseGrabber() == widget;
}

void openLink(const std::string& url)
{
    const LinkOpener opener = installedOpener();
    if (opener)
        opener(url);
    else
        openWithDesktop(url);
}

LinkOpener setLinkOpener(LinkOpener opener)
{
    return std::exchange(installedOpener(), std::move(opener));
}

} // namespace toolkit
