#include "rf/cable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "runtime/error.h"

namespace {

rf::Catalogue catalogueOf(const std::string& text)
{
    rf::Catalogue catalogue;
    std::istringstream in(text);
    rf::readCatalogue(in, "test.txt", catalogue);
    return catalogue;
}

const char* const kGoodEntry = R"(
[Test 50]
impedance = 50
velocity  = 0.66
k1        = 1.5
k2        = 0.01
band      = 10 1000
source    = hand-made
table     = 10 4.843, 1000 57.43
)";

// The program's own catalogue holds every entry to its claim: the rows inside
// its band are within 5 % of the model, and the model is the least-squares
// fit to those rows. The test prints each entry's worst error and band.
TEST(CableCatalogue, EveryInstalledEntryKeepsItsClaim) {
    rf::Catalogue catalogue;
    std::ifstream in(VELMORA_CABLES_FILE);
    ASSERT_TRUE(in);
    rf::readCatalogue(in, VELMORA_CABLES_FILE, catalogue);
    for (const auto& w : catalogue.warnings)
        ADD_FAILURE() << w.file << ':' << w.line << ": " << w.message;
    EXPECT_GE(catalogue.cables.size(), 25u);

    std::set<std::string> names;
    bool seenInternational = false;
    double worstOfAll = 0;
    for (const rf::Cable& cable : catalogue.cables) {
        SCOPED_TRACE(cable.name);
        EXPECT_TRUE(names.insert(cable.name).second) << "twice";
        if (cable.group == rf::CableGroup::International)
            seenInternational = true;
        else
            EXPECT_FALSE(seenInternational) << "Russian cables come first";
        EXPECT_FALSE(cable.source.empty());

        std::vector<rf::LossRow> inBand;
        bool lowIsRow = false, highIsRow = false;
        for (const rf::LossRow& row : cable.table) {
            lowIsRow |= row.mhz == cable.minMHz;
            highIsRow |= row.mhz == cable.maxMHz;
            if (cable.covers(row.mhz))
                inBand.push_back(row);
        }
        EXPECT_TRUE(lowIsRow && highIsRow) << "the band runs from row to row of the table";
        ASSERT_GE(inBand.size(), 3u) << "two rows fit any two-term model";

        const rf::LossFit fit = rf::fitLoss(inBand);
        for (const rf::LossRow& row : inBand) {
            const double refitted = fit.k1 * std::sqrt(row.mhz) + fit.k2 * row.mhz;
            EXPECT_NEAR(cable.lossDbPer100m(row.mhz) / refitted, 1, 5e-3) << row.mhz << " MHz: stored k1, k2 are not the fit";
        }
        const double worst = rf::worstRelativeError(cable);
        EXPECT_LE(worst, 0.05);
        // The band is the widest the table allows, as the fit tool finds it.
        const std::optional<rf::BandFit> widest = rf::fitBand(cable.table);
        ASSERT_TRUE(widest);
        EXPECT_EQ(widest->minMHz, cable.minMHz);
        EXPECT_EQ(widest->maxMHz, cable.maxMHz);
        worstOfAll = std::max(worstOfAll, worst);
        std::printf("%-24s %6.2f %%  %g-%g MHz  (%zu of %zu rows)\n", cable.name.c_str(), 100 * worst,
                    cable.minMHz, cable.maxMHz, inBand.size(), cable.table.size());
    }
    std::printf("worst of the catalogue: %.2f %%\n", 100 * worstOfAll);
}

TEST(CableModel, LossFollowsTheTwoTerms) {
    rf::Cable cable;
    cable.k1 = 2;
    cable.k2 = 0.01;
    struct Case { double mhz; double db; };
    for (const Case c : {Case{1, 2.01}, Case{100, 21}, Case{400, 44}, Case{10000, 300}})
        EXPECT_DOUBLE_EQ(cable.lossDbPer100m(c.mhz), c.db) << c.mhz;
}

TEST(CableModel, FitRecoversAModelAndWeighsRowsByTheirSize) {
    std::vector<rf::LossRow> rows;
    for (double f : {1.0, 10.0, 100.0, 1000.0, 3000.0})
        rows.push_back({f, 1.3 * std::sqrt(f) + 0.004 * f});
    const rf::LossFit exact = rf::fitLoss(rows);
    EXPECT_NEAR(exact.k1, 1.3, 1e-12);
    EXPECT_NEAR(exact.k2, 0.004, 1e-14);

    // The same absolute error at the small row and at the large one: the fit
    // on the relative error gives way at the large row.
    rows.front().dbPer100m *= 1.1;
    const rf::LossFit skewed = rf::fitLoss(rows);
    rf::Cable cable;
    cable.k1 = skewed.k1;
    cable.k2 = skewed.k2;
    const double smallRowError = std::abs(cable.lossDbPer100m(1) / rows.front().dbPer100m - 1);
    EXPECT_LT(smallRowError, 0.1);
}

TEST(CableModel, BandIsTheLongestRunOfRowsTheModelFollows) {
    // A two-term table with its lowest row off by 20 %, as a rounded or a
    // copper-clad steel cable's is: the band starts at the next row.
    std::vector<rf::LossRow> rows;
    for (double f : {1000.0, 1.0, 10.0, 100.0, 3000.0})  // any order
        rows.push_back({f, 1.3 * std::sqrt(f) + 0.004 * f});
    rows[1].dbPer100m *= 1.2;
    const std::optional<rf::BandFit> band = rf::fitBand(rows);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->minMHz, 10);
    EXPECT_EQ(band->maxMHz, 3000);
    EXPECT_NEAR(band->fit.k1, 1.3, 1e-9);
    EXPECT_LT(band->worstError, 1e-9);

    // Looser, the off row joins; no three rows, no band.
    EXPECT_EQ(rf::fitBand(rows, 0.5)->minMHz, 1);
    EXPECT_FALSE(rf::fitBand(std::vector<rf::LossRow>(rows.begin(), rows.begin() + 2)));
    const std::vector<rf::LossRow> sameFrequency = {{100, 5}, {100, 5.1}, {100, 4.9}};
    EXPECT_FALSE(rf::fitBand(sameFrequency));
}

TEST(CableModel, FitNeedsTwoDistinctPositiveRows) {
    const std::vector<std::vector<rf::LossRow>> bad = {
        {},
        {{100, 5}},
        {{100, 5}, {100, 5}},
        {{100, 5}, {0, 1}},
        {{100, 5}, {200, 0}},
        {{100, 5}, {200, std::nan("")}},
    };
    for (const auto& rows : bad) {
        try {
            rf::fitLoss(rows);
            ADD_FAILURE() << rows.size() << " rows fitted";
        } catch (const runtime::RuntimeError& e) {
            EXPECT_EQ(e.kind(), runtime::ErrorKind::InvalidArgument);
        }
    }
}

TEST(CableReader, ReadsAnEntry) {
    const rf::Catalogue catalogue = catalogueOf(std::string("# comment\n") + kGoodEntry);
    EXPECT_TRUE(catalogue.warnings.empty());
    ASSERT_EQ(catalogue.cables.size(), 1u);
    const rf::Cable& c = catalogue.cables[0];
    EXPECT_EQ(c.name, "Test 50");
    EXPECT_EQ(c.group, rf::CableGroup::International);
    EXPECT_EQ(c.impedanceOhm, 50);
    EXPECT_EQ(c.velocityFactor, 0.66);
    EXPECT_EQ(c.k1, 1.5);
    EXPECT_EQ(c.k2, 0.01);
    EXPECT_EQ(c.minMHz, 10);
    EXPECT_EQ(c.maxMHz, 1000);
    EXPECT_EQ(c.source, "hand-made");
    EXPECT_EQ(c.table, (std::vector<rf::LossRow>{{10, 4.843}, {1000, 57.43}}));
    EXPECT_EQ(catalogue.find("Test 50"), &c);
    EXPECT_EQ(catalogue.find("Test"), nullptr);
}

// Each faulty entry is left out with one warning on the line of its first
// fault (or its header when a key is missing); the good one after it stays.
TEST(CableReader, LeavesOutAMalformedEntryWithOneWarningNamingItsLine) {
    struct Case { const char* entry; std::size_t line; const char* says; };
    const Case cases[] = {
        {"[Bad]\nimpedance = 5O\n", 2, "impedance"},
        {"[Bad]\nimpedance = 50,0\n", 2, "impedance"},
        {"[Bad]\nimpedance = -50\n", 2, "impedance"},
        {"[Bad]\nvelocity = 1.2\n", 2, "velocity"},
        {"[Bad]\nk1 = -1\nk2 = x\n", 2, "k1"},
        {"[Bad]\nk2 = 1e300\n", 2, "k2"},
        {"[Bad]\nband = 100 10\n", 2, "band"},
        {"[Bad]\nband = 10\n", 2, "band"},
        {"[Bad]\ntable = 10 1, 100\n", 2, "table"},
        {"[Bad]\ngroup = martian\n", 2, "group"},
        {"[Bad]\ncolour = red\n", 2, "colour"},
        {"[Bad]\nimpedance = 50\nimpedance = 75\n", 3, "impedance"},
        {"[Bad]\njust words\n", 2, "="},
        {"[Bad\n", 1, "["},
        {"[Bad]\nimpedance = 50\n", 1, "velocity"},
        {"[Bad]\nimpedance = 50\nvelocity = 0.7\nk1 = 0\nk2 = 0\nband = 1 10\nsource = s\n", 4, "k1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const rf::Catalogue catalogue = catalogueOf(std::string(c.entry) + kGoodEntry);
        ASSERT_EQ(catalogue.warnings.size(), 1u);
        EXPECT_EQ(catalogue.warnings[0].file, "test.txt");
        EXPECT_EQ(catalogue.warnings[0].line, c.line);
        EXPECT_NE(catalogue.warnings[0].message.find(c.says), std::string::npos) << catalogue.warnings[0].message;
        ASSERT_EQ(catalogue.cables.size(), 1u);
        EXPECT_EQ(catalogue.cables[0].name, "Test 50");
    }
}

TEST(CableReader, WarnsOnceAboutLinesBeforeTheFirstEntry) {
    const rf::Catalogue catalogue = catalogueOf(std::string("stray\nmore stray\n") + kGoodEntry);
    ASSERT_EQ(catalogue.warnings.size(), 1u);
    EXPECT_EQ(catalogue.warnings[0].line, 1u);
    EXPECT_EQ(catalogue.cables.size(), 1u);
}

TEST(CableReader, RussianCablesComeFirstAndALaterEntryReplacesOneOfTheSameName) {
    rf::Catalogue catalogue = catalogueOf(std::string(kGoodEntry) +
                                          "[РК 50-7-11]\ngroup = russian\nimpedance = 50\nvelocity = 0.66\n"
                                          "k1 = 1\nk2 = 0.01\nband = 1 1000\nsource = s\n");
    ASSERT_EQ(catalogue.cables.size(), 2u);
    EXPECT_EQ(catalogue.cables[0].name, "РК 50-7-11");
    EXPECT_EQ(catalogue.cables[1].name, "Test 50");

    std::istringstream own(std::string(kGoodEntry).replace(std::string(kGoodEntry).find("k1        = 1.5"), 15, "k1 = 1.6"));
    rf::readCatalogue(own, "own.txt", catalogue);
    ASSERT_EQ(catalogue.cables.size(), 2u);
    EXPECT_EQ(catalogue.find("Test 50")->k1, 1.6);
}

TEST(CableReader, LoadsTheInstalledFileThenTheUsersOwn) {
    const auto dir = std::filesystem::temp_directory_path() / ("velmora-cables-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto installed = dir / "installed.txt";
    const auto user = dir / "user.txt";
    std::ofstream(installed) << kGoodEntry;
    std::ofstream(user) << "[Own]\nimpedance = 75\n";

    const rf::Catalogue both = rf::loadCatalogue(installed, user);
    EXPECT_EQ(both.cables.size(), 1u);
    ASSERT_EQ(both.warnings.size(), 1u);
    EXPECT_EQ(both.warnings[0].file, user.string());

    const rf::Catalogue noUserFile = rf::loadCatalogue(installed, dir / "absent.txt");
    EXPECT_TRUE(noUserFile.warnings.empty());
    EXPECT_EQ(noUserFile.cables.size(), 1u);

    const rf::Catalogue noInstalledFile = rf::loadCatalogue(dir / "absent.txt", std::nullopt);
    EXPECT_EQ(noInstalledFile.warnings.size(), 1u);
    EXPECT_TRUE(noInstalledFile.cables.empty());
    std::filesystem::remove_all(dir);
}

TEST(CableReader, UserFileFollowsTheDataHome) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(rf::userCatalogueFile(), std::filesystem::path("/data/home/velmora/cables.txt"));
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(rf::userCatalogueFile(), std::filesystem::path(std::getenv("HOME")) / ".local/share/velmora/cables.txt");
    if (xdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
