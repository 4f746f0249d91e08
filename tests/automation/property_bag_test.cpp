/*
 * Checks PropertyBag as a store of named values and as text. The store finds keys whatever their
 * case, keeps them in the order they were first added, and drops a key when write is given its
 * default. The text has one "key = type:value" line for each entry, and fromText must rebuild from
 * it exactly what toText was given.
 */
#include "automation/property_bag.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace automation {
namespace {

using runtime::ErrorKind;

TEST(PropertyBag, WritesOnlyWhatDiffersFromTheDefault)
{
    PropertyBag bag;
    bag.write("AutoDraw", Variant::boolean(true), Variant::boolean(true));
    bag.write("GridScaleLeft", -10.0, std::int16_t{-10});  // a double equal to the integer default
    // The comparison with the default goes by value, not by type: 1.0 as a double and 1 as a
    // 16-bit integer count as equal, so nothing is stored.
    bag.write("Griddx", 1.0, std::int16_t{1});
    EXPECT_TRUE(bag.empty());
    bag.write("GridScaleLeft", -10.5, std::int16_t{-10});
    bag.write("AutoDraw", Variant::boolean(false), Variant::boolean(true));
    ASSERT_EQ(bag.entries().size(), 2u);
    EXPECT_EQ(bag.entries()[0].first, "GridScaleLeft");
    EXPECT_EQ(bag.entries()[0].second, Variant(-10.5));
    // Back at its default, the key goes.
    bag.write("gridscaleleft", -10.0, std::int16_t{-10});
    // The lower-case spelling reached the entry stored as GridScaleLeft, so the removal is
    // case-blind too.
    ASSERT_EQ(bag.entries().size(), 1u);
    EXPECT_EQ(bag.entries()[0].first, "AutoDraw");
}

TEST(PropertyBag, ReadsCaseBlindWithDefaultsAndConversion)
{
    PropertyBag bag;
    bag.set("autodraw", Variant::boolean(false));
    // Stored as a string and converted only when read asks for a double, as a hand-written setting
    // may need.
    bag.set("Griddx", "0.5");
    EXPECT_EQ(bag.read("AutoDraw", VarType::Bool, Variant::boolean(true)), Variant::boolean(false));
    EXPECT_EQ(bag.read("GRIDDX", VarType::R8, std::int16_t{1}), Variant(0.5));
    EXPECT_EQ(bag.read("GridScaleTop", VarType::R8, std::int16_t{10}), Variant(10.0));  // default, converted
    EXPECT_TRUE(bag.contains("AUTODRAW"));
    // find tells a missing key from a stored one, while read covers the gap with the default.
    EXPECT_FALSE(bag.find("Griddy"));
}

TEST(PropertyBag, UnconvertibleValueIsATypeMismatchAtThatKey)
{
    PropertyBag bag;
    bag.set("GridScaleLeft", "wide");
    try {
        (void)bag.read("gridscaleleft", VarType::R8, std::int16_t{-10});
        ADD_FAILURE();
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::TypeMismatch);
        // The message must carry the key as the caller spelled it; the stored spelling,
        // GridScaleLeft, would not match this search.
        EXPECT_NE(error.detail().find("gridscaleleft"), std::string::npos) << error.detail();
    }
}

TEST(PropertyBag, RemovingAKeyKeepsTheOthersInOrderAndReachable)
{
    PropertyBag bag;
    for (const char* key : {"a", "b", "c", "d"})
        bag.set(key, std::int32_t{1});
    bag.write("B", std::int32_t{0}, std::int32_t{0});  // back at its default: removed
    // Removing "b" moved "c" and "d" one place forward. Replacing both now shows whether lookups
    // follow the move: with stale positions, 4 or 3 would land in the wrong entry.
    bag.set("D", std::int32_t{4});
    bag.set("c", std::int32_t{3});
    bag.set("e", std::int32_t{5});
    ASSERT_EQ(bag.entries().size(), 4u);
    const char* order[] = {"a", "c", "d", "e"};
    const std::int32_t values[] = {1, 3, 4, 5};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bag.entries()[i].first, order[i]);
        EXPECT_EQ(bag.entries()[i].second, Variant(values[i])) << order[i];
    }
    EXPECT_FALSE(bag.contains("b"));
}

TEST(PropertyBag, SetReplacesInPlaceAndRefusesWhatTheTextCannotHold)
{
    PropertyBag bag;
    bag.set("_extentx", std::int32_t{10610});
    bag.set("_extenty", std::int32_t{9022});
    // Matches _extentx, so the value is replaced where it stands; the entry is neither doubled nor
    // moved to the end.
    bag.set("_EXTENTX", std::int32_t{1});
    ASSERT_EQ(bag.entries().size(), 2u);
    EXPECT_EQ(bag.entries()[0].second, Variant(std::int32_t{1}));
    // None of these keys could be read back from a line: an equals sign would end the key early, a
    // line break would split it, leading blanks are trimmed, and "#" starts a comment.
    for (const char* key : {"", "a=b", "two\nlines", " padded", "#comment"})
        EXPECT_THROW(bag.set(key, 1.0), runtime::RuntimeError) << key;
    EXPECT_THROW(bag.set("object", Variant(ComPtr<IDispatch>())), runtime::RuntimeError);
    EXPECT_THROW(bag.set("empty", Variant()), runtime::RuntimeError);
}

TEST(PropertyBagText, RoundTripsEveryTypeExactly)
{
    PropertyBag bag;
    bag.set("i2", std::int16_t{-32768});
    bag.set("i4", std::int32_t{2147483647});
    // The sum is 0.30000000000000004 and not 0.3, so it survives only if numbers are written with
    // enough digits, up to 17.
    bag.set("third", 0.1 + 0.2);
    bag.set("tiny", std::numeric_limits<double>::denorm_min());
    bag.set("huge", -std::numeric_limits<double>::max());
    bag.set("infinite", std::numeric_limits<double>::infinity());
    bag.set("flag", Variant::boolean(true));
    // Holds what could break a line apart: the separators, a backslash, both line-end characters,
    // and blanks at the end that a trim would eat.
    bag.set("text", "a = b: \\ \t\r\n  end  ");
    bag.set("blank", "");
    const PropertyBag back = PropertyBag::fromText(bag.toText());
    ASSERT_EQ(back.entries().size(), bag.entries().size());
    for (std::size_t i = 0; i < bag.entries().size(); ++i) {
        EXPECT_EQ(back.entries()[i].first, bag.entries()[i].first);
        EXPECT_EQ(back.entries()[i].second, bag.entries()[i].second) << bag.entries()[i].first;
    }
}

TEST(PropertyBagText, ReadsTheDocumentedForm)
{
    const PropertyBag bag = PropertyBag::fromText("# saved by a host\r\n"
                                                  "\n"
                                                  "_ExtentX = i4:10610\r\n"
                                                  "  autodraw=bool:False\n"
                                                  "GridScaleLeft = r8:-10.5\n"
                                                  "Label = str:  two words \n");
    EXPECT_EQ(bag.read("_extentx", VarType::I4, std::int32_t{0}), Variant(std::int32_t{10610}));
    EXPECT_EQ(bag.read("AutoDraw", VarType::Bool, Variant::boolean(true)), Variant::boolean(false));
    EXPECT_EQ(bag.read("GridScaleLeft", VarType::R8, std::int16_t{-10}), Variant(-10.5));
    // Blanks around the key are trimmed, but everything after "str:" belongs to the value, blanks
    // included.
    EXPECT_EQ(bag.read("Label", VarType::BStr, ""), Variant("  two words "));
    // Writing back tidies the form: comment and empty lines are gone, the spacing is regular and
    // False is in lower case. The keys keep the spelling they had.
    EXPECT_EQ(bag.toText(), "_ExtentX = i4:10610\nautodraw = bool:false\nGridScaleLeft = r8:-10.5\n"
                            "Label = str:  two words \n");
}

TEST(PropertyBagText, ALoneCarriageReturnEndsALine)
{
    const PropertyBag bag = PropertyBag::fromText("AutoDraw = bool:false\rgriddY = r8:2\r\rGriddx = r8:0.5");
    // The doubled carriage return is an empty line and adds no entry, and the last line counts
    // although nothing ends it.
    ASSERT_EQ(bag.entries().size(), 3u);
    EXPECT_EQ(bag.entries()[1].first, "griddY");
    EXPECT_EQ(bag.read("Griddy", VarType::R8, std::int16_t{1}), Variant(2.0));
    EXPECT_EQ(bag.read("Griddx", VarType::R8, std::int16_t{1}), Variant(0.5));
}

TEST(PropertyBagText, MalformedLineIsNamed)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a = i2:1\nb i2:2\n", "line 2"},
        {"a = i2:40000\n", "line 1"},
        {"a = r8:1,5\n", "line 1"},
        {"a = r8:+1\n", "line 1"},
        {"a = bool:yes\n", "line 1"},
        {"a = date:today\n", "line 1"},
        {"a = str:bad \\q escape\n", "line 1"},
        {"x = i2:1\n\nX = i2:2\n", "line 3"},  // the same key twice
        {" = i2:1\n", "line 1"},
        // Whatever the line ends, the count follows them.
        {"a = i2:1\rgriddY = r8:x\r", "line 2"},
        {"a = i2:1\r\rb = i2:1\rB = i2:2", "line 4"},
        {"a = i2:1\r\nb = i2:2\rc i2:3\n", "line 3"},
        {"a = i2:1\n\r\n\rb", "line 4"},
    };
    for (const auto& [text, line] : cases) {
        try {
            (void)PropertyBag::fromText(text);
            ADD_FAILURE() << text;
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::InvalidArgument) << text;
            EXPECT_NE(error.detail().find(line), std::string::npos) << error.detail();
        }
    }
}

} // namespace
} // namespace automation
