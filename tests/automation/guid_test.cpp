/*
 * Checks the text form of Guid in both directions and holds the interface identifiers against it.
 * Bad text gives an empty result from Guid::parse but an exception from guidOf, which is meant for
 * text that has to be right.
 */
#include "automation/guid.h"

#include <gtest/gtest.h>

#include "automation/events.h"
#include "automation/hosting.h"
#include "automation/picture.h"
#include "automation/server.h"

namespace automation {
namespace {

TEST(Guid, TextRoundTripsInUpperCase)
{
    const auto g = Guid::parse("{e0b316a8-a4dd-4216-af83-ed1774815a93}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0xE0B316A8u);
    EXPECT_EQ(g->data2, 0xA4DD);
    EXPECT_EQ(g->data3, 0x4216);
    // data4 holds the last two groups of the text as bytes in reading order: AF83 and then
    // ED1774815A93, so the first byte is AF and the last 93.
    EXPECT_EQ(g->data4[0], 0xAF);
    EXPECT_EQ(g->data4[7], 0x93);
    EXPECT_EQ(g->toString(), "{E0B316A8-A4DD-4216-AF83-ED1774815A93}");
}

TEST(Guid, RejectsAnythingButTheBracedForm)
{
    // Each text breaks one rule, such as a missing brace, a digit too few or something after the
    // end. The plus sign is there because common number parsers accept one in front of the digits.
    for (const char* text : {"", "E0B316A8-A4DD-4216-AF83-ED1774815A93", "{E0B316A8-A4DD-4216-AF83-ED1774815A9}",
                             "{E0B316A8-A4DD-4216-AF83-ED1774815A93", "{E0B316A8A4DD-4216-AF83-ED1774815A93}",
                             "{E0B316A8-A4DD-4216-AF83-ED1774815A9G}", "{E0B316A8-A4DD-4216-AF83-ED1774815A93}x",
                             "{+0B316A8-A4DD-4216-AF83-ED1774815A93}"})
        EXPECT_FALSE(Guid::parse(text)) << text;
    EXPECT_THROW(guidOf("{not a guid}"), runtime::RuntimeError);
}

// The interface identifiers are constants (initialised before any other
// library's static data); they must say what their text says.
TEST(Guid, InterfaceIdentifiersMatchTheirTextForm)
{
    const std::pair<const Guid*, const char*> ids[] = {
        {&IID_IUnknown, "{452549DB-5C91-414B-A107-C8DB11AED9EA}"},
        {&IID_IDispatch, "{B1622353-EA17-4AB6-AFEE-FDDAE83FEE73}"},
        {&IID_IClassFactory, "{9DF99468-6C76-46FE-B2CF-4D092D42CA9B}"},
        {&IID_IControlSite, "{A42F139B-9CAE-46C6-8F1B-A2E449BD693D}"},
        {&IID_IControl, "{E2305F47-E3FF-4888-9F53-C80E0FF56456}"},
        {&IID_IEventSource, "{BAB163B0-CB89-4F66-8420-0B974F1BB840}"},
        {&IID_IPictureDisp, "{2ED1766C-527B-4A4F-AEAB-F394BDBFA386}"},
    };
    for (const auto& [id, text] : ids)
        EXPECT_EQ(*id, guidOf(text)) << text;
}

} // namespace
} // namespace automation
