// Random late-bound calls on the chart controls, their curves, axes and
// pictures, as a careless or hostile host makes them: any DISPID, any flags,
// any number of arguments of any kind (texts of any bytes and length,
// objects, by-reference values), GetIDsOfNames with any names, objects
// released or closed in between, and a host whose site, event sink and
// argument objects call back into the control while it works.
//
// Every call must keep the promises a host relies on:
//  - the result is S_OK or one of the dispatcher's failures; a failing
//    member is DISP_E_EXCEPTION whose code is a run-time error kind, with a
//    source and a description (never E_UNEXPECTED, the mark of a defect);
//  - success hands back a value of the member's declared type (an object
//    that is not Nothing for an object), and nothing for puts and methods
//    without a value;
//  - after Close, or once the control is gone, no member of the control or
//    of a curve or axis it made succeeds, and the members fail with the
//    automation error;
//  - a property get, a call the dispatcher refuses, and a list operation
//    that fails with a list error change nothing: no list, setting, layout
//    or drawing;
//  - by-reference arguments are never written;
//  - GetIDsOfNames answers S_OK exactly when it knows every name, and a
//    DISPID it gives belongs to a member of that name.
// A broken promise aborts, which libFuzzer reports as a crash.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "automation/hosting.h"
#include "automation/hresult.h"
#include "automation/server.h"
#include "automation/type_description.h"
#include "automation/variant.h"
#include "chart/graphics/control.h"
#include "chart/tarvic_graphics.h"
#include "chart/graphics/type_library.h"
#include "fuzz_input.h"
#include "fuzz_qt.h"

// The library's entry points, compiled into this program beside the
// control classes (which the library itself does not export).
extern "C" automation::HRESULT DllGetClassObject(const automation::Guid& clsid, const automation::Guid& iid,
                                                 void** object);
extern "C" automation::HRESULT DllCanUnloadNow();

namespace {

using automation::ComPtr;
using automation::DISPID;
using automation::HRESULT;
using automation::IDispatch;
using automation::InterfaceDescription;
using automation::MemberDescription;
using automation::MemberKind;
using automation::Variant;
using automation::VarType;
using runtime::ErrorKind;

[[noreturn]] void broken(const char* promise, DISPID id = 0, HRESULT hr = 0)
{
    std::fprintf(stderr, "broken promise: %s (DISPID 0x%08X, result 0x%08X)\n", promise, static_cast<unsigned>(id),
                 static_cast<unsigned>(hr));
    std::abort();
}

// The classes under test: every control class of the library's type
// library, made by its class factory as a host's registry lookup would.
std::vector<const automation::ClassDescription*> controlClasses()
{
    std::vector<const automation::ClassDescription*> classes;
    for (const automation::ClassDescription* c : chart::TarvicTypeLibrary().classes)
        if (c->isControl)
            classes.push_back(c);
    return classes;
}

ComPtr<automation::IUnknown> createControl(const automation::ClassDescription& c)
{
    void* factory = nullptr;
    if (automation::failed(DllGetClassObject(c.clsid, automation::IID_IClassFactory, &factory)))
        broken("the library makes every class it describes");
    const auto classFactory = ComPtr<automation::IClassFactory>::adopt(static_cast<automation::IClassFactory*>(factory));
    void* object = nullptr;
    if (automation::failed(classFactory->CreateInstance(nullptr, automation::IID_IUnknown, &object)))
        broken("a class factory makes its object");
    return ComPtr<automation::IUnknown>::adopt(static_cast<automation::IUnknown*>(object));
}

enum class Role { Control, Child, Other };

struct Held {
    ComPtr<IDispatch> object;
    Role role;
};

const InterfaceDescription* describe(IDispatch* object)
{
    const InterfaceDescription* description = nullptr;
    if (automation::failed(object->GetTypeInfo(0, 0, &description)))
        return nullptr;
    return description;
}

// What an object's IDispatch serves: its own description, and for a
// control's default interface also every other dual interface of the type
// library that the control answers (their DISPIDs lie apart).
std::vector<const InterfaceDescription*> describeServed(IDispatch* object, bool control)
{
    std::vector<const InterfaceDescription*> served;
    const InterfaceDescription* own = describe(object);
    if (!own)
        return served;
    served.push_back(own);
    bool isDefault = false;
    for (const automation::ClassDescription* c : chart::TarvicTypeLibrary().classes)
        isDefault = isDefault || c->defaultInterface == own;
    if (!control || !isDefault)
        return served;
    for (const InterfaceDescription* d : chart::TarvicTypeLibrary().interfaces) {
        if (d == own || !(d->flags & automation::IFACE_DUAL))
            continue;
        void* other = nullptr;
        if (automation::succeeded(object->QueryInterface(d->iid, &other)) && other) {
            static_cast<automation::IUnknown*>(other)->Release();
            served.push_back(d);
        }
    }
    return served;
}

// The member that one of the descriptions holds for the DISPID and flags.
const MemberDescription* servedMember(const std::vector<const InterfaceDescription*>& descriptions, DISPID id,
                                      std::uint16_t flags);

// The member Invoke serves for these flags, as the dispatcher picks it.
const MemberDescription* servedMember(const InterfaceDescription& d, DISPID id, std::uint16_t flags)
{
    if (flags & automation::DISPATCH_PROPERTYPUT)
        return d.find(id, MemberKind::PropertyPut);
    const MemberDescription* member = nullptr;
    if (flags & automation::DISPATCH_METHOD)
        member = d.find(id, MemberKind::Method);
    if (!member && (flags & automation::DISPATCH_PROPERTYGET))
        member = d.find(id, MemberKind::PropertyGet);
    return member;
}

// Members that would block the run or reach outside it: the modal About
// box, and SaveAsFile, which writes a file the input would name.
bool leftOut(const InterfaceDescription& d, DISPID id)
{
    for (const MemberDescription& m : d.members)
        if (m.dispid == id && (m.name == "About" || m.name == "SaveAsFile"))
            return true;
    return false;
}

const MemberDescription* servedMember(const std::vector<const InterfaceDescription*>& descriptions, DISPID id,
                                      std::uint16_t flags)
{
    for (const InterfaceDescription* d : descriptions)
        if (const MemberDescription* m = servedMember(*d, id, flags))
            return m;
    return nullptr;
}

bool sameVariant(const Variant& a, const Variant& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case VarType::R8: {
        const double x = a.r8();
        const double y = b.r8();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case VarType::BStr:
        return a.bstr() == b.bstr();
    case VarType::Dispatch:
        return a.dispatch() == b.dispatch();
    case VarType::Unknown:
        return a.unknownPtr() == b.unknownPtr();
    default:
        return a == b;
    }
}

// What a host can observe of a Graphics control without changing it.
struct Snapshot {
    std::uint64_t layouts = 0;
    std::uint64_t draws = 0;
    std::int16_t counts[3] = {};
    double grid[6] = {};
    runtime::VBool switches[3] = {};
    bool operator==(const Snapshot& o) const
    {
        return layouts == o.layouts && draws == o.draws && std::memcmp(counts, o.counts, sizeof counts) == 0
               && std::memcmp(grid, o.grid, sizeof grid) == 0 && std::memcmp(switches, o.switches, sizeof switches) == 0;
    }
};

class Run;

// A host's event sink and argument object: its Invoke runs more of the
// input inside the control's call, or answers with a value of any kind.
class ReenteringObject final : public automation::UnknownObject<IDispatch, automation::IID_IDispatch> {
public:
    explicit ReenteringObject(Run& run) : m_run(run) {}
    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        if (count)
            *count = 0;
        return automation::S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, automation::LCID, const InterfaceDescription**) override
    {
        return automation::E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(const automation::Guid&, const std::string*, std::uint32_t, automation::LCID,
                          DISPID*) override
    {
        return automation::DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID, const automation::Guid&, automation::LCID, std::uint16_t, automation::DispParams&,
                   Variant* result, automation::ExcepInfo*, std::uint32_t*) override;

private:
    Run& m_run;
};

// A host's site: a property-changed notification runs more of the input.
class ReenteringSite final
    : public automation::UnknownObject<automation::IControlSite, automation::IID_IControlSite> {
public:
    explicit ReenteringSite(Run& run) : m_run(run) {}
    HRESULT GetAmbientDisplayName(std::string* name) override
    {
        if (name)
            *name = "Graphics1";
        return automation::S_OK;
    }
    HRESULT GetAmbientFont(automation::FontDescription*) override { return automation::S_OK; }
    HRESULT OnPropertyChanged(const std::string& propertyName) override;

private:
    Run& m_run;
};

constexpr std::size_t kMaxHeld = 24;
constexpr int kMaxAdded = 12;
constexpr int kMaxDepth = 3;

class Run {
public:
    explicit Run(fuzz::Input& in) : m_in(in) {}

    void start()
    {
        static const std::vector<const automation::ClassDescription*> classes = controlClasses();
        const ComPtr<automation::IUnknown> object = createControl(*classes[m_in.below(classes.size())]);
        m_host = object.as<automation::IControl>(automation::IID_IControl);
        m_pool.push_back({object.as<IDispatch>(automation::IID_IDispatch), Role::Control});
        if (!m_host || !m_pool.back().object)
            broken("a control answers IControl and IDispatch");
        // Its other dual interfaces, each through its own IDispatch too.
        for (const InterfaceDescription* d : describeServed(m_pool.front().object.get(), true))
            if (d != describe(m_pool.front().object.get()))
                m_pool.push_back({object.as<IDispatch>(d->iid), Role::Control});
        switch (m_in.below(3)) {
        case 0:
            check(m_host->InitNew(), "InitNew");
            break;
        case 1:
            check(m_host->Load(automation::PropertyBag()), "Load of an empty bag");
            break;
        default:
            break;  // the zeros of a new instance
        }
        setBounds();
    }

    void steps(int count)
    {
        for (int i = 0; i < count && !m_in.done() && m_budget > 0; ++i)
            step();
    }

    // More of the input from inside a call of the control.
    HRESULT reenter(Variant* result)
    {
        if (m_depth >= kMaxDepth)
            return automation::S_OK;
        ++m_depth;
        const int count = static_cast<int>(m_in.below(4));
        steps(count);
        --m_depth;
        if (result && m_in.flag())
            *result = argument(0, nullptr);
        switch (m_in.below(4)) {
        case 0:
            return automation::E_FAIL;
        case 1:
            return automation::hresult(0x800A0000u | m_in.raw<std::uint16_t>());
        default:
            return automation::S_OK;
        }
    }

    void finish()
    {
        // Closing and releasing in any order must leave nothing behind that
        // crashes later; the sanitizers and the leak check see to the rest.
        if (m_host && m_in.flag())
            m_host->Close();
        m_pool.clear();
        m_host.reset();
        // A control released from its own click handler goes from the
        // event loop, and Qt trims its font caches from there: run it as a
        // host's loop runs between calls.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        automation::takeErrorInfo();
        // Nothing of the host holds an object any more, so the library must
        // have none alive: a reference it kept would leak a control with
        // its window and picture, reachable and so unseen by the leak check.
        if (DllCanUnloadNow() != automation::S_OK)
            broken("every object is gone once the host lets go");
    }

private:
    bool controlAlive() const
    {
        if (m_host)
            return true;
        for (const Held& h : m_pool)
            if (h.role == Role::Control)
                return true;
        return false;
    }
    bool controlUsable() const { return controlAlive() && !m_closed; }

    // The Graphics control while something holds it (this run's own
    // reference would keep it alive).
    ComPtr<tarvic::GraphicsDual> graphics() const
    {
        for (const Held& h : m_pool)
            if (h.role == Role::Control)
                return h.object.as<tarvic::GraphicsDual>(tarvic::IID_GraphicsDual);
        return m_host.as<tarvic::GraphicsDual>(tarvic::IID_GraphicsDual);
    }

    std::optional<Snapshot> snapshot()
    {
        const ComPtr<tarvic::GraphicsDual> held = graphics();
        if (!held || !controlUsable())
            return std::nullopt;
        // Through the internals for the counters, through the interface for
        // the rest, as a host sees it.
        tarvic::GraphicsDual& g = *held;
        const auto& control = static_cast<const chart::GraphicsControl&>(g);
        Snapshot s;
        s.layouts = control.LayoutCount();
        s.draws = control.DrawCount();
        g.get_GraphicsCount(&s.counts[0]);
        g.get_AxisXCount(&s.counts[1]);
        g.get_AxisYCount(&s.counts[2]);
        g.get_GridScaleLeft(&s.grid[0]);
        g.get_GridScaleTop(&s.grid[1]);
        g.get_GridScaleRight(&s.grid[2]);
        g.get_GridScaleBottom(&s.grid[3]);
        g.get_Griddx(&s.grid[4]);
        g.get_Griddy(&s.grid[5]);
        g.get_AutoDraw(&s.switches[0]);
        g.get_FrameVisible(&s.switches[1]);
        g.get_GridVisible(&s.switches[2]);
        automation::takeErrorInfo();
        return s;
    }

    void step()
    {
        --m_budget;
        switch (m_in.below(16)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            invoke();
            break;
        case 7:
            getIDsOfNames();
            break;
        case 8:
            if (!m_pool.empty())
                m_pool.erase(m_pool.begin() + static_cast<std::ptrdiff_t>(m_in.below(m_pool.size())));
            break;
        case 9:
            if (m_host) {
                check(m_host->Close(), "Close");
                m_closed = true;
            }
            break;
        case 10:
            m_host.reset();
            break;
        case 11:
            setBounds();
            break;
        case 12:
            click();
            break;
        case 13:
            advise();
            break;
        case 14:
            if (m_host) {
                const ComPtr<automation::IControlSite> site(m_in.flag() ? new ReenteringSite(*this) : nullptr);
                check(m_host->SetClientSite(site.get()), "SetClientSite");
            }
            break;
        default:
            saveAndLoad();
            break;
        }
    }

    void setBounds()
    {
        // Small pictures keep the run fast; now and then a large or a very
        // wide or tall one, where many axis texts are laid out.
        static constexpr int kSizes[][2] = {{0, 0}, {1, 1}, {2, 3}, {64, 48}, {96, 64}, {150, 150}};
        static constexpr int kLargeSizes[][2] = {{300, 200}, {401, 301}, {4100, 24}, {24, 700}};
        const auto& size = m_in.below(32) == 0 ? kLargeSizes[m_in.below(std::size(kLargeSizes))]
                                               : kSizes[m_in.below(std::size(kSizes))];
        if (m_host)
            check(m_host->SetBounds(m_in.byte(), m_in.byte(), size[0], size[1]), "SetBounds");
    }

    void click()
    {
        if (!m_host)
            return;
        void* window = nullptr;
        if (automation::failed(m_host->GetWindow(&window)) || window == nullptr) {
            automation::takeErrorInfo();
            return;
        }
        // The control may be released from the sink; the widget goes with
        // it, so it is not touched after the release event.
        auto* widget = static_cast<QWidget*>(window);
        const QPointF at(1, 1);
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    void advise()
    {
        if (m_pool.empty() || m_pool.front().role != Role::Control)
            return;
        const auto source = m_pool.front().object.as<automation::IEventSource>(automation::IID_IEventSource);
        if (!source)
            return;
        std::uint32_t cookie = 0;
        const ComPtr<IDispatch> sink(new ReenteringObject(*this));
        const HRESULT hr = source->Advise(sink.get(), &cookie);
        check(hr, "Advise");
        if (m_in.flag())
            source->Unadvise(m_in.flag() ? cookie : m_in.raw<std::uint32_t>());
    }

    void saveAndLoad()
    {
        if (!m_host)
            return;
        automation::PropertyBag bag;
        if (automation::succeeded(check(m_host->Save(bag), "Save")))
            check(m_host->Load(bag), "Load of a saved bag");
    }

    // Host calls outside Invoke: S_OK or a typed error with its
    // information, the automation error once the control is closed.
    HRESULT check(HRESULT hr, const char* what)
    {
        const automation::ErrorInfo info = automation::takeErrorInfo();
        if (automation::succeeded(hr))
            return hr;
        const auto kind = automation::errorKindFromHresult(hr);
        if (!kind || info.result != hr || info.description.empty())
            broken(what, 0, hr);
        if (m_closed && *kind != ErrorKind::AutomationError)
            broken("a closed control fails with the automation error", 0, hr);
        return hr;
    }

    Variant number()
    {
        static constexpr double kNumbers[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.5, -10.0, 10.0, 1e-300, 1e308, -1e308,
                                              HUGE_VAL, -HUGE_VAL, NAN, 4096.0, 32767.5, 32768.0, -32768.5, 65536.0,
                                              2147483648.0, 5e-324};
        if (m_in.flag())
            return Variant(kNumbers[m_in.below(std::size(kNumbers))]);
        return Variant(m_in.raw<double>());
    }

    Variant text()
    {
        static const char* const kTexts[] = {"",       "G1",      "g1",     "1",     "-1",      "0,5",    "1.5",
                                             "sin(x)", "x^2",     "log(x)", "1/0",   "(((x)))", "2*x+pi", "e^x",
                                             "0.00",   "#,##0.0", "Г1",     "ω",     "\xff\xfe", "x%0",   "tan(x)"};
        switch (m_in.below(4)) {
        case 0:
            return Variant(std::string(kTexts[m_in.below(std::size(kTexts))]));
        case 1: {
            // A long text: a chunk repeated.
            const std::string chunk = m_in.text();
            std::string out;
            const std::size_t times = 1 + m_in.raw<std::uint16_t>() % 4096;
            for (std::size_t i = 0; i < times && out.size() < 70000; ++i)
                out += chunk.empty() ? "x+" : chunk;
            return Variant(std::move(out));
        }
        default:
            return Variant(m_in.text());
        }
    }

    // The arguments of one call: by-reference targets (which must stay
    // put, hence a deque) with copies to compare afterwards, and whether
    // any argument is an object, whose default value may run host code.
    struct Arguments {
        std::deque<Variant> targets;
        std::vector<Variant> copies;
        bool objects = false;
    };

    ComPtr<IDispatch> heldObject()
    {
        if (m_pool.empty() || m_in.below(4) == 0)
            return m_in.flag() ? ComPtr<IDispatch>(new ReenteringObject(*this)) : ComPtr<IDispatch>();
        return m_pool[m_in.below(m_pool.size())].object;
    }

    // An array of doubles, 32-bit integers, texts or Variants of mixed
    // kinds, mostly short, now and then up to 10^5 elements, from any lower
    // bound. The input chooses the first elements; longer arrays repeat
    // them along a ramp, so that a long array costs the input little.
    Variant array(int nesting, Arguments* store)
    {
        constexpr std::size_t kChosen = 64;
        const std::size_t length = m_in.below(16) == 0 ? m_in.raw<std::uint32_t>() % 100001 : m_in.below(17);
        const std::int32_t lowerBound = m_in.flag() ? 0 : m_in.raw<std::int32_t>();
        const std::size_t chosen = std::min(length, kChosen);
        // The last index must fit in 32 bits.
        const bool fits = length == 0 || std::int64_t{lowerBound} + static_cast<std::int64_t>(length) - 1
                                             <= std::int64_t{std::numeric_limits<std::int32_t>::max()};
        // Texts repeated up to 10^5 times are held to a few megabytes.
        const auto build = [&](auto elements) {
            std::size_t textBytes = 0;
            for (const auto& element : elements) {
                if constexpr (std::is_same_v<std::decay_t<decltype(element)>, std::string>)
                    textBytes += element.size();
                else if constexpr (std::is_same_v<std::decay_t<decltype(element)>, Variant>)
                    textBytes += element.type() == VarType::BStr ? element.bstr().size() : 0;
            }
            const std::size_t longest = textBytes == 0 ? length : std::max(chosen, chosen * (std::size_t{4} << 20) / textBytes);
            elements.reserve(std::min(length, longest));
            for (std::size_t i = chosen; i < std::min(length, longest); ++i)
                elements.push_back(elements[i % chosen]);
            return Variant(automation::Array(std::move(elements), fits ? lowerBound : 0));
        };
        switch (m_in.below(4)) {
        case 0: {
            std::vector<double> elements;
            elements.reserve(length);
            for (std::size_t i = 0; i < chosen; ++i)
                elements.push_back(number().r8());
            for (std::size_t i = chosen; i < length; ++i)
                elements.push_back(elements[i % chosen] + static_cast<double>(i));
            return Variant(automation::Array(std::move(elements), fits ? lowerBound : 0));
        }
        case 1: {
            std::vector<std::int32_t> elements;
            for (std::size_t i = 0; i < chosen; ++i)
                elements.push_back(m_in.raw<std::int32_t>());
            return build(std::move(elements));
        }
        case 2: {
            std::vector<std::string> elements;
            for (std::size_t i = 0; i < chosen; ++i)
                elements.push_back(text().bstr());
            return build(std::move(elements));
        }
        default: {
            std::vector<Variant> elements;
            for (std::size_t i = 0; i < chosen; ++i) {
                elements.push_back(argument(nesting + 1, nullptr));
                const VarType type = elements.back().type();
                if (store && (type == VarType::Dispatch || type == VarType::Unknown))
                    store->objects = true;
            }
            return build(std::move(elements));
        }
        }
    }

    // A value of any kind; by reference only when there is storage for it.
    Variant argument(int nesting, Arguments* store)
    {
        switch (m_in.below(nesting == 0 && store ? 13 : 12)) {
        case 0:
            return Variant();
        case 1:
            return Variant::missing();
        case 2:
            return Variant(m_in.raw<std::int16_t>());
        case 3:
            return Variant(m_in.raw<std::int32_t>());
        case 4:
        case 5:
            return number();
        case 6:
            return Variant::fromVBool(runtime::VBool{m_in.raw<std::int16_t>()});
        case 7:
        case 8:
            return text();
        case 9:
            if (store)
                store->objects = true;
            return Variant(heldObject());
        case 10: {
            if (store)
                store->objects = true;
            const ComPtr<IDispatch> object = heldObject();
            return Variant::unknown(object ? ComPtr<automation::IUnknown>(object.get()) : ComPtr<automation::IUnknown>());
        }
        case 11:
            return nesting < 2 ? array(nesting, store) : Variant();
        default: {
            Variant& target = store->targets.emplace_back(argument(nesting + 1, store));
            store->copies.push_back(target);
            return Variant::byRef(target);
        }
        }
    }

    void invoke()
    {
        if (m_pool.empty())
            return;
        // The caller's own reference for the length of the call, as a host
        // holds the pointer it calls through.
        const Held target = m_pool[m_in.below(m_pool.size())];
        const std::vector<const InterfaceDescription*> described =
            describeServed(target.object.get(), target.role == Role::Control);
        if (described.empty())
            broken("GetTypeInfo describes every object");
        const InterfaceDescription* d = described[m_in.below(described.size())];
        DISPID id = 0;
        std::uint16_t flags = 0;
        if (!d->members.empty() && m_in.below(8) != 0) {
            const MemberDescription& m = d->members[m_in.below(d->members.size())];
            id = m.dispid;
            flags = m.kind == MemberKind::Method        ? automation::DISPATCH_METHOD
                    : m.kind == MemberKind::PropertyGet ? automation::DISPATCH_PROPERTYGET
                                                        : automation::DISPATCH_PROPERTYPUT;
            if (m_in.below(8) == 0)
                flags = static_cast<std::uint16_t>(flags | m_in.raw<std::uint16_t>());
        } else {
            id = m_in.raw<DISPID>();
            flags = m_in.raw<std::uint16_t>();
        }
        for (const InterfaceDescription* each : described)
            if (leftOut(*each, id))
                return;
        const MemberDescription* served = servedMember(described, id, flags);
        // Every element a run adds is drawn at every later drawing: past a
        // dozen, more of them only slow the run down.
        const bool adds = served && served->name.starts_with("Add");
        if (adds && m_added >= kMaxAdded)
            return;

        Arguments store;
        automation::DispParams params;
        const std::size_t count = m_in.below(m_in.below(16) == 0 ? 32 : 8);
        for (std::size_t i = 0; i < count; ++i)
            params.args.push_back(argument(0, &store));

        const bool wantResult = m_in.below(8) != 0;
        const bool wantInfo = m_in.below(8) != 0;
        Variant result;
        automation::ExcepInfo info;
        std::uint32_t argError = 0xFFFFFFFF;
        const bool usableBefore = controlUsable();
        const std::optional<Snapshot> before = snapshot();
        automation::takeErrorInfo();
        const HRESULT hr = target.object->Invoke(id, automation::Guid{}, 0, flags, params,
                                                 wantResult ? &result : nullptr, wantInfo ? &info : nullptr,
                                                 &argError);
        automation::ErrorInfo threadInfo = automation::takeErrorInfo();
        const std::optional<Snapshot> after = snapshot();

        // By-reference arguments are never written.
        for (std::size_t i = 0; i < store.copies.size(); ++i)
            if (!sameVariant(store.targets[i], store.copies[i]))
                broken("a by-reference argument was written", id, hr);

        const bool refused = hr == automation::DISP_E_MEMBERNOTFOUND || hr == automation::DISP_E_BADPARAMCOUNT
                             || hr == automation::DISP_E_PARAMNOTOPTIONAL || hr == automation::DISP_E_TYPEMISMATCH
                             || hr == automation::DISP_E_OVERFLOW;
        std::optional<ErrorKind> kind;
        if (hr == automation::DISP_E_EXCEPTION) {
            const HRESULT code = wantInfo ? info.scode : threadInfo.result;
            const std::string& description = wantInfo ? info.description : threadInfo.description;
            const std::string& source = wantInfo ? info.source : threadInfo.source;
            kind = automation::errorKindFromHresult(code);
            if (!kind || description.empty() || source.empty())
                broken("a failing member reports a run-time error with its information", id, code);
        } else if (!refused && hr != automation::S_OK) {
            broken("Invoke answers S_OK, a dispatcher failure or DISP_E_EXCEPTION", id, hr);
        }
        if (hr == automation::DISP_E_MEMBERNOTFOUND && served && served->thunk)
            broken("a described member was not found", id, hr);

        if (hr == automation::S_OK) {
            if (!served)
                broken("success for a member the interface does not describe", id, hr);
            if (wantResult) {
                if (result.type() != served->result)
                    broken("the value has the member's declared type", id, hr);
                if (served->result == VarType::Dispatch && result.dispatch() == nullptr)
                    broken("an object value is not Nothing", id, hr);
            }
        }

        // After Close, or once the control is gone, its objects only fail,
        // and with the automation error.
        // (An argument object's default value may fail with any error
        // before the member runs.)
        if (!usableBefore && target.role != Role::Other && !store.objects) {
            if (hr == automation::S_OK)
                broken("an object of a closed or released control answered", id, hr);
            if (kind && *kind != ErrorKind::AutomationError)
                broken("an object of a closed or released control fails with the automation error", id, hr);
        }

        // What must change nothing.
        const bool pureGet = served && served->kind == MemberKind::PropertyGet;
        const bool listError = kind
                               && (*kind == ErrorKind::NoSuchElement || *kind == ErrorKind::PositionOutOfRange
                                   || *kind == ErrorKind::DuplicateKey)
                               && served
                               && (served->name.starts_with("Delete") || served->name == "AddGraphic"
                                   || served->name == "SetScaleAsGraphic" || served->name.starts_with("AddAxis"));
        if ((pureGet || refused || listError) && !store.objects && before && after && !(*before == *after))
            broken(pureGet ? "a property get changed the control" : "a refused or failed list call changed the control",
                   id, hr);

        if (adds && hr == automation::S_OK)
            ++m_added;
        if (hr == automation::S_OK && wantResult && result.type() == VarType::Dispatch && m_pool.size() < kMaxHeld)
            m_pool.push_back({ComPtr<IDispatch>(result.dispatch()), roleOfValue(*served)});
    }

    static Role roleOfValue(const MemberDescription& m)
    {
        return m.name == "Image" ? Role::Other : Role::Child;
    }

    void getIDsOfNames()
    {
        if (m_pool.empty())
            return;
        const Held target = m_pool[m_in.below(m_pool.size())];
        const std::vector<const InterfaceDescription*> described =
            describeServed(target.object.get(), target.role == Role::Control);
        if (described.empty())
            broken("GetTypeInfo describes every object");
        const InterfaceDescription* d = described[m_in.below(described.size())];
        const std::uint32_t count = static_cast<std::uint32_t>(m_in.below(5));
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string name;
            if (!d->members.empty() && m_in.flag()) {
                const MemberDescription& m = d->members[m_in.below(d->members.size())];
                name = std::string(i == 0 || m.params.empty() ? m.name : m.params[m_in.below(m.params.size())].name);
                // Any letter case.
                for (char& c : name)
                    if (m_in.flag())
                        c = static_cast<char>(c ^ 0x20);
            } else {
                name = m_in.text();
            }
            names.push_back(std::move(name));
        }
        std::vector<DISPID> ids(count, 12345);
        const bool nullNames = m_in.below(16) == 0;
        const bool nullIds = m_in.below(16) == 0;
        const HRESULT hr = target.object->GetIDsOfNames(automation::Guid{}, nullNames ? nullptr : names.data(), count,
                                                        0, nullIds ? nullptr : ids.data());
        automation::takeErrorInfo();
        if (count > 0 && (nullNames || nullIds)) {
            if (hr != automation::E_POINTER)
                broken("GetIDsOfNames without storage is E_POINTER", 0, hr);
            return;
        }
        bool allKnown = true;
        for (std::uint32_t i = 0; i < count; ++i)
            allKnown = allKnown && ids[i] != automation::DISPID_UNKNOWN;
        if ((hr == automation::S_OK) != allKnown || (hr != automation::S_OK && hr != automation::DISP_E_UNKNOWNNAME))
            broken("GetIDsOfNames is S_OK exactly when it knows every name", count ? ids[0] : 0, hr);
        if (count > 0 && ids[0] != automation::DISPID_UNKNOWN) {
            bool named = false;
            for (const InterfaceDescription* each : described)
                for (const MemberDescription& m : each->members)
                    named = named || (m.dispid == ids[0] && automation::namesEqual(m.name, names[0]));
            if (!named)
                broken("a DISPID from GetIDsOfNames belongs to a member of that name", ids[0], hr);
        }
    }

    fuzz::Input& m_in;
    std::vector<Held> m_pool;
    ComPtr<automation::IControl> m_host;
    bool m_closed = false;
    int m_depth = 0;
    int m_budget = 100;
    int m_added = 0;
};

HRESULT ReenteringObject::Invoke(DISPID, const automation::Guid&, automation::LCID, std::uint16_t,
                                 automation::DispParams&, Variant* result, automation::ExcepInfo*, std::uint32_t*)
{
    return m_run.reenter(result);
}

HRESULT ReenteringSite::OnPropertyChanged(const std::string&)
{
    return m_run.reenter(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startQuietOffscreenApplication(argc, argv);
    if (controlClasses().empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    Run run(in);
    run.start();
    run.steps(1000);
    run.finish();
    return 0;
}
