#include "toolkit/field_panels.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QApplication>
#include <QBrush>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace toolkit {

namespace {

// Everything the panel's pixels follow from: the option the field gives,
// the colour beneath it and the picture's pixel format.
struct PanelLook {
    QSize size;
    QStyle::State state;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    int lineWidth = 0;
    int midLineWidth = 0;
    QStyleOptionFrame::FrameFeatures features;
    QFrame::Shape frameShape = QFrame::NoFrame;
    QPalette palette;
    QPalette::ColorGroup group = QPalette::Active;
    QRgb ground = 0;
    QImage::Format format = QImage::Format_Invalid;
    QPainter::RenderHints hints;

    bool operator==(const PanelLook& other) const
    {
        return size == other.size && state == other.state && direction == other.direction &&
               lineWidth == other.lineWidth && midLineWidth == other.midLineWidth && features == other.features &&
               frameShape == other.frameShape && group == other.group && ground == other.ground &&
               format == other.format && hints == other.hints &&
               (palette.cacheKey() == other.palette.cacheKey() || palette == other.palette);
    }
};

struct KeptPanel {
    PanelLook look;
    QImage picture;
};

// A form's fields come in a few sizes and two or three states each.
constexpr std::size_t kKeptPanels = 32;

// The opaque colour the field stands on, where nothing else is beneath it:
// its parent is a plain container that fills its background with that
// colour and paints nothing else, and no widget below the field overlaps it.
std::optional<QBrush> solidGround(const QWidget& field)
{
    if (field.isWindow() || field.autoFillBackground())
        return std::nullopt;
    const QWidget* ground = field.parentWidget();
    if (!ground || !ground->property(kPlainGround).toBool() || !ground->autoFillBackground() ||
        ground->testAttribute(Qt::WA_StyledBackground) || ground->testAttribute(Qt::WA_NoSystemBackground) ||
        ground->testAttribute(Qt::WA_TranslucentBackground))
        return std::nullopt;
    QBrush brush = ground->palette().brush(ground->backgroundRole());
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
        return std::nullopt;
    // Children stand in their stacking order, the lowest first.
    const QRect place = field.geometry();
    for (const QObject* child : ground->children()) {
        if (child == &field)
            break;
        if (!child->isWidgetType())
            continue;
        const auto* sibling = static_cast<const QWidget*>(child);
        if (!sibling->isWindow() && sibling->isVisible() && sibling->geometry().intersects(place))
            return std::nullopt;
    }
    return brush;
}

// The picture the painter writes to, where it writes there directly at a
// whole-pixel offset and in a state in which putting a picture down gives
// what drawing the panel would: full opacity, plain source-over, no brush
// (the frame's rounded outline would fill with it) and no clip of its own
// (an antialiased clip would cover the kept picture's pixels differently).
const QImage* directPicture(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    const QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* picture = static_cast<const QImage*>(device);
    if (picture->depth() < 16)
        return nullptr;
    const QTransform offset = painter.deviceTransform();
    if (offset.type() > QTransform::TxTranslate || offset.dx() != std::floor(offset.dx()) ||
        offset.dy() != std::floor(offset.dy()))
        return nullptr;
    if (painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.brush().style() != Qt::NoBrush || painter.hasClipping())
        return nullptr;
    return picture;
}

class KeptPanelStyle final : public QProxyStyle {
public:
    explicit KeptPanelStyle(QStyle* base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelLineEdit && painter && widget)
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
                if (drawKept(*frame, *painter, *widget))
                    return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    bool drawKept(const QStyleOptionFrame& frame, QPainter& painter, const QWidget& widget) const
    {
        if (frame.rect.isEmpty())
            return false;
        const std::optional<QBrush> ground = solidGround(widget);
        const QImage* target = ground ? directPicture(painter) : nullptr;
        if (!target)
            return false;
        PanelLook look{frame.rect.size(),
                       frame.state,
                       frame.direction,
                       frame.lineWidth,
                       frame.midLineWidth,
                       frame.features,
                       frame.frameShape,
                       frame.palette,
                       frame.palette.currentColorGroup(),
                       ground->color().rgba(),
                       target->format(),
                       painter.renderHints()};
        auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&](const KeptPanel& k) { return k.look == look; });
        if (kept == m_kept.end()) {
            QImage picture = drawn(frame, *ground, look, widget);
            if (picture.isNull())
                return false;
            if (m_kept.size() == kKeptPanels)
                m_kept.pop_back();
            m_kept.insert(m_kept.begin(), KeptPanel{std::move(look), std::move(picture)});
            kept = m_kept.begin();
        } else {
            std::rotate(m_kept.begin(), kept, kept + 1);
            kept = m_kept.begin();
        }
        painter.drawImage(frame.rect.topLeft(), kept->picture);
        return true;
    }

    // The panel as the style draws it over the ground, which the parent
    // filled beneath the field the same way.
    QImage drawn(const QStyleOptionFrame& frame, const QBrush& ground, const PanelLook& look,
                 const QWidget& widget) const
    {
        QImage picture(look.size, look.format);
        if (picture.isNull())
            return picture;
        QPainter painter(&picture);
        painter.setRenderHints(look.hints);
        painter.fillRect(picture.rect(), ground);
        QStyleOptionFrame atCorner = frame;
        atCorner.rect = picture.rect();
        QProxyStyle::drawPrimitive(PE_PanelLineEdit, &atCorner, &painter, &widget);
        return picture;
    }

    mutable std::vector<KeptPanel> m_kept; // the most recently used first
};

} // namespace

QStyle* fieldStyle()
{
    // One for the process, never deleted: fields of any form use it, and a
    // field may outlive the application object in a host's teardown.
    static QStyle* const style = []() -> QStyle* {
        const QStyle* application = QApplication::style();
        if (!application || application->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            return nullptr;
        QStyle* base = QStyleFactory::create(application->name());
        return base ? new KeptPanelStyle(base) : nullptr;
    }();
    return style;
}

} // namespace toolkit
