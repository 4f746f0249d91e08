#include "calculator/windows/main_window.h"

#include <QIcon>

#include "calculator/windows/about_window.h"
#include "calculator/docking.h"
#include "calculator/display_rules.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/program_icon.h"
#include "calculator/windows/smith_window.h"
#include "calculator/windows/voltage_window.h"
#include "calculator/windows/window_look.h"
#include "runtime/rounding.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/menu_item.h"
#include "toolkit/text_box.h"
#include "toolkit/timer.h"

namespace calculator {

toolkit::FormInstance<Forma> FormaWindow;

namespace {

struct FieldDesign {
    const char* name;
    int left, top, width, height;
    const char* text;
    int maxLength;
};

const std::array<FieldDesign, 7> kFieldDesigns{{
    {"Text1", 1680, 1320, 830, 405, "50", 5},
    {"Text2", 4560, 1320, 950, 405, "0", 6},
    {"Text3", 2880, 2280, 735, 375, "1", 5},
    {"Text4", 2880, 2880, 735, 405, "1", 5},
    {"Text5", 2880, 3480, 735, 405, "0", 5},
    {"Text6", 2880, 4080, 735, 405, "0", 5},
    {"Text7", 4560, 3480, 660, 405, "0", 4},
}};

struct LabelDesign {
    const char* name;
    int left, top, width, height;
    const char* caption;
    const toolkit::Font* font;  // null: the window's font
};

const LabelDesign kLabelDesigns[] = {
    {"Label8", 960, 310, 3255, 255, "волновое сопротивление линии", &kCaptionFont},
    {"Label9", 960, 840, 3855, 255, "комплексное сопротивление нагрузки", &kCaptionFont},
    {"Label4", 360, 1280, 735, 255, "активная", nullptr},
    {"Label5", 360, 1520, 1215, 255, "составляющая", nullptr},
    {"Label1", 2600, 1360, 255, 255, "Ω", &kSymbolFont},
    {"Label7", 3240, 1280, 975, 255, "реактивная", nullptr},
    {"Label6", 3240, 1520, 1215, 255, "составляющая", nullptr},
    {"Label2", 5600, 1360, 255, 255, "Ω", &kSymbolFont},
    {"Label10", 360, 2380, 2895, 255, "коэффициент стоячей волны", nullptr},
    {"Label12", 360, 2980, 2295, 255, "коэффициент бегущей волны", nullptr},
    {"Label11", 360, 3440, 2175, 255, "коэффициент отражения по", nullptr},
    {"Label13", 360, 3680, 1095, 255, "напряжению", nullptr},
    {"Label14", 360, 4040, 2175, 255, "коэффициент отражения по", nullptr},
    {"Label15", 360, 4280, 1215, 255, "мощности", nullptr},
    {"Label16", 4560, 2520, 495, 255, "фаза", nullptr},
    {"Label17", 4560, 2760, 1215, 255, "коэффициента", nullptr},
    {"Label18", 4560, 3000, 1215, 255, "отражения", nullptr},
    {"Label3", 5230, 3510, 135, 255, "°", &kSymbolFont},
};

constexpr std::int32_t kWaveImpedances[] = {50, 75, 100, 150, 300};

} // namespace

Forma::Forma()
{
    setCaption("РАСЧЕТ ПАРАМЕТРОВ ОТРАЖЕНИЯ В ЛИНИИ");
    setIcon(programIcon());
    setBorderStyle(toolkit::BorderStyle::FixedSingle);
    setBackColor(kBackColour);
    placeMenu();
    setClientSize(6090, 4710);
    setClientPosition(2775, 1455);

    m_combo1 = &addComboBox("Combo1", 4440, 240, 1170, 420);
    m_combo1->setFont(kSymbolFont);
    for (const std::int32_t ohms : kWaveImpedances)
        m_combo1->AddItem(std::to_string(ohms) + " Ω", ohms);
    m_combo1->setTabIndex(0);
    // The list shows only its own entries: nothing typed reaches it.
    m_combo1->onKeyPress([](std::int16_t& keyAscii) { keyAscii = 0; });

    placeFields();
    placeLabels();
    addLine("Line1", 0, 1920, 6120, 1920);
    addLine("Line2", 3960, 1920, 3960, 4680);

    m_timer1 = &addTimer("Timer1");
    m_timer1->onTick([this] { dock(); });
}

void Forma::placeFields()
{
    for (std::size_t i = 0; i < kFieldDesigns.size(); ++i) {
        const FieldDesign& design = kFieldDesigns[i];
        toolkit::TextBox& box = addTextBox(design.name, design.left, design.top, design.width, design.height);
        box.setText(design.text);
        box.setAlignment(toolkit::Alignment::Right);
        box.setMaxLength(design.maxLength);
        box.setFont(kSymbolFont);
        box.setTabIndex(static_cast<int>(i) + 1);
        const auto field = static_cast<Field>(i + 1);
        box.onKeyPress([this, field](std::int16_t& keyAscii) { keyPressed(field, keyAscii); });
        m_fields[i] = &box;
    }
}

void Forma::placeLabels()
{
    for (const LabelDesign& design : kLabelDesigns) {
        toolkit::Label& label = addLabel(design.name, design.left, design.top, design.width, design.height);
        if (design.font)
            label.setFont(*design.font);
        label.setCaption(design.caption);
        label.setBackColor(kBackColour);
    }
}

void Forma::placeMenu()
{
    addMenuItem("q", "Выход").onClick([] {
        FormaWindow.Unload();
        Form1Window.Unload();
        Form2Window.Unload();
        Form3Window.Unload();
        Form4Window.Unload();
    });
    // Each entry shows its window, or brings it forward when it is open.
    toolkit::MenuItem& view = addMenuItem("v", "Вид");
    toolkit::MenuItem& lineEntry = view.addItem("l", "Линия и потери");
    lineEntry.setShortcut("Ctrl+L");
    lineEntry.onClick([] { Form3Window().Show(); });
    toolkit::MenuItem& chartEntry = view.addItem("d", "Круговая диаграмма");
    chartEntry.setShortcut("Ctrl+D");
    chartEntry.onClick([] { Form4Window().Show(); });
    // Loading a loaded window does nothing, so an open About window stays
    // where it is.
    addMenuItem("w", " ?").onClick([] { Form2Window.Load(); });
}

void Forma::Form_Load()
{
    parameters.ku = 0;
    parameters.phi = 0;
    parameters.pi1 = kProgramPi;
    m_timer1->setInterval(10);
    m_combo1->setListIndex(0);
    // The voltage window's load handler shows this window, which the focus
    // needs.
    voltageWindow();
    textField(Field::Text1).SetFocus();
}

void Forma::Form_Unload()
{
    Form1Window.Unload();
    Form2Window.Unload();
    Form3Window.Unload();
    Form4Window.Unload();
}

void Forma::dock()
{
    // Reading the voltage window's Left brings it back if the user closed it.
    const int formaTop = Top();
    Form1& voltage = voltageWindow();
    const int form1Left = voltage.Left();
    const int formaLeft = Left();
    const int form1Top = voltage.Top();

    if (const auto docked = dockedPosition({formaLeft, formaTop}, {form1Left, form1Top})) {
        voltage.setTop(docked->top);
        voltage.setLeft(docked->left);
    }
    dockLineWindow();
}

Form1& Forma::voltageWindow()
{
    if (Form1* open = Form1Window.ifLoaded())
        return *open;
    Form1& window = Form1Window();
    window.gr(parameters.ku, parameters.phi);
    return window;
}

void Forma::dockLineWindow()
{
    // A closed line window stays closed: nothing here loads it.
    Form3* window = Form3Window.ifLoaded();
    if (!window)
        return;
    const WindowPosition place = rightEdgePlace({Left(), Top()}, Width());
    if (const auto docked = snappedTo(place, {window->Left(), window->Top()})) {
        window->setTop(docked->top);
        window->setLeft(docked->left);
    }
    // Its bottom meets the stacked windows' bottom, frames and all.
    if (const Form1* voltage = Form1Window.ifLoaded())
        window->meetBottom(Top() + kDockOffsetTop + voltage->Height());
}

void Forma::lineChanged()
{
    recomputeLine(line, parameters, selectedImpedance());
    if (Form3* window = Form3Window.ifLoaded())
        window->showLine(line);
    if (Form4* chart = Form4Window.ifLoaded())
        chart->showChart(line);
}

void Forma::enterLine(const LineFieldAccess& fields)
{
    if (readLineInputs(line.inputs, fields, line.cable.has_value()))
        lineChanged();
}

void Forma::chooseCable(std::optional<rf::Cable> cable)
{
    // Back to the user's own line, it starts from the loss the field showed.
    if (line.cable && !cable)
        line.inputs.attenuationDbPer100m = runtime::round(line.inputs.attenuationDbPer100m, 2);
    line.cable = std::move(cable);
    lineChanged();
}

void Forma::keyPressed(Field field, std::int16_t& keyAscii)
{
    if (keyfilter(keyAscii) == kEnterKey) {
        m_conversions.run(chainStartedBy(field));
        lineChanged();
    }
}

void Forma::enterLoad(double r, double x)
{
    setText(Field::Text1, rxText(r));
    setText(Field::Text2, rxText(x));
    std::int16_t enter = kEnterKey;
    keyPressed(Field::Text1, enter);
}

toolkit::TextBox& Forma::textField(Field field) const
{
    return *m_fields.at(static_cast<std::size_t>(field) - 1);
}

std::string Forma::text(Field field) const
{
    return textField(field).Text();
}

void Forma::setText(Field field, const std::string& text)
{
    textField(field).setText(text);
}

std::int32_t Forma::selectedImpedance() const
{
    return m_combo1->ItemData(m_combo1->ListIndex());
}

void Forma::showMessage(const std::string& prompt)
{
    toolkit::MsgBox(prompt, toolkit::vbCritical | toolkit::vbOKOnly, "");
}

void Forma::gr(double ku, double phi)
{
    // A closed voltage window comes back for the drawing.
    Form1Window().gr(ku, phi);
}

} // namespace calculator
