// Option strings built by the cut's and the join's builders, run by the real
// encoder on generated clips: each job must succeed and write what the string
// asks for, and the sources must stay as they were.

#include <gtest/gtest.h>

#include <QDir>
#include <QRectF>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "media/media.h"
#include "output/cutoptions.h"
#include "output/joinoptions.h"
#include "testsupport.h"

using namespace output;

namespace {

// Lets gtest print a QString in a failure message as quoted text.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// A single encoder job: its inputs and options, the file it must write, and the fields the
// TaskFinished handler fills in.
struct EncoderRun {
    QString name;
    QStringList inputs;
    QString inputOptions;  // "" or "-TimeStart S" (a conversion's start)
    QString output;
    QString options;
    // What the written file must hold.
    double seconds = 0;
    // The allowed difference in seconds between the written file's duration and `seconds`.
    double tolerance = 0.3;
    int width = 0;  // 0: no video stream
    int height = 0;
    int channels = 0;  // 0: no audio stream
    // Where the box of a marked source lands (testsupport::MarkProblem); empty:
    // not checked.
    QRectF mark;

    // Each run owns its encoder, so the job and its connection last as long as the run.
    std::unique_ptr<media::Encoder> encoder;
    // Set by the finish handler, or by RunAll when setup fails. RunAll waits on it.
    bool done = false;
    bool finished = false;
    bool error = false;
    QString message;
};

// All inputs go into one task: the first through AddInput and the rest through AppendInput, which
// is how a join is fed. Returns false at the first setup step that fails, with the reason left in
// the encoder's LastError.
bool Start(EncoderRun& run) {
    run.encoder = media::CreateEncoder();
    media::Encoder& enc = *run.encoder;
    if (!enc.LoadLibraries(QString())) {
        return false;
    }
    enc.ClearTasks();
    // value(0) gives an empty path instead of reading past the end when there are no inputs.
    const int task = enc.AddInput(run.inputs.value(0), run.inputOptions);
    if (task < 0) {
        return false;
    }
    for (qsizetype i = 1; i < run.inputs.size(); ++i) {
        if (enc.AppendInput(task, run.inputs[i]) < 0) {
            return false;
        }
    }
    if (enc.SetOutput(task, run.output, run.options) < 0) {
        return false;
    }
    // The handler captures `run` by reference, so `runs` must not grow while jobs are running.
    // Passing `&enc` as the context ends the connection with the encoder.
    QObject::connect(&enc, &media::Encoder::TaskFinished, &enc,
                     [&run](int, bool finished, bool error, const QString& message) {
                         run.done = true;
                         run.finished = finished;
                         run.error = error;
                         run.message = message;
                     });
    enc.Start();
    return true;
}

void RunAll(std::vector<EncoderRun>& runs) {
    constexpr size_t kParallel = 3;
    // Runs go in batches of three, and each batch must finish (or hit the ten-minute bound) before
    // the next one starts. The nine runs of the test below make batches 0–2, 3–5 and 6–8.
    for (size_t first = 0; first < runs.size(); first += kParallel) {
        const size_t end = std::min(runs.size(), first + kParallel);
        for (size_t i = first; i < end; ++i) {
            if (!Start(runs[i])) {
                // Marking a failed setup as done keeps the wait from lasting its full bound.
                // Expect then reports the "setup:" message.
                runs[i].done = true;
                runs[i].message = "setup: " + runs[i].encoder->LastError();
            }
        }
        testsupport::WaitFor(
            [&] {
                for (size_t i = first; i < end; ++i) {
                    if (!runs[i].done) {
                        return false;
                    }
                }
                return true;
            },
            600000);
    }
}

void Expect(const EncoderRun& run) {
    SCOPED_TRACE(run.name.toStdString() + ": " + run.options.toStdString());
    ASSERT_TRUE(run.done);
    EXPECT_TRUE(run.finished) << run.message.toStdString();
    EXPECT_FALSE(run.error) << run.message.toStdString();
    auto decoder = media::CreateDecoder();
    ASSERT_TRUE(decoder->Open(run.output)) << decoder->LastError().toStdString();
    // Duration() is in microseconds. A width or channel count of 0 expects that kind of stream to
    // be absent.
    const double seconds = decoder->Duration().ToInt64() / 1e6;
    EXPECT_NEAR(seconds, run.seconds, run.tolerance);
    const int video = decoder->VideoStreamIndex();
    if (run.width == 0) {
        EXPECT_LT(video, 0);
    } else {
        ASSERT_GE(video, 0);
        EXPECT_EQ(decoder->FrameWidth(video), run.width);
        EXPECT_EQ(decoder->FrameHeight(video), run.height);
    }
    if (!run.mark.isEmpty()) {
        EXPECT_EQ(testsupport::MarkProblem(run.output, run.mark).toStdString(), "");
    }
    const int audio = decoder->AudioStreamIndex();
    if (run.channels == 0) {
        EXPECT_LT(audio, 0);
    } else {
        ASSERT_GE(audio, 0);
        EXPECT_EQ(decoder->AudioChannels(audio), run.channels);
    }
    decoder->Close();
}

// Every cut takes 1.5 s starting at 1 s. A width of 0 marks a source without video.
CutSource SourceOf(const QString& path, int width, int height, int channels) {
    CutSource s;
    s.sourceFile = path;
    s.width = width;
    s.height = height;
    s.hasVideo = width > 0;
    s.cutStart = 1;
    s.cutLength = 1.5;
    s.processorCount = 2;
    s.audioChannels = channels;
    return s;
}

OutputChoices Convert(const char* kind) {
    OutputChoices c;
    c.targetKind = kind;
    return c;
}

}  // namespace

TEST(OptionStringsThroughTheEncoder, CutsAndJoins) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath("source clip.mp4");
    const QString six = dir.filePath("six channels.mkv");
    const QString sound = dir.filePath("sound only.m4a");
    const QString small = dir.filePath("small clip.mp4");
    const QString marked = dir.filePath("marked clip.mp4");
    QString error;
    // A keyframe every 5 frames is what limits where the stream-copy cut may end.
    ASSERT_TRUE(testsupport::MakeClip(clip, {.seconds = 4, .keyframeInterval = 5}, &error))
        << error.toStdString();
    ASSERT_TRUE(testsupport::MakeClip(six, {.seconds = 4, .channels = 6}, &error))
        << error.toStdString();
    ASSERT_TRUE(testsupport::MakeClip(sound, {.seconds = 4, .width = 0}, &error))
        << error.toStdString();
    ASSERT_TRUE(testsupport::MakeClip(small, {.seconds = 2, .width = 160, .height = 120}, &error))
        << error.toStdString();
    // Black, with a white box from 40 to 120 across and 30 to 90 down.
    ASSERT_TRUE(testsupport::MakeClip(marked, {.seconds = 4, .marked = true}, &error))
        << error.toStdString();
    // Used at the end to check that no job changed the source.
    const QByteArray clipBytes = testsupport::FileBytes(clip);
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));

    std::vector<EncoderRun> runs;
    auto cut = [&](const char* name, const OutputChoices& c, const CutSource& s,
                   const QLocale& locale, EncoderRun expect) {
        const CutJob job = BuildCutJob(c, s, 0, locale);
        EXPECT_FALSE(job.problem) << job.problem.message.toStdString();
        expect.name = name;
        expect.inputs = {s.sourceFile};
        // Only a conversion passes the cut start as an input option. A stream copy passes no input
        // options.
        expect.inputOptions = job.streamCopy ? QString() : "-TimeStart " + SecondsText(s.cutStart);
        expect.output = QDir(out).filePath(QString(name) + "." + job.outExt);
        expect.options = job.jobParams;
        runs.push_back(std::move(expect));
    };

    OutputChoices copy;
    copy.streamCopy = true;
    // A stream copy ends on a keyframe (every 5 frames here).
    cut("copy", copy, SourceOf(clip, 320, 240, 2), QLocale::c(),
        {.seconds = 1.5, .tolerance = 0.25, .width = 320, .height = 240, .channels = 2});

    OutputChoices h264 = Convert("mp4h264");
    h264.grid.frameRate = "12,5";  // typed under a decimal comma
    // The German locale makes "12,5" a decimal rate. Conversions expect 1.7 s with the default 0.3
    // s tolerance, a range of 1.4 to 2.0 s that includes the 1.5 s cut.
    cut("h264 comma rate", h264, SourceOf(clip, 320, 240, 2), QLocale(QLocale::German),
        {.seconds = 1.7, .width = 320, .height = 240, .channels = 2});

    OutputChoices edited = Convert("mkv");
    edited.sizeIndex = 15;
    edited.textW = "160";
    edited.textH = "120";
    edited.edit.cropVideo = true;
    edited.edit.cropTop = "10";
    edited.edit.cropBottom = "30";
    edited.edit.cropLeft = "20";
    edited.edit.cropRight = "60";
    edited.edit.verticalFlip = true;
    edited.edit.rotate = "90";
    // The crop keeps 240 x 200 from 20, 10: the box at 20 to 100 of 240 and 20 to
    // 80 of 200. Flipped to 120 to 180 of 200, then turned a quarter clockwise: at
    // the top left, 0.1 to 0.4 across and 1/12 to 5/12 down.
    cut("crop scale flip rotate", edited, SourceOf(marked, 320, 240, 2), QLocale::c(),
        {.seconds = 1.7,
         .width = 120,
         .height = 160,
         .channels = 2,
         .mark = QRectF(QPointF(0.1, 1 / 12.0), QPointF(0.4, 5 / 12.0))});

    // The six-channel source is expected to come out with two channels.
    cut("six channels", Convert("avi"), SourceOf(six, 320, 240, 6), QLocale::c(),
        {.seconds = 1.7, .width = 320, .height = 240, .channels = 2});
    cut("3gp", Convert("3gp"), SourceOf(clip, 320, 240, 2), QLocale::c(),
        {.seconds = 1.7, .width = 176, .height = 144, .channels = 1});
    cut("mp3", Convert("mp3"), SourceOf(clip, 320, 240, 2), QLocale::c(),
        {.seconds = 1.7, .channels = 2});
    // A source with sound only must give an mp4 with no video stream.
    cut("no video to mp4", Convert("mp4"), SourceOf(sound, 0, 0, 2), QLocale::c(),
        {.seconds = 1.7, .channels = 2});

    auto join = [&](const char* name, const OutputChoices& c, const std::vector<JoinRow>& rows,
                    EncoderRun expect) {
        // A join always uses the C locale and must not report sources of different formats.
        const JoinJob job = BuildJoinJob(c, rows, 0, QLocale::c());
        EXPECT_FALSE(job.notSameFormat);
        EXPECT_FALSE(job.problem);
        expect.name = name;
        for (const JoinRow& row : rows) {
            expect.inputs << row.path;
        }
        expect.output = QDir(out).filePath(QString(name) + "." + job.outExt);
        expect.options = job.jobParams;
        runs.push_back(std::move(expect));
    };
    const JoinRow big{clip, "MP4", "320 X 240", "h264", "aac"};
    const JoinRow little{small, "MP4", "160 X 120", "h264", "aac"};
    OutputChoices joinCopy;
    joinCopy.streamCopy = true;
    // Two 4 s clips joined should give 8 s.
    join("join copy", joinCopy, {big, big},
         {.seconds = 8, .width = 320, .height = 240, .channels = 2});
    // 4 s plus 2 s gives 6 s, at the smaller clip's 160 x 120.
    join("join smallest", Convert("mp4h264"), {big, little},
         {.seconds = 6, .width = 160, .height = 120, .channels = 2});

    RunAll(runs);
    for (const EncoderRun& run : runs) {
        Expect(run);
    }
    EXPECT_EQ(testsupport::FileBytes(clip), clipBytes);
}
