#include "game/state/PackedDate.h"

#include <charconv>

#include "engine/core/Log.h"

namespace {

constexpr uint64_t kTickBits = ~PackedDate::kindMask;
// A local value whose UTC ticks fell below zero is stored wrapped by this much.
constexpr int64_t kTicksCeiling = 0x4000'0000'0000'0000;

}  // namespace

int64_t PackedDate::now() {
    return pack(Clock::now());
}

int64_t PackedDate::pack(Clock::time_point when) {
    int64_t ticks = std::chrono::duration_cast<Ticks>(when.time_since_epoch()).count() + ticksAtUnixEpoch;
    if (ticks < 0) ticks += kTicksCeiling;
    return static_cast<int64_t>((static_cast<uint64_t>(ticks) & kTickBits) | localKind);
}

std::optional<int64_t> PackedDate::utcTicks(int64_t packed) {
    uint64_t bits = static_cast<uint64_t>(packed);
    int64_t ticks = static_cast<int64_t>(bits & kTickBits);
    // Local kinds (2, and 3 for an ambiguous daylight-saving hour) may be wrapped.
    if ((bits & localKind) && ticks > maxTicks) ticks -= kTicksCeiling;
    // A local value near year 1 may sit a few hours below zero in UTC.
    if (ticks < -TimeSpan::ticksPerDay || ticks > maxTicks) return std::nullopt;
    return ticks;
}

std::optional<PackedDate::TimePoint> PackedDate::unpack(int64_t packed) {
    auto ticks = utcTicks(packed);
    if (!ticks) return std::nullopt;
    return TimePoint(Ticks(*ticks - ticksAtUnixEpoch));
}

TimeSpan PackedDate::between(int64_t from, int64_t to) {
    int64_t current = *utcTicks(now());
    return TimeSpan(utcTicks(to).value_or(current)) - TimeSpan(utcTicks(from).value_or(current));
}

std::string PackedDate::toText(int64_t packed) {
    return std::to_string(packed);
}

std::optional<int64_t> PackedDate::tryParse(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !utcTicks(value)) return std::nullopt;
    return value;
}

int64_t PackedDate::fromStoredText(std::string_view text) {
    if (text.empty()) return now();
    if (auto value = tryParse(text)) return *value;
    engine::log("date value \"" + std::string(text) + "\" is malformed; reading it as the current time");
    return now();
}
