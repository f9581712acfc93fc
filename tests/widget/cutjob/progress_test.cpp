// The arithmetic of a progress event: times, estimated size, bar value.

#include <gtest/gtest.h>
#include <QLocale>

#include "common/routines.h"
#include "output/jobprogress.h"

namespace {

// Wraps a count in the Int64Pair that ComputeProgress takes for bytes and times.
Int64Pair Us(int64_t v) {
    return Int64Pair::FromInt64(v);
}

// A fixed locale, so the expected separators do not depend on the machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(ProgressMaths, EventsThatCannotBeShown) {
    // Nothing to divide by: a total of 0, or a position of 0.
    EXPECT_FALSE(output::ComputeProgress(5, Us(1000), Us(2000000), Us(0), FormatTime, kEnglish));
    EXPECT_FALSE(output::ComputeProgress(5, Us(1000), Us(0), Us(10000000), FormatTime, kEnglish));
    EXPECT_FALSE(output::ComputeProgress(0, Us(0), Us(0), Us(0), FormatTime, kEnglish));
}

TEST(ProgressMaths, TableOfEvents) {
    struct Case {
        const char* what;
        double elapsed;
        int64_t bytes;
        int64_t positionUs;
        int64_t totalUs;
        const char* elapsedText;
        const char* remainingText;
        const char* size;
        int bar;  // -1: the bar is not touched
    };
    // Size is bytes divided by the fraction done, in MB of 1,048,576. Remaining is
    // elapsed/fraction − elapsed, floored at 0, which fits every case. First event: 4096/0.01 =
    // 409,600 bytes, shown as 0.4 MB, with the bar at 1. Half of 300,000,000 bytes gives
    // 600,000,000 bytes, or 572.2 MB. 9,999,999 of 10,000,000 gives a bar of 99, not 100. A
    // negative total gives −2.0 MB and no bar value. In the large job, a quarter done after one
    // hour leaves three hours.
    const Case cases[] = {
        {"first event", 0, 4096, 100000, 10000000, "00:00:00.0", "00:00:00.0", "0.4 MB", 1},
        {"a quarter", 4, 1048576, 2500000, 10000000, "00:00:04.0", "00:00:12.0", "4.0 MB", 25},
        {"half, 300,000,000 bytes", 10, 300000000, 5000000, 10000000, "00:00:10.0", "00:00:10.0",
         "572.2 MB", 50},
        {"half, 1,610,612,736 bytes", 61.25, 1610612736, 30000000, 60000000, "00:01:01.2",
         "00:01:01.2", "3,072.0 MB", 50},
        {"just below the end", 99, 1000, 9999999, 10000000, "00:01:39.0", "00:00:00.0", "0.0 MB",
         99},
        {"beyond the total", 20, 1258291, 12000000, 10000000, "00:00:20.0", "00:00:00.0", "1.0 MB",
         100},
        {"total below 0", 21, 1048576, 5000000, -10000000, "00:00:21.0", "00:00:00.0", "-2.0 MB",
         -1},
        {"large job", 3600, 5368709120LL, 1800000000, 7200000000LL, "01:00:00.0", "03:00:00.0",
         "20,480.0 MB", 25},
    };
    for (const Case& c : cases) {
        const auto view = output::ComputeProgress(c.elapsed, Us(c.bytes), Us(c.positionUs),
                                                  Us(c.totalUs), FormatTime, kEnglish);
        ASSERT_TRUE(view) << c.what;
        EXPECT_EQ(view->elapsed, c.elapsedText) << c.what;
        EXPECT_EQ(view->remaining, c.remainingText) << c.what;
        EXPECT_EQ(view->size, c.size) << c.what;
        if (c.bar < 0) {
            EXPECT_FALSE(view->bar) << c.what;
        } else {
            ASSERT_TRUE(view->bar) << c.what;
            EXPECT_EQ(*view->bar, c.bar) << c.what;
        }
    }
}

// FormatDuration drops the tenths: 4.9 s becomes 00:00:04, and 4.9 × 3 = 14.7 s becomes 00:00:14.
TEST(ProgressMaths, WholeSecondsForTheJoin) {
    const auto view = output::ComputeProgress(4.9, Us(1048576), Us(2500000), Us(10000000),
                                              FormatDuration, kEnglish);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->elapsed, "00:00:04");
    EXPECT_EQ(view->remaining, "00:00:14");
}

TEST(ProgressMaths, SizeUsesTheLocaleSeparators) {
    struct Case {
        QLocale locale;
        double bytes;
        const char* text;
    };
    // 0.06 MB rounds up to 0.1, and 999.96 MB rounds to 1,000.0 with a group separator added.
    const Case cases[] = {
        {kEnglish, 1536.44 * 1048576, "1,536.4 MB"},
        {QLocale(QLocale::German, QLocale::Germany), 1536.44 * 1048576, "1.536,4 MB"},
        {kEnglish, 0, "0.0 MB"},
        {kEnglish, 0.06 * 1048576, "0.1 MB"},
        {kEnglish, 999.96 * 1048576, "1,000.0 MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(output::EstimatedSizeText(c.bytes, c.locale), QString::fromUtf8(c.text))
            << c.text;
    }
    // A locale that leaves out group separators by choice still gets "#,##0.0".
    QLocale plain = kEnglish;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(output::EstimatedSizeText(2048.0 * 1048576, plain), "2,048.0 MB");
}

// Fractions map to 0–100 by cutting off rather than rounding (0.004 gives 0 and 0.999 gives 99).
// Values out of range, even 1e300, are clamped.
TEST(ProgressMaths, BarStaysWithinItsRange) {
    const std::pair<double, int> cases[] = {{0, 0},     {0.004, 0},  {0.5, 50}, {0.999, 99},
                                            {1.0, 100}, {1.37, 100}, {-0.2, 0}, {1e300, 100}};
    for (const auto& [fraction, value] : cases) {
        EXPECT_EQ(output::ProgressBarValue(fraction), value) << fraction;
    }
}

}  // namespace
