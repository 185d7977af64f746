// The cross-promotion banner against a promotion server on 127.0.0.1 serving a hostile list
// beside good entries: every hostile entry is skipped, nothing unsafe reaches the opener or the
// statistics endpoint, and the good entries still show and are reported.

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "FrontEndFixture.h"
#include "engine/core/Log.h"
#include "engine/net/NetSystem.h"
#include "engine/services/Config.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/flow/CustomCrossPromo.h"
#include "tests/engine/net/PngFixture.h"

namespace {

using namespace std::chrono_literals;

// A small PNG whose header claims a picture far beyond any cap.
std::string absurdPng() {
    // Starts from a valid picture, so everything but the claimed size is in order.
    std::string png = PngFixture::make(4, 4);
    // IHDR data starts at byte 16: width then height, big-endian; 100000 x 100000.
    for (int i = 0; i < 2; ++i) png.replace(16 + 4 * i, 4, std::string("\x00\x01\x86\xa0", 4));
    // A correct checksum, so that only the size check can refuse it.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    // The checksum covers the 4 type bytes and 13 data bytes from byte 12, 17 in all, and is
    // therefore stored at 12 + 17 = 29. It goes in with the most significant byte first, by shifts
    // of 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    return png;
}

// Adds a real HTTP server on its own thread to the front end fixture. The server's handlers write
// iconRequests and stats while the test reads them, so both are touched only under mutex. The
// engine and its objects stay on the test's thread.
class PromotionServer : public FrontEndFixture {
  protected:
    void SetUp() override {
        FrontEndFixture::SetUp();
        // The good names stand first and last, so a reader that gave up at a bad entry would lose
        // com.good.two. The line break style is mixed, with a blank line near the start. The names
        // ending in .icon are valid as packages and fail only at their picture.
        const std::string list = "com.good.one\r\n\r\n" + std::string(5000, 'x') +
                                 "\n../../../etc/passwd\ncom.evil.app?x=1&y=2\nhttp://evil.example/\n"
                                 "com.steelwarden.game\ncom.huge.icon\ncom.absurd.icon\ncom.slow.icon\n"
                                 "com.missing.icon\ncom.notpng.icon\ncom.good.two\n";
        server.Get(
            "/promo/Android/Settings/crossPromo.txt",
            [list](const httplib::Request&, httplib::Response& res) { res.set_content(list, "text/plain"); });
        server.Get("/oversized/Android/Settings/crossPromo.txt",
                   [](const httplib::Request&, httplib::Response& res) {
                       // Each entry is 13 bytes, so the loop ends at 5042 entries and 65546 bytes,
                       // just past 64 KiB. All the names are good, which leaves the size as the
                       // only ground for refusal.
                       std::string list;
                       while (list.size() < 64 * 1024) list += "com.good.one\n";
                       res.set_content(list, "text/plain");
                   });
        server.Get(
            R"(/promo/Android/icons/(.+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
                const std::string package = req.matches[1];
                {
                    // Held just for the push, so the slow icon's sleep below does not block the
                    // other handlers.
                    std::lock_guard lock(mutex);
                    iconRequests.push_back(package);
                }
                if (package == "com.good.one")
                    res.set_content(PngFixture::make(16, 8), "image/png");
                else if (package == "com.good.two")
                    res.set_content(PngFixture::make(32, 32), "image/png");
                else if (package == "com.steelwarden.game")
                    res.set_content(PngFixture::make(8, 8), "image/png");
                else if (package == "com.absurd.icon")
                    res.set_content(absurdPng(), "image/png");
                else if (package == "com.notpng.icon")
                    res.set_content("<html>not a picture</html>", "image/png");
                else if (package == "com.slow.icon") {
                    // Outlasts the downloadTimeout of 1 that the test sets, though the picture
                    // itself is valid.
                    std::this_thread::sleep_for(2500ms);
                    res.set_content(PngFixture::make(8, 8), "image/png");
                } else if (package == "com.huge.icon") {
                    // Chunked, so no length is announced and the client can notice the size only
                    // as the data arrives. It would take 800 blocks of 64 KiB to reach 50 MiB;
                    // write returns false once the client has gone, which ends the sending early.
                    res.set_chunked_content_provider("image/png", [](size_t offset, httplib::DataSink& sink) {
                        if (offset >= 50u * 1024 * 1024) {
                            sink.done();
                            return true;
                        }
                        std::string block(64 * 1024, 'p');
                        return sink.write(block.data(), block.size());
                    });
                } else {
                    res.status = 404;
                }
            });
        server.Get("/ads_mgmt/controllers/set_ads_stats.php", [this](const httplib::Request& req,
                                                                     httplib::Response& res) {
            std::lock_guard lock(mutex);
            stats.push_back(req.get_param_value("package_id") + " click=" + req.get_param_value("click") +
                            " impression=" + req.get_param_value("impression"));
            res.set_content("ok", "text/plain");
        });
        // The system picks a free port, so runs side by side do not collide. The result is checked
        // before the thread starts.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // listen_after_bind blocks until stop() is called, hence the thread. The loop after it
        // waits up to about a second for the server to be running before anything can ask it for a
        // file.
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(2ms);

        engine::Config config;
        config.crossPromotionBase = "http://127.0.0.1:" + std::to_string(port) + "/promo/";
        config.statisticsHost = "http://127.0.0.1:" + std::to_string(port) + "/";
        engine::Config::set(config);
        // The package and sprite lists are static and would otherwise still hold the previous
        // test's promotions.
        CustomCrossPromo::resetRun();
        h.engine().addSystem<engine::NetSystem>();
    }
    void TearDown() override {
        // stop() makes the listening thread return, and the join has to come before the server and
        // the mutex are destroyed. The thread is not joinable if SetUp ended early because no port
        // was bound.
        server.stop();
        if (thread.joinable()) thread.join();
        CustomCrossPromo::resetRun();
        engine::Config::set({});
        FrontEndFixture::TearDown();
    }

    // Frames of 50 ms of game time, on the real clock too, until `done` or the deadline.
    template <class Done>
    bool stepUntil(Done done, std::chrono::milliseconds deadline) {
        // The deadline runs on the real clock, as downloads take real time, while each frame
        // advances the game by 50 ms and sleeps 5 ms. A 3 s wait in the game is thus 60 frames, or
        // 0.3 s and a little more. A condition already true steps no frame.
        auto end = std::chrono::steady_clock::now() + deadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            h.step(1, 0.05);
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    // Returns a copy, so the caller can sort and compare it without holding the lock.
    std::vector<std::string> statsSeen() {
        std::lock_guard lock(mutex);
        return stats;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<std::string> iconRequests, stats;
};

TEST_F(PromotionServer, HostileEntriesAreSkippedAndTheGoodOnesShowAndAreReported) {
    auto* banner = engine::GameObject::create("Banner");
    banner->setActive(false);
    banner->addComponent<engine::UiRect>();
    auto* image = banner->addComponent<engine::Image>();
    auto* promo = banner->addComponent<CustomCrossPromo>();
    // The list contains this package too, with a valid icon. It is kept in packages below but must
    // not be among the promotions shown.
    promo->ApplicationPackage = "com.steelwarden.game";
    promo->downloadTimeout = 1;
    banner->setActive(true);

    ASSERT_TRUE(stepUntil([] { return engine::Log::contains("Promotions"); }, 20s)) << "the downloads end";
    std::vector<std::string> shown;
    for (auto& p : CustomCrossPromo::promotionalSprites) shown.push_back(p.package);
    EXPECT_EQ(shown, (std::vector<std::string>{"com.good.one", "com.good.two"}));
    EXPECT_EQ(
        CustomCrossPromo::packages,
        (std::vector<std::string>{"com.good.one", "com.steelwarden.game", "com.huge.icon", "com.absurd.icon",
                                  "com.slow.icon", "com.missing.icon", "com.notpng.icon", "com.good.two"}))
        << "only package names are ever asked for";
    {
        // Checks what actually reached the server, beyond the packages list the script keeps.
        std::lock_guard lock(mutex);
        for (auto& asked : iconRequests) EXPECT_TRUE(engine::DeviceBridge::isPackageName(asked)) << asked;
    }

    // The rotation: the first promotion 3 s after the downloads, at its own size on request.
    ASSERT_TRUE(stepUntil([&] { return promo->currentPromotionIndex == 0; }, 10s));
    // Stops here on a missing texture, which the next lines would dereference. The 16 by 8 size
    // identifies com.good.one's icon, since the other good one is 32 by 32.
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(image->texture()->width, 16);
    EXPECT_EQ(image->texture()->height, 8);
    image->setNativeSize();
    auto* rect = banner->getComponent<engine::UiRect>();
    EXPECT_EQ(rect->size.x, 16);
    EXPECT_EQ(rect->size.y, 8);
    // With two promotions the index goes 0, 1 and back to 0. The click then falls on com.good.one
    // during its second showing.
    ASSERT_TRUE(stepUntil([&] { return promo->currentPromotionIndex == 1; }, 10s));
    ASSERT_TRUE(stepUntil([&] { return promo->currentPromotionIndex == 0; }, 10s));
    promo->onClick();
    EXPECT_EQ(bridgeSeen->calls, std::vector<std::string>{"openStorePage com.good.one"});

    ASSERT_TRUE(stepUntil([&] { return statsSeen().size() >= 3; }, 10s));
    auto seen = statsSeen();
    // Reports can arrive in any order, so they are sorted before comparing. Although com.good.one
    // has been shown twice by now, only one impression is expected for it, beside its click.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"com.good.one click=0 impression=1",
                                              "com.good.one click=1 impression=0",
                                              "com.good.two click=0 impression=1"}));
}

TEST_F(PromotionServer, AFailedOrOversizedListLeavesTheBannerEmptyAndQuiet) {
    // The first folder has no route on the server and gets a 404; the second serves the list of
    // more than 64 KiB.
    for (const char* folder : {"nothing-here", "oversized"}) {
        SCOPED_TRACE(folder);
        // Otherwise the error logged in the first round would satisfy the second round's wait at
        // once.
        engine::Log::clear();
        engine::Config config = engine::Config::get();
        config.crossPromotionBase = "http://127.0.0.1:" + std::to_string(port) + "/" + folder + "/";
        engine::Config::set(config);
        auto* banner = engine::GameObject::create("Banner");
        banner->addComponent<engine::Image>();
        auto* promo = banner->addComponent<CustomCrossPromo>();
        ASSERT_TRUE(stepUntil([] { return engine::Log::contains("Error .. "); }, 10s));
        // Runs past the 3 s after which a first promotion would have appeared.
        h.runFor(4.0, 0.05);
        EXPECT_EQ(promo->currentPromotionIndex, -1) << "no rotation without promotions";
        EXPECT_TRUE(CustomCrossPromo::promotionalSprites.empty());
        EXPECT_TRUE(statsSeen().empty());
        engine::Destroy(banner);
        h.step();
    }
}

}  // namespace
