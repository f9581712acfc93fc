// The player and the decoder on files that other programs wrote: GStreamer's
// muxers, a killed recording, phone videos with a rotation, anamorphic and odd
// frame sizes. Everything is generated here, by gst-launch-1.0 and ffmpeg.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <memory>
#include <vector>

#include "media/media.h"
#include "playersupport.h"
#include "testsupport.h"

namespace media {
namespace {

using testsupport::FrameSeek;
using testsupport::GstClip;
using testsupport::Seconds;
using testsupport::WaitFor;

// Pictures compared at 160 x 120.
double PictureDifference(const QImage& a, const QImage& b) {
    return testsupport::PictureDifference(a, b, QSize(160, 120));
}

constexpr int kWait = 30000;  // generous bound for a loaded machine; not a speed limit

class RealWorldPlayer : public testsupport::PlayerTest {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        QString e;
        ASSERT_TRUE(testsupport::MakeGstClip(Path("gst-h264.ts"), GstClip::H264Ts, 10, &e))
            << e.toStdString();
        ASSERT_TRUE(testsupport::MakeGstClip(Path("gst-mpeg2.ts"), GstClip::Mpeg2Ts, 10, &e))
            << e.toStdString();
        ASSERT_TRUE(testsupport::MakeGstClip(Path("gst-mpeg2.mpg"), GstClip::Mpeg2Ps, 10, &e))
            << e.toStdString();
        ASSERT_TRUE(QFile::copy(Path("gst-mpeg2.mpg"), Path("gst-mpeg2.vob")));
        ASSERT_TRUE(testsupport::MakeGstClip(Path("gst-h264.mkv"), GstClip::H264Mkv, 10, &e))
            << e.toStdString();
        ASSERT_TRUE(testsupport::MakeGstClip(Path("gst-h264.mp4"), GstClip::H264Mp4, 10, &e))
            << e.toStdString();
        ASSERT_TRUE(testsupport::MakeGstClip(Path("gst-h264.mov"), GstClip::H264Mov, 10, &e))
            << e.toStdString();
        ASSERT_TRUE(testsupport::MakeKilledRecording(Path("killed.mkv"), 6, &e)) << e.toStdString();
        testsupport::ClipSpec upright;
        upright.seconds = 3;
        ASSERT_TRUE(testsupport::MakeClip(Path("upright.mp4"), upright, &e)) << e.toStdString();
        for (const int degrees : {90, 180, 270}) {
            ASSERT_TRUE(testsupport::MakeRotatedCopy(Path(QString("rot%1.mp4").arg(degrees)),
                                                     Path("upright.mp4"), degrees, &e))
                << e.toStdString();
        }
        ASSERT_TRUE(testsupport::MakeSizedClip(Path("anamorphic.mp4"), 720, 576, "64/45", 2, &e))
            << e.toStdString();
        ASSERT_TRUE(testsupport::MakeSizedClip(Path("odd.mkv"), 321, 239, "1", 2, &e))
            << e.toStdString();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Path(const QString& name) { return dir_->filePath(name); }

    bool Open(const QString& name) {
        rec_.Clear();
        const bool ok = player_->Open(Path(name), target_.get(), true);
        EXPECT_TRUE(ok) << player_->LastError().toStdString();
        EXPECT_EQ(rec_.opened.size(), ok ? 1u : 0u);
        return ok && rec_.opened.size() == 1;
    }

    // The opened file's frame size as the player reports it and as the decoder reads it.
    void ExpectFrameSize(const QString& file, int width, int height) {
        EXPECT_EQ(rec_.opened[0].width, width);
        EXPECT_EQ(rec_.opened[0].height, height);
        EXPECT_EQ(player_->FrameWidth(), width);
        EXPECT_EQ(player_->FrameHeight(), height);
        auto decoder = CreateDecoder();
        ASSERT_TRUE(decoder->Open(Path(file)));
        EXPECT_EQ(decoder->FrameWidth(decoder->VideoStreamIndex()), width);
        EXPECT_EQ(decoder->FrameHeight(decoder->VideoStreamIndex()), height);
    }

    // The frame ffmpeg decodes at `seconds` (upright, as ffmpeg turns it). The
    // whole file is decoded up to there: ffmpeg's own input seek lands late in
    // MPEG transport streams, just as the player's did.
    static QImage ReferenceFrame(const QString& clip, double seconds) {
        const QString out = dir_->filePath(
            QString("ref-%1-%2.png").arg(QFileInfo(clip).fileName()).arg(seconds, 0, 'f', 3));
        return testsupport::FfmpegFrame(clip, seconds, out, FrameSeek::Decode, true);
    }
    QImage Shown() const { return testsupport::Shown(*player_); }

    static QTemporaryDir* dir_;
};

QTemporaryDir* RealWorldPlayer::dir_ = nullptr;

// A phone video shot upright carries a rotation: it opens (no abort), upright,
// with the size the user sees, and its snapshot is upright too.
TEST_F(RealWorldPlayer, RotatedVideosOpenUpright) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {"rot90.mp4", 240, 320}, {"rot270.mp4", 240, 320}, {"rot180.mp4", 320, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        target_->resize(c.width, c.height);
        ASSERT_TRUE(Open(c.file));
        ASSERT_NO_FATAL_FAILURE(ExpectFrameSize(c.file, c.width, c.height));

        const QImage expected = ReferenceFrame(Path(c.file), 1.0);
        ASSERT_EQ(expected.size(), QSize(c.width, c.height)) << "ffmpeg turns it upright";
        player_->Seek(Int64Pair::FromInt64(1000000), 0, true);
        WaitFor([&] { return PictureDifference(Shown(), expected) < 10; }, kWait);
        EXPECT_LT(PictureDifference(Shown(), expected), 10);
        // The wrong way round shows as a large difference.
        EXPECT_GT(PictureDifference(Shown(), expected.transformed(QTransform().rotate(180))), 20);

        ASSERT_TRUE(player_->SaveFrame(Path("rotated.jpg"))) << player_->LastError().toStdString();
        const QImage saved(Path("rotated.jpg"));
        EXPECT_EQ(saved.size(), QSize(c.width, c.height));
        EXPECT_LT(PictureDifference(saved, expected), 10);
    }
}

// One meaning of a frame size everywhere: the stored picture's pixels, turned
// with the rotation, the sample aspect ratio not applied, odd sizes kept.
TEST_F(RealWorldPlayer, FrameSizesAgree) {
    struct Case {
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {"anamorphic.mp4", 720, 576}, {"odd.mkv", 321, 239}, {"rot90.mp4", 240, 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Open(c.file));
        ASSERT_NO_FATAL_FAILURE(ExpectFrameSize(c.file, c.width, c.height));
        const QString jpeg = Path("size.jpg");
        ASSERT_TRUE(player_->SaveFrame(jpeg)) << player_->LastError().toStdString();
        EXPECT_EQ(QImageReader(jpeg).size(), QSize(c.width, c.height));
        EXPECT_LT(PictureDifference(QImage(jpeg), ReferenceFrame(Path(c.file), 0)), 10);
    }
    // The preview still shows the anamorphic picture at 16:9: in 320 x 240 it
    // is 320 x 180 with black above and below.
    ASSERT_TRUE(Open("anamorphic.mp4"));
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(320, 240));
    EXPECT_EQ(qGray(shown.pixel(160, 10)), 0);
    EXPECT_GT(qGray(shown.pixel(160, 120)) + qGray(shown.pixel(100, 120)), 0);
}

// The length of files whose header does not give it: a recording whose
// recorder was killed, and the transport and program streams of recorders.
TEST_F(RealWorldPlayer, DurationIsTheFilesRealLength) {
    for (const char* file : {"killed.mkv", "gst-h264.ts", "gst-mpeg2.ts", "gst-mpeg2.mpg",
                             "gst-h264.mkv", "gst-h264.mp4"}) {
        SCOPED_TRACE(file);
        const double real = testsupport::DecodedVideoSeconds(Path(file));
        ASSERT_GT(real, 1.0);
        ASSERT_TRUE(Open(file));
        EXPECT_NEAR(Seconds(rec_.opened[0].duration), real, 0.1);
        auto decoder = CreateDecoder();
        ASSERT_TRUE(decoder->Open(Path(file)));
        EXPECT_NEAR(Seconds(decoder->Duration()), real, 0.1);
    }
}

// An exact seek shows the frame at the position it reports, within one frame,
// whatever muxer wrote the file: marks set on what the user sees cut there.
TEST_F(RealWorldPlayer, ExactSeekShowsTheFrameOfTheReportedPosition) {
    const char* files[] = {"gst-h264.ts",  "gst-mpeg2.ts", "gst-mpeg2.mpg", "gst-mpeg2.vob",
                           "gst-h264.mkv", "gst-h264.mp4", "gst-h264.mov"};
    for (const char* file : files) {
        const QString clip = Path(file);
        const QImage first = ReferenceFrame(clip, 0);
        target_->resize(first.size());
        ASSERT_TRUE(Open(file));
        for (const double target : {6.0, 3.48, 0.52}) {
            SCOPED_TRACE(QString("%1 at %2 s").arg(file).arg(target).toStdString());
            player_->Seek(Int64Pair::FromInt64(std::llround(target * 1e6)), 0, true);
            WaitFor(
                [&] {
                    return !rec_.positions.empty() &&
                           std::abs(Seconds(rec_.positions.back()) - target) < 0.02;
                },
                kWait);
            ASSERT_FALSE(rec_.positions.empty());
            // The frame shown is the nearest of the frames around the target.
            std::vector<std::pair<double, QImage>> around;
            for (const double t : {target - 0.04, target, target + 0.04, target + 0.08,
                                   target + 0.52, target + 2.0}) {
                around.emplace_back(t, ReferenceFrame(clip, t));
            }
            double best = 0;
            auto nearest = [&] {
                const QImage shown = Shown();
                double at = -1;
                best = 1e9;
                for (const auto& [t, picture] : around) {
                    const double d = PictureDifference(shown, picture);
                    if (d < best) {
                        best = d;
                        at = t;
                    }
                }
                return at;
            };
            // The picture follows the position report; let it settle on the target.
            WaitFor([&] { return std::abs(nearest() - target) < 0.02; }, kWait);
            EXPECT_NEAR(nearest(), target, 0.02) << "difference " << best;
            EXPECT_NEAR(Seconds(rec_.positions.back()), target, 0.02);
        }
    }
}

}  // namespace
}  // namespace media
