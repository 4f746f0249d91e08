#include "toolkit/form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "runtime/error.h"
#include "toolkit/click_tracker.h"
#include "toolkit/combo_box.h"
#include "toolkit/field_panels.h"
#include "toolkit/list_box.h"
#include "toolkit/form_registry.h"
#include "toolkit/handler.h"
#include "toolkit/hosted_control.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/menu_item.h"
#include "toolkit/qt_support.h"
#include "toolkit/timer.h"
#include "toolkit/units.h"
#include "toolkit/window_title.h"

namespace toolkit {

// The area below the menu bar that holds the controls. Its own clicks are
// the form's background clicks; a child that takes a click keeps it.
class ClientArea final : public QWidget {
public:
    explicit ClientArea(QWidget* parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        setProperty(kPlainGround, true);
    }

    Form* form = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (form)
            form->clientResized();
    }

    void mousePressEvent(QMouseEvent* event) override { m_click.pressed(event); }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_click.released(event, rect()) && form)
            form->backgroundClicked();
    }

private:
    ClickTracker m_click;
};

// The top-level window. Its size follows the client area (plus the menu
// bar), so the user cannot resize it.
class FormWindow final : public QWidget {
public:
    FormWindow()
    {
        setAttribute(Qt::WA_QuitOnClose, false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        client = new ClientArea(this);
        layout->addWidget(client);
    }

    Form* form = nullptr;
    ClientArea* client = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!form) {
            event->accept();
            return;
        }
        // The form decides: closing unloads it, which hides the window and
        // destroys it once no handler runs.
        event->ignore();
        HandlerScope scope;
        form->closeRequested();
    }
};

namespace {

// A form's window is a window to assistive technology (a frame, a dialog),
// not the filler a plain top-level widget would be; its name is its title.
QAccessibleInterface* formWindowFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto* window = dynamic_cast<FormWindow*>(object);
    if (!window)
        return nullptr;
    const bool dialog = window->form && window->form->BorderStyle() == BorderStyle::FixedDialog;
    return new QAccessibleWidget(window, dialog ? QAccessible::Dialog : QAccessible::Window);
}

} // namespace

Form::Form()
    : m_window(new FormWindow)
{
    static const bool factoryInstalled = (QAccessible::installFactory(formWindowFactory), true);
    (void)factoryInstalled;
    m_window->form = this;
    m_client = m_window->client;
    m_client->form = this;
    m_window->setFont(qt::font(m_font));
    keepEmptyCaptionEmpty(*m_window);
    setBackColor(m_backColor);
    setClientSize(pixelsToTwipsX(320), pixelsToTwipsY(240));
    applyWindowFlags();
}

Form::~Form()
{
    detachForUnload();
    // Hosted controls are closed while the window they stand in exists.
    m_hosted.clear();
    m_hostedAfter.clear();
    m_controls.clear();
    m_menuItems.clear();
    m_timers.clear();
    delete m_window.data();
}

void Form::Show()
{
    if (m_unloaded)
        return;
    if (!m_shownOnce) {
        m_shownOnce = true;
        applyTabOrder();
        if (m_centred)
            placeCentred();
    }
    m_window->show();
    placeClientArea();
    // The offscreen platform used by tests has no stacking order.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_window->raise();
    m_window->activateWindow();
}

void Form::ShowModal()
{
    if (m_unloaded)
        return;
    if (m_modalLoop || m_window->isVisible())
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the form is already shown and cannot be shown modally");
    m_window->setWindowModality(Qt::ApplicationModal);
    // Keeps this form alive until the loop below is left, even when it is
    // unloaded meanwhile.
    HandlerScope scope;
    Show();
    if (m_unloaded)
        return;
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
}

bool Form::Visible() const
{
    return m_window && m_window->isVisible();
}

void Form::Unload()
{
    if (m_slot) {
        m_slot->Unload();
        return;
    }
    // A form that no FormInstance holds belongs to whoever made it.
    if (m_unloading)
        return;
    m_unloading = true;
    callHandler([this] { Form_Unload(); });
    detachForUnload();
}

int Form::Left() const { return pixelsToTwipsX(m_window->frameGeometry().x()); }
int Form::Top() const { return pixelsToTwipsY(m_window->frameGeometry().y()); }
int Form::Width() const { return pixelsToTwipsX(m_window->frameGeometry().width()); }
int Form::Height() const { return pixelsToTwipsY(m_window->frameGeometry().height()); }

void Form::setLeft(int twips)
{
    m_window->move(twipsToPixelsX(twips), m_window->frameGeometry().y());
}

void Form::setTop(int twips)
{
    m_window->move(m_window->frameGeometry().x(), twipsToPixelsY(twips));
}

int Form::ScaleWidth() const { return pixelsToTwipsX(m_client->width()); }
int Form::ScaleHeight() const { return pixelsToTwipsY(m_client->height()); }

std::string Form::Caption() const
{
    return qt::text(m_window->windowTitle());
}

void Form::setCaption(const std::string& caption)
{
    m_window->setWindowTitle(qt::text(caption));
}

void Form::setIcon(const QIcon& icon)
{
    m_window->setWindowIcon(icon);
}

void Form::setBorderStyle(toolkit::BorderStyle style)
{
    m_borderStyle = style;
    applyWindowFlags();
}

void Form::setShowInTaskbar(bool show)
{
    m_showInTaskbar = show;
    applyWindowFlags();
}

void Form::setStartUpCentred()
{
    m_centred = true;
}

void Form::setBackColor(Colour colour)
{
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, qt::colour(colour));
    m_client->setPalette(palette);
    m_backColor = colour;
}

void Form::setFont(const toolkit::Font& font)
{
    m_window->setFont(qt::font(font));
    m_font = font;
    for (const auto& control : m_controls)
        control->inheritFont(font);
}

void Form::setClientSize(int widthTwips, int heightTwips)
{
    if (widthTwips < 0 || heightTwips < 0)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "negative client size");
    m_client->setFixedSize(twipsToPixelsX(widthTwips), twipsToPixelsY(heightTwips));
    m_window->layout()->activate();
}

void Form::setClientPosition(int leftTwips, int topTwips)
{
    m_clientPosition = QPoint(twipsToPixelsX(leftTwips), twipsToPixelsY(topTwips));
    placeClientArea();
}

void Form::placeClientArea()
{
    if (!m_clientPosition)
        return;
    // Where the client area lies inside the frame is only known once the
    // window is laid out and shown; until then the position waits.
    if (!m_window->isVisible())
        return;
    const QPoint clientOnScreen = m_client->mapToGlobal(QPoint(0, 0));
    const QPoint frameOnScreen = m_window->frameGeometry().topLeft();
    m_window->move(*m_clientPosition - (clientOnScreen - frameOnScreen));
    m_clientPosition.reset();
}

namespace {

template <class C>
C& adopt(std::vector<std::unique_ptr<Control>>& controls, std::unique_ptr<C> control)
{
    C& result = *control;
    result.widget()->show();
    controls.push_back(std::move(control));
    return result;
}

} // namespace

TextBox& Form::addTextBox(const std::string& name, int left, int top, int width, int height, TextBoxStyle style)
{
    auto box = std::make_unique<TextBox>(name, m_client, style);
    box->Move(left, top, width, height);
    box->inheritFont(m_font);
    return adopt(m_controls, std::move(box));
}

ComboBox& Form::addComboBox(const std::string& name, int left, int top, int width, int height)
{
    auto list = std::make_unique<ComboBox>(name, m_client);
    list->Move(left, top, width, height);
    list->inheritFont(m_font);
    return adopt(m_controls, std::move(list));
}

ListBox& Form::addListBox(const std::string& name, int left, int top, int width, int height)
{
    auto list = std::make_unique<ListBox>(name, m_client);
    list->Move(left, top, width, height);
    list->inheritFont(m_font);
    return adopt(m_controls, std::move(list));
}

Label& Form::addLabel(const std::string& name, int left, int top, int width, int height)
{
    auto label = std::make_unique<Label>(name, m_client);
    label->Move(left, top, width, height);
    label->inheritFont(m_font);
    // A label is drawn on the form itself, so the text fields and lists stand
    // above it where the two overlap, whichever was placed first.
    for (const auto& control : m_controls)
        if (dynamic_cast<TextBox*>(control.get()) || dynamic_cast<ComboBox*>(control.get()))
            control->widget()->raise();
    return adopt(m_controls, std::move(label));
}

Line& Form::addLine(const std::string& name, int x1, int y1, int x2, int y2)
{
    return adopt(m_controls, std::make_unique<Line>(name, m_client, x1, y1, x2, y2));
}

MenuItem& Form::addMenuItem(const std::string& name, const std::string& caption)
{
    QAction* action = menuBar().addAction(qt::text(caption));
    m_menuItems.push_back(std::make_unique<MenuItem>(name, action));
    return *m_menuItems.back();
}

Timer& Form::addTimer(const std::string& name)
{
    m_timers.push_back(std::make_unique<Timer>(name, m_window.data()));
    return *m_timers.back();
}

automation::FontDescription Form::ambientFont() const
{
    return {m_font.name, m_font.size, m_font.bold, m_font.italic, m_font.underline, m_font.charset};
}

HostedControl& Form::placeHosted(std::unique_ptr<HostedControl> control, int left, int top, int width, int height)
{
    control->Move(left, top, width, height);
    m_hostedAfter.push_back(m_controls.size());
    m_hosted.push_back(std::move(control));
    return *m_hosted.back();
}

HostedControl& Form::addControl(const std::string& name, const std::string& progId, int left, int top, int width,
                                int height, const std::string& savedSettingsText)
{
    return placeHosted(std::make_unique<HostedControl>(name, progId, ambientFont(), m_client, savedSettingsText),
                       left, top, width, height);
}

HostedControl& Form::addControl(const std::string& name, automation::ComPtr<automation::IUnknown> object, int left,
                                int top, int width, int height, const std::string& savedSettingsText)
{
    return placeHosted(
        std::make_unique<HostedControl>(name, std::move(object), ambientFont(), m_client, savedSettingsText), left,
        top, width, height);
}

QWidget* Form::widget() const { return m_window; }
QWidget* Form::clientArea() const { return m_client; }

QMenuBar& Form::menuBar()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(m_window.data());
        m_window->layout()->setMenuBar(m_menuBar);
        m_window->layout()->activate();
    }
    return *m_menuBar;
}

void Form::applyWindowFlags()
{
    Qt::WindowFlags flags;
    switch (m_borderStyle) {
    case BorderStyle::FixedSingle:
        flags = Qt::Window;
        break;
    case BorderStyle::ToolWindow:
        flags = Qt::Tool;
        break;
    case BorderStyle::FixedDialog:
        flags = Qt::Dialog;
        break;
    }
    // Window systems keep tool windows out of the task bar.
    if (!m_showInTaskbar)
        flags = Qt::Tool;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const bool wasVisible = m_window->isVisible();
    m_window->setWindowFlags(flags);
    if (wasVisible)
        m_window->show();
}

void Form::applyTabOrder()
{
    // Every stop of the chain: the designed controls and the hosted ones
    // that take the focus (a chart that answers keys), each with its
    // TabIndex and its place in the order of creation (a hosted control
    // made after k designed ones stands between the k-th and the next).
    struct Stop {
        QWidget* widget;
        int tabIndex;
        std::size_t created;
    };
    std::vector<Stop> stops;
    const auto add = [&](QWidget* widget, int tabIndex, std::size_t created) {
        if (widget && widget->focusPolicy() != Qt::NoFocus)
            stops.push_back({widget, tabIndex, created});
    };
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        add(m_controls[i]->widget(), m_controls[i]->TabIndex(), 2 * i + 2);
    for (std::size_t i = 0; i < m_hosted.size(); ++i)
        add(m_hosted[i]->widget(), m_hosted[i]->TabIndex(), 2 * m_hostedAfter[i] + 1);
    // Those with a TabIndex in its order (equal ones in the order of
    // creation), then the others in the order of creation.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        const bool aIndexed = a.tabIndex >= 0;
        const bool bIndexed = b.tabIndex >= 0;
        if (aIndexed != bIndexed)
            return aIndexed;
        if (aIndexed && a.tabIndex != b.tabIndex)
            return a.tabIndex < b.tabIndex;
        return a.created < b.created;
    });
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1].widget, stops[i].widget);
}

void Form::placeCentred()
{
    const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_window->layout()->activate();
    const QRect area = screen->availableGeometry();
    const QSize outer = m_window->frameGeometry().size();
    m_window->move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

void Form::detachForUnload()
{
    m_unloaded = true;
    for (const auto& timer : m_timers)
        timer->setEnabled(false);
    for (const auto& control : m_hosted)
        control->silence();
    if (m_modalLoop)
        m_modalLoop->quit();
    if (!m_window)
        return;
    m_window->form = nullptr;
    m_client->form = nullptr;
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && m_window->isAncestorOf(grabber))
        grabber->releaseMouse();
    m_window->hide();
}

void Form::clientResized()
{
    if (!m_unloaded)
        callHandler([this] { Form_Resize(); });
}

void Form::backgroundClicked()
{
    if (!m_unloaded)
        callHandler([this] { Form_Click(); });
}

void Form::closeRequested()
{
    Unload();
}

// ---------------------------------------------------------------------------

FormSlot::~FormSlot()
{
    if (!m_form)
        return;
    registry::formUnloaded(this);
    if (QCoreApplication::instance())
        m_form.reset();
    else
        (void)m_form.release();  // its widgets went with the application
}

void FormSlot::load(std::unique_ptr<Form> form)
{
    Form* loaded = form.get();
    loaded->m_slot = this;
    m_form = std::move(form);
    registry::formLoaded(this);
    callHandler([loaded] { loaded->Form_Load(); });
}

Form& FormSlot::loadedForm() const
{
    if (!m_form)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the form was unloaded while it was loading");
    return *m_form;
}

void FormSlot::Unload()
{
    Form* form = m_form.get();
    if (!form || form->m_unloading)
        return;
    form->m_unloading = true;
    callHandler([form] { form->Form_Unload(); });
    std::unique_ptr<Form> unloaded = std::move(m_form);
    unloaded->m_slot = nullptr;
    unloaded->detachForUnload();
    registry::formUnloaded(this);
    registry::destroyWhenIdle(std::move(unloaded));
}

void FormSlot::discard() noexcept
{
    if (!m_form)
        return;
    m_form->m_slot = nullptr;
    registry::formUnloaded(this);
    m_form.reset();
}

} // namespace toolkit
