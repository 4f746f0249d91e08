#include "fake_forma.h"

namespace calculator::test {

std::string fieldName(Field field)
{
    return "Text" + std::to_string(static_cast<int>(field));
}

FakeForma::FakeForma()
{
    for (int i = 1; i <= 7; ++i)
        texts[static_cast<Field>(i)] = kUntouched;
}

std::string FakeForma::text(Field field) const
{
    log.push_back("read " + fieldName(field));
    return texts.at(field);
}

void FakeForma::setText(Field field, const std::string& text)
{
    log.push_back(fieldName(field) + "=" + text);
    texts[field] = text;
}

std::int32_t FakeForma::selectedImpedance() const
{
    log.push_back("readro");
    return impedance;
}

void FakeForma::showMessage(const std::string& prompt)
{
    log.push_back("message");
    messages.push_back(prompt);
}

void FakeForma::gr(double ku, double phi)
{
    log.push_back("gr");
    ++grCalls;
    grKu = ku;
    grPhi = phi;
}

} // namespace calculator::test
