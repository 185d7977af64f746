/*
 * Adds, subtracts, prints and parses signed tick counts. Arithmetic saturates at the int64 limits,
 * and text is built and checked on an unsigned magnitude with the sign handled apart, so the most
 * negative span survives a round trip. The lenient reader wraps the strict parser and turns its
 * failures into a zero span.
 */
#include "game/state/TimeSpan.h"

#include <cstdio>
#include <limits>

#include "engine/core/Log.h"

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Reads between minCount and maxCount decimal digits, advancing pos.
bool digits(std::string_view text, size_t& pos, size_t minCount, size_t maxCount, uint64_t& value,
            size_t* used = nullptr) {
    // Stops after maxCount digits and leaves the rest unread, so an overlong number fails at the
    // caller's next separator check.
    size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < maxCount && text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + static_cast<uint64_t>(text[pos++] - '0');
    if (used) *used = pos - start;
    return pos - start >= minCount;
}

// Moves pos only on a match, so a missing optional sign leaves the text untouched.
bool expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    int64_t sum;
    // A sum overflows only when both signs agree, so the sign of either operand tells which limit
    // was passed.
    if (__builtin_add_overflow(ticks_, other.ticks_, &sum)) return TimeSpan(other.ticks_ > 0 ? kMax : kMin);
    return TimeSpan(sum);
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    int64_t diff;
    // A difference overflows only when the signs differ: taking away a negative span runs off the
    // top, a positive one off the bottom.
    if (__builtin_sub_overflow(ticks_, other.ticks_, &diff)) return TimeSpan(other.ticks_ < 0 ? kMax : kMin);
    return TimeSpan(diff);
}

std::string TimeSpan::toString() const {
    // The magnitude of the most negative span does not fit in int64.
    uint64_t mag = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
    // For example 937,845,000,000 ticks split into 1 day, 2 h, 3 min, 4 s and 5,000,000 ticks,
    // printed as 1.02:03:04.5000000.
    uint64_t days = mag / ticksPerDay;
    uint64_t rest = mag % ticksPerDay;
    unsigned h = static_cast<unsigned>(rest / ticksPerHour);
    unsigned m = static_cast<unsigned>(rest % ticksPerHour / ticksPerMinute);
    unsigned s = static_cast<unsigned>(rest % ticksPerMinute / ticksPerSecond);
    unsigned f = static_cast<unsigned>(rest % ticksPerSecond);

    char buf[48];
    int n = 0;
    if (ticks_ < 0) buf[n++] = '-';
    if (days) n += std::snprintf(buf + n, sizeof buf - n, "%llu.", static_cast<unsigned long long>(days));
    n += std::snprintf(buf + n, sizeof buf - n, "%02u:%02u:%02u", h, m, s);
    if (f) n += std::snprintf(buf + n, sizeof buf - n, ".%07u", f);
    return std::string(buf, static_cast<size_t>(n));
}

std::optional<TimeSpan> TimeSpan::tryParse(std::string_view text) {
    size_t pos = 0;
    bool negative = expect(text, pos, '-');

    uint64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    size_t lead = 0;
    uint64_t first = 0;
    // The first number may be days or hours; the character after it decides. A dot makes it days,
    // otherwise it must be exactly two digits of hours.
    if (!digits(text, pos, 1, 8, first, &lead)) return std::nullopt;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        days = first;
        if (!digits(text, pos, 2, 2, hours)) return std::nullopt;
    } else {
        if (lead != 2) return std::nullopt;
        hours = first;
    }
    if (!expect(text, pos, ':') || !digits(text, pos, 2, 2, minutes) || !expect(text, pos, ':') ||
        !digits(text, pos, 2, 2, seconds))
        return std::nullopt;
    if (pos < text.size()) {
        size_t used = 0;
        if (!expect(text, pos, '.') || !digits(text, pos, 1, 7, fraction, &used)) return std::nullopt;
        // Scales a short fraction to ticks: ".5" reads as 5 with one digit used, and six more tens
        // make 5,000,000.
        for (; used < 7; ++used) fraction *= 10;
    }
    if (pos != text.size() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;

    // Compare in unsigned arithmetic: days up to 99,999,999 overflow the tick range.
    constexpr uint64_t maxDays = static_cast<uint64_t>(kMax) / ticksPerDay + 1;
    // Must come before the multiplication, which then stays within uint64.
    if (days > maxDays) return std::nullopt;
    uint64_t mag = days * ticksPerDay + hours * ticksPerHour + minutes * ticksPerMinute +
                   seconds * ticksPerSecond + fraction;
    // The negative side reaches one tick further than the positive.
    uint64_t limit = negative ? static_cast<uint64_t>(kMax) + 1 : static_cast<uint64_t>(kMax);
    if (mag > limit) return std::nullopt;
    return TimeSpan(negative ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag));
}

TimeSpan TimeSpan::parse(std::string_view text) {
    if (text.empty()) return TimeSpan();
    if (auto span = tryParse(text)) return *span;
    engine::log("time span \"" + std::string(text) + "\" is malformed; reading it as 00:00:00");
    return TimeSpan();
}
