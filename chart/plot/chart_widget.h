#pragma once
// The control's native window: shows the persistent picture and reports
// clicks and resizes to the control. It is a container: a host may place
// other widgets on it, which stay above the picture.

#include <functional>

#include "chart/common/control_window.h"
#include "chart/plot/qimage_surface.h"
#include "chart/plot/shown_surface.h"
#include "runtime/error.h"

namespace chart {

class ChartWidget final : public ControlWindow {
public:
    explicit ChartWidget(QWidget* parent = nullptr);

    QImageSurface& surface() noexcept { return m_surface; }
    // On a screen of device pixel ratio above 1, the finer picture the
    // window shows, sized to the surface and the screen now (the control
    // draws it after its own); null at ratio 1, where the window shows the
    // surface itself.
    ShownSurface* shownSurface();
    std::function<void()> onClick;
    // The same click with the pointer's position in the window, after onClick.
    std::function<void(QPointF position)> onClickAt;

    QSize pictureSize() const override { return m_surface.image().size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizePicture(int width, int height) override { m_surface.resize(width, height); }
    void clicked(QPointF position) override;

private:
    QImageSurface m_surface;
    ShownSurface m_shown;
};

} // namespace chart
