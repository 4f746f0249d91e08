/*
 * Checks how events travel from a control to its sinks, first through the IEventSource of the test
 * object and then on EventSinks directly. RecordingDispatch plays the sink in both: it logs the
 * calls it gets and returns a settable answer.
 */
#include "automation/events.h"

#include <gtest/gtest.h>

#include "tests/automation/recording_dispatch.h"
#include "tests/automation/test_thing_fixture.h"

namespace automation {
namespace {

using test_support::RecordingDispatch;
using test_support::TestThingTest;

TEST_F(TestThingTest, EventsReachAttachedSinksOnly)
{
    const auto source = dispatch.as<IEventSource>(IID_IEventSource);
    ASSERT_TRUE(source);
    auto* attached = new RecordingDispatch;
    auto* detached = new RecordingDispatch;
    // The raw pointers give access to the recorded calls; these references keep both recorders
    // alive after Unadvise, when the source lets go of them.
    const ComPtr<IDispatch> keepAttached(attached);
    const ComPtr<IDispatch> keepDetached(detached);
    std::uint32_t a = 0;
    std::uint32_t d = 0;
    ASSERT_EQ(source->Advise(attached, &a), S_OK);
    ASSERT_EQ(source->Advise(detached, &d), S_OK);
    EXPECT_NE(a, d);
    ASSERT_EQ(source->Unadvise(d), S_OK);
    // A cookie is good for one Unadvise; using it again is an error, not a silent success.
    EXPECT_EQ(source->Unadvise(d), E_INVALIDARG);

    invokeMethod(dispatch.get(), test_thing::kFire);

    ASSERT_EQ(attached->calls.size(), 1u);
    EXPECT_EQ(attached->calls[0].member, test_thing::kPingEvent);
    EXPECT_EQ(attached->calls[0].flags, DISPATCH_METHOD);
    EXPECT_EQ(attached->calls[0].argumentCount, 0u);
    EXPECT_TRUE(detached->calls.empty());
    ASSERT_EQ(source->Unadvise(a), S_OK);  // the control must not keep its host's sink alive
}

TEST(EventSinks, AFailingSinkDoesNotStopTheOthers)
{
    EventSinks sinks;
    auto* failing = new RecordingDispatch;
    auto* healthy = new RecordingDispatch;
    const ComPtr<IDispatch> keepFailing(failing);
    const ComPtr<IDispatch> keepHealthy(healthy);
    failing->answer = E_FAIL;
    // The failing sink is advised first, so a loop in that order which stopped at the first error
    // would leave the healthy one without a call.
    sinks.advise(failing);
    sinks.advise(healthy);
    sinks.fire(3, {1.0, "two"});
    ASSERT_EQ(failing->calls.size(), 1u);
    ASSERT_EQ(healthy->calls.size(), 1u);
    EXPECT_EQ(healthy->calls[0].member, 3);
    EXPECT_EQ(healthy->calls[0].argumentCount, 2u);
    sinks.clear();
    EXPECT_EQ(sinks.size(), 0u);
    EXPECT_THROW(sinks.advise(nullptr), runtime::RuntimeError);
}

} // namespace
} // namespace automation
