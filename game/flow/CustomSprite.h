#pragma once
// One downloaded promotion: the whole icon as a picture for the banner, and the package it
// advertises.

#include <memory>
#include <string>

#include "engine/ui/UiBitmap.h"

struct CustomSprite {
    std::shared_ptr<const engine::UiBitmap> sprite;
    std::string package;
};
