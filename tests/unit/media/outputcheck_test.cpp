// The output check's rules on numbers, without a file: when an output falls
// much short of its length, runs much past it, or holds sound and picture
// apart; how much the sources allow them to differ; and what a job's options
// and arguments ask of its output.

#include "media/outputcheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace media {
namespace {

// Output falls much short only when it misses more than a second and also more than a quarter of
// the expected length. For example, 3.7 of 5 s misses 1.3 s, which is past both 1 s and 1.25 s,
// while 0 of 0.9 s misses less than a second and passes.
TEST(OutputLengthRules, MuchShorter) {
    const struct {
        double seconds;
        double expected;
        bool shorter;
    } cases[] = {
        {4.0, 5.0, false},     // a second missing: not more
        {3.9, 5.0, false},     // 1.1 s: more than a second, not more than a quarter
        {3.7, 5.0, true},      // 1.3 s: both
        {89.0, 100.0, false},  // 11 s of 100: not a quarter
        {74.0, 100.0, true},  {0.0, 0.9, false}, {2.0, 6.0, true}, {6.0, 2.0, false},  // longer
    };
    // Each case prints its own numbers on failure, so the loop needs no case names.
    for (const auto& c : cases) {
        EXPECT_EQ(OutputMuchShorter(c.seconds, c.expected), c.shorter)
            << c.seconds << " s for " << c.expected << " s";
    }
}

// Output runs much past only when it exceeds the allowance by more than a second and also by more
// than a quarter of it. For example, 6.2 of 5 s is 1.2 s over, under the 1.25 s quarter, so it
// passes; 6.3 s is 1.3 s over and fails. For 2.1 of 1 s, the quarter is only 0.25 s, so the second
// is the binding limit.
TEST(OutputLengthRules, MuchLonger) {
    const struct {
        double seconds;
        double allowed;
        bool longer;
    } cases[] = {
        {5.2, 5.0, false},  // a conversion's extra 0.2 s
        {4.9, 4.0, false},  // 0.9 s: within a second
        {6.0, 5.0, false},  // a second: not more
        {6.2, 5.0, false},  // 1.2 s: more than a second, not more than a quarter
        {6.3, 5.0, true},    {6.5, 5.0, true},                         // 1.5 s past a 5 s allowance
        {2.1, 1.0, true},    {16.8, 9.6, true}, {100.0, 90.0, false},  // 10 s of 90: not a quarter
        {120.0, 90.0, true}, {2.0, 4.0, false},                        // shorter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputMuchLonger(c.seconds, c.allowed), c.longer)
            << c.seconds << " s for " << c.allowed << " s";
    }
}

// Sound and picture count as apart once their gap goes more than half a second beyond the allowed
// difference. For example, 8 s against 10.6 s with 2 s allowed is 0.6 s beyond, so they are apart;
// 10.4 s leaves only 0.4 s beyond, so they are not.
TEST(OutputLengthRules, SoundAndPictureApart) {
    const struct {
        double sound;
        double picture;
        // With 0 allowed, the gap is judged in either direction, as the mirrored cases with sound
        // and picture swapped show.
        double allowed;  // the difference the sources show
        bool apart;
    } cases[] = {
        {10.02, 10.0, 0.0, false},                            // a sound frame more
        {10.4, 10.0, 0.0, false},  {10.0, 10.5, 0.0, false},  // half a second: not more
        {10.7, 10.0, 0.0, true},                              // 0.7 s apart
        {10.0, 10.7, 0.0, true},   {21.8, 20.0, 0.0, true},
        {20.0, 21.8, 0.0, true},   {8.0, 10.0, 2.0, false},  // as the sources show
        {8.0, 10.4, 2.0, false},   {8.0, 10.6, 2.0, true},   // 0.6 s beyond the sources
        {8.0, 12.0, 2.0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SoundAndPictureApart(c.sound, c.picture, c.allowed), c.apart)
            << "sound " << c.sound << " s, picture " << c.picture << " s, allowed " << c.allowed;
    }
}

// A join lays its parts one after another: each part's own difference adds to
// the output's. A source that cannot be measured leaves the output unjudged.
TEST(OutputLengthRules, SourcesAllowTheSumOfTheirOwnDifferences) {
    // An empty optional marks a source whose own difference could not be measured. Any one of
    // these empties the sum, wherever it stands in the list.
    constexpr std::optional<double> kUnknown;
    const struct {
        const char* name;
        std::vector<std::optional<double>> own;
        std::optional<double> allowed;
    } cases[] = {
        {"no source", {}, 0.0},
        {"one source in step", {0.0}, 0.0},
        {"one source apart", {1.5}, 1.5},
        {"two parts", {0.25, 1.5}, 1.75},
        {"three parts", {0.5, 0.0, 2.0}, 2.5},
        {"an unmeasured source", {kUnknown}, kUnknown},
        {"an unmeasured second part", {0.25, kUnknown}, kUnknown},
        {"an unmeasured first part", {kUnknown, 1.5}, kUnknown},
    };
    // The chosen values are binary fractions, so their sums are exact and plain equality on the
    // optionals holds. An empty list sums to 0, not to unknown.
    for (const auto& c : cases) {
        EXPECT_EQ(SummedDifference(c.own), c.allowed) << c.name;
    }
}

// Builds an input that always has sound, with picture set by the flag. A duration of 0 is how the
// cases below give an input of unknown length.
dialect::Input In(const QString& path, double seconds, bool video = true) {
    dialect::Input in;
    in.path = path;
    in.duration = seconds;
    in.hasVideo = video;
    in.hasAudio = true;
    return in;
}

// What a job's output is held to, from its inputs, its options and the
// arguments they became.
TEST(OutputExpectationOf, FromTheJob) {
    const dialect::Input a = In("/src/a.mp4", 10);
    const dialect::Input b = In("/src/b.mp4", 20);
    const dialect::Input c = In("/src/c.mp4", 30);
    const dialect::Input unknown = In("/src/u.mp4", 0);
    // This input has no picture, so no case with it may expect picture or a copied picture, even
    // when the options ask to copy video.
    const dialect::Input song = In("/src/s.m4a", 24, false);
    // These shared argument lists are what the options below became. Where options and arguments
    // disagree, as in the song's cover case, the expected copy flag and lead follow the arguments.
    const QStringList copy{"-vcodec", "copy", "-acodec", "copy"};
    const QStringList convert{"-vcodec", "libx264", "-acodec", "aac"};
    const struct {
        const char* name;
        std::vector<dialect::Input> inputs;
        QString options;
        QStringList args;
        // Length the caller asks for. When it is 0, the expected seconds come from inputSeconds
        // instead, as 9.5 does in the case without the caller's length.
        double expectedSeconds;
        double inputSeconds;
        // Extra seconds a copy starts before its cut point. It reaches leadSeconds only when
        // something is copied: a conversion given 1.2 expects 0.
        double copyLead;
        // Designated initializers must name fields in declaration order. Fields left out take the
        // struct's defaults, so bounded is named only for joins that have a part of unknown
        // length.
        OutputExpectation want;
    } cases[] = {
        {"a copy from a point begins on the keyframe before it",
         {a},
         "-vcodec copy -acodec copy -ss 3 -t 4",
         copy,
         4,
         4,
         1.2,
         {.picture = true,
          .videoCopied = true,
          .seconds = 4,
          .copied = true,
          .leadSeconds = 1.2,
          .sources = {"/src/a.mp4"}}},
        {"a conversion has no lead",
         {a},
         "-vcodec libx264 -acodec aac -ss 3 -t 4",
         convert,
         4,
         4,
         1.2,
         {.picture = true, .seconds = 4, .sources = {"/src/a.mp4"}}},
        {"a copy of the sound alone copies no picture",
         {a},
         "-vcodec libx264 -acodec copy",
         {"-vcodec", "libx264", "-acodec", "copy"},
         10,
         10,
         0.5,
         {.picture = true,
          .seconds = 10,
          .copied = true,
          .leadSeconds = 0.5,
          .sources = {"/src/a.mp4"}}},
        {"-c:a copies the sound",
         {a},
         "-c:v libx264 -c:a copy",
         {"-c:v", "libx264", "-c:a", "copy"},
         10,
         10,
         0,
         {.picture = true, .seconds = 10, .copied = true, .sources = {"/src/a.mp4"}}},
        {"-c copies the picture",
         {a},
         "-c copy",
         {"-c", "copy"},
         10,
         10,
         0,
         {.picture = true,
          .videoCopied = true,
          .seconds = 10,
          .copied = true,
          .sources = {"/src/a.mp4"}}},
        {"-vn asks for no picture",
         {a},
         "-vn -acodec aac",
         {"-vn", "-acodec", "aac"},
         10,
         10,
         0,
         {.seconds = 10, .sources = {"/src/a.mp4"}}},
        {"a song has no picture",
         {song},
         "-vcodec copy -acodec copy",
         copy,
         24,
         24,
         0,
         {.seconds = 24, .copied = true, .sources = {"/src/s.m4a"}}},
        {"a song's cover copied beside sound encoded anew is no copy",
         {song},
         "-vcodec copy -acodec copy -ss 3 -t 4",
         {"-vcodec", "copy", "-acodec", "flac"},
         4,
         4,
         0.5,
         {.seconds = 4, .sources = {"/src/s.m4a"}}},
        {"without the caller's length the inputs' counts",
         {a},
         "-vcodec libx264 -acodec aac",
         convert,
         0,
         9.5,
         0,
         {.picture = true, .seconds = 9.5, .sources = {"/src/a.mp4"}}},
        {"without -join only the first input is written",
         {a, unknown},
         "-vcodec copy -acodec copy",
         copy,
         10,
         10,
         0,
         {.picture = true,
          .videoCopied = true,
          .seconds = 10,
          .copied = true,
          .sources = {"/src/a.mp4"}}},
        {"a cut of unknown length is bounded",
         {unknown},
         "-vcodec copy -acodec copy",
         copy,
         0,
         0,
         0,
         {.picture = true, .videoCopied = true, .copied = true, .sources = {"/src/u.mp4"}}},
        {"a copy join is written from every part",
         {a, b, c},
         "-vcodec copy -acodec copy -join",
         copy,
         60,
         60,
         0,
         {.picture = true,
          .videoCopied = true,
          .seconds = 60,
          .copied = true,
          .sources = {"/src/a.mp4", "/src/b.mp4", "/src/c.mp4"}}},
        {"a converting join is written from every part",
         {a, b},
         "-vcodec libx264 -acodec aac -join",
         convert,
         30,
         30,
         0,
         {.picture = true, .seconds = 30, .sources = {"/src/a.mp4", "/src/b.mp4"}}},
        {"a join of a part of unknown length has no upper bound",
         {a, unknown, c},
         "-vcodec copy -acodec copy -join",
         copy,
         40,
         40,
         0,
         {.picture = true,
          .videoCopied = true,
          .seconds = 40,
          .copied = true,
          .sources = {"/src/a.mp4", "/src/u.mp4", "/src/c.mp4"},
          .bounded = false}},
        {"... also where it is the last part",
         {a, b, unknown},
         "-vcodec copy -acodec copy -join",
         copy,
         30,
         30,
         0,
         {.picture = true,
          .videoCopied = true,
          .seconds = 30,
          .copied = true,
          .sources = {"/src/a.mp4", "/src/b.mp4", "/src/u.mp4"},
          .bounded = false}},
        {"... and where it is the first",
         {unknown, b},
         "-vcodec libx264 -acodec aac -join",
         convert,
         20,
         20,
         0,
         {.picture = true,
          .seconds = 20,
          .sources = {"/src/u.mp4", "/src/b.mp4"},
          .bounded = false}},
    };
    // SCOPED_TRACE attaches the case name to every failure raised inside this iteration.
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // ExpectationOf receives exactly the case's inputs, options, arguments, caller length,
        // input length and copy lead, in that order.
        const OutputExpectation e = ExpectationOf(t.inputs, t.options, t.args, t.expectedSeconds,
                                                  t.inputSeconds, t.copyLead);
        EXPECT_EQ(e.picture, t.want.picture);
        EXPECT_EQ(e.videoCopied, t.want.videoCopied);
        // Seconds and lead are compared with a few units of rounding allowed, since they may be
        // derived by arithmetic.
        EXPECT_DOUBLE_EQ(e.seconds, t.want.seconds);
        EXPECT_EQ(e.copied, t.want.copied);
        EXPECT_DOUBLE_EQ(e.leadSeconds, t.want.leadSeconds);
        // The source lists are joined into std::string so a mismatch prints readably. Order
        // counts: a join lists every part in input order, while a single cut lists only the first
        // input.
        EXPECT_EQ(e.sources.join(" | ").toStdString(), t.want.sources.join(" | ").toStdString());
        EXPECT_EQ(e.bounded, t.want.bounded);
    }
}

}  // namespace
}  // namespace media
