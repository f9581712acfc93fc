/*
 * Checks the text rules for output file names and grid values. It covers the file-name filter, the
 * cut-name proposal built from a source path and a counter, and the even-dimension clamp. It also
 * covers reading "W x H" size entries and the checks and rewrites for bit rate, sample rate,
 * aspect, frame rate, margin and rotation text. Each test feeds literal inputs, compares the
 * results with expected strings or flags, and streams the input into the failure message.
 */
#include <gtest/gtest.h>

#include "output/outputrules.h"

using namespace output;

// The table mixes forbidden characters with kept ones. The last case shows that non-ASCII letters
// and the en dash pass through unchanged, while the "***" case shows that a name made only of
// forbidden characters becomes empty.
TEST(FileNameFilter, RemovesEveryForbiddenCharacterAndKeepsTheRest) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"x:y\\z@w", "xyzw"},
        {"a*/:?<>|\\@\"b", "ab"},
        {"holiday.part1-2", "holiday.part1-2"},
        {"", ""},
        {"***", ""},
        {"ünïcode – name", "ünïcode – name"},
    };
    for (const Case& c : cases) {
        // Both sides are decoded from UTF-8, so the non-ASCII case compares characters rather than
        // bytes.
        EXPECT_EQ(FilterFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
    // A QByteArray built from a literal stops at the terminating NUL, so the loop visits exactly
    // the ten characters of the forbidden set.
    for (char ch : QByteArray("*/:?<>|\\@\"")) {
        EXPECT_TRUE(IsForbiddenNameChar(QLatin1Char(ch))) << ch;
    }
    // The space and the accented letter must not count as forbidden. The code point is printed
    // because a QChar outside ASCII would not stream readably.
    for (QChar ch : QStringLiteral("aZ09.-_ é")) {
        EXPECT_FALSE(IsForbiddenNameChar(ch)) << int(ch.unicode());
    }
}

TEST(CutNameProposal, TakesTheNameBeforeTheLastDotAndAppendsTheCounter) {
    // The proposal is the text between the last '/' and the last dot, then '-' and the counter:
    // holiday.part1.mp4 with 2 gives holiday.part1-2, so earlier dots stay in the name.
    EXPECT_EQ(ProposeCutName("/clips/holiday.mp4", 1), "holiday-1");
    EXPECT_EQ(ProposeCutName("/clips/holiday.part1.mp4", 2), "holiday.part1-2");
    // A name that starts with its only dot leaves an empty stem, so only the dash and the counter
    // remain.
    EXPECT_EQ(ProposeCutName("/home/u/.hidden", 3), "-3");
    // No dot after the last separator: no proposal.
    EXPECT_FALSE(ProposeCutName("/clips.old/movie", 1).has_value());
    // Empty input gives no proposal, and so does a bare name with no '/', so a separator is needed
    // as well as a dot after it.
    EXPECT_FALSE(ProposeCutName("", 1).has_value());
    EXPECT_FALSE(ProposeCutName("movie.mp4", 1).has_value());
}

// Every expected result is even and within 16..5000. Odd values move up (17 to 18, 4999 to 5000).
// Empty, zero, negative and unreadable text give 16, and anything above 5000 gives 5000.
TEST(DimensionFilter, GivesAnEvenNumberFrom16To5000) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "16"},       {"15", "16"},     {"16", "16"},
        {"17", "18"},     {"4998", "4998"}, {"4999", "5000"},
        {"5000", "5000"}, {"5001", "5000"}, {"123456789012", "5000"},
        {"0", "16"},      {"-40", "16"},    {"720", "720"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeDimension(c.in), c.out) << c.in;
    }
    // Leading number of pasted text; halves go to the even integer.
    EXPECT_EQ(NormalizeDimension("640abc"), "640");
    EXPECT_EQ(NormalizeDimension("100.5"), "100");
    EXPECT_EQ(NormalizeDimension("101.5"), "102");
    EXPECT_EQ(NormalizeDimension("abc"), "16");
    // A 400-digit run is far beyond any integer type yet still gives 5000.
    EXPECT_EQ(NormalizeDimension(QString(400, QLatin1Char('9'))), "5000");
}

TEST(SizeEntry, ReadsWidthAndHeightAroundTheFirstX) {
    using P = std::pair<int, int>;
    // The width is the number before the first " x " and the height the number after it; a
    // trailing note in parentheses is ignored.
    EXPECT_EQ(ParseSizeEntry("720 x 480 (NTSC)"), P(720, 480));
    EXPECT_EQ(ParseSizeEntry("1920 x 1080"), P(1920, 1080));
    EXPECT_EQ(ParseSizeEntry("128 X 96 (sqcif)"), P(128, 96));
    EXPECT_FALSE(ParseSizeEntry("Auto").has_value());
    EXPECT_FALSE(ParseSizeEntry("Custom...").has_value());
    // Without spaces around the x, the entry is not read, just like the word entries Auto and
    // Custom.
    EXPECT_FALSE(ParseSizeEntry("720x480").has_value());
}

TEST(GridValueRules, BitratesAreDigitsWithAnOptionalK) {
    // The empty string and a lone k pass this check, yet BuildCutJob still refuses a lone k in a
    // bit-rate field, as the cut option tests below show.
    for (const char* ok : {"128", "128k", "128K", "k", "4000k", ""}) {
        EXPECT_TRUE(IsBitrateText(ok)) << ok;
    }
    // The last entry is written in digits of another script and is refused, as are a unit other
    // than k, a doubled k, a space before the k and a sign.
    for (const char* bad : {"1.5M", "k128", "128 k", "2M", "auto", "Auto", "12kk", "-5", "١٢٨"}) {
        EXPECT_FALSE(IsBitrateText(QString::fromUtf8(bad))) << bad;
    }
}

TEST(GridValueRules, SampleRateIsDigitsOnly) {
    EXPECT_TRUE(IsDigitsOnly("44100"));
    for (const char* bad : {"44.1k", "44100k", " 8000", "auto"}) {
        EXPECT_FALSE(IsDigitsOnly(bad)) << bad;
    }
}

TEST(GridValueRules, AspectIsDigitsAroundTheFirstColon) {
    // One colon with digits on either side, on one side, or on neither side passes. A second
    // colon, letters, a slash or a leading space fail.
    for (const char* ok : {"4:3", "16:9", "16:", ":9", ":"}) {
        EXPECT_TRUE(IsAspectText(ok)) << ok;
    }
    for (const char* bad : {"4:3:2", "a:b", "wide", "43", "4/3", " 4:3"}) {
        EXPECT_FALSE(IsAspectText(bad)) << bad;
    }
}

TEST(GridValueRules, FrameRateIsANumberToTheLocale) {
    // Two fixed locales keep the result independent of the machine default: one uses a decimal
    // point, the other a decimal comma.
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    for (const char* ok : {"25.5", "29.97", "30", "-1", "2.5e1", " 25 "}) {
        EXPECT_TRUE(IsNumberText(ok, point)) << ok;
    }
    EXPECT_TRUE(IsNumberText("25,5", comma));
    // The point form the format menu writes stays a number under a comma locale.
    EXPECT_TRUE(IsNumberText("29.97", comma));
    // nan and inf are refused, and empty text is not a number under either locale.
    for (const char* bad : {"auto", "Auto", "fast", "25fps", "nan", "inf", ""}) {
        EXPECT_FALSE(IsNumberText(bad, point)) << bad;
        EXPECT_FALSE(IsNumberText(bad, comma)) << bad;
    }
}

TEST(GridValueRules, MarginsAbsoluteAndRotationInRange) {
    // A leading minus is dropped, -0 included, and unreadable text is handed back unchanged.
    EXPECT_EQ(AbsoluteMargin("-20"), "20");
    EXPECT_EQ(AbsoluteMargin("20"), "20");
    EXPECT_EQ(AbsoluteMargin("0"), "0");
    EXPECT_EQ(AbsoluteMargin("-0"), "0");
    EXPECT_EQ(AbsoluteMargin("x"), "x");

    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"300", "0"},  {"-300", "0"}, {"270", "270"}, {"-270", "-270"}, {"271", "0"},
                 {"-271", "0"}, {"90", "90"},  {"-90", "-90"}, {"abc", "0"},     {"0", "0"}};
    // Rotation text within -270..270 is kept as written, sign included. Anything beyond that
    // range, or unreadable, becomes "0".
    for (const Case& c : cases) {
        EXPECT_EQ(RotationInRange(c.in), c.out) << c.in;
    }
}
