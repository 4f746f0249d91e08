// Touchstone files as the band sees them: the peer's files read into one
// reflection, a complex reference, and the open measurement written back.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "calculator/band.h"
#include "calculator/measurement_file.h"
#include "rf/touchstone.h"

namespace calculator {
namespace {

const std::string kCases = TOUCHSTONE_CASES;

TEST(MeasurementFile, PeerFilesGiveTheirLoads)
{
    // ex_8: S11 = 0.894 at -12.136 degrees, 2 MHz: Z = 196.076 - j367.119.
    const rf::Touchstone one = rf::readTouchstoneFile(kCases + "/ts/ex_8.s1p");
    const Measurement m = measurementOf(one, 1, "ex_8.s1p");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m.frequencyHz[0], 2e6);
    const BandPoint p = pointOf(viewOf(m, 50, BandPlace::AtLoad, {}), 0);
    EXPECT_NEAR(p.z.R, 196.076, 1e-3);
    EXPECT_NEAR(p.z.X, -367.119, 1e-3);
    EXPECT_NEAR(p.vswr, 17.8679, 1e-4);

    // ex_9: normalised Z on 75 ohm; at 100 MHz Gamma(75) = -0.005031 - j0.034920.
    const Measurement nine = measurementOf(rf::readTouchstoneFile(kCases + "/ts/ex_9.s1p"), 1, "ex_9.s1p");
    EXPECT_EQ(nine.referenceOhms, 75);
    const BandPoint q = pointOf(viewOf(nine, 75, BandPlace::AtLoad, {}), 0);
    EXPECT_NEAR(q.gamma.real(), -0.005031, 1e-6);
    EXPECT_NEAR(q.gamma.imag(), -0.034920, 1e-6);
    EXPECT_NEAR(q.vswr, 1.07314, 1e-5);

    // Both reflections of a 2-port.
    const rf::Touchstone two = rf::readTouchstoneFile(kCases + "/ts/ex_11.s2p");
    ASSERT_EQ(two.ports, 2);
    const Measurement s22 = measurementOf(two, 2, "ex_11.s2p");
    EXPECT_EQ(s22.port, 2);
    EXPECT_EQ(s22.reflection[0], two.sAt(0, 1, 1));
    EXPECT_THROW((void)measurementOf(two, 3, "x"), runtime::RuntimeError);
}

TEST(MeasurementFile, AComplexReferenceGivesTheSameLoad)
{
    rf::Touchstone file;
    file.ports = 1;
    file.reference = {50, 10};
    file.references = {file.reference};
    file.frequenciesHz = {1e6, 2e6};
    file.s = {0, 0};
    file.impedances = {{30, 40}, {std::numeric_limits<double>::infinity(), 0}};
    const Measurement m = measurementOf(file, 1, "c.s1p");
    const BandView view = viewOf(m, 75, BandPlace::AtLoad, {});
    EXPECT_NEAR(pointOf(view, 0).z.R, 30, 1e-12);
    EXPECT_NEAR(pointOf(view, 0).z.X, 40, 1e-12);
    EXPECT_EQ(pointOf(view, 1).z.R, kUnbounded) << "an open port";
}

TEST(MeasurementFile, WrittenBackItReadsTheSame)
{
    const Measurement m = measurementOf(rf::readTouchstoneFile(kCases + "/ts/ex_9.s1p"), 1, "ex_9.s1p");
    for (const rf::TouchstoneVersion version : {rf::TouchstoneVersion::V1_1, rf::TouchstoneVersion::V2_0})
        for (const rf::NumberFormat format : {rf::NumberFormat::RI, rf::NumberFormat::MA, rf::NumberFormat::DB}) {
            const std::string text = touchstoneText(m, version, format);
            const Measurement back = measurementOf(
                rf::readTouchstone(text, version == rf::TouchstoneVersion::V2_0 ? "back.ts" : "back.s1p"), 1, "b");
            ASSERT_EQ(back.size(), m.size());
            EXPECT_EQ(back.referenceOhms, 75);
            for (std::size_t i = 0; i < m.size(); ++i) {
                EXPECT_EQ(back.frequencyHz[i], m.frequencyHz[i]);
                EXPECT_NEAR(std::abs(back.reflection[i] - m.reflection[i]), 0, 1e-9);
                if (format == rf::NumberFormat::RI) {
                    EXPECT_EQ(back.reflection[i], m.reflection[i]) << "every bit in RI";
                }
            }
        }
}

TEST(MeasurementFile, TheReadersMessageStandsWithoutItsPlace)
{
    try {
        (void)rf::readTouchstone("# MHz S RI R 50\n1 0.5\n", "short.s1p");
        ADD_FAILURE();
    } catch (const rf::TouchstoneError& error) {
        const std::string message = touchstoneMessage(error);
        EXPECT_EQ(message.find("short.s1p"), std::string::npos) << message;
        EXPECT_FALSE(message.empty());
    }
}

} // namespace
} // namespace calculator
