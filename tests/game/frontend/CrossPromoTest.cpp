/*
 * Checks the cross-promotion banner from both ends: the text list of packages it is parsed from,
 * and the running component that rotates pictures and handles clicks. The parsing cases are pure
 * input and output. The banner cases advance simulated time through the fixture, then read the
 * recorded bridge calls and analytics entries. Promotions and configuration are static state, so
 * the banner cases reset the promotions before creating a banner.
 */
#include "FrontEndFixture.h"
#include "engine/services/Config.h"
#include "engine/ui/Image.h"
#include "game/flow/CustomCrossPromo.h"

namespace {

using CrossPromo = FrontEndFixture;

TEST_F(CrossPromo, TheListKeepsOnlyPackageNames) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> packages;
    };
    // A rejected line is dropped whole, without ending the parse: the name one character over the
    // limit vanishes, yet com.ok2 after it is kept. Order is compared too.
    const Case cases[] = {
        {"windows line ends and blank lines",
         "com.a.one\r\n\r\ncom.b.two\r\n\ncom.c.three",
         {"com.a.one", "com.b.two", "com.c.three"}},
        {"old mac line ends", "com.a.one\rcom.b.two\r", {"com.a.one", "com.b.two"}},
        {"nothing but line ends", "\r\n\n\r", {}},
        {"names that would reshape an address",
         "com.ok.app\n../../etc/passwd\ncom.x?y=1\nhttp://evil\ncom..two\n.lead\n"
         "com.sp ace\ncom.last",
         {"com.ok.app", "com.last"}},
        {"a line too long",
         "com.ok\n" + std::string(CustomCrossPromo::kMaxPackageLength + 1, 'a') + "\ncom.ok2",
         {"com.ok", "com.ok2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CustomCrossPromo::parsePackages(c.text), c.packages);
    }
    // All hundred names are well formed, so only the cap can shorten the result; this holds only
    // while kMaxPackages is at most 100.
    std::string many;
    for (int i = 0; i < 100; ++i) many += "com.app" + std::to_string(i) + "\n";
    EXPECT_EQ(CustomCrossPromo::parsePackages(many).size(), CustomCrossPromo::kMaxPackages);
}

std::shared_ptr<engine::UiBitmap> picture(int w, int h) {
    auto b = std::make_shared<engine::UiBitmap>();
    b->width = w;
    b->height = h;
    // Four bytes a pixel, all 255: opaque white.
    b->rgba.assign(static_cast<size_t>(w * h * 4), 255);
    return b;
}

TEST_F(CrossPromo, ThreePromotionsRotateEveryThreeSecondsWithOneImpressionEach) {
    engine::Config config;
    config.statisticsHost = "https://stats.example.com/";
    config.crossPromotionBase = "https://promo.example.com/";
    engine::Config::set(config);
    CustomCrossPromo::resetRun();
    CustomCrossPromo::promotionalSprites = {
        {picture(4, 4), "com.a"}, {picture(8, 8), "com.b"}, {picture(16, 8), "com.c"}};
    auto* banner = engine::GameObject::create("Banner");
    // Kept inactive until both components are attached, so activation finds the image and the
    // promotion together.
    banner->setActive(false);
    auto* image = banner->addComponent<engine::Image>();
    auto* promo = banner->addComponent<CustomCrossPromo>();
    banner->setActive(true);
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        h.runFor(3.0, 0.05);
        shown.push_back(promo->currentPromotionIndex);
    }
    // Seven rounds over three promotions end back on index 0, which is why the texture and the
    // click below belong to com.a. Index 0 came up three times, yet packageCheck holds com.a once.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(promo->packageCheck, (std::vector<std::string>{"com.a", "com.b", "com.c"}));
    EXPECT_EQ(image->texture(), CustomCrossPromo::promotionalSprites[0].sprite);
    promo->onClick();
    // Comparing the whole list also proves that rotating opened no store page by itself.
    EXPECT_EQ(bridgeSeen->calls, std::vector<std::string>{"openStorePage com.a"});
    ASSERT_FALSE(analyticsSeen->entries.empty());
    EXPECT_EQ(analyticsSeen->entries.back().event, "CustomCrossPromotionClicked");
    banner->setActive(false);
    banner->setActive(true);
    EXPECT_TRUE(promo->packageCheck.empty()) << "impressions count afresh with each activation";
    CustomCrossPromo::resetRun();
    engine::Config::set({});
}

TEST_F(CrossPromo, ABannerWithNothingToShowNeitherRotatesNorOpensAnything) {
    CustomCrossPromo::resetRun();
    auto* banner = engine::GameObject::create("Banner");
    banner->addComponent<engine::Image>();
    auto* promo = banner->addComponent<CustomCrossPromo>();
    h.runFor(4.0, 0.05);
    EXPECT_EQ(promo->currentPromotionIndex, -1);
    // Called directly while the index is still -1, so neither call may use it to reach into the
    // list.
    promo->verifyTextures();
    promo->onClick();
    EXPECT_TRUE(bridgeSeen->calls.empty());
}

}  // namespace
