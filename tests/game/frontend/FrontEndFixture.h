/*
 * Builds the level selection and the robot shop in code and replaces the advert, device and
 * analytics services with recorders, so a test calls a script's methods directly and then reads
 * the recorded calls and the active flags. SetUp has to run before a screen is built, because it
 * reopens the store, installs the recorders and clears the static game flags. Each builder
 * attaches its script to an inactive root, fills in the references and activates the root last.
 */
#pragma once
// A main scene's front end built in code: the level selection with its cards, the robot shop
// with its buttons and dialogs, and recording fakes for the advert service, the device bridge
// and analytics. Each object is a plain child of its screen, so a test reads what is shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/RecordingAdService.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingDeviceBridge.h"
#include "engine/store/Store.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/RobotSelectionHandler.h"
#include "game/state/GameConstants.h"
#include "tests/support/Harness.h"

class FrontEndFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Store::closeGlobal();  // reopen in this test's data folder
        // The plain pointer is taken before the move, as the unique_ptr is empty afterwards. The
        // same order holds for the bridge and the analytics.
        auto ads = std::make_unique<engine::RecordingAdService>();
        adsSeen = ads.get();
        engine::AdService::install(std::move(ads));
        auto bridge = std::make_unique<engine::RecordingDeviceBridge>();
        bridgeSeen = bridge.get();
        engine::DeviceBridge::install(std::move(bridge));
        auto analytics = std::make_unique<engine::RecordingAnalytics>();
        analyticsSeen = analytics.get();
        engine::AnalyticsService::install(std::move(analytics));
        // These are static, so a value left behind by an earlier test would carry over into this
        // one.
        GameConstants::PlayLevel = GameConstants::isWatchVideoLevel = GameConstants::comingFromDialogBox =
            false;
        GameConstants::currentLevel = 0;
    }
    // Runs before the member h is destroyed, so the store is closed while the harness still
    // exists.
    void TearDown() override { engine::Store::closeGlobal(); }

    engine::Store& store() { return engine::Store::get(); }
    // Matches the whole recorded text, number included: "showInterstitial 5" does not match
    // "showInterstitial 1".
    bool called(const std::string& call) const {
        return std::find(adsSeen->calls.begin(), adsSeen->calls.end(), call) != adsSeen->calls.end();
    }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(adsSeen->calls.begin(), adsSeen->calls.end(), call));
    }

    static engine::GameObject* child(engine::GameObject* parent, const std::string& name,
                                     bool active = true) {
        auto* o = engine::GameObject::create(name, &parent->transform());
        o->setActive(active);
        return o;
    }

    // A level selection with `cards` cards, each with its two lock overlays; shown at once.
    LevelSelectionScript* levelSelection(int cards, bool show = true) {
        auto* root = engine::GameObject::create("LevelSelection");
        // Inactive while it is being wired, so the script does not start with its references still
        // empty.
        root->setActive(false);
        auto* ls = root->addComponent<LevelSelectionScript>();
        ls->simpleLevels = child(root, "SimpleLevels");
        ls->contractLevels = child(root, "ContractLevels", false);
        ls->tickImage = child(root, "Tick", false);
        for (int i = 1; i <= cards; ++i) {
            // Cards 1 to 10 go on the simple page and the rest on the contract page: 17 cards
            // split into 10 and 7. levelCards holds them in level order, level n at index n - 1.
            auto* card = child(i <= 10 ? ls->simpleLevels.get() : ls->contractLevels.get(),
                               "LevelCard" + std::to_string(i));
            // The order matters: the level tests read Lock as child 0 and WatchVideo as child 1.
            child(card, "Lock");
            child(card, "WatchVideo");
            ls->levelCards.push_back(card);
        }
        if (show) {
            root->setActive(true);
            h.step();  // start(): the locks
        }
        return ls;
    }

    struct Shop {
        RobotSelectionHandler* handler;
        engine::GameObject *select, *selected, *buy, *video, *left, *right, *details, *confirm, *success,
            *notEnough;
        std::vector<engine::GameObject*> robots, locks;
    };
    // The robot shop with prices 0, 500 and 1000; shown at once.
    Shop robotShop(bool show = true) {
        auto* root = engine::GameObject::create("RobotSelection");
        root->setActive(false);
        Shop s{};
        s.handler = root->addComponent<RobotSelectionHandler>();
        auto& r = *s.handler;
        for (int i = 0; i < 3; ++i) s.robots.push_back(child(root, "Robot" + std::to_string(i)));
        for (int i = 0; i < 2; ++i) s.locks.push_back(child(root, "Lock" + std::to_string(i), false));
        for (auto* o : s.robots) r.robotSprites.push_back(o);
        for (auto* o : s.locks) r.locks.push_back(o);
        r.selectButton = s.select = child(root, "SelectButton");
        r.selectedImage = s.selected = child(root, "SelectedImage");
        r.buyButton = s.buy = child(root, "BuyButton");
        r.watchVideoButton = s.video = child(root, "WatchVideoButton");
        r.leftArrow = s.left = child(root, "PreviousRobotButton");
        r.rightArrow = s.right = child(root, "NextRobotButton");
        r.robotDetails = s.details = child(root, "RobotDetails");
        r.confirmationDialogue = s.confirm = child(root, "Confirm", false);
        r.purchaseSuccessfulDialogue = s.success = child(root, "Success", false);
        r.notEnoughCoinsDialogue = s.notEnough = child(root, "NotEnough", false);
        r.costDetails = {0, 500, 1000};
        // No frame is stepped here, unlike in levelSelection, so work the handler leaves to its
        // first frame waits for the caller's h.step().
        if (show) root->setActive(true);
        return s;
    }

    testing_support::Harness h;
    // These three do not own the recorders, which were handed to install() in SetUp. They are null
    // until then.
    engine::RecordingAdService* adsSeen = nullptr;
    engine::RecordingDeviceBridge* bridgeSeen = nullptr;
    engine::RecordingAnalytics* analyticsSeen = nullptr;
};
