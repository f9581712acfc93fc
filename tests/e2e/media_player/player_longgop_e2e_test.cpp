// Exact seeks of the real player in MPEG program and transport streams whose
// keyframes are far apart, as broadcast recorders and DVD authoring tools
// write them. Every frame of the clips carries its own number as a row of
// black and white blocks, so the picture shown is told by that number and
// compared with the frame a full decode of the source gives at the position
// the player reports.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <memory>

#include "media/media.h"
#include "media/probe.h"
#include "playersupport.h"
#include "testsupport.h"

namespace media {
namespace {

using testsupport::FrameSeek;
using testsupport::Seconds;
using testsupport::WaitFor;

constexpr int kWait = 30000;  // generous bound for a loaded machine; not a speed limit
constexpr int kCodeBits = 16;

// A clip of 320 x 240 at 25 frames per second whose frame N shows N in
// binary: 16 blocks across the upper half (bit 0 at the left, white for 1),
// their inverse across the lower half. MPEG-2 video with a keyframe every
// `gop` frames and MP2 sound, in the container the extension names.
bool MakeNumberedClip(const QString& path, int gop, double seconds, const QString& format) {
    const QString picture =
        QString(
            "color=c=black:size=%1x2:rate=25:duration=%2,format=yuv444p,"
            "geq=lum='255*eq(mod(floor(N/pow(2\\,X))\\,2)\\,1-Y)':cb=128:cr=128,"
            "scale=320:240:flags=neighbor,format=yuv420p")
            .arg(kCodeBits)
            .arg(seconds);
    const QStringList args{"-hide_banner",
                           "-loglevel",
                           "error",
                           "-y",
                           "-f",
                           "lavfi",
                           "-i",
                           picture,
                           "-f",
                           "lavfi",
                           "-i",
                           QString("sine=frequency=440:duration=%1").arg(seconds),
                           "-c:v",
                           "mpeg2video",
                           "-g",
                           QString::number(gop),
                           "-q:v",
                           "3",
                           "-c:a",
                           "mp2",
                           "-f",
                           format,
                           path};
    return testsupport::RunProgram("ffmpeg", args) == 0;
}

// The number a picture of such a clip shows; -1 when it shows none.
int FrameNumber(const QImage& picture) {
    if (picture.isNull() || picture.width() < kCodeBits || picture.height() < 2) {
        return -1;
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int number = 0;
    for (int bit = 0; bit < kCodeBits; ++bit) {
        const int x = (2 * bit + 1) * image.width() / (2 * kCodeBits);
        const int upper = qGray(image.pixel(x, image.height() / 4));
        const int lower = qGray(image.pixel(x, image.height() * 3 / 4));
        if (std::abs(upper - lower) < 128) {
            return -1;
        }
        if (upper > lower) {
            number |= 1 << bit;
        }
    }
    return number;
}

struct LongGopClip {
    const char* name;
    const char* format;
    int gop;  // frames
    double seconds;
    double keyframeGap;  // seconds, as the clip is made
};

const LongGopClip kClips[] = {
    {"gop10.mpg", "mpeg", 250, 22, 10.0},
    {"gop10.vob", "vob", 250, 22, 10.0},
    {"gop10.ts", "mpegts", 250, 22, 10.0},
    {"gop20.mpg", "mpeg", 500, 42, 20.0},
};

class LongGopPlayer : public testsupport::PlayerTest {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        for (const LongGopClip& c : kClips) {
            ASSERT_TRUE(MakeNumberedClip(Path(c.name), c.gop, c.seconds, c.format)) << c.name;
        }
        testsupport::ClipSpec shortGop;
        shortGop.seconds = 4;
        shortGop.keyframeInterval = 25;
        ASSERT_TRUE(testsupport::MakeClip(Path("gop1.mp4"), shortGop));
        // One keyframe only, at the start: the gap is the stretch after it.
        testsupport::ClipSpec oneKeyframe;
        oneKeyframe.seconds = 12;
        oneKeyframe.keyframeInterval = 1000;
        ASSERT_TRUE(testsupport::MakeClip(Path("onekey.mp4"), oneKeyframe));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Path(const QString& name) { return dir_->filePath(name); }

    // The number of the frame a full decode of `clip` gives at `seconds`.
    static int SourceFrameAt(const QString& clip, double seconds) {
        const QString out = dir_->filePath(
            QString("ref-%1-%2.png").arg(QFileInfo(clip).fileName()).arg(seconds, 0, 'f', 3));
        return FrameNumber(testsupport::FfmpegFrame(clip, seconds, out, FrameSeek::Decode, true));
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* LongGopPlayer::dir_ = nullptr;

TEST_F(LongGopPlayer, KeyframeDistanceIsMeasuredInEveryContainer) {
    for (const LongGopClip& c : kClips) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(LongestKeyframeGap(Path(c.name)), c.keyframeGap, 0.1);
    }
    const struct {
        const char* name;
        double keyframeGap;  // seconds
    } cases[] = {
        {"gop1.mp4", 1.0}, {"onekey.mp4", 11.96},  // from the keyframe to the last picture
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(LongestKeyframeGap(Path(c.name)), c.keyframeGap, 0.1) << c.name;
    }
}

// The frame shown after an exact seek is the source's frame at the position
// the player reports, also far from the keyframe before it.
TEST_F(LongGopPlayer, ExactSeekShowsTheFrameOfTheReportedPosition) {
    for (const LongGopClip& c : kClips) {
        const QString clip = Path(c.name);
        rec_.Clear();
        ASSERT_TRUE(player_->Open(clip, target_.get(), true)) << player_->LastError().toStdString();
        // Targets on frame times: the last frames before the second and third
        // keyframes (the furthest from the keyframe before them), just after a
        // keyframe, and within a GOP.
        const double gap = c.keyframeGap;
        for (const double target :
             {gap - 0.04, 2 * gap - 0.04, 3.0, gap + 0.04, gap * 0.5 + 0.36, c.seconds - 1}) {
            SCOPED_TRACE(QString("%1 at %2 s").arg(c.name).arg(target).toStdString());
            rec_.positions.clear();
            player_->Seek(Int64Pair::FromInt64(std::llround(target * 1e6)), 0, true);
            ASSERT_TRUE(WaitFor(
                [&] {
                    return !rec_.positions.empty() &&
                           std::abs(Seconds(rec_.positions.back()) - target) < 0.02;
                },
                kWait));
            const double reported = Seconds(rec_.positions.back());
            const int expected = SourceFrameAt(clip, reported);
            ASSERT_GE(expected, 0);
            // The picture follows the position report; let it settle.
            WaitFor([&] { return FrameNumber(testsupport::Shown(*player_)) == expected; }, kWait);
            const int shown = FrameNumber(testsupport::Shown(*player_));
            ASSERT_EQ(shown, expected) << "reported " << reported << " s";
        }
    }
}

}  // namespace
}  // namespace media
