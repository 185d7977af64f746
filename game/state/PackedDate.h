#pragma once
// The packed 64-bit date value: 100-nanosecond ticks since 1 January of year 1, with the date
// kind in the top two bits (1 UTC, 2 local). Local values carry the ticks of the UTC instant,
// so a value read back after a time-zone or daylight-saving change still names the same moment
// and spans between two of them are real elapsed time. The stored "sysString" is this value
// as decimal text (negative for local values, whose kind bit is the sign bit).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/state/TimeSpan.h"

class PackedDate {
  public:
    using Clock = std::chrono::system_clock;
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    using TimePoint = std::chrono::time_point<Clock, Ticks>;  // every packed date fits

    static constexpr int64_t ticksAtUnixEpoch = 621'355'968'000'000'000;
    static constexpr int64_t maxTicks = 3'155'378'975'999'999'999;  // 31 December 9999, 23:59:59.9999999
    static constexpr uint64_t kindMask = 0xC000'0000'0000'0000;
    static constexpr uint64_t utcKind = 0x4000'0000'0000'0000;
    static constexpr uint64_t localKind = 0x8000'0000'0000'0000;

    static int64_t now();                         // the wall clock, local kind
    static int64_t pack(Clock::time_point when);  // local kind
    static std::optional<TimePoint> unpack(int64_t packed);
    static std::optional<int64_t> utcTicks(int64_t packed);  // nullopt outside year 1..9999

    // to - from as a span; a value that does not unpack counts as `now`.
    static TimeSpan between(int64_t from, int64_t to);

    static std::string toText(int64_t packed);
    static std::optional<int64_t> tryParse(std::string_view text);
    // The stored-value reader: absent (empty) text is the current time; malformed text is the
    // current time and a log line.
    static int64_t fromStoredText(std::string_view text);
};
