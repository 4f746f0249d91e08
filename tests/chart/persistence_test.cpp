// The nine persisted settings: first-time initialisation, load, save with
// omit-if-default, and which setters tell the host that a value changed.

#include <functional>
#include <vector>

#include "automation/property_bag.h"
#include "fixture.h"

namespace chart_test {
namespace {

using automation::PropertyBag;
using automation::VarType;
using tarvic::GraphicsDual;

// A control that has not been initialised yet, as a host creates it.
class UninitialisedControl : public ::testing::Test {
protected:
    ComPtr<GraphicsDual> control{new chart::GraphicsControl()};
    ComPtr<automation::IControl> host = control.as<automation::IControl>(automation::IID_IControl);
};

TEST_F(ChartFixture, AFreshControlSavesNoneOfItsKeys)
{
    PropertyBag bag;
    ASSERT_OK(site->Save(bag));
    EXPECT_TRUE(bag.empty());
}

TEST_F(ChartFixture, SavedValuesLoadBack)
{
    ASSERT_OK(control->put_GridScaleLeft(-10.5));
    ASSERT_OK(control->put_AutoDraw(runtime::VFalse));
    PropertyBag bag;
    ASSERT_OK(site->Save(bag));
    ASSERT_EQ(bag.entries().size(), 2u);
    EXPECT_EQ(bag.entries()[0].first, "AutoDraw");
    EXPECT_EQ(bag.entries()[0].second.type(), VarType::Bool);
    EXPECT_EQ(bag.entries()[0].second.boolValue(), runtime::VFalse);
    EXPECT_EQ(bag.entries()[1].first, "GridScaleLeft");
    EXPECT_EQ(bag.entries()[1].second.type(), VarType::R8);
    EXPECT_EQ(bag.entries()[1].second.r8(), -10.5);

    ComPtr<GraphicsDual> other(new chart::GraphicsControl());
    ASSERT_OK(other.as<automation::IControl>(automation::IID_IControl)->Load(PropertyBag::fromText(bag.toText())));
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleLeft, *other), -10.5);
    EXPECT_EQ(Get(&GraphicsDual::get_AutoDraw, *other), runtime::VFalse);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleRight, *other), 10);
}

TEST_F(UninitialisedControl, KeysMatchWithoutRegardToLetterCase)
{
    PropertyBag bag;
    bag.set("autodraw", Variant::boolean(false));
    bag.set("framevisible", Variant::boolean(true));
    ASSERT_OK(host->Load(bag));
    EXPECT_EQ(Get(&GraphicsDual::get_AutoDraw, *control), runtime::VFalse);
    EXPECT_EQ(Get(&GraphicsDual::get_FrameVisible, *control), runtime::VTrue);
}

TEST_F(UninitialisedControl, AnEmptyBagGivesTheDefaultsAndLoadingDrawsNothing)
{
    ASSERT_OK(host->Load(PropertyBag{}));
    EXPECT_EQ(Get(&GraphicsDual::get_AutoDraw, *control), runtime::VTrue);
    EXPECT_EQ(Get(&GraphicsDual::get_FrameVisible, *control), runtime::VFalse);
    EXPECT_EQ(Get(&GraphicsDual::get_GridVisible, *control), runtime::VFalse);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleLeft, *control), -10);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleTop, *control), 10);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleRight, *control), 10);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleBottom, *control), -10);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddx, *control), 1);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddy, *control), 1);
    const auto& impl = *static_cast<chart::GraphicsControl*>(control.get());
    EXPECT_EQ(impl.LayoutCount(), 0u);
    EXPECT_EQ(impl.DrawCount(), 0u);
}

TEST_F(UninitialisedControl, AValueThatCannotBeConvertedStopsTheLoadAtItsKey)
{
    PropertyBag bag;
    bag.set("AutoDraw", Variant::boolean(false));
    bag.set("GridScaleLeft", Variant(-4.0));
    bag.set("GridScaleTop", Variant("high"));
    bag.set("Griddx", Variant(0.5));
    EXPECT_FAILS_WITH(host->Load(bag), ErrorKind::TypeMismatch);
    // Read before the fault: the new values.
    EXPECT_EQ(Get(&GraphicsDual::get_AutoDraw, *control), runtime::VFalse);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleLeft, *control), -4);
    // At and after the fault: the zero values of a new instance.
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleTop, *control), 0);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleRight, *control), 0);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddx, *control), 0);
}

TEST_F(ChartFixture, OnlyTheGridValueSettersNotifyTheHost)
{
    RecordingSite recorder;
    ASSERT_OK(site->SetClientSite(&recorder));
    struct Case {
        std::function<HRESULT()> call;
        std::vector<std::string> notified;
    };
    const std::vector<Case> cases = {
        {[&] { return control->put_GridScaleLeft(-2); }, {"GridScaleLeft"}},
        {[&] { return control->put_GridScaleTop(2); }, {"GridScaleTop"}},
        {[&] { return control->put_GridScaleRight(2); }, {"GridScaleRight"}},
        {[&] { return control->put_GridScaleBottom(-2); }, {"GridScaleBottom"}},
        {[&] { return control->put_Griddx(0.5); }, {"Griddx"}},
        {[&] { return control->put_Griddy(0.5); }, {"Griddy"}},
        {[&] { return control->put_FrameVisible(runtime::VTrue); }, {}},
        {[&] { return control->put_GridVisible(runtime::VTrue); }, {}},
        {[&] { return control->put_AutoDraw(runtime::VFalse); }, {}},
        {[&] { return control->GridScale(-1, -1, 1, 1, 1, 1); }, {}},
        {[&] {
             control->AddAxisX(0, 1, 1, Variant::missing());
             control->AddAxisY(0, 1, 1, Variant::missing());
             recorder.changed.clear();
             return control->SetGridScaleAsFirstAxis();
         },
         {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        recorder.changed.clear();
        EXPECT_OK(cases[i].call());
        EXPECT_EQ(recorder.changed, cases[i].notified) << "case " << i;
    }
    ASSERT_OK(site->Close());
    EXPECT_EQ(recorder.refs, 0u);
}

} // namespace
} // namespace chart_test
