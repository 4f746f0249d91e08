#pragma once
/// @file
/// Controls placed in a form by their ProgID as a property, as Qt Designer
/// and uic do: a widget made with its parent alone, whose progId property
/// then creates the control inside it.
///
///   auto* chart = new qthost::DesignedControl(this);
///   chart->setProgId("Tarvic.Graphics");
///   if (!chart->control())
///       qWarning() << chart->failure();
///
/// GraphicsChart and SmithChart start with the ProgID of the two Tarvic
/// controls; they are what the velmora group of Qt Designer's widget box
/// offers.

#include <QString>
#include <QWidget>
#include <memory>

#include "qthost/control_widget.h"

namespace qthost {

/// A widget that hosts the control of the class its progId names.
class DesignedControl : public QWidget {
    Q_OBJECT
    /// The registered class of the hosted control, such as "Tarvic.Graphics".
    Q_PROPERTY(QString progId READ progId WRITE setProgId)

public:
    /// An empty widget: no control until a ProgID is set.
    explicit DesignedControl(QWidget* parent = nullptr);
    ~DesignedControl() override;

    /// The ProgID last set (also when its control could not be created).
    QString progId() const { return m_progId; }
    /// Replaces the hosted control by a new one of the class progId (an
    /// empty text: none). A class that cannot be created leaves no control;
    /// failure() then says why and the widget shows it. Nothing is thrown,
    /// so a form set up by uic or Qt Designer goes on with its other widgets.
    void setProgId(const QString& progId);

    /// The hosted control's widget (its dispatch() for calls by DISPID), or
    /// null when there is none.
    ControlWidget* control() const noexcept { return m_control.get(); }
    /// Why the last ProgID gave no control (the run-time error's text);
    /// empty when it did, or when no ProgID is set.
    QString failure() const { return m_failure; }

    /// The control's default extent, or a box large enough to read failure().
    QSize sizeHint() const override;

protected:
    /// Keeps the control as large as the widget.
    void resizeEvent(QResizeEvent* event) override;
    /// Without a control: a frame with failure() (or "progId") in it.
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_progId;
    QString m_failure;
    std::unique_ptr<ControlWidget> m_control;
};

/// A DesignedControl that starts with "Tarvic.Graphics", the formula chart.
class GraphicsChart : public DesignedControl {
    Q_OBJECT

public:
    /// Creates the chart at once.
    explicit GraphicsChart(QWidget* parent = nullptr);
};

/// A DesignedControl that starts with "Tarvic.SmithChart".
class SmithChart : public DesignedControl {
    Q_OBJECT

public:
    /// Creates the chart at once.
    explicit SmithChart(QWidget* parent = nullptr);
};

} // namespace qthost
