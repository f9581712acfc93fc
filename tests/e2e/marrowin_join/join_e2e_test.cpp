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

VideoTimeline VideoOf(const QString& path) {
    QByteArray out;
    EXPECT_EQ(testsupport::RunProgram("ffmpeg",
                                      {"-hide_banner", "-nostats", "-i", path, "-map", "0:v:0",
                                       "-vf", "showinfo", "-f", "null", "-"},
                                      &out),
              0);
    static const QRegularExpression frame(R"(pts_time:\s*([-0-9.e]+).*mean:\[(\d+) (\d+) (\d+)\])");
    VideoTimeline t;
    std::vector<double> times;
    for (const QString& line : QString::fromUtf8(out).split('\n')) {
        const auto m = frame.match(line);
        if (!m.hasMatch()) {
            continue;
        }
        const double time = m.captured(1).toDouble();
        const QChar color =
            ColorOf(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        times.push_back(time);
        if (t.runs.empty() || t.runs.back().color != color) {
            t.runs.push_back({color, time, 0});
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

// Where a beep begins after silence in the output's audio, in seconds.
std::vector<double> BeepOnsets(const QString& path) {
    QByteArray out;
    EXPECT_EQ(testsupport::RunProgram("ffmpeg",
                                      {"-hide_banner", "-nostats", "-i", path, "-map", "0:a:0",
                                       "-af", "silencedetect=noise=-30dB:d=0.1", "-f", "null", "-"},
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

}  // namespace
