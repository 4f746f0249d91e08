// Plots two curves with the Tarvic.Graphics chart control and saves the
// picture as PNG:
//   two_curves [picture.png] [--show]
// The control comes from the class registry, where installing velmora
// registered it, whatever the prefix.

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <string>

#include <velmora/automation/dispatch.h>
#include <velmora/automation/hresult.h>
#include <velmora/chart/tarvic_graphics.h>
#include <velmora/qthost/control_widget.h>

namespace {

using automation::ComPtr;
using automation::Variant;
using automation::throwIfFailed;
namespace chart = tarvic::graphics_dispid;

// The curve a name stands for, through its dual interface.
ComPtr<tarvic::Graphic> curve(automation::IDispatch* graphics, const char* name)
{
    const Variant object = automation::getProperty(graphics, chart::Graphic, {Variant(name)});
    return ComPtr<automation::IDispatch>(object.dispatch()).as<tarvic::Graphic>(tarvic::IID_Graphic);
}

void addCurve(automation::IDispatch* graphics, const char* name, const char* formula, std::int32_t colour)
{
    automation::invokeMethod(graphics, chart::AddGraphic, {Variant(name)});
    const ComPtr<tarvic::Graphic> g = curve(graphics, name);
    throwIfFailed(g->GraphicScale(-6, -1.25, 6, 1.25));
    throwIfFailed(g->put_Color(colour));
    throwIfFailed(g->put_Formula(formula));
}

void plot(automation::IDispatch* graphics)
{
    // Everything at once: one drawing at the end instead of one per change.
    automation::putProperty(graphics, chart::AutoDraw, Variant::boolean(false));
    automation::putProperty(graphics, chart::FrameVisible, Variant::boolean(true));
    automation::invokeMethod(graphics, chart::AddAxisX, {Variant(-6.0), Variant(6.0), Variant(2.0)});
    automation::invokeMethod(graphics, chart::AddAxisY, {Variant(-1.25), Variant(1.25), Variant(0.5)});
    addCurve(graphics, "sine", "sin(x)", 0x0000FF);                   // red (0x00BBGGRR)
    // A sign binds tighter than "^": -x^2 would be (-x)^2.
    addCurve(graphics, "damped", "exp(0-x*x/8)*cos(3*x)", 0xFF0000);  // blue
    automation::invokeMethod(graphics, chart::DrawGraphics);
}

void save(automation::IDispatch* graphics, const std::string& file)
{
    const Variant image = automation::getProperty(graphics, chart::Image);
    const auto picture =
        ComPtr<automation::IDispatch>(image.dispatch()).as<automation::IPictureDisp>(automation::IID_IPictureDisp);
    throwIfFailed(picture->SaveAsFile(file));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool show = args.contains("--show");
    std::string file = "two_curves.png";
    for (const QString& arg : args.mid(1))
        if (arg != "--show")
            file = arg.toStdString();

    QWidget window;
    window.setWindowTitle("Two curves");
    auto* layout = new QVBoxLayout(&window);
    try {
        // Created, sited, embedded and sized by the helper; released with the window.
        auto* chart = new qthost::ControlWidget(tarvic::kProgId);
        layout->addWidget(chart);
        QObject::connect(chart, &qthost::ControlWidget::clicked, [] { std::puts("clicked"); });
        window.resize(480, 320);
        window.show();
        QApplication::processEvents();  // the first sizing lays the chart out

        plot(chart->dispatch());
        save(chart->dispatch(), file);
        std::printf("saved %s\n", file.c_str());
    } catch (const runtime::RuntimeError& error) {
        std::fprintf(stderr, "two_curves: %s\n", error.what());
        return 1;
    }
    return show ? QApplication::exec() : 0;
}
