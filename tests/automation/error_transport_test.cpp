// A run-time error thrown inside a component must arrive at the client as
// the same error: same kind, same message.

#include <gtest/gtest.h>

#include "automation/hresult.h"

namespace automation {
namespace {

using runtime::ErrorKind;
using runtime::RuntimeError;

// Takes the listed kinds through the full round trip: raised inside callBoundary, carried out as
// an HRESULT, and thrown again by throwIfFailed. OutOfMemory is not in the list; it has its own
// checks further down.
TEST(ErrorTransport, EveryKindSurvivesTheBoundary)
{
    for (const ErrorKind kind : {ErrorKind::InvalidArgument, ErrorKind::Overflow, ErrorKind::OutOfRange,
                                 ErrorKind::DivisionByZero, ErrorKind::TypeMismatch, ErrorKind::DuplicateKey,
                                 ErrorKind::PositionOutOfRange, ErrorKind::NoSuchElement, ErrorKind::FileNotFound,
                                 ErrorKind::CannotCreateObject, ErrorKind::ObjectDoesNotSupport,
                                 ErrorKind::AutomationError, ErrorKind::ArgumentNotOptional,
                                 ErrorKind::WrongArgumentCount}) {
        // The HRESULT has room only for the kind's code, so the detail has to travel beside it in
        // the error information. An empty detail must come back empty, not replaced by other text.
        for (const std::string detail : {"", "key G1"}) {
            const HRESULT hr = callBoundary("Test.Source", [&] { runtime::raise(kind, detail); });
            // The result is the kind's code placed in the low bits of 0x800A0000. OutOfRange with
            // its code 9 gives 0x800A0009, the value the stale-information test below relies on.
            EXPECT_EQ(static_cast<std::uint32_t>(hr), 0x800A0000u | static_cast<std::uint32_t>(runtime::errorCode(kind)));
            EXPECT_EQ(errorKindFromHresult(hr), kind);
            try {
                // No takeErrorInfo may come between the boundary and this call: taking the
                // information removes it, and the detail would be lost.
                throwIfFailed(hr);
                ADD_FAILURE() << "no error for " << runtime::errorCode(kind);
            } catch (const RuntimeError& error) {
                EXPECT_EQ(error.kind(), kind);
                EXPECT_EQ(error.detail(), detail);
                // Compared with a freshly built error instead of a literal, so the wording of a
                // kind's message can change without touching this test.
                EXPECT_EQ(std::string(error.what()), RuntimeError(kind, detail).what());
            }
        }
    }
}

TEST(ErrorTransport, ErrorInformationIsTakenOnce)
{
    const HRESULT hr = callBoundary("Test.Source", [] { runtime::raise(ErrorKind::Overflow, "x"); });
    // Taking empties the store: the first call hands out the whole record, and the second one
    // below finds only S_OK, which stands for nothing pending.
    const ErrorInfo info = takeErrorInfo();
    EXPECT_EQ(info.result, hr);
    EXPECT_EQ(info.source, "Test.Source");
    EXPECT_EQ(info.description, "Overflow: x");
    EXPECT_EQ(takeErrorInfo().result, S_OK);
}

TEST(ErrorTransport, SuccessAndOtherExceptionsAtTheBoundary)
{
    EXPECT_EQ(callBoundary("S", [] {}), S_OK);
    EXPECT_NO_THROW(throwIfFailed(S_OK));
    // S_FALSE is 1, a success code other than S_OK. A check for "not S_OK" would throw here; only
    // results with the top bit set are failures.
    EXPECT_NO_THROW(throwIfFailed(S_FALSE));
    // Memory that ran out anywhere is the out-of-memory kind, as a picture
    // too large for memory is; so is the platform's own result for it.
    const HRESULT noMemory = callBoundary("S", [] { throw std::bad_alloc(); });
    EXPECT_EQ(errorKindFromHresult(noMemory), ErrorKind::OutOfMemory);
    // Also clears the pending record, so that E_OUTOFMEMORY below has to find its kind from the
    // result alone.
    EXPECT_EQ(takeErrorInfo().result, noMemory);
    try {
        throwIfFailed(E_OUTOFMEMORY);
        ADD_FAILURE();
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::OutOfMemory);
    }
    // An exception that is neither a RuntimeError nor bad_alloc has no kind of its own. It leaves
    // as E_UNEXPECTED, and its text survives only in the error information.
    const HRESULT hr = callBoundary("S", [] { throw std::logic_error("defect"); });
    EXPECT_EQ(hr, E_UNEXPECTED);
    try {
        throwIfFailed(hr);
        ADD_FAILURE();
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::AutomationError);
        // AutomationError says little by itself, so the detail joins the value of E_UNEXPECTED and
        // the exception's text.
        EXPECT_EQ(error.detail(), "0x8000FFFF: defect");
    }
}

TEST(ErrorTransport, PlatformResultsMapToTheirKinds)
{
    // Several results share one kind, so the mapping cannot be turned round: E_NOINTERFACE and
    // DISP_E_UNKNOWNNAME both arrive as ObjectDoesNotSupport.
    const std::pair<HRESULT, ErrorKind> cases[] = {
        {DISP_E_TYPEMISMATCH, ErrorKind::TypeMismatch},
        {DISP_E_OVERFLOW, ErrorKind::Overflow},
        {DISP_E_MEMBERNOTFOUND, ErrorKind::ObjectDoesNotSupport},
        {DISP_E_UNKNOWNNAME, ErrorKind::ObjectDoesNotSupport},
        {E_NOINTERFACE, ErrorKind::ObjectDoesNotSupport},
        {DISP_E_BADPARAMCOUNT, ErrorKind::WrongArgumentCount},
        {DISP_E_PARAMNOTOPTIONAL, ErrorKind::ArgumentNotOptional},
        {REGDB_E_CLASSNOTREG, ErrorKind::CannotCreateObject},
        {CLASS_E_CLASSNOTAVAILABLE, ErrorKind::CannotCreateObject},
        {E_FAIL, ErrorKind::AutomationError},
        {hresult(0x800A0000), ErrorKind::AutomationError},  // the control facility, but no known code
    };
    for (const auto& [hr, kind] : cases) {
        try {
            throwIfFailed(hr);
            ADD_FAILURE() << hresultText(hr);
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.kind(), kind) << hresultText(hr);
        }
    }
}

TEST(ErrorTransport, UnknownResultsNameTheirValue)
{
    EXPECT_EQ(hresultText(E_FAIL), "0x80004005");
    // The value is padded to eight digits, so 1 becomes 0x00000001.
    EXPECT_EQ(hresultText(S_FALSE), "0x00000001");
    try {
        throwIfFailed(E_INVALIDARG);
        ADD_FAILURE();
    } catch (const RuntimeError& error) {
        // With no error information to go with it, the result's own value becomes the detail.
        EXPECT_EQ(error.detail(), "0x80070057");
    }
}

// Error information left by an earlier, unrelated failure must not dress up
// a later one.
TEST(ErrorTransport, StaleErrorInformationIsIgnored)
{
    (void)callBoundary("Old", [] { runtime::raise(ErrorKind::Overflow, "old"); });
    try {
        // The pending record belongs to the Overflow result, not to this one, so "old" must not
        // turn up as the detail. The kind still comes from the code 9.
        throwIfFailed(hresult(0x800A0009));
        ADD_FAILURE();
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::OutOfRange);
        EXPECT_EQ(error.detail(), "");
    }
}

} // namespace
} // namespace automation
