#pragma once
// The control's native window: shows the persistent picture and reports
// clicks and resizes to the control. It is a container: a host may place
// other widgets on it, which stay above the picture.

#include <functional>

#include "chart/common/control_window.h"
#include "chart/plot/qimage_surface.h"
#include "runtime/error.h"

namespace chart {

class ChartWidget final : public ControlWindow {
public:
    explicit ChartWidget(QWidget* parent = nullptr);

    QImageSurface& surface() noexcept { return m_surface; }
    // Called after the surface has taken the new size.
    std::function<void()> onResize;
    // Called instead when the picture of the new size finds no room; the
    // surface keeps its previous picture.
    std::function<void(const runtime::RuntimeError&)> onPictureFault;
    std::function<void()> onClick;
    // The same click with the pointer's position in the window, after onClick.
    std::function<void(QPointF position)> onClickAt;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void clicked(QPointF position) override;

private:
    QImageSurface m_surface;
};

} // namespace chart
