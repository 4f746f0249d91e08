// Pictures that find no room in memory. The address space is capped for
// the length of one check, so the allocation really fails, as on a machine
// out of memory; the sanitizers' shadow memory cannot live under such a
// cap, so those builds skip these tests.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <tuple>

#include <QCoreApplication>
#include <QImage>
#include <QResizeEvent>
#include <QtGlobal>

#include "chart/smith/smith_control.h"
#include "fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define CHART_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHART_TEST_SANITIZED 1
#endif
#endif

namespace chart_test {
namespace {

std::size_t MappedBytes()
{
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Allows this much more address space than the process maps now, until
// the end of the scope.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(std::size_t headroom)
    {
        getrlimit(RLIMIT_AS, &m_saved);
        rlimit capped = m_saved;
        capped.rlim_cur = MappedBytes() + headroom;
        m_active = setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &m_saved); }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
    bool active() const noexcept { return m_active; }

private:
    rlimit m_saved{};
    bool m_active = false;
};

constexpr std::size_t kHeadroom = std::size_t{96} << 20;

auto Fields(const chart::PlotLayout& l)
{
    return std::tuple(l.m_MarginLeft, l.m_MarginTop, l.m_MarginRight, l.m_MarginBottom, l.m_PlotWidth,
                      l.m_PlotHeight);
}

class PictureMemory : public ChartFixture {
protected:
    void SetUp() override
    {
#ifdef CHART_TEST_SANITIZED
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space cap";
#endif
        ChartFixture::SetUp();
        Size(300, 200);
        ASSERT_OK(control->AddAxisX(0, 10, 1, Variant::missing()));
        ASSERT_OK(control->AddAxisY(-1, 1, 0.5, Variant::missing()));
        ASSERT_OK(control->AddGraphic("G1"));
        ASSERT_OK(Curve("G1")->put_Formula("sin(x)"));
        ASSERT_OK(control->DrawGraphics());
    }

    const QImage& Picture() { return impl().Widget()->surface().image(); }
};

TEST_F(PictureMemory, BoundsTooLargeForMemoryFailTheCallAndKeepPictureLayoutAndBounds)
{
    const QImage picture = Picture().copy();
    const auto layoutBefore = Fields(layout());
    for (const int side : {20000, 32767}) {
        HRESULT hr = automation::S_OK;
        {
            AddressSpaceCap cap(kHeadroom);
            ASSERT_TRUE(cap.active());
            hr = site->SetBounds(0, 0, side, side);
        }
        EXPECT_EQ(automation::errorKindFromHresult(hr), ErrorKind::OutOfMemory) << side;
        const automation::ErrorInfo info = automation::takeErrorInfo();
        EXPECT_EQ(info.result, hr);
        EXPECT_NE(info.description.find(std::to_string(side)), std::string::npos) << info.description;
        EXPECT_EQ(Fields(layout()), layoutBefore);
        EXPECT_EQ(impl().Widget()->size(), QSize(300, 200));
        EXPECT_EQ(Picture(), picture);
    }
    // With room again the control takes new bounds as usual.
    Size(320, 210);
    EXPECT_EQ(Picture().size(), QSize(320, 210));
}

TEST_F(PictureMemory, DrawingWithoutRoomForAPictureOfItsOwnFailsAndKeepsThePictureHandedOut)
{
    // A large picture, handed out: the next drawing needs pixels of its own.
    Size(6000, 4000);
    automation::IPictureDisp* handedOut = nullptr;
    ASSERT_OK(control->get_Image(&handedOut));
    const QImage shown = Picture();
    HRESULT hr = automation::S_OK;
    {
        AddressSpaceCap cap(std::size_t{16} << 20);
        ASSERT_TRUE(cap.active());
        hr = control->DrawGraphics();
    }
    EXPECT_EQ(automation::errorKindFromHresult(hr), ErrorKind::OutOfMemory);
    automation::takeErrorInfo();
    EXPECT_EQ(Picture().size(), QSize(6000, 4000));
    EXPECT_TRUE(Picture() == shown);
    handedOut->Release();
    EXPECT_OK(control->DrawGraphics());
}

// The Smith chart's picture follows the same rule as the Graphics one.
class SmithPictureMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef CHART_TEST_SANITIZED
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space cap";
#endif
        chart = ComPtr<tarvic::SmithChartDual>(new chart::SmithChartControl());
        host = chart.as<automation::IControl>(automation::IID_IControl);
        ASSERT_TRUE(host);
        ASSERT_OK(host->InitNew());
        ASSERT_OK(host->SetBounds(0, 0, 300, 200));
        ASSERT_OK(chart->AddPoint("Z", 25, 25, runtime::rgb(255, 0, 0), "Z"));
        ASSERT_OK(chart->DrawChart());
    }
    chart::SmithChartControl& impl() { return *static_cast<chart::SmithChartControl*>(chart.get()); }
    QImage Picture() { return impl().Widget()->picture().image(); }

    ComPtr<tarvic::SmithChartDual> chart;
    ComPtr<automation::IControl> host;
};

TEST_F(SmithPictureMemory, BoundsTooLargeForMemoryFailTheCallAndKeepThePictureAndItsDrawing)
{
    const QImage picture = Picture().copy();
    const double radius = impl().Map().radius();
    for (const int side : {100000, 32767}) {
        HRESULT hr = automation::S_OK;
        {
            AddressSpaceCap cap(kHeadroom);
            ASSERT_TRUE(cap.active());
            hr = host->SetBounds(0, 0, side, side);
        }
        EXPECT_EQ(static_cast<std::uint32_t>(hr), 0x800A0007u) << side;
        const automation::ErrorInfo info = automation::takeErrorInfo();
        EXPECT_EQ(info.source, "Tarvic.SmithChart");
        EXPECT_NE(info.description.find(std::to_string(side)), std::string::npos) << info.description;
        EXPECT_EQ(impl().Widget()->size(), QSize(300, 200));
        EXPECT_EQ(Picture(), picture) << side;
        EXPECT_EQ(impl().Map().radius(), radius);
    }
    // The kept picture still draws, and with room again new bounds are taken.
    ASSERT_OK(chart->DrawChart());
    EXPECT_EQ(Picture(), picture);
    ASSERT_OK(host->SetBounds(0, 0, 320, 210));
    EXPECT_EQ(Picture().size(), QSize(320, 210));
}

TEST_F(SmithPictureMemory, DrawingWithoutRoomForAPictureOfItsOwnFailsAndKeepsThePictureHandedOut)
{
    ASSERT_OK(host->SetBounds(0, 0, 6000, 4000));
    automation::IPictureDisp* handedOut = nullptr;
    ASSERT_OK(chart->get_Image(&handedOut));
    const QImage shown = Picture();
    HRESULT hr = automation::S_OK;
    {
        AddressSpaceCap cap(std::size_t{16} << 20);
        ASSERT_TRUE(cap.active());
        hr = chart->DrawChart();
    }
    EXPECT_EQ(automation::errorKindFromHresult(hr), ErrorKind::OutOfMemory);
    automation::takeErrorInfo();
    EXPECT_EQ(Picture().size(), QSize(6000, 4000));
    EXPECT_TRUE(Picture() == shown);
    handedOut->Release();
    EXPECT_OK(chart->DrawChart());
}

QString g_warnings;
void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings += message + '\n';
}

TEST_F(PictureMemory, AResizeWithoutRoomKeepsThePreviousPictureAndLayoutAndLogsIt)
{
    const QImage picture = Picture().copy();
    const auto layoutBefore = Fields(layout());
    const auto draws = impl().DrawCount();
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
    {
        // A host's own resize of the window: no call waits for an error.
        chart::ChartWidget& widget = *impl().Widget();
        AddressSpaceCap cap(kHeadroom);
        ASSERT_TRUE(cap.active());
        widget.resize(32767, 32767);
        QResizeEvent event(widget.size(), QSize(300, 200));
        QCoreApplication::sendEvent(&widget, &event);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.contains("32767 x 32767")) << g_warnings.toStdString();
    EXPECT_EQ(Fields(layout()), layoutBefore);
    EXPECT_EQ(impl().DrawCount(), draws);
    EXPECT_EQ(Picture(), picture);
}

// The layout measures pixels in 16 bits: bounds wider than it can hold fail
// the call that asked for them with its overflow, and the control keeps the
// picture, layout and bounds it had (never S_OK with the old picture in a
// larger window).
TEST_F(ChartFixture, BoundsBeyondTheLayoutFailWithOverflowAndKeepEverything)
{
    Size(287, 150);
    ASSERT_OK(control->AddAxisX(0, 10, 1, Variant::missing()));
    ASSERT_OK(control->AddAxisY(-1, 1, 0.5, Variant::missing()));
    ASSERT_OK(control->AddGraphic("G1"));
    ASSERT_OK(Curve("G1")->put_Formula("sin(x)"));
    ASSERT_OK(control->DrawGraphics());
    const QImage picture = impl().Widget()->surface().image().copy();
    const auto layoutBefore = Fields(layout());
    for (const auto& [width, height] : {std::pair{40000, 150}, std::pair{287, 40000}}) {
        EXPECT_EQ(automation::errorKindFromHresult(site->SetBounds(0, 0, width, height)), ErrorKind::Overflow)
            << width << " x " << height;
        automation::takeErrorInfo();
        EXPECT_EQ(impl().Widget()->size(), QSize(287, 150));
        EXPECT_EQ(Fields(layout()), layoutBefore);
        EXPECT_EQ(impl().Widget()->surface().image(), picture);
    }
    ASSERT_OK(control->DrawGraphics());
    EXPECT_EQ(impl().Widget()->surface().image(), picture);
}

} // namespace
} // namespace chart_test
