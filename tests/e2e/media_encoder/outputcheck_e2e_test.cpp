// The check of a finished job's output on files written by ffmpeg and
// GStreamer: a picture must decode where one is expected, the output must not
// fall much short of the length asked for nor run much past it, and its sound
// and picture must not differ in length much more than its sources' do.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <optional>

#include "encoder_support.h"
#include "media/outputcheck.h"
#include "testsupport.h"

namespace media {
namespace {

using Fault = OutputVerdict::Fault;

// A folder of clips that a suite makes once, before its first test.
template <typename Suite>
class ClipSuite : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Path(const QString& name) { return dir_->filePath(name); }
    static int Ffmpeg(const QStringList& args) {
        return testsupport::RunProgram(
            "ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    }

    static inline QTemporaryDir* dir_ = nullptr;
};

class OutputCheck : public ClipSuite<OutputCheck> {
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
};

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
        {"headless.ts", 0, false, TaskFailure::UnfaithfulOutput},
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

// Files of known sound and picture lengths: parts of 10 s whose sound differs
// in sample rate, their stream-copy join, films whose sound runs 4 s past the
// picture in several containers, a recording whose sound stopped 2 s early,
// and a song with a cover picture.
class OutputLengthCheck : public ClipSuite<OutputLengthCheck> {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        for (const char* rate : {"44100", "48000"}) {
            ASSERT_EQ(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=10", "-f",
                              "lavfi", "-i", QString("sine=duration=10:sample_rate=") + rate,
                              "-c:v", "libx264", "-g", "50", "-bf", "2", "-c:a", "aac", "-shortest",
                              Path(QString("a%1.mp4").arg(QString(rate).left(2)))}),
                      0);
        }
        QFile list(Path("parts.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(
            QString("file '%1'\nfile '%2'\n").arg(Path("a44.mp4"), Path("a48.mp4")).toUtf8());
        list.close();
        ASSERT_EQ(Ffmpeg({"-f", "concat", "-safe", "0", "-i", Path("parts.txt"), "-c", "copy",
                          Path("joined.mp4")}),
                  0);
        ASSERT_EQ(Ffmpeg({"-i", Path("a44.mp4"), "-c", "copy", Path("a44.ts")}), 0);
        const QStringList film{"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=10",
                               "-f", "lavfi", "-i", "sine=duration=14"};
        for (const QString name : {"apart.mp4", "apart.mkv", "apart.avi", "apart.ts"}) {
            ASSERT_EQ(Ffmpeg(film + QStringList{Path(name)}), 0) << name.toStdString();
        }
        ASSERT_EQ(Ffmpeg(film + QStringList{"-ar", "44100", Path("apart.flv")}), 0);
        ASSERT_EQ(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=10", "-f",
                          "lavfi", "-i", "sine=duration=8", "-c:v", "libx264", "-c:a", "aac",
                          Path("stopped.mp4")}),
                  0);
        // A part made as a44.mp4 whose sound ends 1.5 s before its picture, and
        // ffmpeg's own stream-copy join of the two: its sound is as much shorter.
        ASSERT_EQ(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=10", "-f",
                          "lavfi", "-i", "sine=duration=8.5:sample_rate=44100", "-c:v", "libx264",
                          "-g", "50", "-bf", "2", "-c:a", "aac", Path("early.mp4")}),
                  0);
        QFile earlyList(Path("early.txt"));
        ASSERT_TRUE(earlyList.open(QIODevice::WriteOnly));
        earlyList.write(
            QString("file '%1'\nfile '%2'\n").arg(Path("a44.mp4"), Path("early.mp4")).toUtf8());
        earlyList.close();
        ASSERT_EQ(Ffmpeg({"-f", "concat", "-safe", "0", "-i", Path("early.txt"), "-c", "copy",
                          Path("early joined.mp4")}),
                  0);
        // A Matroska file whose sound stopped 80 s before its picture ends,
        // its streams copied together (where one ffmpeg run encodes both, the
        // sound's last packets land at the file's end): the packets near its
        // end show no sound, so its lengths cannot be told. Its copy into MP4
        // tells them from the header.
        ASSERT_EQ(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=90", "-c:v",
                          "libx264", "-preset", "ultrafast", Path("gap picture.mp4")}),
                  0);
        ASSERT_EQ(
            Ffmpeg({"-f", "lavfi", "-i", "sine=duration=10", "-c:a", "aac", Path("gap sound.m4a")}),
            0);
        ASSERT_EQ(Ffmpeg({"-i", Path("gap picture.mp4"), "-i", Path("gap sound.m4a"), "-c", "copy",
                          Path("gap.mkv")}),
                  0);
        ASSERT_EQ(Ffmpeg({"-i", Path("gap.mkv"), "-c", "copy", Path("gap.mp4")}), 0);
        ASSERT_EQ(
            Ffmpeg({"-i", Path("a44.mp4"), "-f", "lavfi", "-i", "color=c=red:size=64x64:duration=1",
                    "-map", "0:a", "-map", "1:v", "-frames:v", "1", "-c:a", "copy", "-c:v", "png",
                    "-disposition:v", "attached_pic", Path("cover.m4a")}),
            0);
    }
};

// From the headers (MP4), from the packets near the end (Matroska, AVI and
// MPEG transport streams by time, FLV by bytes); a cover picture is no picture.
// A stream that shows no packet within a minute of the end is not looked for
// further back: neither length is told.
TEST_F(OutputLengthCheck, SoundAndPictureLengthsOfEachContainer) {
    constexpr double kNone = -1;
    const struct {
        const char* file;
        double sound;
        double picture;
    } cases[] = {
        {"a44.mp4", 10.0, 10.0},    {"joined.mp4", 21.8, 20.0},       {"apart.mp4", 14.0, 10.0},
        {"apart.mkv", 14.0, 10.0},  {"apart.avi", 14.0, 10.0},        {"apart.flv", 14.0, 10.0},
        {"apart.ts", 14.0, 10.0},   {"a44.ts", 10.0, 10.0},           {"stopped.mp4", 8.0, 10.0},
        {"cover.m4a", 10.0, kNone}, {"early joined.mp4", 18.5, 20.0}, {"gap.mkv", kNone, kNone},
        {"gap.mp4", 10.0, 90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const StreamLengths l = MeasureStreamLengths(Path(c.file));
        ASSERT_EQ(l.sound.has_value(), c.sound != kNone);
        if (l.sound) {
            EXPECT_NEAR(*l.sound, c.sound, 0.1);
        }
        ASSERT_EQ(l.picture.has_value(), c.picture != kNone);
        if (l.picture) {
            EXPECT_NEAR(*l.picture, c.picture, 0.1);
        }
        // MP4 keeps them in its header, where the probe reads them as well.
        if (const QString file = c.file; file.endsWith(".mp4") || file.endsWith(".m4a")) {
            const std::optional<MediaFacts> facts = ProbeMedia(Path(c.file), nullptr);
            ASSERT_TRUE(facts.has_value());
            EXPECT_NEAR(facts->Audio()->storedSeconds, c.sound, 0.1);
            if (c.picture != kNone) {
                EXPECT_NEAR(facts->Video()->storedSeconds, c.picture, 0.1);
            }
        }
    }
}

TEST_F(OutputLengthCheck, VerdictOnLengths) {
    const struct {
        const char* file;
        OutputExpectation expected;
        Fault fault;
    } cases[] = {
        {"a44.mp4", {true, true, 10, true, 0, {Path("a44.mp4")}}, Fault::None},
        {"a44.mp4", {true, false, 4}, Fault::TooLong},
        {"a44.mp4", {true, true, 6, true}, Fault::TooLong},
        {"a44.mp4", {true, true, 6, true, 3.5}, Fault::None},  // began 3.5 s early on a keyframe
        {"a44.mp4", {true, false, 9.5}, Fault::None},
        {"a44.mp4", {true, true, 4, true, 0, {}, false}, Fault::None},  // a part's length unknown
        {"joined.mp4", {true, true, 20, true, 0, {Path("a44.mp4"), Path("a48.mp4")}}, Fault::Apart},
        {"apart.mkv", {true, false, 10, false, 0, {Path("a44.mp4")}}, Fault::Apart},
        {"apart.flv", {true, false, 14, false, 0, {Path("a44.mp4")}}, Fault::Apart},
        {"apart.mkv", {true, false, 14, false, 0, {Path("apart.mp4")}}, Fault::None},
        {"apart.mkv", {false, false, 14}, Fault::None},  // the picture is not asked for
        {"stopped.mp4", {true, true, 10, true, 0, {Path("stopped.mp4")}}, Fault::None},
        {"stopped.mp4", {true, true, 10, true, 0, {Path("a44.mp4")}}, Fault::Apart},
        {"cover.m4a", {false, true, 10, true, 0, {Path("a44.mp4")}}, Fault::None},
        {"cover.m4a", {false, true, 4, true, 0, {Path("a44.mp4")}}, Fault::TooLong},
        // Each part's own difference counts: the second part's sound is 1.5 s short.
        {"early joined.mp4",
         {true, true, 20, true, 0, {Path("a44.mp4"), Path("early.mp4")}},
         Fault::None},
        {"early joined.mp4", {true, true, 20, true, 0, {Path("a44.mp4")}}, Fault::Apart},
        // A source whose lengths cannot be told allows any difference.
        {"gap.mp4", {true, true, 90, true, 0, {Path("gap.mkv")}}, Fault::None},
        {"gap.mp4", {true, true, 90, true, 0, {Path("a44.mp4"), Path("gap.mkv")}}, Fault::None},
        {"gap.mp4", {true, true, 90, true, 0, {Path("a44.mp4")}}, Fault::Apart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1, %2 s from %3")
                         .arg(c.file)
                         .arg(c.expected.seconds)
                         .arg(c.expected.sources.join(", "))
                         .toStdString());
        const OutputVerdict v = CheckOutput(Path(c.file), c.expected);
        EXPECT_EQ(v.fault, c.fault) << v.reason.toStdString();
        EXPECT_EQ(v.reason.isEmpty(), c.fault == Fault::None);
    }
}

TEST_F(OutputLengthCheck, ReasonsNameBothLengths) {
    EXPECT_EQ(CheckOutput(Path("joined.mp4"), {true, true, 20, true, 0, {Path("a44.mp4")}}).reason,
              "The output's sound is 21.8 s long and its picture 20.0 s: the sound and the "
              "picture of this source cannot be copied unchanged into one file in step.\nPlease "
              "try to convert it to another format.");
    EXPECT_EQ(CheckOutput(Path("apart.mkv"), {true, false, 10, false, 0, {Path("a44.mp4")}}).reason,
              "The output's sound is 14.0 s long and its picture 10.0 s: the source's sound and "
              "picture may be damaged");
    EXPECT_EQ(CheckOutput(Path("a44.mp4"), {true, true, 4, true}).reason,
              "The output is 10.0 s long instead of 4.0 s: this source cannot be copied unchanged "
              "into a file of that length.\nPlease try to convert it to another format.");
    EXPECT_EQ(CheckOutput(Path("a44.mp4"), {true, false, 4}).reason,
              "The output is 10.0 s long instead of 4.0 s: the source's time stamps may be "
              "damaged");
}

// The encoder's own jobs: a stream-copy join of parts whose sound differs in
// sample rate fails (the conversion of the same parts is saved), a copy that
// runs much past the length the caller told fails, and a copy that begins on
// an earlier keyframe, or whose source's sound stopped early (also in a later
// part of a join, or so early that its lengths cannot be told), is saved.
TEST_F(OutputLengthCheck, EncoderFailsCopiesOfTheWrongLength) {
    const struct {
        QStringList inputs;
        const char* options;
        double expectedSeconds;
        const char* message;    // empty: saved
        const char* into = "";  // the output's extension; empty: the first input's
    } cases[] = {
        {{"a44.mp4", "a48.mp4"},
         "-vcodec copy -acodec copy -join",
         20,
         "The output's sound is 21.8 s long and its picture 20.0 s: the sound and the picture "
         "of this source cannot be copied unchanged into one file in step.\nPlease try to "
         "convert it to another format."},
        {{"a44.mp4", "a48.mp4"}, "-vcodec libx264 -acodec aac -join", 20, ""},
        {{"a44.mp4", "a44.mp4"}, "-vcodec copy -acodec copy -join", 20, ""},
        {{"a44.mp4"},
         "-vcodec copy -acodec copy",
         4,
         "The output is 10.1 s long instead of 4.0 s: this source cannot be copied unchanged "
         "into a file of that length.\nPlease try to convert it to another format."},
        {{"a44.mp4"}, "-vcodec copy -acodec copy -ss 3.9 -t 1", 1, ""},  // from the keyframe at 2 s
        {{"a44.ts"}, "-vcodec copy -acodec copy -ss 3.9 -t 1", 1, ""},
        {{"stopped.mp4"}, "-vcodec copy -acodec copy", 10, ""},
        {{"a44.mp4", "early.mp4"}, "-vcodec copy -acodec copy -join", 20, ""},
        {{"gap.mkv"}, "-vcodec copy -acodec copy", 90, "", "mp4"},
    };
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    int saved = 0;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1: %2").arg(c.inputs.join(" + "), c.options).toStdString());
        encodertest::Job job;
        for (const QString& input : c.inputs) {
            job.inputs << Path(input);
        }
        const QString into = *c.into != 0 ? QString(c.into) : QFileInfo(c.inputs.first()).suffix();
        job.output = out.filePath(QString("out%1.%2").arg(++n).arg(into));
        job.options = c.options;
        job.expectedSeconds = c.expectedSeconds;
        ASSERT_TRUE(encodertest::StartJob(job)) << job.setupError.toStdString();
        ASSERT_TRUE(testsupport::WaitFor([&] { return job.done; }, 120000));
        const bool ok = QString(c.message).isEmpty();
        EXPECT_EQ(job.finished, ok);
        EXPECT_EQ(job.error, !ok);
        EXPECT_EQ(job.message, QString(c.message));
        EXPECT_EQ(job.encoder->LastFailure(),
                  ok ? TaskFailure::Other : TaskFailure::UnfaithfulOutput);
        EXPECT_EQ(QFile::exists(job.output), ok);
        saved += ok ? 1 : 0;
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), saved);
}

}  // namespace
}  // namespace media
