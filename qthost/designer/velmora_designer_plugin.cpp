// Qt Designer's plugin of the velmora controls: Tarvic.Graphics and
// Tarvic.SmithChart in the widget box's "velmora" group, placed as
// qthost::GraphicsChart and qthost::SmithChart with their ProgID as the
// progId property, live in the form (the control itself draws there, made
// through the class registry as in the program that uses the form).

#include <QIcon>
#include <QObject>
#include <QString>
#include <QtPlugin>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "qthost/designed_control.h"

namespace {

class ChartEntry : public QDesignerCustomWidgetInterface {
public:
    ChartEntry(QString className, QString progId, QString toolTip)
        : m_className(std::move(className)), m_progId(std::move(progId)), m_toolTip(std::move(toolTip))
    {
    }

    QString name() const override { return m_className; }
    QString group() const override { return QStringLiteral("velmora"); }
    QString toolTip() const override { return m_toolTip; }
    QString whatsThis() const override { return m_toolTip; }
    QString includeFile() const override { return QStringLiteral("velmora/qthost/designed_control.h"); }
    QIcon icon() const override { return {}; }
    bool isContainer() const override { return false; }
    bool isInitialized() const override { return m_initialized; }
    void initialize(QDesignerFormEditorInterface*) override { m_initialized = true; }

    QWidget* createWidget(QWidget* parent) override
    {
        if (m_className.endsWith(QStringLiteral("SmithChart")))
            return new qthost::SmithChart(parent);
        return new qthost::GraphicsChart(parent);
    }

    // The ProgID is a property of the form's widget, written by uic as
    // setProgId(...), so a form may also switch a widget to another class.
    QString domXml() const override
    {
        return QStringLiteral("<ui language=\"c++\">"
                              " <widget class=\"%1\" name=\"%2\">"
                              "  <property name=\"progId\"><string>%3</string></property>"
                              "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>320</width>"
                              "<height>240</height></rect></property>"
                              " </widget>"
                              "</ui>")
            .arg(m_className, m_className.section(QStringLiteral("::"), -1).toLower(), m_progId);
    }

private:
    QString m_className;
    QString m_progId;
    QString m_toolTip;
    bool m_initialized = false;
};

} // namespace

class VelmoraDesignerPlugin final : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit VelmoraDesignerPlugin(QObject* parent = nullptr) : QObject(parent)
    {
        m_entries.append(new ChartEntry(QStringLiteral("qthost::GraphicsChart"), QStringLiteral("Tarvic.Graphics"),
                                        QStringLiteral("Tarvic.Graphics: curves from formulas, axes and grid")));
        m_entries.append(new ChartEntry(QStringLiteral("qthost::SmithChart"), QStringLiteral("Tarvic.SmithChart"),
                                        QStringLiteral("Tarvic.SmithChart: impedances on a Smith chart")));
    }
    ~VelmoraDesignerPlugin() override { qDeleteAll(m_entries); }

    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return m_entries; }

private:
    QList<QDesignerCustomWidgetInterface*> m_entries;
};

#include "velmora_designer_plugin.moc"
