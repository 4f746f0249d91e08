#include "automation/variant.h"

#include <gtest/gtest.h>

#include "runtime/number_text.h"
#include "tests/automation/recording_dispatch.h"

namespace automation {
namespace {

using runtime::ErrorKind;

struct Coercion {
    Variant from;
    VarType to;
    Variant expected;  // compared by type and value
};

std::string shown(const Variant& v)
{
    const Variant& d = v.deref();
    if (d.type() == VarType::Error)
        return "Error";
    return std::string(varTypeName(d.type())) + " " + d.toBStr();
}

TEST(VariantCoercion, ConvertsAsAutomationDoes)
{
    const Variant t = Variant::boolean(true);
    const Variant f = Variant::boolean(false);
    const Coercion cases[] = {
        // numbers to integers: ties to even
        {Variant(2.5), VarType::I2, Variant(std::int16_t{2})},
        {Variant(3.5), VarType::I2, Variant(std::int16_t{4})},
        {Variant(-2.5), VarType::I2, Variant(std::int16_t{-2})},
        {Variant(-32768.5), VarType::I2, Variant(std::int16_t{-32768})},
        {Variant(std::int32_t{-5}), VarType::I2, Variant(std::int16_t{-5})},
        {Variant(1.5), VarType::I4, Variant(std::int32_t{2})},
        {Variant(std::int16_t{7}), VarType::R8, Variant(7.0)},
        // text to numbers, blanks around allowed
        {Variant(" 12.5 "), VarType::R8, Variant(12.5)},
        {Variant("7"), VarType::I2, Variant(std::int16_t{7})},
        {Variant("2.5"), VarType::I4, Variant(std::int32_t{2})},
        // numbers to text: the plain number text
        {Variant(0.1), VarType::BStr, Variant("0.1")},
        {Variant(std::int16_t{-3}), VarType::BStr, Variant("-3")},
        {Variant(1e20), VarType::BStr, Variant("1E+20")},
        // booleans
        {t, VarType::I2, Variant(std::int16_t{-1})},
        {f, VarType::R8, Variant(0.0)},
        {t, VarType::BStr, Variant("True")},
        {f, VarType::BStr, Variant("False")},
        {Variant(std::int32_t{2}), VarType::Bool, t},
        {Variant(0.0), VarType::Bool, f},
        {Variant(-0.5), VarType::Bool, t},
        {Variant("tRUE"), VarType::Bool, t},
        {Variant("FALSE"), VarType::Bool, f},
        {Variant("0"), VarType::Bool, f},
        {Variant("2"), VarType::Bool, t},
        // Empty
        {Variant(), VarType::I2, Variant(std::int16_t{0})},
        {Variant(), VarType::I4, Variant(std::int32_t{0})},
        {Variant(), VarType::R8, Variant(0.0)},
        {Variant(), VarType::BStr, Variant("")},
        {Variant(), VarType::Bool, f},
        // Variant passes anything, the missing marker too
        {Variant("x"), VarType::Variant, Variant("x")},
        {Variant::missing(), VarType::Variant, Variant::missing()},
    };
    for (const Coercion& c : cases) {
        const Variant got = c.from.coerce(c.to);
        EXPECT_EQ(got, c.expected) << shown(c.from) << " to " << varTypeName(c.to) << " gave " << shown(got);
    }
}

TEST(VariantCoercion, FailsWithOverflowOrTypeMismatch)
{
    const std::tuple<Variant, VarType, ErrorKind> cases[] = {
        {Variant(32767.5), VarType::I2, ErrorKind::Overflow},
        {Variant(-32769.0), VarType::I2, ErrorKind::Overflow},
        {Variant(std::int32_t{40000}), VarType::I2, ErrorKind::Overflow},
        {Variant(2147483647.5), VarType::I4, ErrorKind::Overflow},
        {Variant("40000"), VarType::I2, ErrorKind::Overflow},
        {Variant("abc"), VarType::I2, ErrorKind::TypeMismatch},
        {Variant(""), VarType::R8, ErrorKind::TypeMismatch},
        {Variant("1,5"), VarType::R8, ErrorKind::TypeMismatch},  // not the separator in use
        {Variant("yes"), VarType::Bool, ErrorKind::TypeMismatch},
        {Variant::missing(), VarType::I2, ErrorKind::TypeMismatch},
        {Variant::missing(), VarType::BStr, ErrorKind::TypeMismatch},
        {Variant(1.0), VarType::Dispatch, ErrorKind::TypeMismatch},
        {Variant("x"), VarType::Empty, ErrorKind::TypeMismatch},
    };
    for (const auto& [from, to, kind] : cases) {
        try {
            (void)from.coerce(to);
            ADD_FAILURE() << shown(from) << " to " << varTypeName(to) << " did not fail";
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), kind) << shown(from) << " to " << varTypeName(to);
        }
    }
}

class VariantUnderComma : public ::testing::Test {
protected:
    void SetUp() override { runtime::setDecimalSeparator(','); }
    void TearDown() override { runtime::setDecimalSeparator('.'); }
};

TEST_F(VariantUnderComma, TextConversionsFollowTheUsersSeparator)
{
    EXPECT_EQ(Variant("1,5").toR8(), 1.5);
    EXPECT_EQ(Variant(1.5).toBStr(), "1,5");
    EXPECT_THROW((void)Variant("1.5").toR8(), runtime::RuntimeError);
}

TEST(Variant, RawAccessorsRequireTheExactType)
{
    EXPECT_EQ(Variant(std::int16_t{3}).i2(), 3);
    EXPECT_THROW((void)Variant(std::int16_t{3}).i4(), runtime::RuntimeError);
    EXPECT_THROW((void)Variant::boolean(true).i2(), runtime::RuntimeError);
    EXPECT_THROW((void)Variant(1.0).bstr(), runtime::RuntimeError);
    EXPECT_EQ(Variant(ComPtr<IDispatch>()).dispatch(), nullptr);  // Nothing
}

TEST(Variant, ByReferenceFollowsItsTarget)
{
    Variant target(std::int32_t{5});
    const Variant ref = Variant::byRef(target);
    EXPECT_TRUE(ref.isByRef());
    target = Variant("changed");
    EXPECT_EQ(ref.type(), VarType::BStr);
    EXPECT_EQ(ref.bstr(), "changed");
    EXPECT_EQ(ref, Variant("changed"));
    const Variant passed = ref.coerce(VarType::Variant);
    EXPECT_FALSE(passed.isByRef());
    EXPECT_EQ(passed, Variant("changed"));
}

TEST(Variant, EqualityIsExactButValuesCompareNumerically)
{
    EXPECT_FALSE(Variant(-10.0) == Variant(std::int16_t{-10}));
    EXPECT_TRUE(valuesEqual(Variant(-10.0), Variant(std::int16_t{-10})));
    EXPECT_TRUE(valuesEqual(Variant::boolean(true), Variant(std::int32_t{-1})));
    EXPECT_FALSE(valuesEqual(Variant(-10.5), Variant(std::int16_t{-10})));
    EXPECT_TRUE(valuesEqual(Variant("a"), Variant("a")));
    EXPECT_FALSE(valuesEqual(Variant("1"), Variant(1.0)));
    EXPECT_FALSE(valuesEqual(Variant(), Variant(0.0)));
}

TEST(Variant, ObjectWithoutDefaultMemberIsNoValue)
{
    const ComPtr<IDispatch> object(new test_support::RecordingDispatch);
    const Variant v(object);
    try {
        (void)v.toR8();
        ADD_FAILURE();
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::TypeMismatch);
    }
    EXPECT_THROW((void)Variant(ComPtr<IDispatch>()).toBStr(), runtime::RuntimeError);  // Nothing
    // The object itself converts between its two reference kinds.
    const Variant asUnknown = v.coerce(VarType::Unknown);
    EXPECT_EQ(asUnknown.unknownPtr(), static_cast<IUnknown*>(object.get()));
    EXPECT_EQ(asUnknown.coerce(VarType::Dispatch).dispatch(), object.get());
}

} // namespace
} // namespace automation
