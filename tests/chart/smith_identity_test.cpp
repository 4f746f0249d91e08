// The Smith chart's published identity: function-table entries of its
// dual interface, its members with their DISPIDs in order, its class and
// the resources of its interface identifiers. Graphics keeps its own.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/about/resources.h"
#include "chart/graphics/data_interface.h"
#include "chart/smith/smith_description.h"
#include "chart/tarvic_graphics.h"
#include "chart/graphics/type_library.h"
#include "automation/dispatch.h"

namespace chart_test {
namespace {

// The N-th member of the description is function-table entry 7 + N, and
// the entries are the members of the published class in its order.
TEST(SmithChartIdentity, DualMembersFollowTheTypeLibraryOrder)
{
    using I = tarvic::SmithChartDual;
    const auto& members = chart::SmithChartDualDescription().members;
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(members[i].functionTableEntry, 7 + i) << members[i].name;
    EXPECT_EQ(automation::functionTableEntryOf(&I::get_Z0), 7u);
    EXPECT_EQ(automation::functionTableEntryOf(&I::AddPoint), 20u);
    EXPECT_EQ(automation::functionTableEntryOf(&I::Clear), 26u);
    EXPECT_EQ(automation::functionTableEntryOf(&I::DrawChart), 28u);
}

constexpr auto kGet = automation::MemberKind::PropertyGet;
constexpr auto kPut = automation::MemberKind::PropertyPut;
constexpr auto kMethod = automation::MemberKind::Method;

struct PublishedMember {
    const char* name;
    automation::DISPID dispid;
    automation::MemberKind kind;
    std::vector<const char*> params;
};

using automation::VarType;

TEST(SmithChartIdentity, DescriptionHasThePublishedMembersInOrder)
{
    const std::vector<PublishedMember> expected = {
        {"Z0", 0x68030008, kGet, {}},
        {"Z0", 0x68030008, kPut, {"value"}},
        {"GridVisible", 0x68030007, kGet, {}},
        {"GridVisible", 0x68030007, kPut, {"value"}},
        {"AdmittanceGrid", 0x68030006, kGet, {}},
        {"AdmittanceGrid", 0x68030006, kPut, {"value"}},
        {"AutoDraw", 0x68030005, kGet, {}},
        {"AutoDraw", 0x68030005, kPut, {"value"}},
        {"BackColor", 0x68030004, kGet, {}},
        {"BackColor", 0x68030004, kPut, {"value"}},
        {"PointsCount", 0x68030003, kGet, {}},
        {"CirclesCount", 0x68030002, kGet, {}},
        {"ArcsCount", 0x68030001, kGet, {}},
        {"AddPoint", 0x6003000D, kMethod, {"Key", "R", "X", "Color", "Caption"}},
        {"DeletePoint", 0x6003000E, kMethod, {"Key"}},
        {"AddCircle", 0x6003000F, kMethod, {"Key", "Magnitude", "Color"}},
        {"DeleteCircle", 0x60030010, kMethod, {"Key"}},
        {"AddArc", 0x60030011, kMethod, {"Key", "R", "X", "Length", "Attenuation", "Color"}},
        {"DeleteArc", 0x60030012, kMethod, {"Key"}},
        {"Clear", 0x60030013, kMethod, {}},
        {"Image", 0x68030000, kGet, {}},
        {"DrawChart", 0x60030015, kMethod, {}},
    };
    const auto& members = chart::SmithChartDualDescription().members;
    ASSERT_EQ(members.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(members[i].name, expected[i].name) << i;
        EXPECT_EQ(members[i].dispid, expected[i].dispid) << expected[i].name;
        EXPECT_EQ(members[i].kind, expected[i].kind) << expected[i].name;
        EXPECT_NE(members[i].thunk, nullptr) << expected[i].name;
        ASSERT_EQ(members[i].params.size(), expected[i].params.size()) << expected[i].name;
        for (std::size_t p = 0; p < expected[i].params.size(); ++p)
            EXPECT_EQ(members[i].params[p].name, expected[i].params[p]) << expected[i].name;
    }
    // Only the caption may be left out.
    EXPECT_TRUE(members[13].params[4].optional);
    for (std::size_t p = 0; p < 4; ++p)
        EXPECT_FALSE(members[13].params[p].optional);

    const auto& events = chart::SmithChartEventsDescription();
    EXPECT_EQ(events.name, "__SmithChart");
    // Click as it was, then the trace's click that came after it.
    ASSERT_EQ(events.members.size(), 2u);
    EXPECT_EQ(events.members[0].name, "Click");
    EXPECT_EQ(events.members[0].dispid, 1);
    ASSERT_EQ(events.members[0].params.size(), 2u);
    EXPECT_EQ(events.members[0].params[0].name, "R");
    EXPECT_EQ(events.members[0].params[1].name, "X");
    EXPECT_EQ(events.members[1].name, "TraceClick");
    EXPECT_EQ(events.members[1].dispid, 2);
    ASSERT_EQ(events.members[1].params.size(), 4u);
    EXPECT_EQ(events.members[1].params[2].name, "Trace");
    EXPECT_EQ(events.members[1].params[3].type, VarType::I4);
}

TEST(SmithChartIdentity, SecondClassOfTheSameLibraryWithItsOwnIdentifiers)
{
    const auto& library = chart::TarvicTypeLibrary();
    ASSERT_EQ(library.classes.size(), 2u);
    EXPECT_EQ(library.classes[0]->progId, "Tarvic.Graphics");
    const auto& smith = *library.classes[1];
    EXPECT_EQ(&smith, &chart::SmithChartClassDescription());
    EXPECT_EQ(smith.name, "SmithChart");
    EXPECT_EQ(smith.progId, "Tarvic.SmithChart");
    EXPECT_EQ(smith.clsid.toString(), "{E79EB467-A716-40D6-B3FF-4C8A547255E8}");
    EXPECT_TRUE(smith.isControl);
    EXPECT_EQ(smith.miscStatus, 0x20191u);
    EXPECT_EQ(smith.defaultInterface, &chart::SmithChartDualDescription());
    EXPECT_EQ(smith.defaultSource, &chart::SmithChartEventsDescription());
    EXPECT_EQ(chart::SmithChartDualDescription().iid.toString(), "{8DBFCCE7-940C-4BFB-8CCE-2F21A99620C9}");
    EXPECT_EQ(chart::SmithChartEventsDescription().iid.toString(), "{A994B69A-5AA0-4E29-9D50-6849A6867935}");
    EXPECT_TRUE(chart::SmithChartDualDescription().flags & automation::IFACE_DUAL);
    EXPECT_TRUE(chart::SmithChartEventsDescription().flags & automation::IFACE_SOURCE);

    // Every identifier of the library is its own.
    std::set<std::string> identifiers{library.libid.toString()};
    for (const auto* cls : library.classes)
        identifiers.insert(cls->clsid.toString());
    for (const auto* iface : library.interfaces)
        identifiers.insert(iface->iid.toString());
    EXPECT_EQ(identifiers.size(), 1 + library.classes.size() + library.interfaces.size());
    ASSERT_EQ(library.interfaces.size(), 9u);
    EXPECT_EQ(library.interfaces[5], &chart::SmithChartDualDescription());
    EXPECT_EQ(library.interfaces[6], &chart::SmithChartEventsDescription());
    EXPECT_EQ(library.interfaces[7], &chart::SmithChartDataDescription());
    EXPECT_EQ(library.interfaces[8], &chart::GraphicsDataDescription());
}

// The data interface: its own identifier, its members in order at
// function-table entries from 7, DISPIDs apart from "_SmithChart"'s.
TEST(SmithChartIdentity, TheDataInterfaceHasItsOwnTableAndDispids)
{
    using I = tarvic::SmithChartData;
    const auto& data = chart::SmithChartDataDescription();
    EXPECT_EQ(data.name, "_SmithChartData");
    EXPECT_EQ(data.iid.toString(), "{6400AAF4-8446-4E2F-8F84-B798780A0F0D}");
    EXPECT_TRUE(data.flags & automation::IFACE_DUAL);
    const std::vector<PublishedMember> expected = {
        {"AddPath", 0x60040000, kMethod, {"Key", "R", "X", "Kind", "Amount", "Color"}},
        {"DeletePath", 0x60040001, kMethod, {"Key"}},
        {"PathsCount", 0x68040000, kGet, {}},
        {"AddTrace", 0x60040003, kMethod, {"Key", "R", "X", "Color"}},
        {"SetTraceData", 0x60040004, kMethod, {"Trace", "R", "X"}},
        {"DeleteTrace", 0x60040005, kMethod, {"Trace"}},
        {"ClearTraces", 0x60040006, kMethod, {}},
        {"TracesCount", 0x68040001, kGet, {}},
        {"AddMarker", 0x60040008, kMethod, {"Trace", "Key", "Index", "Color", "Caption"}},
        {"DeleteMarker", 0x60040009, kMethod, {"Trace", "Key"}},
        {"MarkersCount", 0x68040002, kGet, {"Trace"}},
    };
    ASSERT_EQ(data.members.size(), expected.size());
    EXPECT_EQ(data.members[3].params[1].type, automation::arrayOf(VarType::R8));
    EXPECT_TRUE(data.members[8].params[4].optional);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(data.members[i].name, expected[i].name) << i;
        EXPECT_EQ(data.members[i].dispid, expected[i].dispid) << expected[i].name;
        EXPECT_EQ(data.members[i].kind, expected[i].kind) << expected[i].name;
        ASSERT_EQ(data.members[i].params.size(), expected[i].params.size()) << expected[i].name;
        for (std::size_t p = 0; p < expected[i].params.size(); ++p)
            EXPECT_EQ(data.members[i].params[p].name, expected[i].params[p]) << expected[i].name;
    }
    for (std::size_t i = 0; i < data.members.size(); ++i) {
        EXPECT_EQ(data.members[i].functionTableEntry, 7 + i) << data.members[i].name;
        EXPECT_NE(data.members[i].thunk, nullptr) << data.members[i].name;
        // A method's low word is its entry less 7.
        if (data.members[i].kind == kMethod) {
            EXPECT_EQ(data.members[i].dispid, static_cast<automation::DISPID>(0x60040000 + i)) << data.members[i].name;
        }
        for (const auto& old : chart::SmithChartDualDescription().members) {
            EXPECT_NE(data.members[i].dispid, old.dispid) << data.members[i].name;
            EXPECT_FALSE(automation::namesEqual(data.members[i].name, old.name)) << data.members[i].name;
        }
    }
    EXPECT_EQ(automation::functionTableEntryOf(&I::AddPath), 7u);
    EXPECT_EQ(automation::functionTableEntryOf(&I::get_PathsCount), 9u);
    EXPECT_EQ(automation::functionTableEntryOf(&I::AddTrace), 10u);
    EXPECT_EQ(automation::functionTableEntryOf(&I::get_MarkersCount), 17u);
}

TEST(SmithChartIdentity, InterfaceIdentifiersAreResources)
{
    for (const auto& [id, guid] : {std::pair{chart::kResourceIidSmithChartDual, tarvic::IID_SmithChartDual},
                                   std::pair{chart::kResourceIidSmithChartEvents, tarvic::IID_SmithChartEvents}}) {
        std::size_t size = 0;
        const unsigned char* bytes = TarvicResource(id, &size);
        ASSERT_NE(bytes, nullptr) << id;
        ASSERT_EQ(size, 20u);
        EXPECT_EQ(static_cast<std::uint32_t>(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24), guid.data1);
        EXPECT_EQ(std::memcmp(bytes + 12, guid.data4.data(), 8), 0);
    }
}

} // namespace
} // namespace chart_test
