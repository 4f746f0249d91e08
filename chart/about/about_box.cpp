#include "chart/about/about_box.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <cstdint>
#include <string>

#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "chart/common/own_classes.h"
#include "chart/about/web_label.h"
#include "toolkit/handler.h"
#include "toolkit/hosted_control.h"
#include "toolkit/label.h"
#include "toolkit/units.h"

namespace chart {

namespace {

constexpr char kAuthor[] = "Velmora";
constexpr char kAuthorMail[] = "velmora@example.org";
constexpr char kWebAddress[] = "https://velmora.example.org";
constexpr char kYear[] = "2026г.";

const toolkit::Font kTitleFont{"MS Sans Serif", 9.75, false, false, false, false, toolkit::CyrillicCharset};
const automation::FontDescription kLinkFont{"MS Sans Serif", 8.25, false, false, true, toolkit::CyrillicCharset};

automation::FontDescription fontDescription(const toolkit::Font& font)
{
    return {font.name, font.size, font.bold, font.italic, font.underline, font.charset};
}

// The pointer over the author's link: a small envelope, for "write a mail".
QPixmap envelopePointer()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(3, 8, 25, 16);
    painter.drawPolyline(QPolygon({QPoint(3, 8), QPoint(16, 18), QPoint(28, 8)}));
    return picture;
}

// What the box's window description keeps for a hyperlink label.
automation::PropertyBag savedLink(const std::string& caption, const std::string& url, std::int32_t labelType,
                                  const QPixmap& pointer)
{
    automation::PropertyBag bag;
    bag.set("Caption", automation::Variant(caption));
    bag.set("Font", automation::Variant(fontText(kLinkFont)));
    bag.set("URL", automation::Variant(url));
    if (!pointer.isNull())
        bag.set("MouseIcon", automation::Variant(pictureText(pointer)));
    if (labelType != 0)
        bag.set("LabelType", automation::Variant(labelType));
    return bag;
}

} // namespace

toolkit::FormInstance<Form1>& AboutBox()
{
    static toolkit::FormInstance<Form1> instance;
    return instance;
}

void ShowAboutBox()
{
    AboutBox()().ShowModal();
}

Form1::Form1()
{
    setCaption("Graphics");
    setBorderStyle(toolkit::BorderStyle::FixedDialog);
    setShowInTaskbar(false);
    setStartUpCentred();
    // The window manager adds its own frame, whose size is not known before
    // the window is shown, so the designed outer size is given to the
    // client area; the chart then fills it as it was designed to.
    setClientSize(4680, 3165);

    PlaceGraphics1();
    PlaceLabels();
    PlaceWebLabels();
}

Form1::~Form1() = default;

void Form1::PlaceGraphics1()
{
    // The library's own control class, hosted like any other control; the
    // box's window description keeps only its automatic redraw switched off.
    const automation::ComPtr<tarvic::GraphicsDual> chart =
        CreateOwnObject(tarvic::CLSID_Graphics).as<tarvic::GraphicsDual>(tarvic::IID_GraphicsDual);
    toolkit::HostedControl& hosted = addControl("Graphics1", chart.as<automation::IUnknown>(automation::IID_IUnknown),
                                                0, 0, 4695, 3135, "autodraw = bool:false\n");
    hosted.onEvent([this](automation::DISPID event, std::vector<automation::Variant>&) {
        if (event == tarvic::events_dispid::Click)
            Graphics1_Click();
    });
    m_Graphics1 = chart;
    m_Graphics1Window = hosted.widget();
}

void Form1::PlaceLabels()
{
    const auto place = [this](const char* name, int left, int top, int width, int height,
                              const std::string& caption) -> toolkit::Label& {
        toolkit::Label& label = addLabel(name, left, top, width, height);
        label.setBackStyle(toolkit::BackStyle::Transparent);
        label.setAutoSize(true);
        label.setCaption(caption);
        return label;
    };
    m_Label1 = &place("Label1", 720, 240, 3420, 240, "Контрол для построения графиков");
    m_Label1->setFont(kTitleFont);
    place("Label2", 1080, 1200, 870, 195, "Версия: 1.0");
    place("Label3", 1080, 1680, 495, 195, "Автор:");
    place("Label4", 2160, 2520, 525, 195, kYear);
}

void Form1::PlaceWebLabels()
{
    const auto place = [this](const char* name, int left, int top, int width, int height,
                              const automation::PropertyBag& saved) {
        auto* label = new WebLabel(clientArea(), WebLabelAmbient{name, fontDescription(Font()), {}});
        label->setGeometry(toolkit::twipsToPixelsX(left), toolkit::twipsToPixelsY(top), toolkit::twipsToPixelsX(width),
                           toolkit::twipsToPixelsY(height));
        label->ReadProperties(saved);
        label->show();
        return label;
    };
    m_WebLabel1 = place("WebLabel1", 2040, 1680, 1230, 195,
                        savedLink(kAuthor, kAuthorMail, WebLabel::kMailAddress, envelopePointer()));
    m_WebLabel2 = place("WebLabel2", 1080, 2040, 1725, 195, savedLink(kWebAddress, kWebAddress, 0, QPixmap()));
}

void Form1::Form_Load()
{
    automation::throwIfFailed(m_Graphics1->AddAxisY(-10, 10, 5, automation::Variant::missing()));
    automation::throwIfFailed(m_Graphics1->AddAxisX(-10, 10, 5, automation::Variant::missing()));
    automation::ComPtr<tarvic::AxisX> axisX;
    automation::throwIfFailed(m_Graphics1->get_AxisX(automation::Variant(std::int16_t{1}), axisX.put()));
    automation::throwIfFailed(axisX->put_Label("x"));
    automation::ComPtr<tarvic::AxisY> axisY;
    automation::throwIfFailed(m_Graphics1->get_AxisY(automation::Variant(std::int16_t{1}), axisY.put()));
    automation::throwIfFailed(axisY->put_Label("y"));
    automation::throwIfFailed(m_Graphics1->DrawGraphics());
}

void Form1::Graphics1_Click()
{
    Unload();
}

} // namespace chart
