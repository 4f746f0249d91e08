// The published identity: function-table entries of the dual interfaces,
// the type library's members in order, the class, and the resources.

#include <cstring>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "chart/about/resources.h"
#include "chart/tarvic_graphics.h"
#include "chart/graphics/data_interface.h"
#include "chart/graphics/type_library.h"
#include "tests/chart/fixture.h"

namespace chart_test {
namespace {


// The N-th member of a dual interface's description is its function
// table's entry 7 + N, after IUnknown's three and IDispatch's four.
TEST(FunctionTable, DualInterfacesFollowTheirDescriptions)
{
    for (const auto* description : {&chart::GraphicsDualDescription(), &chart::GraphicDescription(),
                                    &chart::AxisXDescription(), &chart::AxisYDescription(),
                                    &chart::GraphicsDataDescription()}) {
        const auto& members = description->members;
        for (std::size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(members[i].functionTableEntry, 7 + i) << description->name << "." << members[i].name;
    }
    EXPECT_EQ(chart::GraphicsDualDescription().members.back().functionTableEntry, 41u);
}

// Every property get through Invoke returns the Variant type its
// description declares; the published booleans are declared Boolean.
class PropertyTypes : public ChartFixture {};

TEST_F(PropertyTypes, EveryGetReturnsItsDeclaredType)
{
    Size(300, 200);
    ASSERT_OK(control->AddGraphic("G1"));
    ASSERT_OK(control->AddAxisX(0, 1, 1, Variant::missing()));
    ASSERT_OK(control->AddAxisY(0, 1, 1, Variant::missing()));
    const auto data = control.as<tarvic::GraphicsDataDual>(tarvic::IID_GraphicsData);
    ASSERT_TRUE(data);
    ASSERT_OK(data->AddDataCurve("D1", std::vector<double>{1, 2}, std::vector<double>{3, 4}, 0));
    const std::vector<std::pair<const automation::InterfaceDescription*, automation::IDispatch*>> objects = {
        {&chart::GraphicsDualDescription(), control.get()},
        {&chart::GraphicsDataDescription(), data.get()},
        {&chart::GraphicDescription(), Curve("G1").get()},
        {&chart::AxisXDescription(), XAxis(1).get()},
        {&chart::AxisYDescription(), YAxis(1).get()},
    };
    for (const auto& [description, object] : objects) {
        for (const auto& member : description->members) {
            if (member.kind != automation::MemberKind::PropertyGet)
                continue;
            // An indexed get reaches the first curve or axis.
            const std::vector<Variant> index(member.params.size(), Variant(std::int16_t{1}));
            automation::DispParams params{index};
            Variant result;
            automation::ExcepInfo excepInfo;
            std::uint32_t argError = 0;
            ASSERT_EQ(object->Invoke(member.dispid, automation::kNullGuid, 0, automation::DISPATCH_PROPERTYGET,
                                     params, &result, &excepInfo, &argError),
                      automation::S_OK)
                << description->name << "." << member.name;
            EXPECT_EQ(result.type(), member.result) << description->name << "." << member.name;
        }
    }

    for (const auto& member : chart::GraphicsDualDescription().members) {
        if (member.name != "FrameVisible" && member.name != "GridVisible" && member.name != "AutoDraw")
            continue;
        const automation::VarType declared =
            member.kind == automation::MemberKind::PropertyGet ? member.result : member.params.at(0).type;
        EXPECT_EQ(declared, automation::VarType::Bool) << member.name;
    }
}

TEST_F(PropertyTypes, BooleansAcceptAnIntegerOrABooleanAndReturnABoolean)
{
    namespace id = tarvic::graphics_dispid;
    for (const automation::DISPID dispid : {id::FrameVisible, id::GridVisible, id::AutoDraw}) {
        automation::putProperty(control.get(), dispid, Variant(std::int16_t{-1}));
        EXPECT_EQ(automation::getProperty(control.get(), dispid), Variant::boolean(true)) << dispid;
        automation::putProperty(control.get(), dispid, Variant::boolean(false));
        EXPECT_EQ(automation::getProperty(control.get(), dispid), Variant::boolean(false)) << dispid;
        EXPECT_EQ(automation::getProperty(control.get(), dispid).toBStr(), "False") << dispid;
    }
}

struct PublishedMember {
    const char* name;
    automation::DISPID dispid;
    automation::MemberKind kind;
};

void ExpectMembers(const automation::InterfaceDescription& description, const std::vector<PublishedMember>& expected)
{
    ASSERT_EQ(description.members.size(), expected.size()) << description.name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& member = description.members[i];
        EXPECT_EQ(member.name, expected[i].name) << description.name << " member " << i;
        EXPECT_EQ(member.dispid, expected[i].dispid) << member.name;
        EXPECT_EQ(member.kind, expected[i].kind) << member.name;
        // The event interface is served by the hosts' sinks, so it has no thunks.
        if (description.name != "__Graphics") {
            EXPECT_NE(member.thunk, nullptr) << member.name;
        }
    }
}

constexpr auto kGet = automation::MemberKind::PropertyGet;
constexpr auto kPut = automation::MemberKind::PropertyPut;
constexpr auto kMethod = automation::MemberKind::Method;

TEST(TypeLibrary, DefaultInterfaceHasThePublishedMembersInOrder)
{
    ExpectMembers(chart::GraphicsDualDescription(),
                  {{"FrameVisible", 0x6803000F, kGet},     {"FrameVisible", 0x6803000F, kPut},
                   {"GridVisible", 0x6803000E, kGet},      {"GridVisible", 0x6803000E, kPut},
                   {"GridScaleLeft", 0x6803000D, kGet},    {"GridScaleLeft", 0x6803000D, kPut},
                   {"GridScaleTop", 0x6803000C, kGet},     {"GridScaleTop", 0x6803000C, kPut},
                   {"GridScaleRight", 0x6803000B, kGet},   {"GridScaleRight", 0x6803000B, kPut},
                   {"GridScaleBottom", 0x6803000A, kGet},  {"GridScaleBottom", 0x6803000A, kPut},
                   {"Griddx", 0x68030009, kGet},           {"Griddx", 0x68030009, kPut},
                   {"Griddy", 0x68030008, kGet},           {"Griddy", 0x68030008, kPut},
                   {"GridScale", 0x60030010, kMethod},     {"SetGridScaleAsFirstAxis", 0x60030011, kMethod},
                   {"AutoDraw", 0x68030007, kGet},         {"AutoDraw", 0x68030007, kPut},
                   {"DeleteAxisX", 0x60030016, kMethod},   {"DeleteAxisY", 0x60030017, kMethod},
                   {"GraphicsCount", 0x68030006, kGet},    {"AxisXCount", 0x68030005, kGet},
                   {"AxisYCount", 0x68030004, kGet},       {"DeleteGraphic", 0x6003001B, kMethod},
                   {"Graphic", 0x68030003, kGet},          {"AxisX", 0x68030002, kGet},
                   {"AxisY", 0x68030001, kGet},            {"AddGraphic", 0x6003001C, kMethod},
                   {"AddAxisX", 0x6003001D, kMethod},      {"AddAxisY", 0x6003001E, kMethod},
                   {"About", -552, kMethod},               {"Image", 0x68030000, kGet},
                   {"DrawGraphics", 0x60030024, kMethod}});
    const auto& addAxisX = chart::GraphicsDualDescription().members[31];
    ASSERT_EQ(addAxisX.params.size(), 4u);
    EXPECT_TRUE(addAxisX.params[3].optional);
    EXPECT_TRUE(addAxisX.params[3].byRef);
}

TEST(TypeLibrary, CurveAndAxisInterfacesHaveThePublishedMembersInOrder)
{
    ExpectMembers(chart::GraphicDescription(),
                  {{"ScaleLeft", 0x68030005, kGet}, {"ScaleLeft", 0x68030005, kPut},
                   {"ScaleTop", 0x68030004, kGet}, {"ScaleTop", 0x68030004, kPut},
                   {"GraphicScale", 0x60030007, kMethod}, {"ScaleRight", 0x68030003, kGet},
                   {"ScaleRight", 0x68030003, kPut}, {"ScaleBottom", 0x68030002, kGet},
                   {"ScaleBottom", 0x68030002, kPut}, {"Color", 0x68030001, kGet},
                   {"Color", 0x68030001, kPut}, {"Formula", 0x68030000, kGet}, {"Formula", 0x68030000, kPut}});
    for (const auto* axis : {&chart::AxisXDescription(), &chart::AxisYDescription()}) {
        const bool horizontal = axis == &chart::AxisXDescription();
        ExpectMembers(*axis, {{"Label", 0x68030004, kGet},
                              {"Label", 0x68030004, kPut},
                              {"TextFormat", 0x68030003, kGet},
                              {"TextFormat", 0x68030003, kPut},
                              {horizontal ? "dx" : "dy", 0x68030002, kGet},
                              {horizontal ? "dx" : "dy", 0x68030002, kPut},
                              {"SetScaleAsGraphic", 0x60030006, kMethod},
                              {horizontal ? "ScaleLeft" : "ScaleTop", 0x68030001, kGet},
                              {horizontal ? "ScaleLeft" : "ScaleTop", 0x68030001, kPut},
                              {horizontal ? "ScaleRight" : "ScaleBottom", 0x68030000, kGet},
                              {horizontal ? "ScaleRight" : "ScaleBottom", 0x68030000, kPut}});
    }
    ExpectMembers(chart::GraphicsEventsDescription(), {{"Click", 1, kMethod}, {"PlotClick", 2, kMethod}});
}

TEST(TypeLibrary, DataInterfaceHasItsMembersInOrder)
{
    const auto& data = chart::GraphicsDataDescription();
    EXPECT_EQ(data.name, "_GraphicsData");
    EXPECT_EQ(data.iid.toString(), "{10F91013-3751-4224-B17C-DD1C95077885}");
    EXPECT_TRUE(data.flags & automation::IFACE_DUAL);
    ExpectMembers(data, {{"AddDataCurve", 0x60040000, kMethod},
                         {"SetCurveData", 0x60040001, kMethod},
                         {"DeleteDataCurve", 0x60040002, kMethod},
                         {"SetCurveStyle", 0x60040003, kMethod},
                         {"SetCurveAxisY", 0x60040004, kMethod},
                         {"DataCurveCount", 0x68040002, kGet},
                         {"DataPointCount", 0x68040001, kGet},
                         {"SetMarker", 0x60040007, kMethod},
                         {"DeleteMarker", 0x60040008, kMethod},
                         {"MarkerCount", 0x68040000, kGet},
                         {"ClearData", 0x6004000A, kMethod}});
    // The arrays are declared as arrays of doubles, from the views.
    EXPECT_EQ(data.members[0].params.at(1).type, automation::arrayOf(automation::VarType::R8));
    EXPECT_EQ(data.members[1].params.at(2).type, automation::arrayOf(automation::VarType::R8));
    // No DISPID of the control's two interfaces is the other's.
    for (const auto& member : data.members)
        for (const auto& other : chart::GraphicsDualDescription().members)
            EXPECT_NE(member.dispid, other.dispid) << member.name << " " << other.name;
}

TEST(TypeLibrary, LibraryAndClassCarryThePublishedIdentity)
{
    const auto& library = chart::TarvicTypeLibrary();
    EXPECT_EQ(library.name, "Tarvic");
    EXPECT_EQ(library.libid.toString(), "{E0B316A8-A4DD-4216-AF83-ED1774815A93}");
    EXPECT_EQ(library.majorVersion, 1);
    EXPECT_EQ(library.minorVersion, 0);
    EXPECT_EQ(library.lcid, 0x409u);
    // Graphics stays the library's first class; later classes follow it.
    ASSERT_GE(library.classes.size(), 1u);

    const auto& graphics = *library.classes[0];
    EXPECT_EQ(graphics.name, "Graphics");
    EXPECT_EQ(graphics.clsid.toString(), "{1C97A5FD-D694-4564-83E6-30795193505A}");
    EXPECT_EQ(graphics.progId, "Tarvic.Graphics");
    EXPECT_TRUE(graphics.isControl);
    EXPECT_EQ(graphics.miscStatus, 0x30191u);
    EXPECT_EQ(graphics.toolboxBitmap, 30000);
    EXPECT_EQ(graphics.defaultInterface->name, "_Graphics");
    EXPECT_EQ(graphics.defaultSource->name, "__Graphics");

    const std::vector<std::pair<const automation::InterfaceDescription*, const char*>> iids = {
        {&chart::GraphicsDualDescription(), "{2109190B-1268-43B2-806B-BD79FA7CBF75}"},
        {&chart::GraphicsEventsDescription(), "{E022DEF4-7340-43D9-B3F4-47924DD41732}"},
        {&chart::GraphicDescription(), "{258819E5-1B5F-4836-98A8-42B8B6246CF4}"},
        {&chart::AxisXDescription(), "{BA1C32D8-1DD9-4E9D-8936-CA123FCCF5DF}"},
        {&chart::AxisYDescription(), "{70290780-2278-4FE9-84F1-F6D92FE1CC37}"},
    };
    ASSERT_GE(library.interfaces.size(), iids.size());
    for (std::size_t i = 0; i < iids.size(); ++i) {
        EXPECT_EQ(library.interfaces[i], iids[i].first) << i;
        EXPECT_EQ(iids[i].first->iid.toString(), iids[i].second) << iids[i].first->name;
    }
    EXPECT_TRUE(chart::GraphicsDualDescription().flags & automation::IFACE_DUAL);
    EXPECT_TRUE(chart::GraphicsDualDescription().flags & automation::IFACE_HIDDEN);
    EXPECT_TRUE(chart::GraphicsEventsDescription().flags & automation::IFACE_DISPATCH_ONLY);
    EXPECT_FALSE(chart::GraphicDescription().flags & automation::IFACE_HIDDEN);
}

TEST(Resources, EachInterfaceIdentifierIsALengthAndTheGuidBytes)
{
    const std::vector<std::pair<int, automation::Guid>> blocks = {
        {chart::kResourceIidGraphicsDual, tarvic::IID_GraphicsDual},
        {chart::kResourceIidGraphicsEvents, tarvic::IID_GraphicsEvents},
        {chart::kResourceIidGraphic, tarvic::IID_Graphic},
        {chart::kResourceIidAxisX, tarvic::IID_AxisX},
        {chart::kResourceIidAxisY, tarvic::IID_AxisY},
    };
    for (const auto& [id, guid] : blocks) {
        std::size_t size = 0;
        const unsigned char* bytes = TarvicResource(id, &size);
        ASSERT_NE(bytes, nullptr) << id;
        ASSERT_EQ(size, 20u);
        EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 16);
        EXPECT_EQ(static_cast<std::uint32_t>(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24), guid.data1);
        EXPECT_EQ(bytes[8] | bytes[9] << 8, guid.data2);
        EXPECT_EQ(bytes[10] | bytes[11] << 8, guid.data3);
        EXPECT_EQ(std::memcmp(bytes + 12, guid.data4.data(), 8), 0);
    }
}

TEST(Resources, ToolboxBitmapIsASixteenByFifteenTrueColourPicture)
{
    std::size_t size = 0;
    const unsigned char* bytes = TarvicResource(30000, &size);
    ASSERT_NE(bytes, nullptr);
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, static_cast<int>(size), "BMP"));
    EXPECT_EQ(image.width(), 16);
    EXPECT_EQ(image.height(), 15);
    EXPECT_EQ(bytes[28], 24);  // bits per pixel
    EXPECT_EQ(image.pixelColor(1, 0), QColor(Qt::black));  // the vertical axis
}

TEST(Resources, VersionIsOnePointZeroAndUnknownIdsAreAbsent)
{
    std::size_t size = 0;
    const unsigned char* bytes = TarvicResource(chart::kResourceVersion, &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), "1.0");
    EXPECT_EQ(TarvicResource(4242, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

} // namespace
} // namespace chart_test
