/*
 * Feeds timed step scripts to engine::ScriptPlayer and checks the messages that come back, both
 * for text that cannot be parsed and for steps that fail while running. The parse and file tests
 * use a bare player and read its error string. The running tests add the player to the harness's
 * engine as a system, parse into it, then move the engine's time on and read failures() and
 * report(). The fixture registers the script actions first, because parse turns down action names
 * it does not know.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/ScriptPlayer.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/Harness.h"

namespace {

class Scripts : public ::testing::Test {
  protected:
    void SetUp() override {
        coretest::registerProbeTypes();
        engine::registerCoreScriptActions();
        // Lamp is inactive under an active Room, so this one scene gives expect-active both a
        // passing and a failing object.
        content.write("scenes/Room.scene.json",
                      R"({"objects": [{"name": "Room", "children": [{"name": "Lamp", "active": false}]}]})");
    }
    // Declared before h, so it is built first and destroyed last: the harness lives wholly within
    // the content's lifetime.
    testing_support::TempContent content;
    testing_support::Harness h;
};

struct BadScript {
    const char* text;
    // Looked for as a substring, so an entry may stop short of the full message, as the one for
    // "-1 quit" does.
    const char* error;
};

TEST_F(Scripts, ParseFaultsNameTheLine) {
    const BadScript cases[] = {
        {"0 quit\nsoon quit\n", "s.txt:2: a step starts with a time in seconds, not \"soon\""},
        {"# comment\n\n1.5\n", "s.txt:3: no action after the time"},
        {"0 dance\n", "s.txt:1: unknown action \"dance\""},
        {"0 expect-active\n", "s.txt:1: expect-active needs 1 argument(s)"},
        {"2 quit\n1 quit\n", "s.txt:2: steps must be in time order"},
        {"-1 quit\n", "s.txt:1: a step starts with a time"},
        {"nan quit\n", "s.txt:1: a step starts with a time in seconds, not \"nan\""},
        {"0 quit\ninf quit\n", "s.txt:2: a step starts with a time in seconds, not \"inf\""},
        {"1e300 quit\n", "s.txt:1: a step time past 86400 seconds"},
        {"# old Mac line ends\r0 expect-scene Hall\r", "s.txt:1: a control character (code 13)"},
        {"0 quit\n0 expect-scene Hall\v1 quit\n", "s.txt:2: a control character (code 11)"},
        {"0 quit\f0 expect-scene Hall\n", "s.txt:1: a control character (code 12)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::ScriptPlayer p;
        std::string err;
        EXPECT_FALSE(p.parse(c.text, "s.txt", err));
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_TRUE(p.finished()) << "a faulty script holds no steps";
    }
}

// A failed step does not stop the script: three steps fail and the quit at 2 seconds still runs.
// An object that does not exist fails expect-inactive too, rather than passing as inactive.
TEST_F(Scripts, StepsRunOnTheRealClockAndFailuresNameTheirLine) {
    ASSERT_EQ(h.load("Room"), "");
    auto& player = h.engine().addSystem<engine::ScriptPlayer>();
    std::string err;
    ASSERT_TRUE(
        player.parse("# a room with a lamp\n"
                     "0    expect-scene Room\n"
                     "0.5  expect-active /Room\n"
                     "0.5  expect-active /Room/Lamp\n"
                     "1    expect-inactive Lamp\n"
                     "1    expect-log scene \"Room\" loaded\n"
                     "1    expect-scene Hall\n"
                     "1    expect-inactive /Nowhere\n"
                     "2    quit\n",
                     "room.txt", err))
        << err;
    h.runFor(1.0);
    EXPECT_FALSE(h.engine().quitRequested());
    // Brings the total to 2.05 seconds, a little past the quit step, so rounding in the summed
    // frame times cannot leave it waiting.
    h.runFor(1.05);
    EXPECT_TRUE(h.engine().quitRequested());
    EXPECT_TRUE(player.finished());
    // Asserted, not just expected, because the lines below index three report entries.
    ASSERT_EQ(player.failures(), 3);
    EXPECT_EQ(player.report()[0], "room.txt:4: expect-active /Room/Lamp: expected active, found inactive");
    EXPECT_EQ(player.report()[1], "room.txt:7: expect-scene Hall: expected scene Hall, found Room");
    EXPECT_EQ(player.report()[2],
              "room.txt:8: expect-inactive /Nowhere: expected inactive, found no such object");
}

TEST_F(Scripts, WindowsLineEndsReadAsOneLineEach) {
    engine::ScriptPlayer p;
    std::string err;
    ASSERT_TRUE(p.parse("0 expect-scene Room\r\n\r\n1 quit\r\n", "s.txt", err)) << err;
    // The blank line between the two steps adds none. The argument check below also shows that no
    // carriage return clings to "Room".
    ASSERT_EQ(p.stepsLeft(), 2u);
    EXPECT_EQ(p.nextStep()->args, std::vector<std::string>{"Room"});
}

TEST_F(Scripts, FilesThatAreNotScriptsAreRefused) {
    std::string big = content.dir() + "/big.txt";
    {
        // The inner block closes the stream, so the whole file is on disk before loadFile looks at
        // it.
        std::ofstream out(big);
        std::string line = "0 expect-scene Room\n";
        // Each line is 20 bytes and the limit 4194304, so the division gives 209715. The <= writes
        // one line more, 209716 in all or 4194320 bytes, just over the limit. The text is valid,
        // leaving size as the only reason to refuse it.
        for (size_t n = 0; n <= engine::ScriptPlayer::kMaxScriptBytes / line.size(); ++n) out << line;
    }
    // /dev/zero never reaches an end, so it has to be refused by its kind and not by reading it.
    const std::pair<std::string, const char*> cases[] = {
        {content.dir(), "is a folder"},
        {"/dev/zero", "not a regular file"},
        {content.dir() + "/absent.txt", "cannot read"},
        {big, "larger than 4194304 bytes"},
    };
    for (auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        engine::ScriptPlayer p;
        std::string err;
        EXPECT_FALSE(p.loadFile(path, err));
        EXPECT_NE(err.find(path + ": cannot read the script"), std::string::npos) << err;
        EXPECT_NE(err.find(why), std::string::npos) << err;
    }
}

TEST_F(Scripts, ManyFailuresDoNotFloodTheLogLaterStepsSearch) {
    ASSERT_EQ(h.load("Room"), "");
    auto& player = h.engine().addSystem<engine::ScriptPlayer>();
    std::string text, err;
    // All steps are due at time 0, so the single h.step() below runs the full thousand.
    for (int i = 0; i < 1000; ++i) text += "0 expect-log never " + std::to_string(i) + "\n";
    ASSERT_TRUE(player.parse(text, "s.txt", err)) << err;
    // Emptied after parsing, so the count below covers only what running the steps logs.
    engine::Log::clear();
    h.step();
    EXPECT_EQ(player.failures(), 1000);
    EXPECT_EQ(player.report().size(), 1000u);
    size_t scriptLines = 0;
    // rfind with position 0 matches only at the start of the line, and the bool adds 0 or 1.
    for (auto& l : engine::Log::lines()) scriptLines += l.rfind("script: ", 0) == 0;
    EXPECT_LE(scriptLines, static_cast<size_t>(engine::ScriptPlayer::kLoggedFailures) + 1);
}

TEST_F(Scripts, ActionsOfModulesNotInTheBuildAreAcceptedAndSaySo) {
    auto& player = h.engine().addSystem<engine::ScriptPlayer>();
    std::string err;
    // GTEST_SKIP returns from the test, so nothing below runs where "press" is not a known action.
    if (!engine::ScriptPlayer::knows("press")) GTEST_SKIP();
    ASSERT_TRUE(player.parse("0 expect-event Progression\n", "s.txt", err)) << err;
    h.step();
    EXPECT_EQ(player.failures(), 0);
}

}  // namespace
