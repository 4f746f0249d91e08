#pragma once
// A straight line between two points of its parent, in twips. Lines take no
// clicks: a click on a line is a click on what lies beneath.

#include <string>

#include "toolkit/colour.h"
#include "toolkit/control.h"

namespace toolkit {

class Line : public Control {
public:
    Line(std::string name, QWidget* parent, int x1, int y1, int x2, int y2);

    int X1() const noexcept { return m_x1; }
    int Y1() const noexcept { return m_y1; }
    void setPoints(int x1, int y1, int x2, int y2);

    void setBorderColor(Colour colour);

private:
    int m_x1;
    int m_y1;
    int m_x2;
    int m_y2;
    Colour m_borderColor = SystemWindowText;
};

} // namespace toolkit
