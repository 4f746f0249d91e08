#include "calculator/windows/line_window.h"

#include <QIcon>
#include <string>
#include <vector>

#include "calculator/docking.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "calculator/windows/window_look.h"
#include "runtime/error.h"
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

constexpr int kInputTop = 120;
constexpr int kInputPitch = 420;
constexpr int kInputHeight = 375;
// The results are read, not typed: their rows stand closer.
constexpr int kOutputPitch = 345;
constexpr int kOutputHeight = 330;
constexpr int kGapAboveLine = 75;
constexpr int kGapBelowLine = 90;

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
    placeInputs();
    placeOutputs();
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
            m_outputs[indexOf(design.output)] = &box;
            ++fieldNumber;

            toolkit::Label& label = addLabel("Label" + std::to_string(labelNumber++), kLabelLeft,
                                             top + (kOutputHeight - kCaptionHeight) / 2, kLabelWidth, kLabelHeight);
            label.setCaption(design.caption);
            label.setBackColor(kBackColour);
            top += kOutputPitch;
        }
        top -= kOutputPitch - kOutputHeight;
    }
    setClientSize(kClientWidth, top + kInputTop);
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
    if (!line.result)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the line has not been computed yet");
    for (int i = 0; i < kLineOutputCount; ++i) {
        const auto output = static_cast<LineOutput>(i);
        outputField(output).setText(lineOutputText(*line.result, output));
    }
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
