// Joins through Marrowin's windows on the real decoder and encoder: files of one
// format by stream copy, and files of different sizes, frame rates and audio
// presence by conversion to MP4 (H.264) and to AVI. Each clip has a colour of
// its own and a short beep at its start, so the output shows where each part
// begins in the video and in the audio.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

#include "closeprogress.h"
#include "common/programstate.h"
#include "lastingjob.h"
#include "marrowin/formmain.h"
#include "marrowin/joincommand.h"
#include "marrowinwindow.h"
#include "media/decoder.h"
#include "media/media.h"
#include "modalscript.h"
#include "output/formconverting.h"
#include "output/formvideoformat.h"
#include "output/targetkinds.h"
#include "testsupport.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using marrowin::ID_ADDFILES;
using marrowin::ID_JOINTB;
using output::FormConverting;
using output::FormVideoFormat;

// A clip of one colour with a 0.3 s beep at its start (when it has audio).
struct Part {
    const char* color;  // ffmpeg's colour name; also its letter in the runs below
    QString size;       // "320x240"
    QString rate;       // frame rate as ffmpeg reads it
    double seconds;
    int sampleRate;  // 0: no audio
    int channels;
};

QString MakePart(const QString& folder, const QString& name, const Part& p) {
    const QString path = folder + "/" + name;
    const QString seconds = QString::number(p.seconds);
    QStringList args{
        "-hide_banner", "-loglevel",
        "error",        "-y",
        "-f",           "lavfi",
        "-i",           QString("color=c=%1:s=%2:r=%3:d=%4").arg(p.color, p.size, p.rate, seconds)};
    if (p.sampleRate > 0) {
        args << "-f"
             << "lavfi"
             << "-i"
             << QString("aevalsrc=if(lt(t\\,0.3)\\,0.5*sin(2*PI*440*t)\\,0):s=%1:d=%2")
                    .arg(p.sampleRate)
                    .arg(seconds);
    }
    args << "-c:v"
         << "libx264"
         << "-preset"
         << "ultrafast"
         << "-pix_fmt"
         << "yuv420p";
    if (p.sampleRate > 0) {
        args << "-c:a"
             << "aac"
             << "-ac" << QString::number(p.channels);
    }
    args << "-t" << seconds << path;
    QByteArray out;
    EXPECT_EQ(testsupport::RunProgram("ffmpeg", args, &out), 0) << out.toStdString();
    return path;
}

// The colour of a decoded frame from its mean Y, U and V: the nearest of the
// colours the clips use, as their letter.
QChar ColorOf(int y, int u, int v) {
    struct Ref {
        QChar letter;
        int y, u, v;
    };
    static const Ref refs[] = {
        {'r', 81, 90, 240}, {'g', 81, 91, 81}, {'b', 41, 240, 110}, {'y', 210, 16, 146}};
    const Ref* best = &refs[0];
    int bestDistance = INT32_MAX;
    for (const Ref& r : refs) {
        const int d = (y - r.y) * (y - r.y) + (u - r.u) * (u - r.u) + (v - r.v) * (v - r.v);
        if (d < bestDistance) {
            bestDistance = d;
            best = &r;
        }
    }
    return best->letter;
}

// One run of frames of one colour in the output's video.
struct Run {
    QChar color;
    double start;  // seconds, the first frame's time
    int frames;
};

struct VideoTimeline {
    std::vector<Run> runs;
    double frameSeconds = 0;  // the usual distance between two frames
};

// One decoded frame of a video: its time and mean Y, U and V.
struct Frame {
    double time;
    int y, u, v;
};

// The frames of the first video stream of `path`, decoded by ffmpeg.
std::vector<Frame> FramesOf(const QString& path) {
    QByteArray out;
    EXPECT_EQ(testsupport::RunProgram("ffmpeg",
                                      {"-hide_banner", "-nostats", "-i", path, "-map", "0:v:0",
                                       "-vf", "showinfo", "-f", "null", "-"},
                                      &out),
              0);
    static const QRegularExpression frame(R"(pts_time:\s*([-0-9.e]+).*mean:\[(\d+) (\d+) (\d+)\])");
    std::vector<Frame> frames;
    for (const QString& line : QString::fromUtf8(out).split('\n')) {
        const auto m = frame.match(line);
        if (m.hasMatch()) {
            frames.push_back({m.captured(1).toDouble(), m.captured(2).toInt(),
                              m.captured(3).toInt(), m.captured(4).toInt()});
        }
    }
    return frames;
}

VideoTimeline VideoOf(const QString& path) {
    VideoTimeline t;
    std::vector<double> times;
    for (const Frame& f : FramesOf(path)) {
        const QChar color = ColorOf(f.y, f.u, f.v);
        times.push_back(f.time);
        if (t.runs.empty() || t.runs.back().color != color) {
            t.runs.push_back({color, f.time, 0});
        }
        ++t.runs.back().frames;
    }
    std::vector<double> steps;
    for (size_t i = 1; i < times.size(); ++i) {
        steps.push_back(times[i] - times[i - 1]);
    }
    if (!steps.empty()) {
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        t.frameSeconds = steps[steps.size() / 2];
    }
    return t;
}

// When the white pictures of a marked clip (MakeMp4) show, in seconds.
std::vector<double> FlashTimes(const QString& path) {
    std::vector<double> times;
    for (const Frame& f : FramesOf(path)) {
        if (f.y > 200) {
            times.push_back(f.time);
        }
    }
    return times;
}

// Where a beep begins after silence in the output's audio, in seconds, as the
// time stamps of the sound place it. `filter` goes before the detection
// (a high-pass keeps only the beeps of a marked clip's tone).
std::vector<double> BeepOnsets(const QString& path, const QString& filter = {}) {
    QByteArray out;
    EXPECT_EQ(
        testsupport::RunProgram("ffmpeg",
                                {"-hide_banner", "-nostats", "-i", path, "-map", "0:a:0", "-af",
                                 filter + "silencedetect=noise=-30dB:d=0.1", "-f", "null", "-"},
                                &out),
        0);
    static const QRegularExpression end(R"(silence_end:\s*([-0-9.e]+))");
    std::vector<double> onsets;
    auto it = end.globalMatch(QString::fromUtf8(out));
    while (it.hasNext()) {
        onsets.push_back(it.next().captured(1).toDouble());
    }
    return onsets;
}

QString RunsText(const std::vector<Run>& runs) {
    QStringList parts;
    for (const Run& r : runs) {
        parts << QString("%1@%2x%3").arg(r.color).arg(r.start, 0, 'f', 3).arg(r.frames);
    }
    return parts.join(' ');
}

double SecondsOf(const QString& path) {
    auto decoder = media::CreateDecoder();
    if (!decoder->Open(path)) {
        return -1;
    }
    const double seconds = decoder->Duration().ToInt64() / 1e6;
    decoder->Close();
    return seconds;
}

// Runs ffmpeg quietly with `args`; false (with its output in the failure) when it fails.
bool Ffmpeg(QStringList args) {
    args.prepend("error");
    args.prepend("-loglevel");
    args.prepend("-nostdin");
    args << "-y";
    QByteArray out;
    const int code = testsupport::RunProgram("ffmpeg", args, &out);
    EXPECT_EQ(code, 0) << out.toStdString();
    return code == 0;
}

// What ffprobe reads of the first stream of `selector` ("v:0", "a:0") of
// `path`: its decoded pictures ("nb_read_frames" with -count_frames) or its
// length ("duration"); empty when it cannot be read.
QString ProbedEntry(const QString& path, const QString& selector, const QString& entry) {
    QStringList args{"-v",     "error",         "-select_streams",
                     selector, "-show_entries", "stream=" + entry,
                     "-of",    "csv=p=0",       path};
    if (entry == "nb_read_frames") {
        args.prepend("-count_frames");
    }
    QByteArray out;
    if (testsupport::RunProgram("ffprobe", args, &out) != 0) {
        return {};
    }
    // A transport stream's streams are listed once more under its program.
    return QString::fromUtf8(out).trimmed().section('\n', 0, 0).trimmed();
}

int DecodedPictures(const QString& path) {
    bool ok = false;
    const int n = ProbedEntry(path, "v:0", "nb_read_frames").toInt(&ok);
    return ok ? n : -1;
}

// How much longer the sound of `path` lasts than its pictures, in seconds.
double SoundAheadOfPictures(const QString& path) {
    return ProbedEntry(path, "a:0", "duration").toDouble() -
           ProbedEntry(path, "v:0", "duration").toDouble();
}

// What MakeMp4 makes its pictures and sound from.
struct Mp4Content {
    const char* pictures = "testsrc";  // ffmpeg's test picture: "testsrc", "testsrc2"
    // A white picture and a beep (four times the tone's pitch, 40 ms) at each
    // whole second, so the sound's step with the pictures shows in the content.
    bool marked = false;
};

// H.264 with B-frames (ffmpeg's edit list covers their delay) and AAC (its
// priming hidden by the edit list as well), from ffmpeg's test picture and a
// tone. `extra` goes before the output ("-bf 3 -profile:v high").
QString MakeMp4(const QString& path, const QString& size, const QString& rate, double seconds,
                int sampleRate, int gop, const QStringList& extra = {},
                const Mp4Content& content = {}) {
    const QString d = QString::number(seconds);
    QString pictures =
        QString("%1=size=%2:rate=%3:duration=%4").arg(content.pictures, size, rate, d);
    QString sound = QString("sine=duration=%1:sample_rate=%2").arg(d).arg(sampleRate);
    if (content.marked) {
        pictures += ",drawbox=c=white:t=fill:enable='lt(mod(t\\,1)\\,0.01)'";
        sound += ":beep_factor=4";
    }
    QStringList args{"-f",  "lavfi", "-i",   pictures,  "-f", "lavfi",
                     "-i",  sound,   "-c:v", "libx264", "-g", QString::number(gop),
                     "-bf", "2",     "-c:a", "aac"};
    args << extra << "-shortest" << path;
    return Ffmpeg(args) ? path : QString();
}

// The sources of copy cuts on a keyframe as trimming tools write them
// ("ffmpeg -ss K -i source -t D -c copy"): H.264 High with B-frames and a
// keyframe every two seconds, AAC. The first as a phone films, 30 fps with
// three B-frames, 48 kHz, 20 s; the second 25 fps with two, 44.1 kHz, 14 s.
QString KeyframeSource(const QString& path, int kind, const Mp4Content& content) {
    const bool first = kind == 1;
    const QString gop = first ? "60" : "50";
    Mp4Content c = content;
    c.pictures = first ? "testsrc" : "testsrc2";
    return MakeMp4(path, "640x360", first ? "30" : "25", first ? 20 : 14, first ? 48000 : 44100,
                   gop.toInt(),
                   {"-pix_fmt", "yuv420p", "-profile:v", "high", "-bf", first ? "3" : "2",
                    "-keyint_min", gop, "-sc_threshold", "0"},
                   c);
}

// "ffmpeg -ss start -i source -t length -c copy output" (`extra` before the output).
QString PlainCopy(const QString& source, const QString& output, const QString& start,
                  const QString& length, const QStringList& extra = {}) {
    QStringList args{"-ss", start, "-i", source};
    if (!length.isEmpty()) {
        args << "-t" << length;
    }
    args << "-c"
         << "copy" << extra << output;
    return Ffmpeg(args) ? output : QString();
}

// The pictures of `pictures` with the sound of `source` from `seconds` before
// `start` on, encoded anew and stored that much before the pictures: its edit
// list hides that sound (and the priming), and it plays in step.
QString WithEarlierSound(const QString& pictures, const QString& source, double start,
                         double length, double seconds, const QString& output) {
    const QString sound = output + ".m4a";
    const QString early = QString::number(seconds, 'f', 6);
    if (!Ffmpeg({"-ss", QString::number(start - seconds, 'f', 6), "-i", source, "-t",
                 QString::number(length + seconds, 'f', 6), "-vn", "-c:a", "aac", sound}) ||
        !Ffmpeg({"-i", pictures, "-itsoffset", "-" + early, "-i", sound, "-map", "0:v", "-map",
                 "1:a", "-c", "copy", output})) {
        return {};
    }
    return output;
}

// How much of the decoded sound of `path` has no time of its own, in seconds:
// the overlaps where a frame of sound begins before the one before it ends.
// ffmpeg's stream-copy join stamps so the hidden sound of a part that does not
// fit in the pause before it; a player plays all of it, and the sound after it
// that much late. 0 when nothing overlaps, -1 when it cannot be read.
double SqueezedSound(const QString& path) {
    QByteArray out;
    if (testsupport::RunProgram("ffprobe",
                                {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                 "stream=sample_rate:frame=pts_time,nb_samples", "-of",
                                 "default=noprint_wrappers=1", path},
                                &out) != 0) {
        return -1;
    }
    // The frames come first, then the stream.
    double rate = 0;
    std::vector<std::pair<double, int>> frames;  // time, samples
    for (const QString& line : QString::fromUtf8(out).split('\n')) {
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1);
        if (key == "sample_rate") {
            rate = value.toDouble();
        } else if (key == "pts_time") {
            frames.emplace_back(value.toDouble(), 0);
        } else if (key == "nb_samples" && !frames.empty()) {
            frames.back().second = value.toInt();
        }
    }
    if (rate <= 0 || frames.empty()) {
        return -1;
    }
    double end = frames.front().first;  // of the frames before
    double squeezed = 0;
    for (const auto& [time, samples] : frames) {
        squeezed += std::max(0.0, end - time);
        end = std::max(end, time + samples / rate);
    }
    return squeezed;
}

// How far the sound of `path`, a join of marked clips `parts`, lies from its
// pictures: each white picture against the nearest beep, in seconds, the
// largest distance; `count` tells how many were compared. Those within 0.3 s
// of a part's start are left out: the sound a part hides plays just before
// it, and a copy cut ends with pictures the next cut begins with again.
double MarksApart(const QString& path, const QStringList& parts, int* count) {
    const std::vector<double> flashes = FlashTimes(path);
    const std::vector<double> beeps = BeepOnsets(path, "highpass=f=1200,highpass=f=1200,");
    std::vector<double> starts{flashes.empty() ? 0.0 : flashes.front()};
    for (const QString& part : parts) {
        starts.push_back(starts.back() + SecondsOf(part));
    }
    double apart = 0;
    *count = 0;
    for (double flash : flashes) {
        if (std::any_of(starts.begin(), starts.end(),
                        [flash](double s) { return std::abs(flash - s) < 0.3; })) {
            continue;
        }
        double nearest = 1e9;
        for (double beep : beeps) {
            nearest = std::abs(beep - flash) < std::abs(nearest) ? beep - flash : nearest;
        }
        apart = std::max(apart, std::abs(nearest));
        ++*count;
    }
    return apart;
}

// A stream-copy cut of `source` made by the encoder as the cutting program
// makes it; gives the output path, "" when the job failed.
QString CopyCut(const QString& source, const QString& output, const QString& start,
                const QString& length) {
    auto encoder = media::CreateEncoder();
    bool done = false;
    bool error = true;
    QString message;
    QObject::connect(encoder.get(), &media::Encoder::TaskFinished,
                     [&](int, bool, bool failed, const QString& text) {
                         done = true;
                         error = failed;
                         message = text;
                     });
    if (!encoder->LoadLibraries(QString()) || encoder->AddInput(source, "") < 0 ||
        encoder->SetOutput(0, output, "-vcodec copy -acodec copy -ss " + start + " -t " + length) <
            0) {
        ADD_FAILURE() << encoder->LastError().toStdString();
        return {};
    }
    encoder->Start();
    EXPECT_TRUE(testsupport::WaitFor([&] { return done; }, 120000));
    EXPECT_FALSE(error) << message.toStdString();
    return done && !error ? output : QString();
}

// ffmpeg's own stream-copy join of `parts` (its concat demuxer), into `output`.
bool PlainConcatCopy(const QStringList& parts, const QString& output) {
    const QString list = output + ".txt";
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const QString& p : parts) {
        file.write("file '" + p.toUtf8() + "'\n");
    }
    file.close();
    return Ffmpeg({"-f", "concat", "-safe", "0", "-i", list, "-c", "copy", output});
}

// The format menu's plain command for a kind (no size or rate presets).
const output::TargetCommand* CommandOf(const char* key) {
    for (const output::TargetCommand& c : output::TargetCommands()) {
        if (QString(c.key) == key && c.group == output::TargetGroup::Video && c.width == 0 &&
            output::FindTargetCommand(c.id, output::OutputVariant::Marrowin) == &c) {
            return &c;
        }
    }
    return nullptr;
}

class JoinE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        clipDir_ = new QTemporaryDir;
        const QString dir = clipDir_->path();
        // One format: stream copy. 50, 40 and 60 frames.
        same_ = {MakePart(dir, "same red.mp4", {"red", "320x240", "25", 2.0, 44100, 2}),
                 MakePart(dir, "same green.mp4", {"green", "320x240", "25", 1.6, 44100, 2}),
                 MakePart(dir, "same blue.mp4", {"blue", "320x240", "25", 2.4, 44100, 2})};
        // Different sizes, frame rates and audio: the second part has no audio.
        mixed_ = {
            MakePart(dir, "mixed red.mp4", {"red", "320x240", "25", 2.0, 44100, 2}),
            MakePart(dir, "mixed green silent.mp4", {"green", "160x120", "30000/1001", 1.5, 0, 0}),
            MakePart(dir, "mixed blue mono.mp4", {"blue", "320x240", "25", 2.0, 22050, 1}),
            MakePart(dir, "mixed yellow.mp4", {"yellow", "240x180", "15", 1.6, 48000, 2})};
    }
    static void TearDownTestSuite() { delete clipDir_; }

    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(out_.isValid());
        form_ = testsupport::CreateMarrowinWindow(config_.path(), &next_);
        ASSERT_TRUE(form_->Load());
        form_->show();
        output::JobDesktop jobDesktop = output::JobDesktop::Real();
        jobDesktop.openFolder = [](const QUrl&) { return true; };
        jobDesktop.playAlert = [] {};
        join_ = std::make_unique<marrowin::JoinCommand>(*form_, output::PrepareJoinJob, jobDesktop);
    }
    void TearDown() override {
        join_.reset();
        form_->close();
        form_.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    void Add(const QStringList& paths) {
        next_ = paths;
        form_->RunCommand(ID_ADDFILES);
        ASSERT_EQ(form_->RowCount(), paths.size());
    }
    // The settings step: the output folder, stream copy or the kind, `adjust`'s
    // changes, then Join Now.
    std::function<void(FormVideoFormat&)> Choose(
        const char* kind, const std::function<void(FormVideoFormat&)>& adjust = {}) {
        return [this, kind, adjust](FormVideoFormat& d) {
            d.TextFolder->setText(out_.path());
            if (kind == nullptr) {
                d.Option1->setChecked(true);
            } else {
                d.Option2->setChecked(true);
                const output::TargetCommand* command = CommandOf(kind);
                ASSERT_NE(command, nullptr) << kind;
                d.FormatCommand(QString::fromUtf8(command->caption), command->id);
            }
            if (adjust) {
                adjust(d);
            }
            d.BtnJoin->click();
        };
    }
    // Joins the listed files; gives the output path, "" when no job finished.
    QString Join(const char* kind) {
        ModalScript script;
        const auto closed = CloseProgressWhen(script, "Join Finished!");
        script.On<FormVideoFormat>(Choose(kind));
        // Refused: the settings stay open after the message; closed, the test fails.
        script.Watch<FormVideoFormat>([](FormVideoFormat& d) { d.reject(); });
        form_->RunCommand(ID_JOINTB);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(script.seen.empty()) << script.seen[0].text.toStdString();
        EXPECT_EQ(closed->closed, 1);
        EXPECT_EQ(closed->bar, 100);
        if (closed->closed != 1) {
            return {};
        }
        return app::OutFolder + app::OutName + "." + app::OutExt;
    }
    QStringList OutFiles() const {
        return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A source of KeyframeSource, made once for the suite.
    static QString KeyframeClip(int kind, bool marked) {
        const QString path = clipDir_->filePath(
            QString("keyframe source %1%2.mp4").arg(kind).arg(marked ? " marked" : ""));
        return QFile::exists(path) ? path : KeyframeSource(path, kind, {.marked = marked});
    }

    static QTemporaryDir* clipDir_;
    static QStringList same_;
    static QStringList mixed_;
    QTemporaryDir config_;
    QTemporaryDir out_;
    QStringList next_;
    std::unique_ptr<marrowin::FormMain> form_;
    std::unique_ptr<marrowin::JoinCommand> join_;
};

QTemporaryDir* JoinE2E::clipDir_ = nullptr;
QStringList JoinE2E::same_;
QStringList JoinE2E::mixed_;

// Stop in the middle of a converting join: no file is left in the output
// folder, no ffmpeg runs on, and the parts are unchanged.
TEST_F(JoinE2E, StopLeavesNoFileAndNoFfmpeg) {
    const QStringList parts{clipDir_->filePath("lasting a.mp4"),
                            clipDir_->filePath("lasting b.mp4")};
    QString error;
    ASSERT_TRUE(testsupport::MakeLastingClip(parts[0], &error)) << error.toStdString();
    ASSERT_TRUE(QFile::exists(parts[1]) || QFile::copy(parts[0], parts[1]));
    const QByteArray before = testsupport::FileDigest(parts[0]);
    Add(parts);
    ModalScript script;
    script.On<FormVideoFormat>(Choose("mp4h264", PickLastingJobSize));  // with the usual quality
    const auto seen = ActWhileFfmpegRuns(script, [](FormConverting& d) { d.BtnStop->click(); });
    form_->RunCommand(ID_JOINTB);
    ASSERT_GE(seen->running, 0) << "stopped";
    EXPECT_EQ(seen->running, 1);
    EXPECT_EQ(seen->closed, QStringList());
    EXPECT_TRUE(app::JobCancelled);
    EXPECT_EQ(testsupport::ChildProcesses("ffmpeg", true), 0);
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    for (const QString& part : parts) {
        EXPECT_EQ(testsupport::FileDigest(part), before) << part.toStdString();
    }
}

TEST_F(JoinE2E, StreamCopyOfOneFormatKeepsEveryFrameInOrder) {
    QList<QByteArray> before;
    for (const QString& p : same_) {
        before << testsupport::FileDigest(p);
    }
    Add(same_);
    const QString out = Join(nullptr);
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out, out_.path() + "/same red-join.mp4");
    EXPECT_EQ(app::JobParams, "-vcodec copy -acodec copy -join");
    EXPECT_EQ(OutFiles(), QStringList{"same red-join.mp4"});

    EXPECT_NEAR(SecondsOf(out), 6.0, 0.3);
    const VideoTimeline video = VideoOf(out);
    ASSERT_EQ(video.runs.size(), 3u) << RunsText(video.runs).toStdString();
    const QChar colors[] = {'r', 'g', 'b'};
    const int frames[] = {50, 40, 60};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(video.runs[i].color, colors[i]) << RunsText(video.runs).toStdString();
        EXPECT_EQ(video.runs[i].frames, frames[i]) << RunsText(video.runs).toStdString();
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(testsupport::FileDigest(same_[i]), before[i]) << same_[i].toStdString();
    }
}

// Conversions of parts that differ in size, frame rate and audio: each part
// starts in the video where it starts in the audio, also after the part
// without audio.
TEST_F(JoinE2E, ConversionKeepsEachPartsAudioWithItsVideo) {
    QList<QByteArray> before;
    for (const QString& p : mixed_) {
        before << testsupport::FileDigest(p);
    }
    Add(mixed_);
    // Where each part should begin: the sums of the parts before it.
    const double starts[] = {0.0, 2.0, 3.5, 5.5};
    const QChar colors[] = {'r', 'g', 'b', 'y'};
    const bool hasAudio[] = {true, false, true, true};

    struct Case {
        const char* kind;
        const char* name;
    };
    for (const Case& c :
         {Case{"mp4h264", "mixed red-join.mp4"}, Case{"avi", "mixed red-join.avi"}}) {
        SCOPED_TRACE(c.kind);
        const QString out = Join(c.kind);
        ASSERT_FALSE(out.isEmpty());
        EXPECT_EQ(QFileInfo(out).fileName(), c.name);
        // The smallest frame of the list is the output's.
        EXPECT_TRUE(app::JobParams.endsWith(" -s 160x120 -join")) << app::JobParams.toStdString();

        EXPECT_NEAR(SecondsOf(out), 7.1, 0.3);
        const VideoTimeline video = VideoOf(out);
        const std::string runs = RunsText(video.runs).toStdString();
        ASSERT_EQ(video.runs.size(), 4u) << runs;
        ASSERT_GT(video.frameSeconds, 0);
        const std::vector<double> onsets = BeepOnsets(out);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(video.runs[i].color, colors[i]) << runs;
            // Each part adds its own rounding to whole frames and audio blocks.
            EXPECT_NEAR(video.runs[i].start, starts[i], 0.3) << runs;
            if (i == 0 || !hasAudio[i]) {
                continue;
            }
            // The beep nearest to the part's first frame.
            double nearest = 1e9;
            for (double t : onsets) {
                if (std::abs(t - video.runs[i].start) < std::abs(nearest - video.runs[i].start)) {
                    nearest = t;
                }
            }
            std::printf("%s part %d: video %.3f s, audio %.3f s, one frame %.3f s\n", c.kind, i,
                        video.runs[i].start, nearest, video.frameSeconds);
            EXPECT_LT(std::abs(nearest - video.runs[i].start), video.frameSeconds)
                << "part " << i << " video at " << video.runs[i].start << ", audio at " << nearest
                << "; " << runs;
        }
        // The beeps of the parts with audio, and nothing from the silent part.
        int beeps = 0;
        for (double t : onsets) {
            beeps += t > 0.1 && t < 7.0 ? 1 : 0;
        }
        EXPECT_EQ(beeps, 2) << runs;
    }
    EXPECT_EQ(OutFiles(), (QStringList{"mixed red-join.avi", "mixed red-join.mp4"}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(testsupport::FileDigest(mixed_[i]), before[i]) << mixed_[i].toStdString();
    }
}

TEST_F(JoinE2E, AFileGoneFromDiskIsNamedAndNothingIsWritten) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QStringList copies;
    for (const QString& p : same_) {
        copies << files.path() + "/" + QFileInfo(p).fileName();
        ASSERT_TRUE(QFile::copy(p, copies.last()));
    }
    Add(copies);
    ASSERT_TRUE(QFile::remove(copies[1]));

    ModalScript script;
    script.On<FormVideoFormat>(Choose(nullptr));
    script.Answer();
    form_->RunCommand(ID_JOINTB);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.seen.size(), 1u);
    const QString prefix = "Can not open file: \n" + copies[1] + "\n\nError: \n";
    EXPECT_TRUE(script.seen[0].text.startsWith(prefix)) << script.seen[0].text.toStdString();
    EXPECT_GT(script.seen[0].text.size(), prefix.size()) << "the encoder's error text";
    EXPECT_EQ(script.seen[0].title, "Korvane Marrowin");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();
    EXPECT_EQ(form_->RowCount(), 3);
    EXPECT_EQ(testsupport::FileDigest(copies[0]), testsupport::FileDigest(same_[0]));
    EXPECT_EQ(testsupport::FileDigest(copies[2]), testsupport::FileDigest(same_[2]));
}

// A listed file that lost half of itself before Join Now: the join writes what
// is left, which is much shorter than the lengths the list shows, so the job
// fails with the reason and writes nothing, by stream copy and by conversion.
TEST_F(JoinE2E, PartThatLostItsEndAfterListingFailsTheJob) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    testsupport::ClipSpec spec;
    spec.keyframeInterval = 25;
    spec.seconds = 2;
    const QString first = files.path() + "/first.ts";
    ASSERT_TRUE(testsupport::MakeClip(first, spec));
    spec.seconds = 10;
    const QString full = files.path() + "/second full.ts";
    ASSERT_TRUE(testsupport::MakeClip(full, spec));
    const QString second = files.path() + "/second.ts";
    for (const char* kind : {static_cast<const char*>(nullptr), "mp4"}) {
        const std::string what = kind == nullptr ? "stream copy" : kind;
        SCOPED_TRACE(what);
        form_->ClearAll();
        QFile::remove(second);
        ASSERT_TRUE(QFile::copy(full, second));
        Add({first, second});
        ModalScript script;
        const auto closed = CloseProgressWhen(script, "Join Finished!");
        script.On<FormVideoFormat>([&, choose = Choose(kind)](FormVideoFormat& d) {
            QFile file(second);
            ASSERT_TRUE(file.resize(file.size() / 2));
            choose(d);
        });
        script.Answer();
        form_->RunCommand(ID_JOINTB);
        EXPECT_TRUE(script.Done()) << what;
        EXPECT_EQ(closed->closed, 0) << what;
        ExpectOutputTooShort(script.seen, "Korvane Marrowin", "12.0");
        EXPECT_TRUE(OutFiles().isEmpty()) << what << ": " << OutFiles().join(", ").toStdString();
    }
}

// Parts that agree in the list's four columns but that ffmpeg's stream-copy
// join spoils: sound of two sample rates (it runs on past the pictures); parts
// whose edit lists hide the pictures before their start, with a second of
// sound or with none (the join shows them, a second and more per part); a
// part whose sound begins half a second before its pictures (the join
// squeezes what does not fit in the pause after the sound of the part before,
// and the sound after it runs late). The copy is refused with the file named,
// conversion is selected and nothing is written.
TEST_F(JoinE2E, StreamCopyRefusesPartsAConcatCopySpoils) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString dir = files.path();
    const QString a44 = MakeMp4(dir + "/a44.mp4", "320x240", "25", 10, 44100, 50);
    const QString a48 = MakeMp4(dir + "/a48.mp4", "320x240", "25", 10, 48000, 50);
    const QString long_ = MakeMp4(dir + "/long.mp4", "320x240", "25", 30, 44100, 100);
    // Copies from inside a group of pictures, as "ffmpeg -ss S -i in -c copy" writes them.
    ASSERT_FALSE(PlainCopy(long_, dir + "/e1.mp4", "5.3", "").isEmpty());
    ASSERT_FALSE(PlainCopy(long_, dir + "/e2.mp4", "13.7", "10").isEmpty());
    ASSERT_FALSE(PlainCopy(long_, dir + "/v1.mp4", "5.3", "", {"-an"}).isEmpty());
    ASSERT_FALSE(PlainCopy(long_, dir + "/v2.mp4", "13.7", "10", {"-an"}).isEmpty());
    // A keyframe cut, and the pictures of the next one with their sound from
    // 0.5 s before them on.
    const QString keyframes = KeyframeClip(2, false);
    ASSERT_FALSE(keyframes.isEmpty());
    const QString first = PlainCopy(keyframes, dir + "/first.mp4", "0", "4");
    const QString pictures = PlainCopy(keyframes, dir + "/pictures.mp4", "4", "8", {"-an"});
    const QString early = WithEarlierSound(pictures, keyframes, 4, 8, 0.5, dir + "/early.mp4");
    ASSERT_FALSE(first.isEmpty() || early.isEmpty());

    struct Case {
        const char* what;
        QStringList parts;
        std::vector<int> pictures;  // each part's pictures as a player shows them
        const char* difference;     // the message's second line
    } cases[] = {
        {"44.1 and 48 kHz", {a44, a48}, {250, 250}, "a44.mp4: 44100 Hz, a48.mp4: 48000 Hz"},
        {"hidden starts",
         {dir + "/e1.mp4", dir + "/e2.mp4"},
         {617, 252},
         "e1.mp4: its edit list hides pictures or sound before its start"},
        {"hidden pictures, no sound",
         {dir + "/v1.mp4", dir + "/v2.mp4"},
         {617, 252},
         "v1.mp4: its edit list hides pictures or sound before its start"},
        {"sound 0.5 s early",
         {first, early},
         {102, 202},
         "early.mp4: its edit list hides pictures or sound before its start"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        int sum = 0;
        for (qsizetype i = 0; i < k.parts.size(); ++i) {
            EXPECT_EQ(DecodedPictures(k.parts[i]), k.pictures[i]) << k.parts[i].toStdString();
            sum += k.pictures[i];
        }
        // ffmpeg's own join of the pair goes wrong: other pictures than the
        // parts show, its sound lasts longer than its pictures, or it holds
        // sound it gives no time.
        const QString plain = dir + "/plain.mp4";
        ASSERT_TRUE(PlainConcatCopy(k.parts, plain));
        const int plainPictures = DecodedPictures(plain);
        const bool sound = !ProbedEntry(plain, "a:0", "duration").isEmpty();
        const double ahead = sound ? SoundAheadOfPictures(plain) : 0.0;
        const double squeezed = sound ? SqueezedSound(plain) : 0.0;
        std::printf(
            "%s: concat copy %d pictures for %d, sound %.3f s ahead of the pictures, "
            "%.3f s of it squeezed\n",
            k.what, plainPictures, sum, ahead, squeezed);
        EXPECT_TRUE(plainPictures != sum || std::abs(ahead) > 1.0 || squeezed > 0.01)
            << plainPictures << " " << ahead << " " << squeezed;
        ASSERT_TRUE(QFile::remove(plain));

        form_->ClearAll();
        Add(k.parts);
        ModalScript script;
        const auto joined = CloseProgressWhen(script, "Join Finished!");  // none should
        script.On<FormVideoFormat>(Choose(nullptr));
        script.Answer();
        bool conversionSelected = false;
        bool stillOpen = false;
        script.On<FormVideoFormat>([&](FormVideoFormat& d) {
            conversionSelected = d.Option2->isChecked();
            stillOpen = d.isVisible();
            d.reject();
        });
        form_->RunCommand(ID_JOINTB);
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].title, "Not same format");
        EXPECT_EQ(script.seen[0].icon, QMessageBox::Information);
        EXPECT_EQ(script.seen[0].text,
                  QString("To use the 'Direct copy stream' function, all video files must be same "
                          "format\n") +
                      k.difference);
        EXPECT_EQ(joined->closed, 0);
        EXPECT_TRUE(conversionSelected);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();
    }
}

// What ffmpeg's stream-copy join does join right still joins by copy: copy
// cuts of one phone-like file as the cutting program makes them, copy cuts on
// a keyframe as trimming tools write them (their edit lists hide up to four
// AAC frames of sound and no picture), files whose edit lists only cover the
// B-frames' delay and the AAC priming, and MPEG transport streams. The output
// shows every picture of the parts once, its sound ends with its pictures, and
// where the parts are marked, each beep sounds with its white picture.
TEST_F(JoinE2E, StreamCopyJoinsCopyCutsPrimedFilesAndTransportStreams) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString dir = files.path();
    // As a phone writes it: H.264 High with B-frames, a keyframe a second, AAC
    // 48 kHz, the index first.
    const QString phone = MakeMp4(dir + "/phone.mp4", "640x360", "30", 20, 48000, 30,
                                  {"-pix_fmt", "yuv420p", "-profile:v", "high", "-bf", "3", "-ac",
                                   "2", "-movflags", "+faststart"});
    ASSERT_FALSE(phone.isEmpty());
    const QString cut1 = CopyCut(phone, dir + "/cut one.mp4", "5.3", "6");
    const QString cut2 = CopyCut(phone, dir + "/cut two.mp4", "12.4", "5");
    const QString k30 = KeyframeClip(1, true);
    const QString k25 = KeyframeClip(2, true);
    ASSERT_FALSE(k30.isEmpty() || k25.isEmpty());
    const QStringList keyframe30{PlainCopy(k30, dir + "/keyframe 30 a.mp4", "0", "8"),
                                 PlainCopy(k30, dir + "/keyframe 30 b.mp4", "8", "8")};
    const QStringList keyframe25{PlainCopy(k25, dir + "/keyframe 25 a.mp4", "0", "4"),
                                 PlainCopy(k25, dir + "/keyframe 25 b.mp4", "4", "8")};
    const Mp4Content marked{.marked = true};
    const QString p1 = MakeMp4(dir + "/primed one.mp4", "320x240", "25", 4, 44100, 50, {}, marked);
    const QString p2 = MakeMp4(dir + "/primed two.mp4", "320x240", "25", 3, 44100, 50, {}, marked);
    testsupport::ClipSpec spec;
    spec.keyframeInterval = 25;
    const QString t1 = dir + "/one.ts";
    const QString t2 = dir + "/two.ts";
    spec.seconds = 2;
    ASSERT_TRUE(testsupport::MakeClip(t1, spec));
    spec.seconds = 3;
    ASSERT_TRUE(testsupport::MakeClip(t2, spec));

    struct Case {
        const char* what;
        QStringList parts;
        std::vector<int> pictures;  // each part's
        int joined;                 // the output's: their sum
        const char* outName;
        // Of its sound at most this many seconds squeezed (SqueezedSound):
        // where the first part's sound lasts as long as its pictures, the
        // rest of its last AAC frame and the second part's priming.
        double squeezed;
        bool marked;  // its beeps can be held against its white pictures
    } cases[] = {
        {"copy cuts", {cut1, cut2}, {191, 164}, 355, "cut one-join.mp4", 0.001, false},
        {"keyframe cuts, 30 fps",
         keyframe30,
         {242, 242},
         484,
         "keyframe 30 a-join.mp4",
         0.001,
         true},
        {"keyframe cuts, 25 fps",
         keyframe25,
         {102, 202},
         304,
         "keyframe 25 a-join.mp4",
         0.001,
         true},
        {"ffmpeg's mp4", {p1, p2}, {100, 75}, 175, "primed one-join.mp4", 0.05, true},
        {"transport streams", {t1, t2}, {50, 75}, 125, "one-join.ts", 0.05, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (qsizetype i = 0; i < k.parts.size(); ++i) {
            EXPECT_EQ(DecodedPictures(k.parts[i]), k.pictures[i]) << k.parts[i].toStdString();
        }
        form_->ClearAll();
        Add(k.parts);
        const QString out = Join(nullptr);
        ASSERT_FALSE(out.isEmpty());
        EXPECT_EQ(QFileInfo(out).fileName(), k.outName);
        EXPECT_EQ(app::JobParams, "-vcodec copy -acodec copy -join");
        EXPECT_EQ(DecodedPictures(out), k.joined);
        EXPECT_LT(std::abs(SoundAheadOfPictures(out)), 0.2);
        const double squeezed = SqueezedSound(out);
        std::printf("%s: %.3f s of the sound squeezed\n", k.what, squeezed);
        EXPECT_GE(squeezed, 0.0);
        EXPECT_LT(squeezed, k.squeezed);
        if (k.marked) {
            int compared = 0;
            const double apart = MarksApart(out, k.parts, &compared);
            std::printf("%s: beeps within %.3f s of their pictures at %d points\n", k.what, apart,
                        compared);
            EXPECT_LT(apart, 0.01);
            EXPECT_GE(compared, 5);
        }
    }
}

// Where ffmpeg's stream-copy join of MP4 parts starts to spoil hidden sound:
// it puts each part at the end of the pictures of the one before, its hidden
// sound just before that, in the pause the part before leaves after its
// sound; what does not fit there it squeezes. After a keyframe cut whose
// pause lasts 0.10 s: the next keyframe cut (four AAC frames hidden) and the
// same pictures with sound from 0.06 s before them fit; sound from 0.1 s
// before (five frames) and from 0.5 s before is squeezed. The decoder's
// StartHidden tells the last two apart from the others.
TEST_F(JoinE2E, PlainConcatCopySqueezesHiddenSoundPastATenthOfASecond) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString dir = files.path();
    const QString source = KeyframeClip(2, false);
    ASSERT_FALSE(source.isEmpty());
    const QString first = PlainCopy(source, dir + "/first.mp4", "0", "4");
    const QString next = PlainCopy(source, dir + "/next.mp4", "4", "8");
    const QString pictures = PlainCopy(source, dir + "/pictures.mp4", "4", "8", {"-an"});
    ASSERT_FALSE(first.isEmpty() || next.isEmpty() || pictures.isEmpty());
    const double pause = SecondsOf(first) - ProbedEntry(first, "a:0", "duration").toDouble();
    std::printf("the first part's pictures run on %.3f s after its sound\n", pause);
    EXPECT_NEAR(pause, 0.10, 0.01);

    const struct {
        double early;     // the sound's lead on the pictures, seconds; < 0: the keyframe cut
        int64_t samples;  // hidden, in whole frames
        bool hidden;      // StartHidden
        double squeezed;  // at least this much of the join's sound; 0: none
    } cases[] = {
        {-1, 4096, false, 0},
        {0.06, 3072, false, 0},
        {0.1, 5120, true, 0.01},
        {0.5, 22528, true, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.early);
        const QString part = c.early < 0
                                 ? next
                                 : WithEarlierSound(pictures, source, 4, 8, c.early,
                                                    dir + QString("/early %1.mp4").arg(c.early));
        ASSERT_FALSE(part.isEmpty());
        media::LavDecoder decoder;
        ASSERT_TRUE(decoder.Open(part)) << decoder.LastError().toStdString();
        EXPECT_EQ(decoder.Facts()->Video()->hiddenAtStart, 0);
        EXPECT_EQ(decoder.Facts()->Audio()->hiddenAtStart, c.samples);
        EXPECT_EQ(decoder.StartHidden(), c.hidden);

        const QString plain = dir + "/plain.mp4";
        ASSERT_TRUE(PlainConcatCopy({first, part}, plain));
        const double squeezed = SqueezedSound(plain);
        std::printf("%s: %lld samples hidden, concat copy squeezes %.3f s of its sound\n",
                    c.early < 0 ? "keyframe cut"
                                : QString("sound %1 s early").arg(c.early).toUtf8().constData(),
                    static_cast<long long>(c.samples), squeezed);
        EXPECT_EQ(DecodedPictures(plain), 102 + 202);
        if (c.squeezed > 0) {
            EXPECT_GT(squeezed, c.squeezed);
        } else {
            EXPECT_GE(squeezed, 0.0);
            EXPECT_LT(squeezed, 0.001);
        }
        ASSERT_TRUE(QFile::remove(plain));
    }
}

}  // namespace
