#pragma once
// An engine with a render system and no GPU: frames are built (recordFrames) but not drawn.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/Harness.h"

class RenderTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::set(1280, 720);
        engine::RenderSettings::reset();
        engine::registerRenderTypes();
        render_ = &harness_.engine().addSystem<engine::RenderSystem>();
        render_->recordFrames = true;
    }
    void TearDown() override { engine::RenderSettings::reset(); }

    testing_support::Harness harness_;
    engine::RenderSystem* render_ = nullptr;
};
