// Arrays as automation values: their coercions, and how they reach a
// member through Invoke and through the function table.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "automation/dispatch.h"
#include "tests/automation/test_thing_fixture.h"

namespace automation {
namespace {

using namespace test_thing;
using runtime::ErrorKind;
using test_support::TestThingTest;

std::string addressOf(const void* p)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(p));
}

TEST(ArrayValue, TypeBoundsAndEquality)
{
    const Variant doubles(Array(std::vector<double>{1, 2.5}, 3));
    EXPECT_EQ(doubles.type(), arrayOf(VarType::R8));
    EXPECT_TRUE(isArray(doubles.type()));
    EXPECT_EQ(elementOf(doubles.type()), VarType::R8);
    EXPECT_STREQ(varTypeName(doubles.type()), "Double()");
    EXPECT_STREQ(varTypeName(arrayOf(VarType::Variant)), "Variant()");
    EXPECT_EQ(doubles.array().lowerBound(), 3);
    EXPECT_EQ(doubles.array().at(1), Variant(2.5));
    EXPECT_EQ(doubles, Variant(Array(std::vector<double>{1, 2.5}, 3)));
    EXPECT_FALSE(doubles == Variant(Array(std::vector<double>{1, 2.5})));  // another lower bound

    // The last index must fit in 32 bits.
    const std::int32_t last = std::numeric_limits<std::int32_t>::max();
    EXPECT_NO_THROW(Array(std::vector<double>(1), last));
    try {
        Array(std::vector<double>(2), last);
        ADD_FAILURE();
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::Overflow);
    }
}

TEST(ArrayValue, CopiesShareTheElementsAndHandedOverVectorsAreNotCopied)
{
    std::vector<double> samples(1000, 0.5);
    const double* where = samples.data();
    const Variant held(Array(std::move(samples)));
    const Variant copy = held;
    const Variant coerced = copy.coerce(arrayOf(VarType::R8));
    Variant target = held;
    const Variant reference = Variant::byRef(target);
    EXPECT_EQ(held.array().storage(), where);
    EXPECT_EQ(copy.array().storage(), where);
    EXPECT_EQ(coerced.array().storage(), where);
    EXPECT_EQ(reference.array().doubles().data(), where);
}

TEST(ArrayValue, ScalarsAndArraysDoNotConvertIntoEachOther)
{
    EXPECT_THROW(Variant(1.5).coerce(arrayOf(VarType::R8)), runtime::RuntimeError);
    EXPECT_THROW(Variant().coerce(arrayOf(VarType::R8)), runtime::RuntimeError);
    EXPECT_THROW(Variant(Array()).coerce(VarType::R8), runtime::RuntimeError);
    EXPECT_THROW(Variant(Array()).coerce(VarType::BStr), runtime::RuntimeError);
    EXPECT_EQ(Variant(Array()).coerce(VarType::Variant), Variant(Array()));
}

// One row: an argument for Sum(values) and the total or the failure.
struct SumCase {
    const char* what;
    Variant argument;
    double total = 0;
    HRESULT failure = S_OK;
    const char* detail = "";  // part of the failure's text
};

Variant variants(std::vector<Variant> elements, std::int32_t lowerBound = 0)
{
    return Variant(Array(std::move(elements), lowerBound));
}

TEST_F(TestThingTest, ArraysCoerceElementByElementThroughInvoke)
{
    const Variant self(dispatch);
    const SumCase cases[] = {
        {"doubles", Variant(Array(std::vector<double>{1, 2, 3.5})), 6.5},
        {"empty", Variant(Array()), 0},
        {"lower bound", Variant(Array(std::vector<double>{1, 2}, -7)), 3},
        {"longs", Variant(Array(std::vector<std::int32_t>{1, 2, 3})), 6},
        {"texts", Variant(Array(std::vector<std::string>{"1", "2.5"})), 3.5},
        {"numbers in variants", variants({1.5, std::int16_t{2}, std::int32_t{3}, "4", Variant::boolean(true)}), 9.5},
        {"Empty element", variants({1.0, Variant(), 2.0}), 0, DISP_E_TYPEMISMATCH, "element 1: "},
        {"index from the lower bound", variants({1.0, "one"}, 10), 0, DISP_E_TYPEMISMATCH, "element 11: "},
        {"object element", variants({self}), 0, DISP_E_TYPEMISMATCH, "element 0: "},
        {"missing element", variants({Variant::missing()}), 0, DISP_E_TYPEMISMATCH, "element 0: "},
        {"array element", variants({1.0, Variant(Array())}), 0, DISP_E_TYPEMISMATCH, "element 1: "},
        {"not a number text", Variant(Array(std::vector<std::string>{"1", "2", "x"})), 0, DISP_E_TYPEMISMATCH,
         "element 2: "},
        {"a scalar", Variant(1.0), 0, DISP_E_TYPEMISMATCH, ""},
        {"a text", Variant("1,2"), 0, DISP_E_TYPEMISMATCH, ""},
    };
    for (const SumCase& c : cases) {
        for (const bool byReference : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byReference ? " by reference" : ""));
            Variant target = c.argument;
            const auto out = invoke(kSum, DISPATCH_METHOD, {byReference ? Variant::byRef(target) : c.argument});
            EXPECT_EQ(out.hr, c.failure);
            if (c.failure == S_OK) {
                EXPECT_EQ(out.result, Variant(c.total));
                continue;
            }
            EXPECT_EQ(out.argError, 0u);
            try {
                (void)invokeMethod(dispatch.get(), kSum, {c.argument});
                ADD_FAILURE();
            } catch (const runtime::RuntimeError& error) {
                EXPECT_EQ(error.kind(), ErrorKind::TypeMismatch);
                EXPECT_NE(error.detail().find(c.detail), std::string::npos) << error.detail();
            }
        }
    }
}

TEST_F(TestThingTest, TextAndIntegerArraysFollowTheScalarRules)
{
    const Variant texts(Array(std::vector<std::string>{"a", "b", "c"}));
    // 2.5 and 3.5 round to even; "4" reads as a number.
    EXPECT_EQ(invokeMethod(dispatch.get(), kJoin, {texts, Variant(Array(std::vector<double>{2.5, 3.5, 1}))}),
              Variant("a*2,b*4,c*1"));
    EXPECT_EQ(invokeMethod(dispatch.get(), kJoin,
                           {Variant(Array(std::vector<double>{1.5, -2})), variants({"4", std::int16_t{5}})}),
              Variant("1.5*4,-2*5"));
    const auto overflow = invoke(kJoin, DISPATCH_METHOD, {texts, variants({1.0, 2.0, 1e10})});
    EXPECT_EQ(overflow.hr, DISP_E_OVERFLOW);
    EXPECT_EQ(overflow.argError, 1u);
    EXPECT_NE(overflow.excepInfo.description.find("element 2"), std::string::npos);
    // The member's own check still runs after the coercions.
    const auto mismatched = invoke(kJoin, DISPATCH_METHOD, {texts, Variant(Array(std::vector<std::int32_t>{1}))});
    EXPECT_EQ(mismatched.hr, DISP_E_EXCEPTION);
}

TEST_F(TestThingTest, ArrayParametersAreDeducedFromTheViews)
{
    const InterfaceDescription* description = nullptr;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &description), S_OK);
    const MemberDescription* sum = description->find(kSum, MemberKind::Method);
    const MemberDescription* join = description->find(kJoin, MemberKind::Method);
    ASSERT_TRUE(sum && join);
    EXPECT_EQ(sum->params.at(0).type, arrayOf(VarType::R8));
    EXPECT_FALSE(sum->params.at(0).byRef);
    EXPECT_EQ(sum->result, VarType::R8);
    EXPECT_EQ(join->params.at(0).type, arrayOf(VarType::BStr));
    EXPECT_EQ(join->params.at(1).type, arrayOf(VarType::I4));
}

// A double array reaches the member in place on both paths; an array that
// needs converting is converted once.
TEST_F(TestThingTest, DoubleArraysReachTheMemberWithoutACopy)
{
    std::vector<double> samples(1'000'000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<double>(i % 7);
    const double* where = samples.data();

    std::string address;
    ASSERT_EQ(thing->Where(samples, &address), S_OK);
    EXPECT_EQ(address, addressOf(where));
    double total = 0;
    ASSERT_EQ(thing->Sum(DoubleArrayView(where, 3), &total), S_OK);
    EXPECT_EQ(total, 3.0);

    Variant handedOver(Array(std::move(samples)));
    EXPECT_EQ(invokeMethod(dispatch.get(), kWhere, {handedOver}), Variant(addressOf(where)));
    EXPECT_EQ(invokeMethod(dispatch.get(), kWhere, {Variant::byRef(handedOver)}), Variant(addressOf(where)));

    const Variant longs(Array(std::vector<std::int32_t>{1, 2}));
    EXPECT_NE(invokeMethod(dispatch.get(), kWhere, {longs}), Variant(addressOf(longs.array().storage())));
}

} // namespace
} // namespace automation
