#pragma once
// The Smith chart's native window: shows the persistent picture, and
// reports resizes and clicks (with the pixel under the pointer) to the
// control.

#include <functional>

#include "chart/common/control_window.h"
#include "chart/smith/smith_image.h"
#include "chart/smith/smith_map.h"

namespace chart {

class SmithWidget final : public ControlWindow {
public:
    explicit SmithWidget(QWidget* parent = nullptr);

    SmithImage& picture() noexcept { return m_picture; }
    // On a screen of device pixel ratio above 1, the finer picture the
    // window shows, sized to the picture and the screen now; the control
    // draws it after the picture. Null at ratio 1.
    SmithImage* shownPicture(runtime::Colour background);
    // Called with the new size; the control resizes the picture and draws.
    std::function<void(int width, int height)> onResize;
    // A left click released where it was pressed, at the centre of the
    // pixel under the pointer.
    std::function<void(PixelPoint pointer)> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void clicked(QPointF position) override;

private:
    SmithImage m_picture;
    SmithImage m_shown;
};

} // namespace chart
