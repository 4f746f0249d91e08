#include "chart/about_box.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <cstdint>
#include <string>

#include "automation/events.h"
#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "chart/control.h"
#include "chart/web_label.h"
#include "toolkit/handler.h"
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

// The box as the host of its chart.
class Form1::ChartSite final : public automation::IControlSite {
public:
    explicit ChartSite(automation::FontDescription font) : m_font(std::move(font)) {}

    automation::HRESULT QueryInterface(const automation::Guid& iid, void** object) override
    {
        if (!object)
            return automation::E_POINTER;
        if (iid == automation::IID_IUnknown || iid == automation::IID_IControlSite) {
            *object = static_cast<automation::IControlSite*>(this);
            AddRef();
            return automation::S_OK;
        }
        *object = nullptr;
        return automation::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return m_refs.addRef(); }
    std::uint32_t Release() override
    {
        const std::uint32_t count = m_refs.release();
        if (count == 0)
            delete this;
        return count;
    }
    automation::HRESULT GetAmbientDisplayName(std::string* name) override
    {
        if (!name)
            return automation::E_POINTER;
        *name = "Graphics1";
        return automation::S_OK;
    }
    automation::HRESULT GetAmbientFont(automation::FontDescription* font) override
    {
        if (!font)
            return automation::E_POINTER;
        *font = m_font;
        return automation::S_OK;
    }
    // The box is never designed at run time, so there is nothing to save.
    automation::HRESULT OnPropertyChanged(const std::string&) override { return automation::S_OK; }

private:
    automation::FontDescription m_font;
    automation::RefCounted m_refs;
};

// Hears the chart's events for the box.
class Form1::ChartEvents final : public automation::IDispatch {
public:
    explicit ChartEvents(Form1& box) : m_box(&box) {}

    void detach() noexcept { m_box = nullptr; }

    automation::HRESULT QueryInterface(const automation::Guid& iid, void** object) override
    {
        if (!object)
            return automation::E_POINTER;
        if (iid == automation::IID_IUnknown || iid == automation::IID_IDispatch ||
            iid == tarvic::IID_GraphicsEvents) {
            *object = static_cast<automation::IDispatch*>(this);
            AddRef();
            return automation::S_OK;
        }
        *object = nullptr;
        return automation::E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return m_refs.addRef(); }
    std::uint32_t Release() override
    {
        const std::uint32_t count = m_refs.release();
        if (count == 0)
            delete this;
        return count;
    }
    automation::HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        if (!count)
            return automation::E_POINTER;
        *count = 0;
        return automation::S_OK;
    }
    automation::HRESULT GetTypeInfo(std::uint32_t, automation::LCID, const automation::InterfaceDescription**) override
    {
        return automation::E_NOTIMPL;
    }
    automation::HRESULT GetIDsOfNames(const automation::Guid&, const std::string*, std::uint32_t, automation::LCID,
                                      automation::DISPID*) override
    {
        return automation::E_NOTIMPL;
    }
    automation::HRESULT Invoke(automation::DISPID member, const automation::Guid&, automation::LCID, std::uint16_t,
                               automation::DispParams&, automation::Variant*, automation::ExcepInfo*,
                               std::uint32_t*) override
    {
        if (member == tarvic::events_dispid::Click && m_box) {
            Form1* box = m_box;
            toolkit::callHandler([box] { box->Graphics1_Click(); });
        }
        return automation::S_OK;
    }

private:
    Form1* m_box;
    automation::RefCounted m_refs;
};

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

Form1::~Form1()
{
    // The form may be discarded without being unloaded (at shutdown).
    if (m_Graphics1Events)
        m_Graphics1Events->detach();
    if (m_Graphics1Host)
        (void)m_Graphics1Host->Close();
}

void Form1::PlaceGraphics1()
{
    m_Graphics1 = automation::ComPtr<tarvic::GraphicsDual>(new GraphicsControl());
    m_Graphics1Host = m_Graphics1.as<automation::IControl>(automation::IID_IControl);
    const automation::ComPtr<automation::IControlSite> site(new ChartSite(fontDescription(font())));
    automation::throwIfFailed(m_Graphics1Host->SetClientSite(site.get()));

    automation::PropertyBag saved;
    saved.set("autodraw", automation::Variant::boolean(false));
    automation::throwIfFailed(m_Graphics1Host->Load(saved));

    void* window = nullptr;
    automation::throwIfFailed(m_Graphics1Host->GetWindow(&window));
    m_Graphics1Window = static_cast<QWidget*>(window);
    constexpr int left = 0, top = 0, width = 4695, height = 3135;
    embed(m_Graphics1Window, left, top, width, height);
    automation::throwIfFailed(m_Graphics1Host->SetBounds(toolkit::twipsToPixelsX(left), toolkit::twipsToPixelsY(top),
                                                         toolkit::twipsToPixelsX(width),
                                                         toolkit::twipsToPixelsY(height)));

    m_Graphics1Events = automation::ComPtr<ChartEvents>(new ChartEvents(*this));
    const auto source = m_Graphics1.as<automation::IEventSource>(automation::IID_IEventSource);
    std::uint32_t cookie = 0;
    automation::throwIfFailed(source->Advise(m_Graphics1Events.get(), &cookie));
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
        auto* label = new WebLabel(clientArea(), WebLabelAmbient{name, fontDescription(font()), {}});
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

void Form1::Form_Unload()
{
    m_Graphics1Events->detach();
    automation::throwIfFailed(m_Graphics1Host->Close());
    // The references go with the form, which the toolkit destroys from the
    // event loop: the chart's widget may still be handling the click that
    // unloads the box.
}

void Form1::Graphics1_Click()
{
    Unload();
}

} // namespace chart
