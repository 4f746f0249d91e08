#include "automation/dispatch.h"

#include <gtest/gtest.h>

#include "tests/automation/test_thing_fixture.h"

namespace automation {
namespace {

using namespace test_thing;
using runtime::ErrorKind;
using test_support::TestThingTest;

const Variant kTrue = Variant::boolean(true);
const Variant kFalse = Variant::boolean(false);

// The members of a dual interface follow IUnknown's three and IDispatch's
// four functions in type-library order, a property's get before its put.
TEST(DualInterface, FunctionTableFollowsMemberOrder)
{
    EXPECT_EQ(functionTableEntryOf(&IUnknown::QueryInterface), 0u);
    EXPECT_EQ(functionTableEntryOf(&IDispatch::Invoke), 6u);
}

TEST_F(TestThingTest, DescriptionTakesTypesAndTableEntriesFromTheMemberFunctions)
{
    const InterfaceDescription* description = nullptr;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &description), S_OK);
    const auto& members = description->members;
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(members[i].functionTableEntry, 7 + i) << members[i].name;

    const MemberDescription& scale = members[0];
    ASSERT_EQ(scale.params.size(), 4u);
    EXPECT_EQ(scale.params[0].type, VarType::R8);
    EXPECT_EQ(scale.params[1].type, VarType::I2);
    EXPECT_EQ(scale.params[2].type, VarType::I4);
    EXPECT_EQ(scale.params[3].type, VarType::Bool);
    EXPECT_EQ(scale.params[3].name, "negate");
    EXPECT_EQ(scale.result, VarType::R8);

    const MemberDescription& options = members[4];
    ASSERT_EQ(options.params.size(), 2u);
    EXPECT_EQ(options.params[0].type, VarType::Variant);
    EXPECT_TRUE(options.params[0].byRef);
    EXPECT_TRUE(options.params[0].optional);
    EXPECT_EQ(options.params[1].type, VarType::BStr);
    EXPECT_FALSE(options.params[1].byRef);
    EXPECT_TRUE(options.params[1].optional);
    EXPECT_EQ(options.result, VarType::BStr);

    EXPECT_EQ(members[2].kind, MemberKind::PropertyPut);
    EXPECT_EQ(members[2].params.at(0).name, "label");
    EXPECT_EQ(members[5].result, VarType::Dispatch);
    EXPECT_EQ(members[7].result, VarType::Empty);
}

TEST_F(TestThingTest, TableAndDispatchReachTheSameMembers)
{
    double direct = 0;
    ASSERT_EQ(thing->Scale(2.0, 3, 1, runtime::VFalse, &direct), S_OK);
    EXPECT_EQ(direct, 7.0);
    EXPECT_EQ(invokeMethod(dispatch.get(), kScale, {2.0, std::int16_t{3}, std::int32_t{1}, kFalse}), Variant(7.0));
    ASSERT_EQ(thing->put_Label("set through the table"), S_OK);
    EXPECT_EQ(getProperty(dispatch.get(), kLabel), Variant("set through the table"));
}

TEST_F(TestThingTest, ArgumentsAreCoercedToTheirDeclaredTypes)
{
    // "2" to R8, 2.5 to I2 (ties to even: 2), "1" to I4, 1 to Bool (True).
    EXPECT_EQ(invokeMethod(dispatch.get(), kScale, {"2", 2.5, "1", std::int32_t{1}}), Variant(-5.0));
    putProperty(dispatch.get(), kLabel, 1.5);
    EXPECT_EQ(getProperty(dispatch.get(), kLabel), Variant("1.5"));
}

TEST_F(TestThingTest, NamesResolveInAnyLetterCase)
{
    for (const char* name : {"Scale", "scale", "SCALE", "sCaLe"})
        EXPECT_EQ(idOfName(dispatch.get(), name), kScale) << name;
    EXPECT_EQ(idOfName(dispatch.get(), "value"), kValue);
    try {
        (void)idOfName(dispatch.get(), "Scales");
        ADD_FAILURE();
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::ObjectDoesNotSupport);
        EXPECT_NE(error.detail().find("Scales"), std::string::npos);
    }
}

TEST_F(TestThingTest, ParameterNamesResolveToTheirPositions)
{
    const std::string names[] = {"scale", "OFFSET", "value", "nothing"};
    DISPID ids[4] = {};
    EXPECT_EQ(dispatch->GetIDsOfNames(kNullGuid, names, 4, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], kScale);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(ids[3], DISPID_UNKNOWN);
}

TEST_F(TestThingTest, ByReferenceArgumentIsReadNotWritten)
{
    Variant target(2.5);
    EXPECT_EQ(invokeMethod(dispatch.get(), kDescribe, {Variant::byRef(target)}), Variant("Double:2.5"));
    EXPECT_EQ(target, Variant(2.5));
    EXPECT_EQ(invokeMethod(dispatch.get(), kDescribe, {Variant("by value")}), Variant("String:by value"));
}

TEST_F(TestThingTest, OmittedOptionalArguments)
{
    // An omitted VARIANT arrives as the missing marker; an omitted text as "".
    EXPECT_EQ(invokeMethod(dispatch.get(), kOptions), Variant("missing|"));
    EXPECT_EQ(invokeMethod(dispatch.get(), kOptions, {Variant::missing(), Variant::missing()}), Variant("missing|"));
    EXPECT_EQ(invokeMethod(dispatch.get(), kOptions, {1.5}), Variant("1.5|"));
    EXPECT_EQ(invokeMethod(dispatch.get(), kOptions, {Variant::missing(), "G1"}), Variant("missing|G1"));
    EXPECT_EQ(invokeMethod(dispatch.get(), kOptions, {Variant(), std::int16_t{7}}), Variant("|7"));
}

TEST_F(TestThingTest, GetWithArgumentsReturnsAnotherObject)
{
    const Variant child = getProperty(dispatch.get(), kChild, {"kid"});
    ASSERT_EQ(child.type(), VarType::Dispatch);
    ASSERT_NE(child.dispatch(), dispatch.get());
    EXPECT_EQ(getProperty(child.dispatch(), kLabel), Variant("kid"));
    // Clients that use a method's value send METHOD|PROPERTYGET for a get.
    const auto both = invoke(kChild, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {std::int16_t{3}});
    ASSERT_EQ(both.hr, S_OK);
    EXPECT_EQ(getProperty(both.result.dispatch(), kLabel), Variant("3"));
}

TEST_F(TestThingTest, ObjectConvertsThroughItsDefaultMember)
{
    putProperty(dispatch.get(), kValue, 3.5);
    const Variant object(dispatch);
    EXPECT_EQ(object.toR8(), 3.5);
    EXPECT_EQ(object.toI2(), 4);
    EXPECT_EQ(object.toBStr(), "3.5");
    // ... also as an argument of a number parameter.
    EXPECT_EQ(invokeMethod(dispatch.get(), kScale, {object, std::int16_t{2}, std::int32_t{0}, kFalse}), Variant(7.0));
    // Unknown and Dispatch references convert into each other.
    const Variant unknown = object.coerce(VarType::Unknown);
    EXPECT_EQ(unknown.type(), VarType::Unknown);
    EXPECT_EQ(unknown.coerce(VarType::Dispatch).dispatch(), dispatch.get());
}

struct InvokeFailure {
    const char* what;
    DISPID member;
    std::uint16_t flags;
    std::vector<Variant> args;
    HRESULT hr;
    std::uint32_t argError;  // 99: not set
    ErrorKind kind;          // what the client helper throws
};

TEST_F(TestThingTest, InvokeFailuresAndTheErrorsTheyBecome)
{
    const Variant n(1.0);
    const std::vector<InvokeFailure> cases = {
        {"unknown DISPID", 99, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, 99, ErrorKind::ObjectDoesNotSupport},
        {"put on a method", kScale, DISPATCH_PROPERTYPUT, {n}, DISP_E_MEMBERNOTFOUND, 99,
         ErrorKind::ObjectDoesNotSupport},
        {"get of a method", kFire, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND, 99,
         ErrorKind::ObjectDoesNotSupport},
        {"method call of a get", kLabel, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, 99,
         ErrorKind::ObjectDoesNotSupport},
        {"put of a read-only get", kChild, DISPATCH_PROPERTYPUT, {n, n}, DISP_E_MEMBERNOTFOUND, 99,
         ErrorKind::ObjectDoesNotSupport},
        {"too few", kScale, DISPATCH_METHOD, {n, n, n}, DISP_E_BADPARAMCOUNT, 99, ErrorKind::WrongArgumentCount},
        {"too many", kScale, DISPATCH_METHOD, {n, n, n, n, n}, DISP_E_BADPARAMCOUNT, 99,
         ErrorKind::WrongArgumentCount},
        {"argument to a plain get", kLabel, DISPATCH_PROPERTYGET, {n}, DISP_E_BADPARAMCOUNT, 99,
         ErrorKind::WrongArgumentCount},
        {"put without value", kLabel, DISPATCH_PROPERTYPUT, {}, DISP_E_BADPARAMCOUNT, 99,
         ErrorKind::WrongArgumentCount},
        {"first not a number", kScale, DISPATCH_METHOD, {"x", n, n, n}, DISP_E_TYPEMISMATCH, 0,
         ErrorKind::TypeMismatch},
        {"fourth not a boolean", kScale, DISPATCH_METHOD, {n, n, n, "maybe"}, DISP_E_TYPEMISMATCH, 3,
         ErrorKind::TypeMismatch},
        {"second too large", kScale, DISPATCH_METHOD, {n, 40000.0, n, n}, DISP_E_OVERFLOW, 1, ErrorKind::Overflow},
        {"required one missing", kScale, DISPATCH_METHOD, {n, Variant::missing(), n, n}, DISP_E_PARAMNOTOPTIONAL,
         1, ErrorKind::ArgumentNotOptional},
    };
    for (const InvokeFailure& c : cases) {
        const auto out = invoke(c.member, c.flags, c.args);
        EXPECT_EQ(out.hr, c.hr) << c.what << ": " << hresultText(out.hr);
        EXPECT_EQ(out.argError, c.argError) << c.what;
        try {
            throwIfInvokeFailed(out.hr, out.excepInfo, out.argError);
            ADD_FAILURE() << c.what;
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.what;
            if (c.argError != 99) {
                EXPECT_EQ(error.detail(), "argument " + std::to_string(c.argError + 1)) << c.what;
            }
        }
    }
}

TEST_F(TestThingTest, MemberErrorArrivesWithItsKindAndMessage)
{
    const auto out = invoke(kFail, DISPATCH_METHOD, {std::int32_t{457}});
    EXPECT_EQ(out.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(static_cast<std::uint32_t>(out.excepInfo.scode), 0x800A01C9u);
    EXPECT_EQ(out.excepInfo.source, "Velmora.TestThing");
    EXPECT_EQ(out.excepInfo.description,
              "This key is already associated with an element of this collection: asked to fail");
    try {
        invokeMethod(dispatch.get(), kFail, {std::int32_t{35600}});
        ADD_FAILURE();
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::PositionOutOfRange);
        EXPECT_EQ(error.detail(), "asked to fail");
    }
    // Called through the table, the member reports through the boundary.
    const HRESULT hr = thing->Fail(6);
    try {
        throwIfFailed(hr);
        ADD_FAILURE();
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::Overflow);
        EXPECT_EQ(std::string(error.what()), "Overflow: asked to fail");
    }
}

TEST_F(TestThingTest, DescribesItsInterface)
{
    std::uint32_t count = 0;
    ASSERT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    const InterfaceDescription* info = nullptr;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, &info), S_OK);
    EXPECT_EQ(info->iid, kIidTestThing);
    EXPECT_NE(info->find(kLabel, MemberKind::PropertyPut), nullptr);
    EXPECT_EQ(info->find(kChild, MemberKind::PropertyPut), nullptr);
}

TEST(DispatchClient, NothingIsNoObject)
{
    EXPECT_THROW(invokeMethod(nullptr, 1), runtime::RuntimeError);
    EXPECT_THROW((void)idOfName(nullptr, "x"), runtime::RuntimeError);
}

} // namespace
} // namespace automation

namespace {

// An event's description, its raise and a sink's reading all come from one
// signature.
TEST(EventSignature, DescriptionRaiseAndSinkFollowTheSignature)
{
    using Moved = void(double R, std::int32_t Count);
    const automation::MemberDescription described = automation::sinkEvent<Moved>("Moved", 7, {"R", "Count"});
    ASSERT_EQ(described.params.size(), 2u);
    EXPECT_EQ(described.params[0].type, automation::VarType::R8);
    EXPECT_EQ(described.params[1].type, automation::VarType::I4);
    EXPECT_EQ(described.thunk, nullptr);

    std::vector<automation::Variant> raised = automation::eventArguments<Moved>(2.5, 3);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].type(), automation::VarType::R8);
    EXPECT_EQ(raised[1].type(), automation::VarType::I4);
    const auto [r, count] = automation::readEvent<Moved>(raised);
    EXPECT_EQ(r, 2.5);
    EXPECT_EQ(count, 3);

    std::vector<automation::Variant> narrower{automation::Variant(std::int16_t{1}), automation::Variant(std::int16_t{4})};
    EXPECT_EQ(std::get<1>(automation::readEvent<Moved>(narrower)), 4) << "a sink's values convert as a member's do";
    std::vector<automation::Variant> tooFew{automation::Variant(1.0)};
    try {
        automation::readEvent<Moved>(tooFew);
        ADD_FAILURE() << "one argument read as two";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), runtime::ErrorKind::InvalidArgument);
    }
}

} // namespace
