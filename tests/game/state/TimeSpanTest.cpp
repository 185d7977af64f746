/*
 * Checks the time span's text form and its arithmetic on 64-bit ticks of 100 ns. Text must survive
 * formatting and parsing exactly, up to both ends of the range. tryParse() reports bad text with
 * an empty result, while parse() turns it into zero and logs it. Sums stop at the limits, and
 * whole days are cut off toward zero.
 */
#include "game/state/TimeSpan.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"

namespace {

constexpr int64_t kDay = TimeSpan::ticksPerDay;
constexpr int64_t kHour = TimeSpan::ticksPerHour;
constexpr int64_t kMinute = TimeSpan::ticksPerMinute;
constexpr int64_t kSecond = TimeSpan::ticksPerSecond;

TEST(TimeSpanText, FormatsAndParsesBackEveryShape) {
    struct Case {
        int64_t ticks;
        const char* text;
    };
    // Days and fraction are written only when they are not zero, the fraction always with seven
    // digits, and one minus sign covers the whole text. The lowest value is the hard one: its size
    // is one tick more than the highest value, so it cannot be negated within 64 bits.
    const Case cases[] = {
        {0, "00:00:00"},
        {1, "00:00:00.0000001"},
        {-1, "-00:00:00.0000001"},
        {23 * kHour + 59 * kMinute + 59 * kSecond, "23:59:59"},
        {kDay, "1.00:00:00"},
        {kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + kSecond / 2, "1.02:03:04.5000000"},
        {-(kDay + 2 * kHour + 3 * kMinute + 4 * kSecond + kSecond / 2), "-1.02:03:04.5000000"},
        {-5 * kMinute, "-00:05:00"},
        {400 * kDay + 7, "400.00:00:00.0000007"},
        {std::numeric_limits<int64_t>::max(), "10675199.02:48:05.4775807"},
        {std::numeric_limits<int64_t>::min(), "-10675199.02:48:05.4775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeSpan(c.ticks).toString(), c.text);
        auto parsed = TimeSpan::tryParse(c.text);
        // Stops the test here if parsing failed, because the next line dereferences the result.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->ticks(), c.ticks) << c.text;
    }
}

TEST(TimeSpanText, ShortFractionsMeanTheSameDigitsPaddedRight) {
    // The digits after the point are a decimal fraction, not a number of ticks: .5 stands for
    // .5000000, or 5,000,000 ticks, and not for 5.
    EXPECT_EQ(TimeSpan::tryParse("00:00:01.5")->ticks(), kSecond + kSecond / 2);
    EXPECT_EQ(TimeSpan::tryParse("-00:00:00.25")->ticks(), -kSecond / 4);
}

TEST(TimeSpanText, MalformedTextReadsAsZeroWithALogLine) {
    // The form is strict: two digits each for hours, minutes and seconds, hours below 24, the
    // others below 60, one to seven fraction digits, no plus sign and no surrounding space. Three
    // entries test the range: 10675200 days is too many, and the two that end in 808 and 809 lie
    // one tick beyond the highest and lowest values.
    const char* malformed[] = {
        "abc",
        "1:02:03",
        "24:00:00",
        "00:60:00",
        "00:00:60",
        "1.2:03:04",
        "--00:00:00",
        "+00:00:01",
        "00:00:00.",
        "00:00:00.12345678",
        " 00:00:00",
        "00:00:00 ",
        "00:00",
        "1.",
        "10675200.00:00:00",
        "10675199.02:48:05.4775808",
        "-10675199.02:48:05.4775809",
        "99999999.23:59:59",
        "00:00:00\n",
        "1.02:03:04,5000000",
    };
    // The log lines are expected here, so they are kept out of the test output.
    engine::Log::setEcho(false);
    for (const char* text : malformed) {
        engine::Log::clear();
        EXPECT_FALSE(TimeSpan::tryParse(text)) << text;
        EXPECT_EQ(TimeSpan::parse(text), TimeSpan()) << text;
        EXPECT_TRUE(engine::Log::contains(text)) << "no log line for " << text;
    }
    engine::Log::setEcho(true);
}

TEST(TimeSpanText, AbsentTextIsAZeroSpanWithoutComplaint) {
    engine::Log::clear();
    EXPECT_EQ(TimeSpan::parse(""), TimeSpan());
    EXPECT_TRUE(engine::Log::lines().empty());
}

TEST(TimeSpanArithmetic, WholeDaysCountTowardZero) {
    EXPECT_EQ((TimeSpan::fromHours(23) + TimeSpan::fromMinutes(59)).days(), 0);
    EXPECT_EQ(TimeSpan::fromHours(24).days(), 1);
    // Rounding down would give -2 here and -1 for the 23 hours below.
    EXPECT_EQ(TimeSpan::fromHours(-25).days(), -1);
    EXPECT_EQ(TimeSpan::fromHours(-23).days(), 0);
}

TEST(TimeSpanArithmetic, SumsSaturateInsteadOfWrapping) {
    TimeSpan max(std::numeric_limits<int64_t>::max());
    TimeSpan min(std::numeric_limits<int64_t>::min());
    // Wrapping would turn the highest value plus one tick into the lowest. The last check shows
    // that ordinary results may still be negative.
    EXPECT_EQ(max + TimeSpan(1), max);
    EXPECT_EQ(min + TimeSpan(-1), min);
    EXPECT_EQ(min - TimeSpan(1), min);
    EXPECT_EQ(max - TimeSpan(-1), max);
    EXPECT_EQ((TimeSpan::fromHours(2) - TimeSpan::fromHours(5)).ticks(), -3 * kHour);
}

}  // namespace
