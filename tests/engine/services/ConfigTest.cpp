/*
 * Checks how a Config is built from a list of JSON files and how an empty address is treated.
 * Files are applied in order, so a later one replaces just the keys it names, and bad content
 * costs a log line but not the values loaded before it. The fixture gives each test an empty,
 * silent log, because the tests assert on what was logged or that nothing was.
 */
#include "engine/services/Config.h"

#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "engine/core/Log.h"

namespace {

using engine::Config;

class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    void TearDown() override { engine::Log::setEcho(true); }
    ScratchDir dir;
};

TEST_F(ConfigTest, TheShippedFileLeavesEveryAddressEmpty) {
    Config c = Config::load({SW_SHIPPED_CONFIG});
    // The streamed front() is evaluated only when the check fails, and then the log has at least
    // one line, so it never reads from an empty list.
    EXPECT_TRUE(engine::Log::lines().empty()) << engine::Log::lines().front();
    for (const auto* field :
         {&c.crossPromotionBase, &c.statisticsHost, &c.storePage, &c.packageStorePage, &c.supportAddress})
        EXPECT_EQ(*field, "");
    EXPECT_TRUE(c.privacyPolicyLinks.empty());
}

TEST_F(ConfigTest, TheUserFileOverridesKeyByKey) {
    auto content =
        dir.write("content.json", R"({"storePage": "https://a.test/store", "supportAddress": "help@a.test",
                                                 "privacyPolicyLinks": ["https://a.test/p1", "https://a.test/p2"]})");
    auto user = dir.write("user.json",
                          R"({"storePage": "https://b.test/store", "statisticsHost": "https://b.test/"})");
    // storePage is in both files and the later one wins, supportAddress survives from the first,
    // and statisticsHost is added by the second. The absent file must pass without a log line,
    // since the log is expected to stay empty.
    Config c = Config::load({content, user, dir.file("absent.json")});
    EXPECT_EQ(c.storePage, "https://b.test/store");
    EXPECT_EQ(c.supportAddress, "help@a.test");
    EXPECT_EQ(c.statisticsHost, "https://b.test/");
    EXPECT_EQ(c.privacyPolicyLinks, (std::vector<std::string>{"https://a.test/p1", "https://a.test/p2"}));
    EXPECT_TRUE(engine::Log::lines().empty());
}

TEST_F(ConfigTest, BadFilesAndBadKeysAreSkippedWithALogLine) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // The first two texts fail as whole documents, the next two hold a wrong type under a known
    // key, and the last differs from a known key only in case. One bad entry rejects a whole list:
    // "ok" is not kept from ["ok", 3].
    const Case cases[] = {
        {R"({"storePage": )", "is not a JSON object"},
        {R"(["https://x.test"])", "is not a JSON object"},
        {R"({"storePage": 5})", "\"storePage\" must be text"},
        {R"({"privacyPolicyLinks": ["ok", 3]})", "must be a list of texts"},
        {R"({"storepage": "https://typo.test"})", "unknown key \"storepage\""},
    };
    auto base = dir.write("base.json",
                          R"({"storePage": "https://base.test", "privacyPolicyLinks": ["https://p.test"]})");
    for (const auto& c : cases) {
        // Cleared for each case, because the first two expect the same message and an earlier line
        // could otherwise satisfy a later check.
        engine::Log::clear();
        Config loaded = Config::load({base, dir.write("bad.json", c.text)});
        EXPECT_EQ(loaded.storePage, "https://base.test") << c.text;
        EXPECT_EQ(loaded.privacyPolicyLinks, std::vector<std::string>{"https://p.test"}) << c.text;
        EXPECT_TRUE(engine::Log::contains(c.logged)) << c.text;
    }
}

TEST_F(ConfigTest, AnEmptyAddressTurnsItsFeatureOff) {
    // The result compares equal to the address when there is one and tests as false when it is
    // empty. The second argument names the missing setting in the log line, the third the feature
    // that is off.
    EXPECT_EQ(Config::address("https://x.test/", "cross-promotion base", "cross-promotion"),
              "https://x.test/");
    EXPECT_TRUE(engine::Log::lines().empty());
    EXPECT_FALSE(Config::address("", "cross-promotion base", "cross-promotion"));
    EXPECT_TRUE(engine::Log::contains("no cross-promotion base is set; cross-promotion is off"));
}

}  // namespace
