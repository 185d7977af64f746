// Stored time-span and date strings: any text reads as a value or as "malformed"; a value that
// reads back from its own text is the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "game/state/PackedDate.h"
#include "game/state/TimeSpan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::setEcho(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto span = TimeSpan::tryParse(text)) {
        auto again = TimeSpan::tryParse(span->toString());
        if (!again || *again != *span) std::abort();
    }
    (void)TimeSpan::parse(text);
    if (auto date = PackedDate::tryParse(text)) {
        auto again = PackedDate::tryParse(PackedDate::toText(*date));
        if (!again || *again != *date) std::abort();
        (void)PackedDate::between(*date, PackedDate::now());
        (void)PackedDate::unpack(*date);
    }
    (void)PackedDate::fromStoredText(text);
    engine::Log::clear();
    return 0;
}
