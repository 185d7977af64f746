#include "app/Display.h"

std::unique_ptr<Display> openDisplay(engine::Engine&, const Options&, std::string& error) {
    error = "this build has no window support yet; run with --headless";
    return nullptr;
}
