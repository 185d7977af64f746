// What comes over the network: PNG bodies (first byte 0) and addresses from the cross-promotion
// configuration (first byte 1). A PNG either decodes within its limits or is refused; an
// address the downloader accepts must be one it may fetch.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/PngImage.h"
#include "engine/net/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::setEcho(false), true);
    (void)quiet;
    if (size == 0) return 0;
    std::span<const uint8_t> body(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        std::string error;
        constexpr int kMax = 512;
        auto image = engine::PngImage::decode(body, kMax, kMax, error);
        if (image &&
            (image->width <= 0 || image->height <= 0 || image->width > kMax || image->height > kMax ||
             image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4))
            std::abort();
        if (!image && error.empty()) std::abort();  // a refusal says why
    } else {
        std::string address(body.begin(), body.end());
        auto url = engine::Url::parse(address);
        auto refused = engine::Url::refusal(address);
        if (!refused && (!url || (url->scheme != "https" && !(url->scheme == "http" && url->isLoopback()))))
            std::abort();
        (void)engine::Url::escape(address);
    }
    return 0;
}
