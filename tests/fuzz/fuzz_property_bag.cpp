// Arbitrary property-bag texts, as a host's saved window description may
// hold them after a hand edit or a damaged file, read as a host does: the
// text form parsed, then given to a new control's Load.
//
// Promises: a text is either a bag or an invalid-argument error naming its
// line (a line the text has); a bag's text reads back as the same bag and is
// written the same again; a Load succeeds or fails with a typed error and its
// information, never draws or lays out, and after success the control saves
// a bag that loads into another control with the same settings.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>


#include "automation/hosting.h"
#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "chart/graphics/control.h"
#include "fuzz_qt.h"

namespace {

using automation::HRESULT;
using automation::PropertyBag;
using automation::Variant;
using automation::VarType;

[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

bool sameValue(const Variant& a, const Variant& b)
{
    if (a.type() != b.type())
        return false;
    if (a.type() == VarType::R8) {
        const double x = a.r8();
        const double y = b.r8();
        // NaN payloads are not kept by the text form; every NaN reads as one.
        return std::memcmp(&x, &y, sizeof x) == 0 || (x != x && y != y);
    }
    return a == b;
}

bool sameBag(const PropertyBag& a, const PropertyBag& b)
{
    if (a.entries().size() != b.entries().size())
        return false;
    for (std::size_t i = 0; i < a.entries().size(); ++i)
        if (a.entries()[i].first != b.entries()[i].first || !sameValue(a.entries()[i].second, b.entries()[i].second))
            return false;
    return true;
}

std::size_t lineCount(std::string_view text)
{
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    return lines;
}

// The line number in "property bag line N: ...".
std::size_t namedLine(const std::string& detail)
{
    static constexpr std::string_view kPrefix = "property bag line ";
    if (detail.compare(0, kPrefix.size(), kPrefix) != 0)
        return 0;
    return std::strtoull(detail.c_str() + kPrefix.size(), nullptr, 10);
}

automation::ComPtr<automation::IControl> newControl(chart::GraphicsControl*& control)
{
    control = new chart::GraphicsControl();
    return automation::ComPtr<tarvic::GraphicsDual>(control).as<automation::IControl>(automation::IID_IControl);
}

void checkLoad(const PropertyBag& bag)
{
    chart::GraphicsControl* control = nullptr;
    const auto host = newControl(control);
    const HRESULT hr = host->Load(bag);
    const automation::ErrorInfo info = automation::takeErrorInfo();
    if (control->LayoutCount() != 0 || control->DrawCount() != 0)
        broken("Load neither lays out nor draws");
    if (automation::failed(hr)) {
        const auto kind = automation::errorKindFromHresult(hr);
        if (!kind || info.result != hr || info.description.empty())
            broken("a failed Load reports a run-time error with its information");
        return;
    }
    PropertyBag saved;
    if (automation::failed(host->Save(saved)))
        broken("a loaded control saves");
    chart::GraphicsControl* other = nullptr;
    const auto otherHost = newControl(other);
    if (automation::failed(otherHost->Load(PropertyBag::fromText(saved.toText()))))
        broken("a saved bag loads");
    PropertyBag again;
    if (automation::failed(otherHost->Save(again)) || !sameBag(saved, again))
        broken("settings survive save and load");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startQuietOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PropertyBag bag;
    try {
        bag = PropertyBag::fromText(text);
    } catch (const runtime::RuntimeError& error) {
        const std::size_t line = namedLine(error.detail());
        if (error.kind() != runtime::ErrorKind::InvalidArgument || line == 0 || line > lineCount(text))
            broken("a malformed text is an invalid-argument error naming one of its lines");
        return 0;
    }
    const std::string written = bag.toText();
    const PropertyBag back = PropertyBag::fromText(written);
    if (!sameBag(bag, back) || back.toText() != written)
        broken("a bag's text reads back as the same bag");
    checkLoad(bag);
    return 0;
}
