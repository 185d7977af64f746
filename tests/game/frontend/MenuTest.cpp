/*
 * Covers the main menu, the rating prompt, the feedback mail, the stored settings and the
 * left-handed layout, largely through tables of cases run in a loop. Handlers are called directly
 * and frames are stepped by hand; only the back key goes through injected input. Results are read
 * from the store, the recorded service calls, the active flags and the rectangles. Config is
 * static, so the test that fills it puts an empty one back for the others.
 */
#include "FrontEndFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Config.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Utils.h"
#include "game/frontend/LeftHandedLayout.h"
#include "game/frontend/MainMenuHandler.h"
#include "game/frontend/PlayerSettings.h"
#include "game/frontend/RateUsDialogHandler.h"
#include "game/frontend/RateUsHandler.h"

namespace {

using Menu = FrontEndFixture;

// Hands the two panels back through its reference parameters. The menu is activated only once both
// are wired, and no frame is stepped, so the caller can still look at the state before the menu's
// start.
MainMenuHandler* mainMenu(engine::GameObject*& levels, engine::GameObject*& exitPanel) {
    auto* root = engine::GameObject::create("MainMenu");
    root->setActive(false);
    auto* m = root->addComponent<MainMenuHandler>();
    levels = engine::GameObject::create("LevelSelection");
    levels->setActive(false);
    m->levelSelection = levels;
    exitPanel = engine::GameObject::create("ExitPanel");
    exitPanel->setActive(false);
    m->ExitPanel = exitPanel;
    root->setActive(true);
    return m;
}

TEST_F(Menu, HoldingTheBackKeyShowsTheExitAdvertAtMostOnceASecond) {
    engine::installInput(h.engine(), false);
    engine::GameObject *levels, *exitPanel;
    mainMenu(levels, exitPanel);
    h.step();
    // The key counts as held until the matching call with false, so every frame of the 2.5 s sees
    // it down.
    engine::Input::injectKey(engine::Input::kKeyEscape, true);
    h.runFor(2.5);
    engine::Input::injectKey(engine::Input::kKeyEscape, false);
    // A fourth advert would be due at about 3 s, after the release at 2.5 s. Running on to 4 s
    // shows that none follows once the key is up.
    h.runFor(1.5);
    EXPECT_EQ(count("showInterstitial 0"), 3) << "at 0, about 1 and about 2 s";
    EXPECT_EQ(std::count(bridgeSeen->calls.begin(), bridgeSeen->calls.end(), "showExitDialog"), 3);
}

TEST_F(Menu, PlayOpensTheLevelSelectionAndExitAsksFirst) {
    engine::GameObject *levels, *exitPanel;
    auto* m = mainMenu(levels, exitPanel);
    EXPECT_EQ(store().getInt("RateIt", 0), 0) << "counted when the menu first starts";
    // The menu starts in this frame, which is why RateIt still reads 0 before it and 2 after.
    h.step();
    EXPECT_EQ(store().getInt("RateIt", 0), 2);
    EXPECT_TRUE(called("showBanner 0"));
    m->ExitButtonClick();
    EXPECT_TRUE(exitPanel->activeSelf());
    EXPECT_TRUE(called("showInterstitial 1"));
    m->onNoBtn();
    EXPECT_FALSE(exitPanel->activeSelf());
    EXPECT_TRUE(bridgeSeen->calls.empty()) << "no means stay";
    m->PlayButtonClicked();
    EXPECT_TRUE(levels->activeSelf());
    EXPECT_FALSE(m->gameObject().activeSelf());
    // The menu is already hidden by Play, but a direct call reaches the handler whether or not its
    // object is active.
    m->onYesBtn();
    EXPECT_EQ(bridgeSeen->calls.back(), "quit");
}

// The prompt's owner is activated once per case step; "rate", "dislike" and "never" are the
// player's answers to a prompt on show.
TEST_F(Menu, TheRatingPromptShowsEverySecondActivationUntilRatedOrDisliked) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // "open", "rate", "dislike", "never", "notnow"
        std::vector<bool> shown;         // after each "open"
    };
    // The activation count runs on across the answers, so only the 2nd and 4th openings can show
    // the prompt. An answer follows the 2nd, the 3rd is false in any case, and the 4th tells
    // whether the answer silenced it: it does for rated and disliked, not for never and not now.
    const Case cases[] = {
        {"left alone", {"open", "open", "open", "open"}, {false, true, false, true}},
        {"rated", {"open", "open", "rate", "open", "open", "open"}, {false, true, false, false, false}},
        {"disliked", {"open", "open", "dislike", "open", "open"}, {false, true, false, false}},
        {"never only sets RateUs", {"open", "open", "never", "open", "open"}, {false, true, false, true}},
        {"not now", {"open", "open", "notnow", "open", "open"}, {false, true, false, true}},
    };
    engine::Config config;
    config.supportAddress = "help@example.com";
    engine::Config::set(config);
    // Without this the prompt would hide itself in the stepped frame, as the next test shows, and
    // no opening would read as shown.
    store().setInt("showConsent", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to begin at activation zero; a count or an answer left by the case before
        // would shift the pattern.
        for (auto key : {"CurrentStatus", "ShouldShowRateUsDialog", "ShouldShowDialog", "RateUs"})
            store().deleteKey(key);
        auto* owner = engine::GameObject::create("Owner");
        owner->setActive(false);
        auto* decider = owner->addComponent<RateUsDialogHandler>();
        auto* prompt = engine::GameObject::create("Prompt", &owner->transform());
        prompt->setActive(false);
        auto* buttons = prompt->addComponent<RateUsHandler>();
        decider->_rateUsDialog = prompt;
        std::vector<bool> shown;
        for (const auto& step : c.steps) {
            if (step == "open") {
                owner->setActive(true);
                h.step();
                shown.push_back(prompt->activeSelf());
                // Closed by hand after it was read, so that a true at the next opening can only
                // come from the decider showing it again.
                prompt->setActive(false);
                owner->setActive(false);
                continue;
            }
            // The owner is inactive at this point, so this sets only the prompt's own flag, which
            // the answer then has to clear.
            prompt->setActive(true);  // on show (its owner's activation is counted by "open" alone)
            if (step == "rate") buttons->RateUsClicked();
            if (step == "dislike") decider->Dislike();
            if (step == "never") buttons->NeverClicked();
            if (step == "notnow") buttons->NotNowClicked();
            EXPECT_FALSE(prompt->activeSelf()) << step << " closes the prompt";
        }
        EXPECT_EQ(shown, c.shown);
        engine::Destroy(owner);
        h.step();
    }
    // Reads what the last case left, since RateUs is deleted at the start of each. This holds only
    // while "not now" stays at the end of the table.
    EXPECT_EQ(store().getInt("RateUs", 0), 0) << "not now sets nothing";
    engine::Config::set({});
}

TEST_F(Menu, ThePromptHidesItselfWhileConsentHasNotBeenGiven) {
    // showConsent is not set in this test's store, and the prompt has no owner that could hide it,
    // so the change must come from its own script.
    auto* prompt = engine::GameObject::create("Prompt");
    prompt->addComponent<RateUsHandler>();
    h.step();
    EXPECT_FALSE(prompt->activeSelf());
}

TEST_F(Menu, TheFeedbackMailIsEscapedAndOnlyAMailAddressIsOpened) {
    // Only the values are escaped: a space becomes %20 and a colon %3A, while the ? and & that
    // separate the mail's fields stay as they are.
    EXPECT_EQ(Utils::feedbackAddress("help@example.com", "Steel Warden", "Linux"),
              "mailto:help@example.com?subject=Issues%20With%3A%20Steel%20Warden%20Platform%3A%20Linux"
              "&body=Please%20Type%20Your%20Feedback%20Below");
    EXPECT_EQ(Utils::MyEscapeURL("a+b c&d"), "a%2Bb%20c%26d") << "a plus never reads as a space";
    EXPECT_EQ(Utils::feedbackAddress("", "Steel Warden", "Linux"), "")
        << "no support address: nothing to open";
    // Relies on the supportAddress in Config being empty here.
    Utils::sendFeedbackEmail();  // no address configured
    EXPECT_TRUE(bridgeSeen->calls.empty());
}

TEST_F(Menu, WithdrawnConsentGoesWithTheNextAdvertRequest) {
    struct Step {
        bool consent;
        const char* expectStart;
    };
    // Going back to false after true is the point of the table: a withdrawal must reach the advert
    // service just as the consent did.
    const Step steps[] = {{false, "start false"}, {true, "start true"}, {false, "start false"}};
    for (const auto& s : steps) {
        // Cleared so that the exact comparison below covers this step alone. It also fixes the
        // order: start with the current consent, then the advert.
        adsSeen->calls.clear();
        PlayerSettings::setAdConsent(s.consent);
        engine::AdService::get().showInterstitial(1);
        EXPECT_EQ(adsSeen->calls, (std::vector<std::string>{s.expectStart, "showInterstitial 1"}));
        // The default of -1 tells a missing key apart from a stored refusal, which is 0.
        EXPECT_EQ(store().getInt("setConsent", -1), s.consent ? 1 : 0);
        EXPECT_EQ(PlayerSettings::adConsent(), s.consent);
    }
}

TEST_F(Menu, StoredSettingsReadWithinTheirRanges) {
    // The getters are reached through a function pointer, so one loop serves settings with
    // different ranges.
    struct Case {
        const char* key;
        float stored;
        float (*read)();
        float expected;
    };
    // Finite values are clamped: a render scale of 0.1 reads as 0.5 and 7 as 1, a sensitivity of
    // -3 as 0.25. NaN and infinity are replaced instead: an infinite sensitivity reads as 1,
    // although 2 is accepted unchanged and a clamp would have given at least that.
    const Case cases[] = {
        {"renderScale", 0.1f, &PlayerSettings::renderScale, 0.5f},
        {"renderScale", 7.0f, &PlayerSettings::renderScale, 1.0f},
        {"renderScale", NAN, &PlayerSettings::renderScale, 1.0f},
        {"renderScale", 0.75f, &PlayerSettings::renderScale, 0.75f},
        {"lookSensitivity", -3.0f, &PlayerSettings::lookSensitivity, 0.25f},
        {"lookSensitivity", INFINITY, &PlayerSettings::lookSensitivity, 1.0f},
        {"lookSensitivity", 2.0f, &PlayerSettings::lookSensitivity, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        store().setFloat(c.key, c.stored);
        EXPECT_FLOAT_EQ(c.read(), c.expected);
    }
    // Zero and negative caps read as 0. The others land on 30 or 60: 24 goes up to 30, 50 up to
    // 60, and 240 comes down to 60.
    const std::pair<int, int> caps[] = {{0, 0}, {-4, 0}, {24, 30}, {30, 30}, {50, 60}, {240, 60}};
    for (auto [stored, expected] : caps) {
        store().setInt("frameCap", stored);
        EXPECT_EQ(PlayerSettings::frameCap(), expected) << stored;
    }
}

// The slider's value reaches the renderer at once, and an out-of-range stored one only clamped.
TEST_F(Menu, TheRenderScaleGoesToTheRenderer) {
    PlayerSettings::setRenderScale(0.6f);
    EXPECT_FLOAT_EQ(engine::RenderSystem::renderScale, 0.6f);
    // Written straight to the store, past the setter, so the renderer keeps 0.6 until apply()
    // reads the value and limits it to 1.
    store().setFloat("renderScale", 7.0f);
    PlayerSettings::apply();
    EXPECT_FLOAT_EQ(engine::RenderSystem::renderScale, 1.0f);
}

TEST_F(Menu, TheLeftHandedLayoutMirrorsTheHudLeftToRight) {
    // The want values are for the left-handed pass; the right-handed pass compares with the
    // original ones.
    struct Case {
        const char* name;
        engine::Vec2 anchorMin, anchorMax, pivot, offset;
        engine::Vec2 wantMin, wantMax, wantPivot, wantOffset;
    };
    // Mirroring swaps the anchors' x as it flips them: the new minimum is 1 - old maximum and the
    // new maximum 1 - old minimum, so the strip from 0 to 0.33 becomes 0.67 to 1 and not an
    // inverted range. The pivot's x becomes 1 - x, and the offset's x changes sign. The centred
    // case comes out unchanged.
    const Case cases[] = {
        {"stick at the bottom left",
         {0, 1},
         {0, 1},
         {0.5f, 0.5f},
         {150, -150},
         {1, 1},
         {1, 1},
         {0.5f, 0.5f},
         {-150, -150}},
        {"button at the bottom right",
         {1, 1},
         {1, 1},
         {0.5f, 0.5f},
         {-120, -120},
         {0, 1},
         {0, 1},
         {0.5f, 0.5f},
         {120, -120}},
        {"bar anchored left, pivot left",
         {0, 0},
         {0, 0},
         {0, 0.5f},
         {20, 30},
         {1, 0},
         {1, 0},
         {1, 0.5f},
         {-20, 30}},
        {"strip stretched over the left third",
         {0, 0},
         {0.33f, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0.67f, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0}},
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 40},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 40}},
    };
    for (bool leftHanded : {false, true}) {
        // Stored before the layout is activated, because the layout reads it then.
        store().setInt("leftHanded", leftHanded ? 1 : 0);
        auto* hud = engine::GameObject::create("Hud");
        std::vector<engine::UiRect*> rects;
        for (const auto& c : cases) {
            auto* o = engine::GameObject::create(c.name, &hud->transform());
            auto* r = o->addComponent<engine::UiRect>();
            r->anchorMin = c.anchorMin, r->anchorMax = c.anchorMax, r->pivot = c.pivot, r->offset = c.offset;
            // A nested rectangle with an offset of its own: were the mirroring to go deeper than
            // the HUD's direct children, its 5 would turn into -5.
            auto* inner =
                engine::GameObject::create("Label", &o->transform())->addComponent<engine::UiRect>();
            inner->offset = {5, 0};
            rects.push_back(r);
        }
        auto* layout = engine::GameObject::create("Layout");
        layout->setActive(false);
        layout->addComponent<LeftHandedLayout>()->target = hud;
        // No frame is stepped before the checks, so the mirroring has to be complete when the
        // activation returns.
        layout->setActive(true);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(std::string(c.name) + (leftHanded ? ", left-handed" : ", right-handed"));
            auto* r = rects[i];
            EXPECT_FLOAT_EQ(r->anchorMin.x, leftHanded ? c.wantMin.x : c.anchorMin.x);
            EXPECT_FLOAT_EQ(r->anchorMax.x, leftHanded ? c.wantMax.x : c.anchorMax.x);
            EXPECT_FLOAT_EQ(r->anchorMin.y, c.anchorMin.y) << "up and down stay";
            EXPECT_FLOAT_EQ(r->pivot.x, leftHanded ? c.wantPivot.x : c.pivot.x);
            EXPECT_FLOAT_EQ(r->offset.x, leftHanded ? c.wantOffset.x : c.offset.x);
            EXPECT_FLOAT_EQ(r->offset.y, c.offset.y);
            auto* inner = r->gameObject().children()[0]->getComponent<engine::UiRect>();
            EXPECT_FLOAT_EQ(inner->offset.x, 5) << "inside a control the layout stays";
        }
        // The next pass builds a new HUD, since mirroring one that is already mirrored would put
        // it back.
        engine::Destroy(hud);
        engine::Destroy(layout);
        h.step();
    }
}

}  // namespace
