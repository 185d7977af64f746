/*
 * Checks dates packed into 64 bits: a count of 100 ns ticks since year one, with the kind of date
 * in the top bits. The tests pack and unpack instants, pass them through stored text and take the
 * span between two of them. Bad text falls back to the current time, so those checks compare
 * against now with a tolerance.
 */
#include "game/state/PackedDate.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using namespace std::chrono_literals;
using Clock = PackedDate::Clock;

TEST(PackedDate, CountsTicksFromYearOneWithTheLocalKindOnTop) {
    // 2000-01-01T00:00:00Z is 946,684,800 s after the Unix epoch.
    auto y2k = Clock::time_point(std::chrono::seconds(946'684'800));
    int64_t packed = PackedDate::pack(y2k);
    EXPECT_EQ(static_cast<uint64_t>(packed) & PackedDate::kindMask, PackedDate::localKind);
    // 946,684,800 s are 9,466,848,000,000,000 ticks; added to ticksAtUnixEpoch they give this
    // number. The mask has to be removed first, which utcTicks does.
    EXPECT_EQ(PackedDate::utcTicks(packed), 630'822'816'000'000'000);
    EXPECT_EQ(PackedDate::utcTicks(PackedDate::pack(Clock::time_point())), PackedDate::ticksAtUnixEpoch);
}

TEST(PackedDate, RoundTripsThroughPackingAndText) {
    auto now = Clock::now();
    int64_t packed = PackedDate::pack(now);
    auto back = PackedDate::unpack(packed);
    ASSERT_TRUE(back);
    // The system clock may be finer than a tick, so the expected time is rounded down to whole
    // ticks before comparing.
    EXPECT_EQ(*back, std::chrono::floor<PackedDate::Ticks>(now));

    std::string text = PackedDate::toText(packed);
    EXPECT_EQ(text.front(), '-') << "the local kind bit is the sign bit";
    EXPECT_EQ(PackedDate::tryParse(text), packed);
    EXPECT_EQ(PackedDate::fromStoredText(text), packed);
}

TEST(PackedDate, UtcValuesUnpackToTheSameInstant) {
    int64_t utc = static_cast<int64_t>(630'822'816'000'000'000ull | PackedDate::utcKind);
    EXPECT_EQ(PackedDate::utcTicks(utc), 630'822'816'000'000'000);
    // The two values differ in their kind bits but name the same instant, so the span must ignore
    // those bits and be zero.
    EXPECT_EQ(
        PackedDate::between(utc, PackedDate::pack(Clock::time_point(std::chrono::seconds(946'684'800)))),
        TimeSpan());
}

TEST(PackedDate, SpansBetweenDatesDecideTheDailyAward) {
    auto last = Clock::now() - 48h;
    struct Case {
        std::chrono::minutes later;
        int64_t wholeDays;
    };
    // Days are cut off toward zero: 47 h is 1 day, one minute back is 0 days and not -1, and 25 h
    // back is -1.
    const Case cases[] = {{23h + 59min, 0}, {24h, 1}, {47h, 1}, {-1min, 0}, {-25h, -1}};
    for (const auto& c : cases) {
        TimeSpan span = PackedDate::between(PackedDate::pack(last), PackedDate::pack(last + c.later));
        EXPECT_EQ(span.ticks(), std::chrono::duration_cast<PackedDate::Ticks>(c.later).count());
        EXPECT_EQ(span.days(), c.wholeDays) << c.later.count() << " min";
    }
}

TEST(PackedDate, MalformedOrAbsentStoredTextReadsAsNow) {
    const char* malformed[] = {"abc", "12x", " 5", "99999999999999999999", "3155378976000000000", "-"};
    engine::Log::setEcho(false);
    for (const char* text : malformed) {
        // Cleared for each text, so that a line logged for an earlier one cannot satisfy the
        // check.
        engine::Log::clear();
        EXPECT_FALSE(PackedDate::tryParse(text)) << text;
        TimeSpan off = PackedDate::between(PackedDate::now(), PackedDate::fromStoredText(text));
        // The clock moves on between the two readings, so the results are close but not equal.
        EXPECT_LT(std::abs(off.ticks()), 5 * TimeSpan::ticksPerSecond) << text;
        EXPECT_TRUE(engine::Log::contains(text)) << text;
    }
    // Empty text means that nothing was stored. It also reads as now, but must not log anything.
    engine::Log::clear();
    TimeSpan off = PackedDate::between(PackedDate::now(), PackedDate::fromStoredText(""));
    EXPECT_LT(std::abs(off.ticks()), 5 * TimeSpan::ticksPerSecond);
    EXPECT_TRUE(engine::Log::lines().empty());
    engine::Log::setEcho(true);
}

}  // namespace
