#pragma once
// Form2, the About window: name, version, author and how to use the
// program. A click on its background closes it.

#include "toolkit/form.h"

namespace calculator {

class Form2 final : public toolkit::Form {
public:
    Form2();

    void Form_Load() override;
    void Form_Click() override;

private:
    toolkit::TextBox* m_text1 = nullptr;
};

extern toolkit::FormInstance<Form2> Form2Window;

} // namespace calculator
