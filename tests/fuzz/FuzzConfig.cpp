// The configuration file: any bytes load as a configuration (keys that do not fit are skipped
// with a log line), and every address it yields passes the address check.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = [] {
        engine::Log::setEcho(false);
        return std::filesystem::temp_directory_path().string() + "/sw_fuzz_config_" +
               std::to_string(getpid()) + ".json";
    }();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Config c = engine::Config::load({file});
    for (auto* value : {&c.crossPromotionBase, &c.statisticsHost, &c.storePage, &c.packageStorePage})
        (void)engine::Config::address(*value, "key", "feature");
    engine::Log::clear();
    return 0;
}
