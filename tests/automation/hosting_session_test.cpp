/*
 * Runs HostingSession against a control that records what it is told, to pin down the order of the
 * hosting calls, the state after a close or a failed step, and the way events come back.
 * Constructing a session already performs the opening steps, so tests read the recorded calls
 * straight after host(). The control reports its own destruction through a flag outside it, which
 * makes a leaked reference visible.
 */
#include "automation/hosting_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/hresult.h"
#include "runtime/error.h"
#include "tests/automation/test_object.h"

namespace automation {
namespace {

// A control that writes down every call of the hosting contract it gets,
// fails the step it is told to and can stand without events or a window.
class RecordingControl final : public test_support::TestObject<IDispatch, IControl, IEventSource> {
public:
    std::vector<std::string> calls;
    // The empty default matches no recorded call, so every step succeeds until a test sets this. A
    // call with arguments needs its full text, such as "Load G1".
    std::string failingStep;  // a call's name, as it is recorded
    // When false, interfaceFor withholds IEventSource, so the control looks like one that never
    // had events.
    bool raisesEvents = true;
    bool hasWindow = true;
    ComPtr<IControlSite> site;  // kept after Close, as a careless control might

    // The flag must outlive the control, because the destructor still writes to it.
    explicit RecordingControl(bool& alive) : m_alive(alive) { m_alive = true; }
    ~RecordingControl() override { m_alive = false; }

    // The IDispatch members answer E_NOTIMPL without being recorded; the call lists hold only the
    // hosting contract.
    HRESULT GetTypeInfoCount(std::uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(std::uint32_t, LCID, const InterfaceDescription**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const Guid&, const std::string*, std::uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, const Guid&, LCID, std::uint16_t, DispParams&, Variant*, ExcepInfo*,
                   std::uint32_t*) override
    {
        return E_NOTIMPL;
    }

    HRESULT SetClientSite(IControlSite* given) override
    {
        // Stored before the step answers, so the control holds the site even when SetClientSite is
        // the step that fails.
        site = ComPtr<IControlSite>(given);
        return step("SetClientSite");
    }
    HRESULT InitNew() override { return step("InitNew"); }
    HRESULT Load(const PropertyBag& bag) override
    {
        // The label goes into the recorded text, so a test can see which value arrived: "Label =
        // str:G1" is recorded as "Load G1".
        m_label = bag.read("Label", VarType::BStr, Variant("")).bstr();
        return step("Load " + m_label);
    }
    HRESULT Save(PropertyBag& bag) override
    {
        // The default is the empty string, so a control without a label leaves nothing in the bag.
        bag.write("Label", Variant(m_label), Variant(""));
        return step("Save");
    }
    HRESULT GetWindow(void** nativeWindow) override
    {
        *nativeWindow = hasWindow ? &m_window : nullptr;
        // A missing window is a null handle with a successful result, so the session has to check
        // the handle as well as the HRESULT.
        return step("GetWindow");
    }
    HRESULT SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override
    {
        return step("SetBounds " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) +
                    " " + std::to_string(height));
    }
    HRESULT Close() override { return step("Close"); }
    HRESULT Advise(IDispatch* given, std::uint32_t* cookie) override
    {
        // Kept even when Advise is the failing step: the control then holds a sink for which the
        // session makes no Unadvise.
        m_sink = ComPtr<IDispatch>(given);
        *cookie = 7;
        return step("Advise");
    }
    HRESULT Unadvise(std::uint32_t cookie) override
    {
        // A wrong cookie is recorded under another name, so it shows up when a test compares the
        // call list.
        if (cookie == 7)
            m_sink.reset();
        return step(cookie == 7 ? "Unadvise" : "Unadvise of a wrong cookie");
    }

    // Raises an event as a control does: the sink is held for the whole call.
    HRESULT fire(DISPID event, std::vector<Variant> args = {}) const
    {
        // The callback may destroy the session, whose Unadvise resets m_sink while Invoke is still
        // running. This second reference keeps the sink from being destroyed in the middle of its
        // own call.
        const ComPtr<IDispatch> sink = m_sink;
        if (!sink)
            return S_OK;
        DispParams params{std::move(args)};
        return sink->Invoke(event, kNullGuid, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
    }
    bool advised() const noexcept { return static_cast<bool>(m_sink); }
    const void* windowHandle() const noexcept { return &m_window; }

private:
    void* interfaceFor(const Guid& iid) override
    {
        // The three interfaces each bring their own IUnknown base, so one has to be chosen, and
        // the same one each time, since clients compare IUnknown pointers for identity. The cast
        // must come before the conversion to void*, because each base lies at its own address.
        if (iid == IID_IUnknown || iid == IID_IDispatch)
            return static_cast<IDispatch*>(this);
        if (iid == IID_IControl)
            return static_cast<IControl*>(this);
        if (iid == IID_IEventSource && raisesEvents)
            return static_cast<IEventSource*>(this);
        return nullptr;
    }

    HRESULT step(const std::string& call)
    {
        // Recorded before the failure is decided, so the failing step itself appears in the list.
        calls.push_back(call);
        if (call != failingStep)
            return S_OK;
        // Goes through reportError instead of returning a bare code, so that error information is
        // there for the session to throw from.
        return reportError("Recording control", runtime::RuntimeError(runtime::ErrorKind::Overflow, call));
    }

    bool& m_alive;
    ComPtr<IDispatch> m_sink;
    // Only its address is used, as a window handle that tests can recognise.
    int m_window = 0;
    std::string m_label;
};

class HostingSessionTest : public testing::Test {
protected:
    HostingSessionTest() : control(new RecordingControl(alive)), keep(control) {}

    std::unique_ptr<HostingSession> host(const std::string& savedSettings = {})
    {
        return std::make_unique<HostingSession>(keep.as<IUnknown>(IID_IUnknown), "Velmora.Recorder", ambient,
                                                savedSettings);
    }
    // Lets go of the test's own reference, so that only the session's keep the control.
    void releaseOwnReference()
    {
        // The raw pointer would dangle once the session drops the last reference, so it is cleared
        // together with the owning one.
        control = nullptr;
        keep.reset();
    }

    // Must stay declared ahead of the control and its reference. Members are initialised in this
    // order, so a later place would set the flag back to false after the control had made it true;
    // they are destroyed in reverse, so the control can still write to it.
    bool alive = false;
    RecordingControl* control;
    ComPtr<IDispatch> keep;
    FixedAmbientProperties ambient{"Graphics1", {.name = "Tahoma", .size = 10.0}};
};

using Calls = std::vector<std::string>;

TEST_F(HostingSessionTest, RunsTheHostingSequenceAndClosesInReverse)
{
    auto session = host();
    // Without saved settings the control gets InitNew; with them it gets Load in the same place,
    // never both.
    EXPECT_EQ(control->calls, (Calls{"SetClientSite", "InitNew", "GetWindow", "Advise"}));
    EXPECT_EQ(session->window(), control->windowHandle());
    EXPECT_EQ(session->dispatch().get(), static_cast<IDispatch*>(control));
    EXPECT_EQ(session->setBounds(1, 2, 300, 200), S_OK);

    std::string name;
    FontDescription font;
    ASSERT_EQ(control->site->GetAmbientDisplayName(&name), S_OK);
    ASSERT_EQ(control->site->GetAmbientFont(&font), S_OK);
    EXPECT_EQ(name, "Graphics1");
    EXPECT_EQ(font.name, "Tahoma");
    EXPECT_EQ(font.size, 10.0);

    releaseOwnReference();
    session->close();
    // The session object still exists here, so it is close() that has to drop the references, not
    // the destructor.
    EXPECT_FALSE(alive) << "the session kept a reference";
}

TEST_F(HostingSessionTest, CloseUnadvisesBeforeClosingAndIsSafeTwice)
{
    auto session = host();
    // Forgets the opening calls, so that the list shows what the two closes did: the second adds
    // nothing.
    control->calls.clear();
    session->close();
    session->close();
    EXPECT_EQ(control->calls, (Calls{"Unadvise", "Close"}));
    EXPECT_FALSE(control->advised());
    EXPECT_EQ(session->window(), nullptr);
    EXPECT_EQ(session->setBounds(0, 0, 10, 10), E_UNEXPECTED);
    EXPECT_THROW((void)session->saveSettings(), runtime::RuntimeError);
    // A control that keeps its site past Close learns that the host is gone.
    std::string name;
    // The control's reference keeps the site object alive, but it no longer answers for the host.
    EXPECT_EQ(control->site->GetAmbientDisplayName(&name), E_UNEXPECTED);
}

TEST_F(HostingSessionTest, SavedSettingsAreLoadedAndSavedAgain)
{
    auto session = host("Label = str:G1\n");
    EXPECT_EQ(control->calls, (Calls{"SetClientSite", "Load G1", "GetWindow", "Advise"}));
    EXPECT_EQ(session->saveSettings(), "Label = str:G1\n");
}

TEST_F(HostingSessionTest, DamagedSettingsFailBeforeTheControlIsTouched)
{
    // The settings are parsed before SetClientSite, so there is nothing to undo and not even Close
    // is called.
    EXPECT_THROW(host("no equals sign\n"), runtime::RuntimeError);
    EXPECT_TRUE(control->calls.empty());
}

// Whatever step fails, its error reaches the host with its kind and the
// control is left closed, with no sink attached.
TEST_F(HostingSessionTest, AFailingStepIsThrownAndLeavesTheControlClosed)
{
    // Every row ends in Close, even when the very first step failed. The Advise row has no
    // Unadvise, since a failed Advise leaves no connection to end.
    const struct {
        const char* failingStep;
        Calls calls;
    } cases[] = {
        {"SetClientSite", {"SetClientSite", "Close"}},
        {"InitNew", {"SetClientSite", "InitNew", "Close"}},
        {"GetWindow", {"SetClientSite", "InitNew", "GetWindow", "Close"}},
        {"Advise", {"SetClientSite", "InitNew", "GetWindow", "Advise", "Close"}},
    };
    for (const auto& c : cases) {
        bool caseAlive = false;
        auto* failing = new RecordingControl(caseAlive);
        ComPtr<IUnknown> object(static_cast<IDispatch*>(failing));
        failing->failingStep = c.failingStep;
        try {
            // When a constructor throws, C++ does not run the object's destructor, so the
            // constructor itself has to close the control and release what it took.
            HostingSession session(object, "Velmora.Recorder", ambient, {});
            ADD_FAILURE() << c.failingStep << ": hosted";
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), runtime::ErrorKind::Overflow) << c.failingStep;
        }
        EXPECT_EQ(failing->calls, c.calls) << c.failingStep;
        // Drops the test's last reference; if the flag is still set afterwards, the failed session
        // left one behind.
        object.reset();
        EXPECT_FALSE(caseAlive) << c.failingStep << ": a reference was left behind";
    }
}

TEST_F(HostingSessionTest, WhatIsNoControlFailsNamingIt)
{
    // The first row passes a null object, which must fail like one without IControl and not crash.
    // The second gets as far as GetWindow and so has to be closed again, as the last check shows.
    const struct {
        const char* what;
        bool hasWindow;
        ComPtr<IUnknown> object;
    } cases[] = {
        {"has no control interface", true, ComPtr<IUnknown>()},
        {"has no window", false, keep.as<IUnknown>(IID_IUnknown)},
    };
    for (const auto& c : cases) {
        control->hasWindow = c.hasWindow;
        try {
            HostingSession session(c.object, "Velmora.Recorder", ambient, {});
            ADD_FAILURE() << c.what << ": hosted";
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), runtime::ErrorKind::ObjectDoesNotSupport) << c.what;
            EXPECT_EQ(error.detail(), std::string("Velmora.Recorder ") + c.what);
        }
    }
    EXPECT_EQ(control->calls.back(), "Close");
}

TEST_F(HostingSessionTest, AControlWithoutEventsIsHostedWithoutASink)
{
    // Has to be set before host(), because the constructor is where the session connects its sink.
    control->raisesEvents = false;
    auto session = host();
    session->onEvent([](DISPID, std::vector<Variant>&) { return S_OK; });
    session->close();
    EXPECT_EQ(control->calls, (Calls{"SetClientSite", "InitNew", "GetWindow", "Close"}));
}

TEST_F(HostingSessionTest, EventsReachTheCallbackOnlyWhileOneIsSet)
{
    auto session = host();
    EXPECT_EQ(control->fire(1), S_OK);  // no callback yet: not handled, and nothing fails
    std::vector<std::pair<DISPID, std::size_t>> heard;
    session->onEvent([&](DISPID event, std::vector<Variant>& args) {
        heard.emplace_back(event, args.size());
        return S_OK;
    });
    control->fire(-600, {1.5, 2.5});
    // Only the callback goes; the sink stays attached, so the control's next event still succeeds
    // but is not heard.
    session->silence();
    control->fire(3);
    session->onEvent([&](DISPID event, std::vector<Variant>& args) {
        heard.emplace_back(event, args.size());
        return S_OK;
    });
    // An empty function takes the callback away just as silence() does.
    session->onEvent({});
    control->fire(4);
    // Of the events 1, -600, 3 and 4 only -600 met a callback, and it brought two arguments.
    EXPECT_EQ(heard, (std::vector<std::pair<DISPID, std::size_t>>{{-600, 2}}));
}

// What the host's boundary answers goes back to the control; a callback
// that throws despite being the boundary fails the call with its kind.
TEST_F(HostingSessionTest, TheCallbacksAnswerIsTheSinksAnswer)
{
    auto session = host();
    session->onEvent([](DISPID, std::vector<Variant>&) { return E_FAIL; });
    EXPECT_EQ(control->fire(1), E_FAIL);
    session->onEvent([](DISPID, std::vector<Variant>&) -> HRESULT { runtime::raise(runtime::ErrorKind::Overflow); });
    const HRESULT hr = control->fire(1);
    EXPECT_EQ(hr, hresult(0x800A0000u | static_cast<std::uint32_t>(runtime::errorCode(runtime::ErrorKind::Overflow))));
    // The error information stays pending with the same result, so the control's side can still
    // learn the reason.
    EXPECT_EQ(takeErrorInfo().result, hr);
}

TEST_F(HostingSessionTest, TheHostMayEndTheSessionFromInsideItsCallback)
{
    auto session = host();
    int heard = 0;
    session->onEvent([&](DISPID, std::vector<Variant>&) {
        ++heard;
        // Destroys the session while its callback is on the stack. The sink has to survive until
        // the callback returns, and the control has been closed by then.
        session.reset();
        return S_OK;
    });
    control->fire(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(control->calls.back(), "Close");
    // Unadvise has emptied the control's sink, so this event goes nowhere and the count stays at
    // 1.
    control->fire(1);
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace automation
