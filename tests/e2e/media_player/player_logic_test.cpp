/*
 * Checks the player's pure helper functions against fixed tables of inputs and exact expected
 * outputs. The helpers covered are play state numbers, volume scaling and clamping, conversion
 * between microseconds and seconds text, render size fallback, path and open-failure messages,
 * audio output lists, demuxer offsets and rotation filters. Only PathProblems touches the file
 * system, through a temporary folder that is removed when the test ends.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "media/player_logic.h"

namespace media {
namespace {

TEST(PlayerLogic, PlayStateNumbers) {
    struct Case {
        bool loaded, paused, atEnd;
        int state;
    };
    // Unloaded always gives 0 whatever the other flags are; loaded and at the end gives 1, paused
    // or not; otherwise paused gives 3 and playing gives 2.
    const Case cases[] = {
        {false, false, false, 0}, {false, true, true, 0}, {true, false, false, 2},
        {true, true, false, 3},   {true, true, true, 1},  {true, false, true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayStateFor(c.loaded, c.paused, c.atEnd), c.state)
            << c.loaded << c.paused << c.atEnd;
    }
}

TEST(PlayerLogic, VolumeScale) {
    // The scale is linear with 128 as 100: 64 gives 50, and 1 gives 100/128 = 0.78125. Values past
    // either end clip to 0 or 100.
    const std::pair<int, double> cases[] = {{0, 0.0},     {64, 50.0},   {128, 100.0}, {96, 75.0},
                                            {1, 0.78125}, {200, 100.0}, {-3, 0.0}};
    for (const auto& [volume, mpv] : cases) {
        EXPECT_DOUBLE_EQ(MpvVolume(volume), mpv) << volume;
    }
    EXPECT_EQ(ClampVolume(129), 128);
    EXPECT_EQ(ClampVolume(-1), 0);
    EXPECT_EQ(ClampVolume(77), 77);
}

TEST(PlayerLogic, SecondsTextIsExactAndLocaleFree) {
    // Six fractional digits are always written; 2^32 us gives 4294.967296, and INT64_MIN keeps its
    // sign and every digit.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0.000000"},
        {1500000, "1.500000"},
        {3333333, "3.333333"},
        {1, "0.000001"},
        {-2500000, "-2.500000"},
        {int64_t{1} << 32, "4294.967296"},
        {INT64_MIN, "-9223372036854.775808"},
    };
    for (const auto& [us, text] : cases) {
        EXPECT_EQ(SecondsText(Int64Pair::FromInt64(us)), QString(text)) << us;
    }
}

TEST(PlayerLogic, MicrosFromSeconds) {
    EXPECT_EQ(MicrosFromSeconds(1.5).ToInt64(), 1500000);
    EXPECT_EQ(MicrosFromSeconds(0.0000005).ToInt64(), 0);  // half to even
    // 1.5 us lies halfway and rounds to the even 2.
    EXPECT_EQ(MicrosFromSeconds(0.0000015).ToInt64(), 2);
    EXPECT_EQ(MicrosFromSeconds(5000.25).ToInt64(), 5000250000);
    // Values that cannot be held, NaN or 1e300, give 0 rather than a clamped value.
    EXPECT_EQ(MicrosFromSeconds(std::nan("")).ToInt64(), 0);
    EXPECT_EQ(MicrosFromSeconds(1e300).ToInt64(), 0);
}

TEST(PlayerLogic, RenderSizeFallsBackAndIsBounded) {
    // display, frame, source
    EXPECT_EQ(RenderSize({200, 100}, {300, 200}, {640, 480}), QSize(200, 100));
    // A display size with a non-positive side falls back to the frame size, and a frame with a
    // zero side falls back to the source size.
    EXPECT_EQ(RenderSize({0, 100}, {300, 200}, {640, 480}), QSize(300, 200));
    EXPECT_EQ(RenderSize({-1, -1}, {300, 0}, {640, 480}), QSize(640, 480));
    // With nothing usable the size is 1 x 1, and each side is capped at kMaxRenderSide.
    EXPECT_EQ(RenderSize({}, {}, {}), QSize(1, 1));
    EXPECT_EQ(RenderSize({100000, 50}, {}, {}), QSize(kMaxRenderSide, 50));
}

TEST(PlayerLogic, PathProblems) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("clip.mp4");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_EQ(PathProblem(file), QString());
    EXPECT_FALSE(PathProblem("").isEmpty());
    EXPECT_TRUE(PathProblem(dir.filePath("missing.mp4")).contains("missing.mp4"));
    EXPECT_TRUE(PathProblem(dir.filePath("missing.mp4")).contains("not found"));
    // A folder is refused as not a file.
    EXPECT_TRUE(PathProblem(dir.path()).contains("not a file"));
}

TEST(PlayerLogic, OpenFailureText) {
    EXPECT_EQ(
        OpenFailureText("/v/a.mp4", "unrecognized file format", "Failed to recognize file format."),
        QString("The file \"/v/a.mp4\" cannot be played: Failed to recognize file format."));
    // An empty detail falls back to the short reason, with a period added; both blank give
    // "unknown error".
    EXPECT_EQ(OpenFailureText("/v/a.mp4", "loading failed", ""),
              QString("The file \"/v/a.mp4\" cannot be played: loading failed."));
    EXPECT_EQ(OpenFailureText("/v/a.mp4", "", " "),
              QString("The file \"/v/a.mp4\" cannot be played: unknown error."));
}

TEST(PlayerLogic, AudioOutputs) {
    // With nothing asked for, alsa follows pulse only when the flag is set; a given name is
    // trimmed and used alone.
    EXPECT_EQ(AudioOutputs("", true), QString("pulse,alsa"));
    EXPECT_EQ(AudioOutputs("", false), QString("pulse"));
    EXPECT_EQ(AudioOutputs(" null ", true), QString("null"));
}

TEST(PlayerLogic, DemuxerOffsetCoversTheKeyframeDistance) {
    // The offset never falls below 1.0 and is capped at 20.0, even for an infinite gap.
    EXPECT_DOUBLE_EQ(DemuxerOffsetFor(0), 1.0);
    EXPECT_DOUBLE_EQ(DemuxerOffsetFor(0.48), 1.1);
    EXPECT_DOUBLE_EQ(DemuxerOffsetFor(2.0), 3.0);
    EXPECT_DOUBLE_EQ(DemuxerOffsetFor(60), 20.0);
    EXPECT_DOUBLE_EQ(DemuxerOffsetFor(std::numeric_limits<double>::infinity()), 20.0);
}

TEST(PlayerLogic, UprightFilter) {
    EXPECT_EQ(UprightFilter(0), QString());
    EXPECT_EQ(UprightFilter(90), QString("lavfi=[transpose=clock]"));
    EXPECT_EQ(UprightFilter(180), QString("lavfi=[hflip,vflip]"));
    EXPECT_EQ(UprightFilter(270), QString("lavfi=[transpose=cclock]"));
    // Angles other than 90, 180 and 270 give no filter, as 0 does.
    EXPECT_EQ(UprightFilter(45), QString());
}

}  // namespace
}  // namespace media
