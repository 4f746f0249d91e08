#pragma once
// The library's About box: a chart of its own with two empty axes, and over
// it the control's name, version, author and year, the author and the web
// address as hyperlink labels. A click on the chart closes the box.

#include "automation/hosting.h"
#include "automation/unknown.h"
#include "chart/tarvic_graphics.h"
#include "toolkit/form.h"

namespace toolkit {
class Label;
}

namespace chart {

class WebLabel;

class Form1 final : public toolkit::Form {
public:
    Form1();
    ~Form1() override;

    void Form_Load() override;

    // For tests: the box's chart and its labels.
    tarvic::GraphicsDual& Graphics1() const { return *m_Graphics1; }
    QWidget* Graphics1Window() const { return m_Graphics1Window; }
    WebLabel& WebLabel1() const { return *m_WebLabel1; }
    WebLabel& WebLabel2() const { return *m_WebLabel2; }
    toolkit::Label& Label1() const { return *m_Label1; }

private:
    void PlaceGraphics1();
    void PlaceLabels();
    void PlaceWebLabels();
    void Graphics1_Click();

    automation::ComPtr<tarvic::GraphicsDual> m_Graphics1;
    QWidget* m_Graphics1Window = nullptr;
    toolkit::Label* m_Label1 = nullptr;
    WebLabel* m_WebLabel1 = nullptr;
    WebLabel* m_WebLabel2 = nullptr;
};

// The one box of the library (loaded on first reference).
toolkit::FormInstance<Form1>& AboutBox();

// Shows the About box modally, without an owner window, and returns when
// it is closed. Each showing loads the box again on a fresh chart.
void ShowAboutBox();

} // namespace chart
