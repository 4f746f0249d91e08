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
    // draws it after the picture. Null at ratio 1 (and when it finds no
    // room).
    SmithImage* shownPicture(runtime::Colour background);
    // Repaints what the pictures changed since the last time.
    void showChanges();
    // A left click released where it was pressed, at the centre of the
    // pixel under the pointer.
    std::function<void(PixelPoint pointer)> onClick;

    QSize pictureSize() const override { return {m_picture.width(), m_picture.height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // White until the control's drawing, which follows at once, fills it
    // with its back colour.
    void resizePicture(int width, int height) override { m_picture.resize(width, height, runtime::rgb(255, 255, 255)); }
    void clicked(QPointF position) override;

private:
    SmithImage m_picture;
    SmithImage m_shown;
};

} // namespace chart
