#include "calculator/windows/line_window.h"

#include <QFontMetrics>
#include <QIcon>
#include <string>
#include <vector>

#include "calculator/cable_display.h"
#include "calculator/docking.h"
#include "calculator/windows/cable_catalogue.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "calculator/windows/window_look.h"
#include "runtime/error.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/text_box.h"

namespace calculator {

toolkit::FormInstance<Form3> Form3Window;

namespace {

constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 3480;
constexpr int kLabelHeight = 255;
// The caption's own height in the window's font: labels draw from their top,
// so this centres the text, not the label, on its field.
constexpr int kCaptionHeight = 195;
constexpr int kFieldLeft = 3720;
constexpr int kFieldWidth = 1215;
constexpr int kClientWidth = kFieldLeft + kFieldWidth + 120;

// The list "кабель" across the top, the impedance mark at its right.
constexpr int kCableTop = 60;
constexpr int kCableHeight = 345;
constexpr int kCableCaptionWidth = 660;
constexpr int kCableListLeft = kLabelLeft + kCableCaptionWidth;
constexpr int kImpedanceMarkWidth = 1065;
constexpr int kCableListWidth = kFieldLeft + kFieldWidth - kImpedanceMarkWidth - 60 - kCableListLeft;

// The rows are as tight as the fields' font allows, so that the window ends
// where the voltage window docked beneath the main window ends: its client
// area is the docking offset plus the voltage window's client height, 7200
// twips (the two stacked windows' frames are the same height).
constexpr int kInputTop = kCableTop + kCableHeight + 60;
constexpr int kInputPitch = 345;
constexpr int kInputHeight = 330;
// The results are read, not typed: their rows stand closer.
constexpr int kOutputPitch = 315;
constexpr int kOutputHeight = 300;
constexpr int kGapAboveLine = 45;
constexpr int kGapBelowLine = 60;
constexpr int kBottomMargin = 60;

struct InputDesign {
    LineField field;
    const char* caption;
    int maxLength;
};

const InputDesign kInputDesigns[] = {
    {LineField::Text1, "частота, МГц", 7},
    {LineField::Text2, "длина линии, м", 6},
    {LineField::Text3, "коэффициент укорочения", 5},
    {LineField::Text4, "затухание, дБ/100 м", 6},
};

struct OutputDesign {
    LineOutput output;
    const char* caption;
};

// Three groups, each under a line: at the load, along the line, at the
// line's input.
const std::vector<std::vector<OutputDesign>> kOutputGroups{
    {
        {LineOutput::ReturnLoss, "обратные потери, дБ"},
        {LineOutput::MismatchLoss, "потери рассогласования, дБ"},
        {LineOutput::ReflectedPower, "отраженная мощность, %"},
        {LineOutput::DeliveredPower, "мощность в нагрузке, %"},
        {LineOutput::FirstMaximum, "до максимума напряжения, м"},
        {LineOutput::FirstMinimum, "до минимума напряжения, м"},
    },
    {
        {LineOutput::Wavelength, "длина волны в линии, м"},
        {LineOutput::LengthWavelengths, "электрическая длина, λ"},
        {LineOutput::LengthDegrees, "электрическая длина, °"},
        {LineOutput::MatchedLoss, "потери согласованной линии, дБ"},
        {LineOutput::TotalLoss, "полные потери в линии, дБ"},
    },
    {
        {LineOutput::InputResistance, "активная сост. на входе, Ω"},
        {LineOutput::InputReactance, "реактивная сост. на входе, Ω"},
        {LineOutput::InputReflection, "коэф. отраж. на входе"},
        {LineOutput::InputVswr, "КСВ на входе"},
        {LineOutput::InputReturnLoss, "обратные потери на входе, дБ"},
    },
};

std::size_t indexOf(LineField field)
{
    return static_cast<std::size_t>(field) - 1;
}

std::size_t indexOf(LineOutput output)
{
    return static_cast<std::size_t>(output);
}

} // namespace

Form3::Form3()
{
    setCaption("ЛИНИЯ И ПОТЕРИ");
    setIcon(programIcon());
    setBorderStyle(toolkit::BorderStyle::ToolWindow);
    setShowInTaskbar(false);
    setBackColor(kBackColour);
    placeCableList();
    placeInputs();
    placeOutputs();
    m_catalogue = loadProgramCatalogue();
    for (std::size_t i = 0; i < m_catalogue.cables.size(); ++i)
        m_cableList->AddItem(m_catalogue.cables[i].name, static_cast<std::int32_t>(i));
    m_cableList->setListIndex(0);
}

void Form3::placeCableList()
{
    toolkit::Label& caption = addLabel("Label0", kLabelLeft, kCableTop + (kCableHeight - kCaptionHeight) / 2,
                                       kCableCaptionWidth, kLabelHeight);
    caption.setCaption("кабель");
    caption.setBackColor(kBackColour);
    m_cableList = &addComboBox("Combo1", kCableListLeft, kCableTop, kCableListWidth, kCableHeight);
    m_cableList->AddItem(kOwnLineEntry, -1);
    caption.setBuddy(*m_cableList);
    m_cableList->setToolTipText(kLineModelNote);
    // After every field in the Tab order: the fields keep their places, and
    // going round the window the list stands between the last result and
    // the first input, as it stands on the screen.
    m_cableList->setTabIndex(static_cast<int>(kLineFields.size()) + kLineOutputCount);
    m_cableList->onClick([this] { cableChosen(); });
    m_impedanceMark = &addLabel("Label21", kFieldLeft + kFieldWidth - kImpedanceMarkWidth,
                                kCableTop + (kCableHeight - kCaptionHeight) / 2, kImpedanceMarkWidth, kLabelHeight);
    m_impedanceMark->setAlignment(toolkit::Alignment::Right);
    m_impedanceMark->setForeColor(0x000000C0);
    m_impedanceMark->setBackColor(kBackColour);
}

void Form3::placeInputs()
{
    int top = kInputTop;
    int labelNumber = 1;
    for (const InputDesign& design : kInputDesigns) {
        const std::size_t i = indexOf(design.field);
        toolkit::TextBox& box =
            addTextBox("Text" + std::to_string(i + 1), kFieldLeft, top, kFieldWidth, kInputHeight);
        box.setAlignment(toolkit::Alignment::Right);
        box.setMaxLength(design.maxLength);
        box.setFont(kSymbolFont);
        box.setTabIndex(static_cast<int>(i));
        box.onKeyPress([this](std::int16_t& keyAscii) { keyPressed(keyAscii); });
        m_inputs[i] = &box;

        toolkit::Label& label = addLabel("Label" + std::to_string(labelNumber++), kLabelLeft,
                                         top + (kInputHeight - kCaptionHeight) / 2, kLabelWidth, kLabelHeight);
        label.setCaption(design.caption);
        label.setBackColor(kBackColour);
        label.setBuddy(box);
        top += kInputPitch;
    }
}

void Form3::placeOutputs()
{
    // From the bottom of the last input.
    int top = kInputTop + (static_cast<int>(std::size(kInputDesigns)) - 1) * kInputPitch + kInputHeight;
    int fieldNumber = static_cast<int>(std::size(kInputDesigns)) + 1;
    int labelNumber = fieldNumber;
    int lineNumber = 1;
    for (const auto& group : kOutputGroups) {
        top += kGapAboveLine;
        addLine("Line" + std::to_string(lineNumber++), 0, top, kClientWidth, top);
        top += kGapBelowLine;
        for (const OutputDesign& design : group) {
            toolkit::TextBox& box =
                addTextBox("Text" + std::to_string(fieldNumber), kFieldLeft, top, kFieldWidth, kOutputHeight);
            box.setAlignment(toolkit::Alignment::Right);
            box.setFont(kSymbolFont);
            box.setLocked(true);
            box.setTabIndex(fieldNumber - 1);
            box.setToolTipText(kLineModelNote);
            m_outputs[indexOf(design.output)] = &box;
            ++fieldNumber;

            toolkit::Label& label = addLabel("Label" + std::to_string(labelNumber++), kLabelLeft,
                                             top + (kOutputHeight - kCaptionHeight) / 2, kLabelWidth, kLabelHeight);
            label.setCaption(design.caption);
            label.setBackColor(kBackColour);
            label.setBuddy(box);
            top += kOutputPitch;
        }
        top -= kOutputPitch - kOutputHeight;
    }
    m_designHeight = top + kBottomMargin;
    setClientSize(kClientWidth, m_designHeight);
}

void Form3::Form_Load()
{
    Forma& main = FormaWindow();
    // Placed before it is shown, so it never flashes up anywhere else, and
    // by the arrangement once its frame is known.
    const WindowPosition place = rightEdgePlace({main.Left(), main.Top()}, main.Width());
    setLeft(place.left);
    setTop(place.top);
    Show();
    main.arrangeWindows();
    // The main window hands this window its line, inputs and all.
    main.lineChanged();
    inputField(LineField::Text1).SetFocus();
    reportCatalogueWarnings();
}

void Form3::reportCatalogueWarnings() const
{
    if (m_catalogue.warnings.empty())
        return;
    std::string prompt = "Каталог кабелей прочитан не весь:";
    for (const rf::CatalogueWarning& w : m_catalogue.warnings)
        prompt += "\n" + w.file + (w.line > 0 ? ", строка " + std::to_string(w.line) : std::string()) + ": " +
                  w.message;
    toolkit::MsgBox(prompt, toolkit::vbExclamation | toolkit::vbOKOnly, "");
}

void Form3::cableChosen()
{
    const int index = m_cableList->ListIndex();
    const std::int32_t entry = index < 0 ? -1 : m_cableList->ItemData(index);
    std::optional<rf::Cable> cable;
    if (entry >= 0)
        cable = m_catalogue.cables.at(static_cast<std::size_t>(entry));
    FormaWindow().chooseCable(std::move(cable));
}

void Form3::keyPressed(std::int16_t& keyAscii)
{
    if (keyfilter(keyAscii) == kEnterKey)
        readInputs();
}

void Form3::readInputs()
{
    const LineFieldAccess access{
        [this](LineField field) { return inputField(field).Text(); },
        [](const std::string& prompt) { toolkit::MsgBox(prompt, toolkit::vbCritical | toolkit::vbOKOnly, ""); },
    };
    FormaWindow().enterLine(access);
}

void Form3::showInputs(const LineInputs& inputs)
{
    for (const LineField field : kLineFields)
        inputField(field).setText(lineInputText(inputs, field));
    m_inputsShown = true;
}

void Form3::showLine(const LineState& line)
{
    if (!m_inputsShown) {
        for (const LineField field : kLineFields)
            inputField(field).setText(lineInputText(line.inputs, field));
        m_inputsShown = true;
    }
    showCable(line);
    if (!line.result)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the line has not been computed yet");
    for (int i = 0; i < kLineOutputCount; ++i) {
        const auto output = static_cast<LineOutput>(i);
        showFitted(outputField(output), lineOutputText(*line.result, output));
    }
}

void Form3::showCable(const LineState& line)
{
    toolkit::TextBox& velocity = inputField(LineField::Text3);
    toolkit::TextBox& loss = inputField(LineField::Text4);
    if (!line.cable) {
        if (m_cableShown) {
            // Back to the user's own line: it starts from the cable's values.
            velocity.setText(lineInputText(line.inputs, LineField::Text3));
            loss.setText(lineInputText(line.inputs, LineField::Text4));
            velocity.setLocked(false);
            loss.setLocked(false);
            velocity.setToolTipText({});
            loss.setToolTipText({});
            m_cableList->setToolTipText(kLineModelNote);
            m_cableList->setListIndex(0);
            m_cableShown = false;
        }
        m_impedanceMark->setCaption({});
        m_impedanceMark->setToolTipText({});
        return;
    }
    const rf::Cable& cable = *line.cable;
    if (m_cableList->Text() != cable.name)
        for (int i = 1; i < m_cableList->ListCount(); ++i)
            if (m_cableList->List(i) == cable.name)
                m_cableList->setListIndex(i);
    m_cableList->setToolTipText(cableNote(cable) + "\n\n" + kLineModelNote);
    velocity.setText(lineInputText(line.inputs, LineField::Text3));
    velocity.setLocked(true);
    velocity.setToolTipText("коэффициент укорочения кабеля " + cable.name);
    showFitted(loss, cableLossText(cable, line.inputs));
    loss.setLocked(true);
    loss.setToolTipText(cableLossNote(cable, line.inputs.frequencyMHz));
    const bool differs = impedanceDiffers(cable, line.z0);
    m_impedanceMark->setCaption(differs ? impedanceMark(cable) : std::string());
    m_impedanceMark->setToolTipText(differs ? impedanceNote(cable, line.z0) : std::string());
    m_cableShown = true;
}

void Form3::showFitted(toolkit::TextBox& field, const std::string& text)
{
    const QWidget* widget = field.widget();
    if (!widget) {
        field.setText(text);
        return;
    }
    // The line edit's frame and its own two-pixel margins on each side.
    const int room = widget->contentsRect().width() - 2 * 2 - 2 * 2;
    const QFont font = widget->font();
    if (const auto shown = m_wholeTexts.find(&field); shown != m_wholeTexts.end() && shown->second.text == text &&
                                                      shown->second.room == room && shown->second.font == font) {
        field.setText(text);
        return;
    }
    const QFontMetrics metrics(font);
    const auto fits = [&](const std::string& candidate) {
        return metrics.horizontalAdvance(QString::fromStdString(candidate)) <= room;
    };
    const std::string fitted = fittedText(text, fits);
    if (fitted == text)
        m_wholeTexts[&field] = WholeText{text, font, room};
    else
        m_wholeTexts.erase(&field);
    field.setText(fitted);
}

void Form3::meetBottom(int bottomTwips)
{
    // A title bar or two: what two window frames can differ by.
    constexpr int kFrameDifferenceAtMost = 600;
    const int frame = Height() - ScaleHeight();
    const int wanted = bottomTwips - Top() - frame;
    const int height =
        wanted > m_designHeight && wanted - m_designHeight <= kFrameDifferenceAtMost ? wanted : m_designHeight;
    if (height != ScaleHeight())
        setClientSize(kClientWidth, height);
}

const rf::Catalogue& Form3::catalogue() const
{
    return m_catalogue;
}

toolkit::ComboBox& Form3::cableList() const
{
    return *m_cableList;
}

toolkit::Label& Form3::impedanceMarkLabel() const
{
    return *m_impedanceMark;
}

toolkit::TextBox& Form3::inputField(LineField field) const
{
    return *m_inputs.at(indexOf(field));
}

toolkit::TextBox& Form3::outputField(LineOutput output) const
{
    return *m_outputs.at(indexOf(output));
}

} // namespace calculator
