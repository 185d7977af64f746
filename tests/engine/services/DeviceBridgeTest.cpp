/*
 * Checks what the device bridge passes on to the system and what it refuses. The first two tests
 * call static checks on addresses and package names, while the fixture's tests launch a real
 * process: a shell script that takes the opener's place and records its arguments in a file. The
 * tests do not assume that the script has finished when a call returns, so opened() waits for that
 * file, returns its text and deletes it before the next launch.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "ScratchDir.h"
#include "engine/core/Log.h"
#include "engine/services/DesktopDeviceBridge.h"

namespace {

using engine::DesktopDeviceBridge;
using engine::DeviceBridge;

TEST(DeviceBridge, OnlyWebAndMailAddressesMayBeOpened) {
    struct Case {
        const char* address;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.test/privacy", true},
        {"http://example.test", true},
        {"HTTPS://Example.test/x?y=1&z=2", true},
        {"mailto:support@example.test?subject=Issues%20With%3A&body=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"ftp://example.test/", false},
        {"--help", false},
        {"/usr/bin/xterm", false},
        {"example.test", false},
        {"", false},
        {"mailto:", false},
        {"http:example.test", false},
        {"https:///etc/passwd", false},
        {"https://example.test/a b", false},
        {"https://example.test/\n--x", false},
        {"https://example.test/\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceBridge::isOpenableAddress(c.address), c.openable) << c.address;
}

// Words are joined by single dots, and one word alone is enough. Characters such as & ? / % must
// fail because the name is appended to a store address: "com.x&id=y" would add a second id
// parameter.
TEST(DeviceBridge, PackageNamesAreDottedWords) {
    struct Case {
        const char* package;
        bool valid;
    };
    const Case cases[] = {
        {"com.example.game", true}, {"a_b.c2", true},  {"single", true},       {"", false},
        {".com.x", false},          {"com.x.", false}, {"com..x", false},      {"com.x&id=y", false},
        {"com.x/../y", false},      {"com x", false},  {"com.x?ref=1", false}, {"%2e", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceBridge::isPackageName(c.package), c.valid) << c.package;
}

class DesktopOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
        // Stands in for xdg-open: writes the argument count and each argument on its own line.
        opener = dir.write(
            "opener",
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n");
        // The script was written as an ordinary file, and without the execute bit it could not be
        // launched.
        chmod(opener.c_str(), 0755);
        config.packageStorePage = "https://store.example.test/details?id=";
        config.storePage = "https://store.example.test/details?id=steelwarden";
        // The bridge is built after both store pages are filled in, so it sees them even if it
        // takes its own copy of the config.
        bridge = std::make_unique<DesktopDeviceBridge>(config);
        bridge->setOpener({opener});
    }
    void TearDown() override { engine::Log::setEcho(true); }

    // What the opener received, once it has run (empty after 5 s without a run).
    std::string opened() {
        std::string args = opener + ".args";
        // The script writes to a temporary name and renames it when done, so once this file exists
        // its text is complete.
        for (int i = 0; i < 500 && !std::filesystem::exists(args); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string text = ScratchDir::read(args);
        // Without this, a second call in the same test would return the previous launch's
        // arguments at once.
        std::filesystem::remove(args);
        return text;
    }

    // Members are destroyed in reverse order, so the bridge goes before the config it was built
    // from and the folder goes last.
    ScratchDir dir;
    std::string opener;
    engine::Config config;
    std::unique_ptr<DesktopDeviceBridge> bridge;
};

TEST_F(DesktopOpener, TheAddressReachesTheOpenerAsOneUntouchedArgument) {
    // A shell would act on $( ), backquotes, | and >, and ${IFS} would supply the blank that the
    // address check forbids. The recorded count of 1 shows that the text was not split, and the
    // missing "pwned" files show that no part of it was run.
    std::string hostile = "https://example.test/a?b=1&c=$(touch${IFS}pwned);`id`|x>y";
    ASSERT_TRUE(bridge->openUrl(hostile));
    EXPECT_EQ(opened(), "1\n" + hostile + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(DesktopOpener, ARefusedAddressNeverReachesTheOpener) {
    EXPECT_FALSE(bridge->openUrl("file:///etc/passwd"));
    EXPECT_TRUE(engine::Log::contains("refusing to open \"file:///etc/passwd\""));
    // The allowed address acts as a marker: waiting for a launch that must not happen would cost
    // the full five seconds, while this one returns as soon as the script has run.
    ASSERT_TRUE(bridge->openUrl("mailto:support@example.test"));
    EXPECT_EQ(opened(), "1\nmailto:support@example.test\n") << "only the allowed address was opened";
}

TEST_F(DesktopOpener, StorePagesComeFromConfigurationAndCheckedPackageNames) {
    ASSERT_TRUE(bridge->openStorePage());
    EXPECT_EQ(opened(), "1\nhttps://store.example.test/details?id=steelwarden\n");
    // With a name, the address is packageStorePage with the name appended. Without one, storePage
    // is used unchanged.
    ASSERT_TRUE(bridge->openStorePage("com.example.other"));
    EXPECT_EQ(opened(), "1\nhttps://store.example.test/details?id=com.example.other\n");
    EXPECT_FALSE(bridge->openStorePage("com.example&id=evil"));
    EXPECT_TRUE(engine::Log::contains("not a package name"));

    DesktopDeviceBridge unconfigured{engine::Config{}};
    // The opener is set here too, so the refusal can only come from the empty config and not from
    // a missing program.
    unconfigured.setOpener({opener});
    EXPECT_FALSE(unconfigured.openStorePage());
    EXPECT_TRUE(engine::Log::contains("no store page is set"));
}

TEST_F(DesktopOpener, AMissingOpenerIsAnErrorNotACrash) {
    bridge->setOpener({dir.file("no-such-opener")});
    // The failure to start the program has to be known before openUrl returns, because its result
    // is what reports it.
    EXPECT_FALSE(bridge->openUrl("https://example.test"));
    EXPECT_TRUE(engine::Log::contains("cannot open https://example.test"));
}

TEST_F(DesktopOpener, ToastExitDialogAndQuitGoToTheirHandlers) {
    std::vector<std::string> seen;
    // The text arrives as a view, so it is copied into a string that can outlive the call.
    bridge->onToast([&](std::string_view t) { seen.push_back("toast " + std::string(t)); });
    bridge->onExitDialog([&] { seen.push_back("exit dialog"); });
    bridge->onQuit([&] { seen.push_back("quit"); });
    bridge->showToast("No Video is Availble, Please Try Later.");
    bridge->showExitDialog();
    bridge->quit();
    EXPECT_EQ(seen, (std::vector<std::string>{"toast No Video is Availble, Please Try Later.", "exit dialog",
                                              "quit"}));
    EXPECT_TRUE(bridge->quitRequested());
    EXPECT_EQ(bridge->platformName(), "Linux");
}

}  // namespace
