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

    void setPoints(int x1, int y1, int x2, int y2);

private:
    Colour m_borderColor = SystemWindowText;
};

} // namespace toolkit
