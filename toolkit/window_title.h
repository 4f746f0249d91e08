#pragma once
// Windows whose caption is empty show no title at all. Qt's X11 windows
// take the application's name for an empty title, so a window manager
// would write "velmora" where the window has no caption.

class QWidget;

namespace toolkit {

// From now on, whenever the top-level `window` is shown or its caption
// changes while the caption is empty, the window's title properties on the
// X server are made empty too. Does nothing on other window systems.
void keepEmptyCaptionEmpty(QWidget& window);

} // namespace toolkit
