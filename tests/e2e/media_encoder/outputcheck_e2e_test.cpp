// The check of a finished job's output on files written by ffmpeg and
// GStreamer: a picture must decode where one is expected, and the output must
// not fall much short of the length asked for.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "encoder_support.h"
#include "media/outputcheck.h"
#include "testsupport.h"

namespace media {
namespace {

using Fault = OutputVerdict::Fault;

class OutputCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        QString e;
        // A GStreamer MPEG-2 recording carries its sequence header only at the
        // start; a plain stream copy from 4 s on has no header, so none of its
        // pictures decodes ("Invalid frame dimensions 0x0").
        ASSERT_TRUE(testsupport::MakeGstClip(Path("gst.ts"), testsupport::GstClip::Mpeg2Ts, 10, &e))
            << e.toStdString();
        ASSERT_EQ(Ffmpeg({"-ss", "4", "-i", Path("gst.ts"), "-t", "4", "-c", "copy",
                          Path("headless.ts")}),
                  0);
        // ffmpeg's MPEG-2 repeats the header at each GOP: a copy from a point
        // within a GOP starts without one and decodes from the next keyframe on.
        ASSERT_EQ(Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=6", "-c:v",
                          "mpeg2video", "-g", "25", Path("ffmpeg.ts")}),
                  0);
        ASSERT_EQ(Ffmpeg({"-i", Path("ffmpeg.ts"), "-ss", "2.4", "-c", "copy", Path("late.ts")}),
                  0);
        // H.264 with B-frames makes the decoder hold pictures back for their
        // order (a delay of 2): of a one- or two-picture file, the picture
        // comes out only when the decoder is drained at the end.
        for (const QString frames : {"1", "2"}) {
            ASSERT_EQ(Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-frames:v",
                              frames, "-c:v", "libx264", "-bf", "2", "-pix_fmt", "yuv420p",
                              Path("delayed" + frames + ".mp4")}),
                      0);
        }
        testsupport::ClipSpec clip;
        clip.seconds = 2;
        ASSERT_TRUE(testsupport::MakeClip(Path("clip.mp4"), clip, &e)) << e.toStdString();
        testsupport::ClipSpec sound;
        sound.seconds = 2;
        sound.width = 0;
        ASSERT_TRUE(testsupport::MakeClip(Path("sound.m4a"), sound, &e)) << e.toStdString();
        // A sound file with a cover picture, as taggers write MP3s.
        ASSERT_EQ(
            Ffmpeg({"-i", Path("sound.m4a"), "-f", "lavfi", "-i",
                    "color=c=red:size=64x64:duration=1", "-map", "0:a", "-map", "1:v", "-frames:v",
                    "1", "-c:v", "png", "-disposition:v", "attached_pic", Path("cover.mp3")}),
            0);
        QFile text(Path("notes.mp4"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("These are plain notes, not a film.\n");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Path(const QString& name) { return dir_->filePath(name); }
    static int Ffmpeg(const QStringList& args) {
        return testsupport::RunProgram(
            "ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* OutputCheck::dir_ = nullptr;

TEST_F(OutputCheck, FirstPictureIsDecodedNotProbed) {
    const struct {
        const char* file;
        bool decodes;
    } cases[] = {
        {"headless.ts", false}, {"late.ts", true},      {"gst.ts", true},     {"ffmpeg.ts", true},
        {"clip.mp4", true},     {"sound.m4a", false},   {"cover.mp3", false}, {"notes.mp4", false},
        {"delayed1.mp4", true}, {"delayed2.mp4", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstPictureDecodes(Path(c.file)), c.decodes) << c.file;
    }
}

TEST_F(OutputCheck, VerdictOfEachOutput) {
    const struct {
        const char* file;
        OutputExpectation expected;
        Fault fault;
    } cases[] = {
        {"headless.ts", {true, true, 4}, Fault::NoPicture},
        {"headless.ts", {true, false, 4}, Fault::NoPicture},
        {"late.ts", {true, true, 3.6}, Fault::None},
        {"clip.mp4", {true, false, 2}, Fault::None},
        {"clip.mp4", {true, false, 2.9}, Fault::None},  // under a second missing
        {"clip.mp4", {true, false, 6}, Fault::TooShort},
        {"clip.mp4", {true, false, 0}, Fault::None},  // no length known
        {"delayed1.mp4", {true, true, 0.04}, Fault::None},
        {"delayed2.mp4", {true, false, 0.08}, Fault::None},
        {"sound.m4a", {false, false, 2}, Fault::None},
        {"sound.m4a", {true, true, 2}, Fault::NoPicture},
        {"sound.m4a", {false, false, 8}, Fault::TooShort},
        {"cover.mp3", {false, false, 2}, Fault::None},
        {"notes.mp4", {false, false, 2}, Fault::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1, picture %2, %3 s")
                         .arg(c.file)
                         .arg(c.expected.picture)
                         .arg(c.expected.seconds)
                         .toStdString());
        const OutputVerdict v = CheckOutput(Path(c.file), c.expected);
        EXPECT_EQ(v.fault, c.fault) << v.reason.toStdString();
        EXPECT_EQ(v.reason.isEmpty(), c.fault == Fault::None);
    }
}

TEST_F(OutputCheck, ReasonsSayWhatIsWrong) {
    EXPECT_EQ(CheckOutput(Path("headless.ts"), {true, true, 4}).reason,
              "The output holds no picture that can be decoded: this source's video cannot be "
              "copied unchanged into a playable file.\nPlease try to convert it to another "
              "format.");
    EXPECT_EQ(CheckOutput(Path("clip.mp4"), {true, false, 12}).reason,
              "The output is only 2.0 s long instead of 12.0 s: the source is damaged or ends "
              "early");
}

// The encoder runs the check on what ffmpeg wrote before it takes the
// output's name: a failed check ends the task with its reason, and a copy
// without a picture says so through LastFailure.
TEST_F(OutputCheck, EncoderEndsTheTaskWithTheVerdict) {
    const struct {
        const char* input;
        double expectedSeconds;  // 0: not told
        bool saved;
        TaskFailure failure;
    } cases[] = {
        {"headless.ts", 0, false, TaskFailure::NoPicture},
        {"sound.m4a", 0, true, TaskFailure::Other},
        {"clip.mp4", 6, false, TaskFailure::Other},
        {"clip.mp4", 0, true, TaskFailure::Other},
    };
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1, %2 s").arg(c.input).arg(c.expectedSeconds).toStdString());
        encodertest::Job job;
        job.inputs = {Path(c.input)};
        job.output = out.filePath(QString("copy of %1").arg(c.input));
        job.options = "-vcodec copy -acodec copy";
        job.expectedSeconds = c.expectedSeconds;
        ASSERT_TRUE(encodertest::StartJob(job)) << job.setupError.toStdString();
        ASSERT_TRUE(testsupport::WaitFor([&] { return job.done; }, 120000));
        EXPECT_EQ(job.finished, c.saved) << job.message.toStdString();
        EXPECT_EQ(job.error, !c.saved);
        EXPECT_EQ(job.encoder->LastFailure(), c.failure);
        EXPECT_EQ(QFile::exists(job.output), c.saved);
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
}  // namespace media
