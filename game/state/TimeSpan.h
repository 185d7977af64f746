#pragma once
// A signed span of time in 100-nanosecond ticks, with the standard text form the daily-award
// tracker stores: [-][d.]hh:mm:ss[.fffffff].

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TimeSpan {
  public:
    static constexpr int64_t ticksPerSecond = 10'000'000;
    static constexpr int64_t ticksPerMinute = 60 * ticksPerSecond;
    static constexpr int64_t ticksPerHour = 60 * ticksPerMinute;
    static constexpr int64_t ticksPerDay = 24 * ticksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    static constexpr TimeSpan fromHours(int64_t hours) { return TimeSpan(hours * ticksPerHour); }
    static constexpr TimeSpan fromMinutes(int64_t minutes) { return TimeSpan(minutes * ticksPerMinute); }

    constexpr int64_t ticks() const { return ticks_; }
    constexpr int64_t days() const { return ticks_ / ticksPerDay; }  // whole days, toward zero

    // Saturating: a hostile stored span near the limit must not overflow into a wrong sign.
    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // Days and fraction appear only when non-zero: "-1.02:03:04.5000000", "00:00:00".
    std::string toString() const;

    // Strict form only; nullopt for anything else (including empty text).
    static std::optional<TimeSpan> tryParse(std::string_view text);
    // The stored-value reader: empty (absent) text is a zero span; malformed text is a zero span
    // and a log line, so a damaged store never stops the tracker.
    static TimeSpan parse(std::string_view text);

  private:
    int64_t ticks_ = 0;
};
