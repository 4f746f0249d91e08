#include "chart/about/web_label.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

#include "runtime/error.h"
#include "toolkit/colour.h"
#include "toolkit/font.h"
#include "toolkit/handler.h"
#include "toolkit/label.h"
#include "toolkit/qt_support.h"
#include "toolkit/shell.h"

namespace chart {

namespace {

constexpr char kInitialCaption[] = "Label1";

toolkit::Font toolkitFont(const automation::FontDescription& font)
{
    return {font.name, font.size, font.bold, font.italic, font.underline, false, font.charset};
}

automation::FontDescription fontDescription(const toolkit::Font& font)
{
    return {font.name, font.size, font.bold, font.italic, font.underline, font.charset};
}

[[noreturn]] void badFontText(const std::string& text)
{
    runtime::raise(runtime::ErrorKind::TypeMismatch, "Font: \"" + text + "\" is not a font");
}

bool readFlag(std::string_view field, bool& flag)
{
    if (field != "0" && field != "1")
        return false;
    flag = field == "1";
    return true;
}

} // namespace

std::string fontText(const automation::FontDescription& font)
{
    std::array<char, 64> size{};
    const auto written = std::to_chars(size.data(), size.data() + size.size(), font.size);
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    return font.name + "," + std::string(size.data(), written.ptr) + "," + flag(font.bold) + "," +
           flag(font.italic) + "," + flag(font.underline) + "," + std::to_string(font.charset);
}

automation::FontDescription fontFromText(const std::string& text)
{
    std::vector<std::string_view> fields;
    std::string_view rest(text);
    for (std::size_t comma = rest.rfind(','); fields.size() < 5 && comma != std::string_view::npos;
         comma = rest.rfind(',')) {
        fields.push_back(rest.substr(comma + 1));
        rest = rest.substr(0, comma);
    }
    if (fields.size() != 5 || rest.empty())
        badFontText(text);
    std::reverse(fields.begin(), fields.end());

    automation::FontDescription font;
    font.name = std::string(rest);
    const std::string_view size = fields[0];
    const auto parsedSize = std::from_chars(size.data(), size.data() + size.size(), font.size);
    if (parsedSize.ec != std::errc() || parsedSize.ptr != size.data() + size.size() || !std::isfinite(font.size) ||
        font.size <= 0)
        badFontText(text);
    if (!readFlag(fields[1], font.bold) || !readFlag(fields[2], font.italic) || !readFlag(fields[3], font.underline))
        badFontText(text);
    const std::string_view charset = fields[4];
    const auto parsedCharset = std::from_chars(charset.data(), charset.data() + charset.size(), font.charset);
    if (parsedCharset.ec != std::errc() || parsedCharset.ptr != charset.data() + charset.size() ||
        font.charset < 0 || font.charset > 255)
        badFontText(text);
    return font;
}

std::string pictureText(const QPixmap& picture)
{
    if (picture.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "MouseIcon: the picture cannot be stored");
    return png.toBase64().toStdString();
}

QPixmap pictureFromText(const std::string& text)
{
    if (text.empty())
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    QPixmap picture;
    if (!decoded || !picture.loadFromData(*decoded, "PNG"))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "MouseIcon: the stored text is not a picture");
    return picture;
}

WebLabel::WebLabel(QWidget* parent, WebLabelAmbient ambient)
    : QWidget(parent), m_Ambient(std::move(ambient)), m_Label1(std::make_unique<toolkit::Label>("Label1", this))
{
    // Moves arrive without a button held, so that hovering can be seen.
    setMouseTracking(true);
    m_Label1->setVisible(false);
    m_Label1->setFont(toolkitFont(m_SurfaceFont));
    m_Label1->setAutoSize(true);
    m_Label1->setCaption(kInitialCaption);
    GrowSurfaceTo(size());
}

WebLabel::~WebLabel()
{
    toolkit::releasePointer(this);
}

std::string WebLabel::Caption() const
{
    return m_Label1->Caption();
}

void WebLabel::setCaption(const std::string& caption)
{
    m_Label1->setCaption(caption);
    FitToCaption();
    ClearSurface();
    DrawCaption();
    Notify("Caption");
}

automation::FontDescription WebLabel::Font() const
{
    return fontDescription(m_Label1->Font());
}

void WebLabel::setFont(const automation::FontDescription& font)
{
    m_SurfaceFont = font;
    m_Label1->setFont(toolkitFont(font));
    FitToCaption();
    ClearSurface();
    DrawCaption();
    Notify("Font");
}

void WebLabel::setLinkColor(runtime::Colour colour)
{
    (void)toolkit::qt::colour(colour);
    m_LinkColor = colour;
    m_ForeColor = colour;
    DrawCaption();
    Notify("LinkColor");
}

void WebLabel::setHoverColor(runtime::Colour colour)
{
    (void)toolkit::qt::colour(colour);
    m_HoverColor = colour;
    Notify("HoverColor");
}

void WebLabel::setURL(const std::string& url)
{
    m_URL = url;
    Notify("URL");
}

void WebLabel::setMouseIcon(const QPixmap& picture)
{
    m_MouseIcon = picture;
    if (picture.isNull())
        unsetCursor();
    else
        setCursor(QCursor(picture));
    Notify("MouseIcon");
}

void WebLabel::setLabelType(std::int32_t labelType)
{
    m_LabelType = labelType;
    Notify("LabelType");
}

void WebLabel::InitProperties()
{
    m_LinkColor = kDefaultLinkColor;
    m_HoverColor = kDefaultHoverColor;
    toolkit::Font labelFont = m_Label1->Font();
    labelFont.underline = true;
    m_Label1->setFont(labelFont);
    m_ForeColor = kDefaultLinkColor;
    m_SurfaceFont.underline = true;
    setCaption(m_Ambient.displayName);
}

void WebLabel::ReadProperties(const automation::PropertyBag& bag)
{
    using automation::VarType;
    using automation::Variant;
    m_Label1->setCaption(bag.read("Caption", VarType::BStr, Variant(kInitialCaption)).bstr());
    const Variant defaultFont(fontText(m_Ambient.font));
    m_SurfaceFont = fontFromText(bag.read("Font", VarType::BStr, defaultFont).bstr());
    m_Label1->setFont(toolkitFont(fontFromText(bag.read("Font", VarType::BStr, defaultFont).bstr())));
    m_LinkColor = bag.read("LinkColor", VarType::I4, Variant(kDefaultLinkColor)).i4();
    (void)toolkit::qt::colour(m_LinkColor);
    m_HoverColor = bag.read("HoverColor", VarType::I4, Variant(kDefaultHoverColor)).i4();
    (void)toolkit::qt::colour(m_HoverColor);
    m_ForeColor = m_LinkColor;
    m_URL = bag.read("URL", VarType::BStr, Variant("")).bstr();
    setMouseIcon(pictureFromText(bag.read("MouseIcon", VarType::BStr, Variant("")).bstr()));
    m_LabelType = bag.read("LabelType", VarType::I4, Variant(std::int32_t{0})).i4();
}

void WebLabel::WriteProperties(automation::PropertyBag& bag) const
{
    using automation::Variant;
    bag.write("Caption", Variant(Caption()), Variant(kInitialCaption));
    bag.write("Font", Variant(fontText(Font())), Variant(fontText(m_Ambient.font)));
    bag.write("LinkColor", Variant(m_LinkColor), Variant(kDefaultLinkColor));
    bag.write("HoverColor", Variant(m_HoverColor), Variant(kDefaultHoverColor));
    bag.write("URL", Variant(m_URL), Variant(""));
    bag.write("MouseIcon", Variant(pictureText(m_MouseIcon)), Variant(""));
    bag.write("LabelType", Variant(m_LabelType), Variant(std::int32_t{0}));
}

QImage WebLabel::Picture() const
{
    return m_Surface.copy(0, 0, width(), height());
}

void WebLabel::FitToCaption()
{
    resize(m_Label1->widget()->size());
}

void WebLabel::DrawCaption()
{
    GrowSurfaceTo(m_Label1->widget()->size());
    {
        QPainter painter(&m_Surface);
        painter.setFont(toolkit::qt::font(toolkitFont(m_SurfaceFont)));
        painter.setPen(toolkit::qt::colour(m_ForeColor));
        painter.drawText(QPointF(0, painter.fontMetrics().ascent()), QString::fromStdString(Caption()));
    }
    update();
}

void WebLabel::ClearSurface()
{
    m_Surface.fill(Qt::white);
    update();
}

void WebLabel::GrowSurfaceTo(QSize wanted)
{
    const QSize grown = m_Surface.size().expandedTo(wanted).expandedTo(QSize(1, 1));
    if (grown == m_Surface.size())
        return;
    QImage surface(grown, QImage::Format_RGB32);
    // Printing measures text at the screen's resolution, as the hidden label does.
    surface.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    surface.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    surface.fill(Qt::white);
    if (!m_Surface.isNull()) {
        QPainter painter(&surface);
        painter.drawImage(0, 0, m_Surface);
    }
    m_Surface = std::move(surface);
}

void WebLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_Surface);
}

void WebLabel::resizeEvent(QResizeEvent*)
{
    GrowSurfaceTo(size());
}

void WebLabel::showEvent(QShowEvent*)
{
    toolkit::callHandler([this] {
        DrawCaption();
        FitToCaption();
    });
}

// A hidden window must not keep the pointer: it would take every move and
// click from the rest of the program.
void WebLabel::hideEvent(QHideEvent*)
{
    if (m_Hovering)
        toolkit::callHandler([this] { LeaveHovering(); });
    toolkit::releasePointer(this);
}

void WebLabel::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    toolkit::callHandler([this, at] { PointerMoved(at); });
}

void WebLabel::mousePressEvent(QMouseEvent* event)
{
    m_Pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void WebLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool clicked = m_Pressed && event->button() == Qt::LeftButton && !IsOutside(event->position());
    m_Pressed = false;
    if (clicked)
        toolkit::callHandler([this] { OpenLink(); });
}

void WebLabel::PointerMoved(QPointF at)
{
    if (IsOutside(at)) {
        LeaveHovering();
        return;
    }
    // Renewed on every move, so that the move that leaves the label comes here too.
    toolkit::capturePointer(this);
    if (!m_Hovering)
        EnterHovering();
}

void WebLabel::EnterHovering()
{
    m_Hovering = true;
    m_ForeColor = m_HoverColor;
    DrawCaption();
}

void WebLabel::LeaveHovering()
{
    toolkit::releasePointer(this);
    m_Hovering = false;
    m_ForeColor = m_LinkColor;
    DrawCaption();
}

void WebLabel::OpenLink() const
{
    if (m_URL.empty())
        return;
    // The link travels as UTF-8 text to the desktop, so addresses outside
    // any 8-bit code page arrive intact.
    toolkit::openLink(m_LabelType == kMailAddress ? "mailto:" + m_URL : m_URL);
}

bool WebLabel::IsOutside(QPointF at) const
{
    return at.x() < 0 || at.y() < 0 || at.x() > width() || at.y() > height();
}

void WebLabel::Notify(const char* propertyName) const
{
    if (m_Ambient.propertyChanged)
        m_Ambient.propertyChanged(propertyName);
}

} // namespace chart
