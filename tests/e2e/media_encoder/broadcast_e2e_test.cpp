// Stream copies of broadcast and DVD files: MPEG transport streams written by
// GStreamer and MPEG program streams written by ffmpeg. Every output is
// compared picture by picture with a decode of its source.

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "broadcastclips.h"
#include "encoder_support.h"

using namespace encodertest;
using testsupport::BroadcastClip;

namespace {

constexpr double kFrame = 0.04;       // 25 frames per second
constexpr double kSoundSlack = 0.15;  // how far sound and picture may start or end apart
constexpr double kMark = 3.6;         // the marks of the cuts
constexpr double kEndMark = 8.4;
const QString kCut = "-vcodec copy -acodec copy -ss 3.6 -t 4.8";
const QString kJoin = "-vcodec copy -acodec copy -join";

struct Kind {
    BroadcastClip clip;
    const char* name;
    int keyframeBeforeMark;  // the source frame a cut from 3.6 s starts with
};

const Kind kKinds[] = {
    // x264 places keyframes at 0, 2.0 and 3.8 s.
    {BroadcastClip::GstH264AacTs, "gst h264 ts", 50},
    // A keyframe every 0.6 s, on the mark itself.
    {BroadcastClip::GstMpeg2Mp3Ts, "gst mpeg2 ts", 90},
    // A keyframe every 0.6 s; the sound starts 10 ms before the picture, so
    // frame 90 is shown at 3.61 s, after the mark.
    {BroadcastClip::FfMpeg2Mp2Vob, "ffmpeg mpeg2 vob", 75},
    {BroadcastClip::FfMpeg2Mp2Mpg, "ffmpeg mpeg2 mpg", 75},
};

// Checks that `pictures` are the source's pictures from `first` on: every one
// up to `through` in turn, then, after the end mark, later ones in order (a
// copy ends where the stored order of the pictures lets it). Gives the source
// index of the last picture, -1 with `problems` when they are not.
qsizetype PicturesFrom(const QStringList& source, const QStringList& pictures, qsizetype first,
                       qsizetype through, QStringList& problems) {
    if (pictures.value(0) != source.value(first)) {
        problems << QString("first picture is source frame %1, expected %2")
                        .arg(source.indexOf(pictures.value(0)))
                        .arg(first);
        return -1;
    }
    qsizetype last = first;
    for (qsizetype i = 1; i < pictures.size(); ++i) {
        const qsizetype at = source.indexOf(pictures[i]);
        if (at <= last || (last < through && at != last + 1)) {
            problems << QString("picture %1 is source frame %2, after source frame %3")
                            .arg(i)
                            .arg(at)
                            .arg(last);
            return -1;
        }
        last = at;
    }
    if (last < through) {
        problems
            << QString("the pictures end at source frame %1, before %2").arg(last).arg(through);
    }
    return last;
}

// The rules every stream copy keeps: it decodes without an error line, and
// its sound starts and ends with its picture.
QStringList PlayableWithSound(const Decoded& out) {
    QStringList problems;
    if (!out.errors.isEmpty()) {
        problems << "decode errors: " + out.errors.mid(0, 4).join(" / ");
    }
    if (out.pictures.isEmpty()) {
        return problems << "no picture";
    }
    if (std::abs(out.soundStart - out.shown[0]) > kSoundSlack) {
        problems << QString("sound starts at %1 s, the picture at %2 s")
                        .arg(out.soundStart)
                        .arg(out.shown[0]);
    }
    if (std::abs(out.soundEnd - out.pictureEnd) > kSoundSlack) {
        problems << QString("sound ends at %1 s, the picture at %2 s")
                        .arg(out.soundEnd)
                        .arg(out.pictureEnd);
    }
    return problems;
}

class BroadcastCopy : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        for (const Kind& k : kKinds) {
            QString error;
            const QString path = testsupport::MakeBroadcastClip(dir_->path(), k.clip, &error);
            ASSERT_FALSE(path.isEmpty()) << k.name << ": " << error.toStdString();
            sources_[k.name] = path;
            decoded_[k.name] = Decode(path);
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
        sources_.clear();
        decoded_.clear();
    }

    // Runs the jobs and checks what every stream copy must hold: a file
    // written, the sources unchanged, nothing else left in the folder.
    static void Run(std::vector<Job>& jobs, const QString& outFolder) {
        QStringList sources;
        std::vector<QByteArray> before;
        for (const Job& job : jobs) {
            for (const QString& in : job.inputs) {
                sources << in;
                before.push_back(testsupport::FileDigest(in));
            }
        }
        RunAll(jobs);
        QStringList names;
        for (const Job& job : jobs) {
            names << QFileInfo(job.output).fileName();
            EXPECT_TRUE(job.setupError.isEmpty() && job.finished && !job.error)
                << job.name.toStdString() << ": " << job.setupError.toStdString()
                << job.message.toStdString();
        }
        EXPECT_EQ(Leftovers(outFolder, names), QStringList());
        for (qsizetype i = 0; i < sources.size(); ++i) {
            EXPECT_EQ(testsupport::FileDigest(sources[i]), before[static_cast<size_t>(i)])
                << sources[i].toStdString();
        }
    }

    static QString OutFolder(const QString& name) {
        const QString path = dir_->filePath(name);
        QDir().mkpath(path);
        return path;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QMap<QString, QString> sources_;
    static inline QMap<QString, Decoded> decoded_;
};

TEST_F(BroadcastCopy, CutStartsOnTheKeyframeAtOrBeforeTheMarkWithItsSound) {
    const QString out = OutFolder("cuts");
    std::vector<Job> jobs;
    for (const Kind& k : kKinds) {
        Job job;
        job.name = k.name;
        job.inputs = {sources_[k.name]};
        job.output = QDir(out).filePath(QString(k.name).replace(' ', '-') + "-cut." +
                                        QFileInfo(sources_[k.name]).suffix());
        job.options = kCut;
        jobs.push_back(std::move(job));
    }
    Run(jobs, out);

    for (const Job& job : jobs) {
        const Kind& k = *std::find_if(std::begin(kKinds), std::end(kKinds),
                                      [&](const Kind& c) { return job.name == c.name; });
        const Decoded& src = decoded_[k.name];
        const auto first = static_cast<size_t>(k.keyframeBeforeMark);
        // The fixture itself: the typed frame is the last keyframe at or before the mark.
        ASSERT_GT(src.pictures.size(), 290) << k.name;
        ASSERT_TRUE(src.keyframe[first] && src.shown[first] <= kMark) << k.name;
        for (size_t i = first + 1; i < src.shown.size() && src.shown[i] <= kMark; ++i) {
            ASSERT_FALSE(src.keyframe[i]) << k.name << ": keyframe " << i;
        }

        const Decoded cut = Decode(job.output);
        QStringList problems = PlayableWithSound(cut);
        // The marked stretch is covered up to the end mark less one frame, and
        // the copy ends with it.
        qsizetype through = 0;
        while (src.shown[static_cast<size_t>(through + 1)] <= kEndMark - kFrame + 0.02) {
            ++through;
        }
        const qsizetype last =
            PicturesFrom(src.pictures, cut.pictures, k.keyframeBeforeMark, through, problems);
        if (last >= 0 && src.shown[static_cast<size_t>(last)] > kEndMark + 3 * kFrame) {
            problems << QString("the pictures run on to the source's %1 s")
                            .arg(src.shown[static_cast<size_t>(last)]);
        }
        EXPECT_TRUE(problems.isEmpty()) << k.name << " (" << cut.pictures.size()
                                        << " pictures):\n  " << problems.join("\n  ").toStdString()
                                        << "\n  ffmpeg " << job.args.join(' ').toStdString();
    }
}

// A join of a recording's later part (split off inside a group of pictures)
// and a whole recording: the output starts on the part's first keyframe with
// its sound, and holds both parts' pictures in order.
TEST_F(BroadcastCopy, JoinStartsOnTheFirstKeyframeWithItsSound) {
    const QString out = OutFolder("joins");
    std::vector<Job> jobs;
    QMap<QString, QString> laterParts;
    for (const Kind& k : kKinds) {
        if (k.clip == BroadcastClip::GstMpeg2Mp3Ts) {
            continue;  // its only sequence header is in the first part: a later part has no picture
        }
        QString error;
        const QString later = testsupport::MakeLaterPart(sources_[k.name], 0.4, &error);
        ASSERT_FALSE(later.isEmpty()) << error.toStdString();
        laterParts[k.name] = later;
        Job job;
        job.name = k.name;
        job.inputs = {later, sources_[k.name]};
        job.output = QDir(out).filePath(QString(k.name).replace(' ', '-') + "-join." +
                                        QFileInfo(later).suffix());
        job.options = kJoin;
        jobs.push_back(std::move(job));
    }
    Run(jobs, out);

    for (const Job& job : jobs) {
        const Decoded& src = decoded_[job.name];
        const Decoded later = Decode(laterParts[job.name]);
        // The part's first keyframe, and where it stands in the whole recording.
        const auto key = std::find(later.keyframe.begin(), later.keyframe.end(), true);
        ASSERT_NE(key, later.keyframe.end()) << job.name.toStdString();
        const qsizetype first = src.pictures.indexOf(later.pictures[key - later.keyframe.begin()]);
        ASSERT_GT(first, 0) << job.name.toStdString();

        const Decoded joined = Decode(job.output);
        QStringList problems = PlayableWithSound(joined);
        const QStringList expected = src.pictures.mid(first) + src.pictures;
        if (joined.pictures != expected) {
            problems << QString(
                            "%1 pictures, expected source frames %2 to 299 and 0 to 299; "
                            "first is source frame %3")
                            .arg(joined.pictures.size())
                            .arg(first)
                            .arg(src.pictures.indexOf(joined.pictures.value(0)));
        }
        EXPECT_TRUE(problems.isEmpty())
            << job.name.toStdString() << ":\n  " << problems.join("\n  ").toStdString()
            << "\n  ffmpeg " << job.args.join(' ').toStdString();
    }
}

}  // namespace
