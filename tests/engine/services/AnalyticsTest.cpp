/*
 * Sends events through the desktop analytics sink and checks the places where they end up: a file
 * with one JSON object per line, the engine log, and the sink's own in-memory list. Each test
 * works in its own scratch folder and either reads the file back through lines() or, where no file
 * can exist, searches the log. The log is shared by the whole process, so the tests silence its
 * echo first and turn it on again at the end, and those that search it clear it beforehand.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "ScratchDir.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/services/DesktopAnalytics.h"

namespace {

// parse throws on malformed text, so a torn or merged line fails the test here. A file that cannot
// be opened gives an empty vector, which the callers' size checks catch.
std::vector<nlohmann::json> lines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(ScratchDir::read(path));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(DesktopAnalytics, AppendsOneJsonLinePerEventInTheDataFolderAndEchoesToTheLog) {
    ScratchDir dir;
    // The sinks below are built without a file name and depend on this process-wide folder, so it
    // has to be set before they write.
    engine::Paths::setDataDir(dir.path().string());
    engine::Log::setEcho(false);
    engine::Log::clear();
    {
        engine::DesktopAnalytics analytics;
        analytics.designEvent("Progression_Normal:Level_(3):Level_(3)_Completed");
        analytics.customEvent("CustomCrossPromotionClicked");
        EXPECT_EQ(analytics.events(),
                  (std::vector<std::string>{"Progression_Normal:Level_(3):Level_(3)_Completed",
                                            "CustomCrossPromotionClicked"}));
    }
    {
        // The first sink is already destroyed here, so a total of three lines (two plus one) shows
        // that opening the file again does not truncate it.
        engine::DesktopAnalytics later;  // a later run appends
        later.designEvent("Start");
    }
    auto got = lines(dir.file("analytics.jsonl"));
    // Must be an ASSERT: the checks below index up to got[2], which would be out of range in a
    // shorter vector.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["type"], "design");
    EXPECT_EQ(got[0]["event"], "Progression_Normal:Level_(3):Level_(3)_Completed");
    EXPECT_EQ(got[1]["type"], "custom");
    EXPECT_EQ(got[2]["event"], "Start");
    EXPECT_TRUE(got[0]["time"].get<std::string>().ends_with("Z"));
    EXPECT_TRUE(engine::Log::contains("analytics design: Progression_Normal:Level_(3):Level_(3)_Completed"));
    engine::Paths::setDataDir("");
    engine::Log::setEcho(true);
}

TEST(DesktopAnalytics, AwkwardTextStaysOneParseableLine) {
    ScratchDir dir;
    engine::Log::setEcho(false);
    engine::DesktopAnalytics analytics(dir.file("a.jsonl"));
    analytics.designEvent("quote \" backslash \\ newline \n tab \t");
    // The bytes ff and fe never occur in valid UTF-8, and nlohmann's dump throws on them by
    // default. Only the text before them is compared, so the way they are replaced stays open.
    analytics.designEvent(std::string("broken utf-8 \xff\xfe end"));
    auto got = lines(dir.file("a.jsonl"));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["event"], "quote \" backslash \\ newline \n tab \t");
    EXPECT_TRUE(got[1]["event"].get<std::string>().starts_with("broken utf-8 "));
    engine::Log::setEcho(true);
}

TEST(DesktopAnalytics, AnUnwritableFileLeavesEventsInTheLog) {
    ScratchDir dir;
    dir.write("blocker", "x");
    engine::Log::setEcho(false);
    engine::Log::clear();
    // The parent of this path is a regular file, so opening it fails for every user, root
    // included, which a permission bit would not ensure.
    engine::DesktopAnalytics analytics(dir.file("blocker") + "/analytics.jsonl");
    analytics.designEvent("Start");
    analytics.designEvent("GameStart");
    EXPECT_TRUE(engine::Log::contains("cannot append"));
    EXPECT_TRUE(engine::Log::contains("analytics design: GameStart"));
    EXPECT_EQ(analytics.events().size(), 2u);
    engine::Log::setEcho(true);
}

}  // namespace
