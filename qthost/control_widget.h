#pragma once
/// @file
/// A Qt widget that hosts one control of the velmora component model, for Qt
/// programs that embed a control without writing the hosting sequence
/// themselves:
///
///   auto* chart = new qthost::ControlWidget("Tarvic.Graphics", this);
///   layout->addWidget(chart);
///   connect(chart, &qthost::ControlWidget::clicked, this, &Window::onChartClicked);
///   automation::IDispatch* graphics = chart->dispatch();  // calls by DISPID
///
/// The widget creates the control from the class registry, gives it a site
/// (its object name as the display name, its font as the ambient font),
/// initialises it (InitNew, or Load from a saved property-bag text), embeds
/// the control's window, keeps the control as large as itself (in pixels), and
/// unadvises, closes and releases it when destroyed.
///
/// Failures while creating or initialising the control are thrown from the
/// constructor as runtime::RuntimeError, with the class and the reason in its
/// text. Events arrive as signals; a slot that throws is a defect of the host:
/// its exception is stopped at the event boundary, turned into the control's
/// failed call and logged with qWarning.

#include <QVariantList>
#include <QWidget>
#include <string>
#include <vector>

#include "automation/hosting_session.h"
#include "automation/unknown.h"

namespace qthost {

/// A QWidget hosting one control (see the file's description).
class ControlWidget : public QWidget {
    Q_OBJECT

public:
    /// Creates the registered class progId (case-blind) and initialises it
    /// for the first time, or from savedSettings (property-bag text).
    explicit ControlWidget(const std::string& progId, QWidget* parent = nullptr,
                           const std::string& savedSettings = {});
    /// Hosts a control its caller created.
    explicit ControlWidget(automation::ComPtr<automation::IUnknown> control, QWidget* parent = nullptr,
                           const std::string& savedSettings = {});
    ~ControlWidget() override;
    ControlWidget(const ControlWidget&) = delete;
    ControlWidget& operator=(const ControlWidget&) = delete;

    /// The control's default interface, for calls by DISPID; valid as long
    /// as the widget.
    automation::IDispatch* dispatch() const noexcept { return m_session.dispatch().get(); }
    /// The control's object, to ask for its other interfaces.
    const automation::ComPtr<automation::IUnknown>& object() const noexcept { return m_session.object(); }

    /// The control's settings as property-bag text, for the host to keep.
    std::string saveSettings() const;

    /// 320 x 240 pixels until a layout gives the widget its size.
    QSize sizeHint() const override;

signals:
    /// The control's Click event: DISPID 1 (Tarvic.Graphics) or the standard
    /// click DISPID -600.
    void clicked();
    /// Every event the control raises, by its DISPID, with its arguments
    /// (numbers, booleans and texts as such; other kinds as empty QVariants).
    void eventRaised(int dispid, const QVariantList& arguments);

protected:
    /// Keeps the control as large as the widget (a failed resize is logged
    /// and keeps the control's previous size).
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The widget's object name and font as they are when the control asks.
    class Ambient final : public automation::AmbientProperties {
    public:
        explicit Ambient(const QWidget& widget) : m_widget(widget) {}
        std::string displayName() const override;
        automation::FontDescription font() const override;

    private:
        const QWidget& m_widget;
    };

    void embed();
    automation::HRESULT raiseSignals(automation::DISPID event, const std::vector<automation::Variant>& args);

    Ambient m_ambient{*this};
    automation::HostingSession m_session;
};

} // namespace qthost
