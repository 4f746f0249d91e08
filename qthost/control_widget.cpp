#include "qthost/control_widget.h"

#include <QPointer>
#include <QResizeEvent>
#include <QtGlobal>

#include "automation/hresult.h"
#include "automation/registry.h"
#include "automation/variant.h"
#include "runtime/error.h"

namespace qthost {

namespace {

using automation::ComPtr;
using automation::HRESULT;

// Click is DISPID 1 in the chart's events and the standard -600 elsewhere.
bool isClick(automation::DISPID event) noexcept
{
    return event == 1 || event == -600;
}

// The caller's control, or a clear error when it gave none.
ComPtr<automation::IUnknown> given(ComPtr<automation::IUnknown> control)
{
    if (!control)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no control to host");
    return control;
}

QVariant qtValueOf(const automation::Variant& value)
{
    const automation::Variant& v = value.deref();
    switch (v.type()) {
    case automation::VarType::I2:
        return QVariant(static_cast<int>(v.i2()));
    case automation::VarType::I4:
        return QVariant(static_cast<int>(v.i4()));
    case automation::VarType::R8:
        return QVariant(v.r8());
    case automation::VarType::Bool:
        return QVariant(v.boolValue() != runtime::VFalse);
    case automation::VarType::BStr:
        return QVariant(QString::fromStdString(v.bstr()));
    default:
        return QVariant();
    }
}

QVariantList qtArgumentsOf(const std::vector<automation::Variant>& args)
{
    QVariantList list;
    for (const automation::Variant& arg : args)
        list.append(qtValueOf(arg));
    return list;
}

} // namespace

std::string ControlWidget::Ambient::displayName() const
{
    return m_widget.objectName().toStdString();
}

automation::FontDescription ControlWidget::Ambient::font() const
{
    const QFont font = m_widget.font();
    automation::FontDescription description;
    description.name = font.family().toStdString();
    description.size = font.pointSizeF() > 0 ? font.pointSizeF() : description.size;
    description.bold = font.bold();
    description.italic = font.italic();
    description.underline = font.underline();
    return description;
}

ControlWidget::ControlWidget(const std::string& progId, QWidget* parent, const std::string& savedSettings)
    : QWidget(parent)
    , m_session(automation::createObject(progId), progId, m_ambient, savedSettings)
{
    embed();
}

ControlWidget::ControlWidget(ComPtr<automation::IUnknown> control, QWidget* parent, const std::string& savedSettings)
    : QWidget(parent)
    , m_session(given(std::move(control)), "the control", m_ambient, savedSettings)
{
    embed();
}

// The session goes before the QWidget base: the control takes its window
// back out of this widget, which would otherwise delete it as a child.
ControlWidget::~ControlWidget() = default;

// If a step fails, the session (a member already built) closes the control
// as the exception leaves the constructor.
void ControlWidget::embed()
{
    m_session.onEvent([this](automation::DISPID event, std::vector<automation::Variant>& args) {
        return raiseSignals(event, args);
    });
    auto* window = static_cast<QWidget*>(m_session.window());
    window->setParent(this);
    window->show();
    automation::throwIfFailed(m_session.setBounds(0, 0, width(), height()));
}

// A slot that throws is stopped here, at the event's boundary, and logged.
HRESULT ControlWidget::raiseSignals(automation::DISPID event, const std::vector<automation::Variant>& args)
{
    // A slot may destroy this widget: the click signal then has no sender.
    const QPointer<ControlWidget> alive(this);
    const HRESULT hr = automation::callBoundary("qthost::ControlWidget", [&] {
        emit eventRaised(static_cast<int>(event), qtArgumentsOf(args));
        if (isClick(event) && alive)
            emit clicked();
    });
    if (automation::failed(hr))
        qWarning("velmora control event %d: a slot failed: %s", static_cast<int>(event),
                 automation::takeErrorInfo().description.c_str());
    return hr;
}

std::string ControlWidget::saveSettings() const
{
    return m_session.saveSettings();
}

QSize ControlWidget::sizeHint() const
{
    return QSize(320, 240);
}

// Qt delivers this from its event loop, where no exception may pass: a
// failed resize keeps the control's previous size and is logged.
void ControlWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const HRESULT hr = m_session.setBounds(0, 0, width(), height());
    if (automation::failed(hr))
        qWarning("velmora control: resizing to %dx%d failed: %s", width(), height(),
                 automation::takeErrorInfo().description.c_str());
}

} // namespace qthost
