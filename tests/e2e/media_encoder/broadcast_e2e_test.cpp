// Stream copies of broadcast and DVD files: MPEG transport and program streams
// written by GStreamer and MPEG program streams written by ffmpeg. Every output
// is compared picture by picture with a decode of its source.

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "broadcastclips.h"
#include "encoder_support.h"
#include "media/probe.h"

using namespace encodertest;
using testsupport::BroadcastClip;

namespace {

constexpr double kFrame = 0.04;       // 25 frames per second
constexpr double kSoundSlack = 0.15;  // how far sound and picture may start or end apart
const QString kJoin = "-vcodec copy -acodec copy -join";

struct Kind {
    BroadcastClip clip;
    const char* name;
    bool headerOnlyAtStart;  // one sequence header, before the first picture
};

const Kind kKinds[] = {
    {BroadcastClip::GstH264AacTs, "gst h264 ts", false},
    {BroadcastClip::GstMpeg2Mp3Ts, "gst mpeg2 ts", true},
    {BroadcastClip::GstMpeg1Mp3Mpg, "gst mpeg1 mpg", true},
    {BroadcastClip::FfMpeg2Mp2Vob, "ffmpeg mpeg2 vob", false},
    {BroadcastClip::FfMpeg2Mp2Mpg, "ffmpeg mpeg2 mpg", false},
};

// A stream-copy cut and the source frame it must start with: the last
// keyframe at or before the start mark.
struct Cut {
    const char* kind;
    double mark;
    double endMark;
    int keyframe;
};

const Cut kCuts[] = {
    // x264 places keyframes at 0, 2.0 and 3.8 s.
    {"gst h264 ts", 3.6, 8.4, 50},
    // A keyframe every 0.6 s, on the mark itself.
    {"gst mpeg2 ts", 3.6, 8.4, 90},
    // A keyframe every 0.48 s: the last before the mark at 3.36 s.
    {"gst mpeg1 mpg", 3.6, 8.4, 84},
    // A keyframe every 0.6 s; the sound starts 10 ms before the picture, so
    // frame 90 is shown at 3.61 s, after the mark.
    {"ffmpeg mpeg2 vob", 3.6, 8.4, 75},
    {"ffmpeg mpeg2 mpg", 3.6, 8.4, 75},
    // From the start: a seek to the start lands after the first keyframe.
    {"gst h264 ts", 0.0, 4.8, 0},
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
    for (const Cut& c : kCuts) {
        Job job;
        job.name = QString("%1 from %2 s").arg(c.kind).arg(c.mark);
        job.inputs = {sources_[c.kind]};
        job.output = QDir(out).filePath(QString(job.name).replace(' ', '-') + "." +
                                        QFileInfo(sources_[c.kind]).suffix());
        job.options = QString("-vcodec copy -acodec copy -ss %1 -t %2")
                          .arg(c.mark)
                          .arg(c.endMark - c.mark, 0, 'g', 3);
        jobs.push_back(std::move(job));
    }
    Run(jobs, out);

    for (size_t j = 0; j < jobs.size(); ++j) {
        const Cut& c = kCuts[j];
        const std::string name = jobs[j].name.toStdString();
        const Decoded& src = decoded_[c.kind];
        const auto first = static_cast<size_t>(c.keyframe);
        // The fixture itself: the typed frame is the last keyframe at or before the mark.
        ASSERT_GT(src.pictures.size(), 290) << name;
        ASSERT_TRUE(src.keyframe[first] && src.shown[first] <= c.mark + 0.001) << name;
        for (size_t i = first + 1; i < src.shown.size() && src.shown[i] <= c.mark; ++i) {
            ASSERT_FALSE(src.keyframe[i]) << name << ": keyframe " << i;
        }

        const Decoded cut = Decode(jobs[j].output);
        QStringList problems = PlayableWithSound(cut);
        // The marked stretch is covered up to the end mark less one frame, and
        // the copy ends with it.
        qsizetype through = 0;
        while (src.shown[static_cast<size_t>(through + 1)] <= c.endMark - kFrame + 0.02) {
            ++through;
        }
        const qsizetype last =
            PicturesFrom(src.pictures, cut.pictures, c.keyframe, through, problems);
        if (last >= 0 && src.shown[static_cast<size_t>(last)] > c.endMark + 3 * kFrame) {
            problems << QString("the pictures run on to the source's %1 s")
                            .arg(src.shown[static_cast<size_t>(last)]);
        }
        EXPECT_TRUE(problems.isEmpty()) << name << " (" << cut.pictures.size() << " pictures):\n  "
                                        << problems.join("\n  ").toStdString() << "\n  ffmpeg "
                                        << jobs[j].args.join(' ').toStdString();
    }
}

// The keyframe a stream copy starts with is found however far before the
// point it lies, also where the demuxer's seek lands after it.
TEST_F(BroadcastCopy, KeyframeOfACopyIsFoundAtOrBeforeThePoint) {
    const QString longGop = Clip(
        *dir_, "long-gop.mpg",
        {.seconds = 12, .keyframeInterval = 250, .videoCodec = "mpeg2video", .audioCodec = "mp2"});
    QString error;
    const QString later = testsupport::MakeLaterPart(sources_["ffmpeg mpeg2 vob"], 0.4, &error);
    ASSERT_FALSE(later.isEmpty()) << error.toStdString();
    const struct {
        QString path;
        double point;
        double shown;  // seconds from the file's start
        double decoded;
    } cases[] = {
        {sources_["gst h264 ts"], 3.6, 2.0, 1.92},
        {sources_["gst h264 ts"], 0.0, 0.0, -0.08},
        {sources_["gst mpeg2 ts"], 3.6, 3.6, 3.56},
        {sources_["gst mpeg2 ts"], 0.3, 0.0, -0.04},
        {sources_["ffmpeg mpeg2 vob"], 3.6, 3.010022, 2.890022},
        // Keyframes at 0.010911 and 10.010911 s.
        {longGop, 9.9, 0.010911, -0.029089},
        {longGop, 11.0, 10.010911, 9.970911},
        // Nothing before the point: the first keyframe.
        {later, 0.0, 1.090022, 0.970022},
    };
    for (const auto& c : cases) {
        const auto key = media::CopyStartKeyframe(c.path, c.point);
        const std::string name = QFileInfo(c.path).fileName().toStdString();
        ASSERT_TRUE(key.has_value()) << name << " at " << c.point;
        EXPECT_NEAR(key->presentation, c.shown, 1e-4) << name << " at " << c.point;
        EXPECT_NEAR(key->decoding, c.decoded, 1e-4) << name << " at " << c.point;
    }
    EXPECT_FALSE(media::CopyStartKeyframe(dir_->filePath("missing.ts"), 1.0).has_value());
}

// A join of a recording's later part (split off inside a group of pictures)
// and a whole recording: the output starts on the part's first keyframe with
// its sound, and holds both parts' pictures in order.
TEST_F(BroadcastCopy, JoinStartsOnTheFirstKeyframeWithItsSound) {
    const QString out = OutFolder("joins");
    std::vector<Job> jobs;
    QMap<QString, QString> laterParts;
    for (const Kind& k : kKinds) {
        if (k.headerOnlyAtStart) {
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

namespace {

using testsupport::NumberedClip;

// Conversions from a start mark of recordings whose pictures show their own
// frame number. Files without a seek index, whose input seek lands near the
// mark, must start decoding on the keyframe at or before it: the output starts
// with the picture at the mark, not with the next keyframe's picture held until
// the sound reaches it.
struct FromMark {
    NumberedClip clip;
    const char* name;
    double mark;
    double rate;  // the source's frames per second
    bool seekIndex;
};

const FromMark kFromMarks[] = {
    // Keyframes at 0, 3 and 6 s.
    {NumberedClip::H264Ac3M2ts, "m2ts h264 ac3", 4.0, 25, false},
    {NumberedClip::H264AacTs, "ts h264 b-frames aac", 2.3, 30000.0 / 1001, false},
    {NumberedClip::Mpeg2Mp2Vob, "vob mpeg2", 4.0, 25, false},
    {NumberedClip::GstH264AacTs, "gst h264 ts", 3.5, 25, false},
    // ffmpeg's own seek finds the keyframe in a file with a seek index.
    {NumberedClip::H264AacMp4, "mp4 with a seek index", 4.0, 25, true},
};

constexpr double kAskedLength = 3.2;
const QString kToMp4 = "-r 29.97 -vb 512k -ab 128k -ar 44100 -s 320x240 -TimeLength 3.2";
constexpr double kOutFrame = 1001.0 / 30000;
// How far apart the output's sound and picture may start and end: a picture
// of the output, and a frame of its AAC sound.
constexpr double kInStep = kOutFrame + 1024.0 / 44100;
// How long after its start the output's pictures must follow the source.
constexpr double kFollowFor = 0.5;

// How long the output's first picture stands before another follows, in
// seconds of the output.
double FirstPictureHeld(const std::vector<int>& numbers, const std::vector<double>& shown) {
    size_t k = 0;
    while (k < numbers.size() && k < shown.size() && numbers[k] == numbers[0]) {
        ++k;
    }
    return k < shown.size() ? shown[k] - shown[0] : -1;
}

// What a conversion from `c.mark` must show: the source's picture at the mark
// first (within one picture), then the source's pictures in their time.
QStringList PicturesFromTheMark(const FromMark& c, const Decoded& src,
                                const std::vector<int>& srcNumbers, const Decoded& out,
                                const std::vector<int>& outNumbers) {
    QStringList problems;
    if (outNumbers.empty() || outNumbers.size() != out.shown.size()) {
        return {QString("%1 picture numbers for %2 pictures")
                    .arg(outNumbers.size())
                    .arg(out.shown.size())};
    }
    // The source's picture at the mark: the first one shown at or after it.
    size_t at = 0;
    while (at + 1 < src.shown.size() && src.shown[at] < c.mark - 0.001) {
        ++at;
    }
    const int expected = srcNumbers[at];
    if (std::abs(outNumbers[0] - expected) > 1) {
        problems << QString("first picture is source frame %1, the mark's is %2; it stands %3 s")
                        .arg(outNumbers[0])
                        .arg(expected)
                        .arg(FirstPictureHeld(outNumbers, out.shown));
    }
    for (size_t k = 1; k < outNumbers.size() && out.shown[k] - out.shown[0] < kFollowFor; ++k) {
        const double due = expected + (out.shown[k] - out.shown[0]) * c.rate;
        if (std::abs(outNumbers[k] - due) > 1.5) {
            problems << QString("picture %1 at %2 s is source frame %3, expected about %4")
                            .arg(k)
                            .arg(out.shown[k])
                            .arg(outNumbers[k])
                            .arg(due);
            break;
        }
    }
    return problems;
}

// Sound and picture start together and are equally long, as long as asked.
QStringList InStepAndAsLongAsAsked(const Decoded& out, const QString& path) {
    QStringList problems;
    if (out.shown.empty() || out.soundStart < 0) {
        return {"no picture or no sound"};
    }
    if (std::abs(out.soundStart - out.shown[0]) > kInStep) {
        problems << QString("sound starts at %1 s, the picture at %2 s")
                        .arg(out.soundStart)
                        .arg(out.shown[0]);
    }
    const double picture = out.pictureEnd - out.shown[0];
    const double sound = out.soundEnd - out.soundStart;
    if (std::abs(picture - sound) > kInStep) {
        problems << QString("%1 s of picture, %2 s of sound").arg(picture).arg(sound);
    }
    const double length = testsupport::ProbedSeconds(path);
    if (std::abs(length - kAskedLength) > kInStep) {
        problems << QString("%1 s long, asked %2 s").arg(length).arg(kAskedLength);
    }
    return problems;
}

class ConversionFromMark : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { dir_ = new QTemporaryDir; }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static inline QTemporaryDir* dir_ = nullptr;
};

TEST_F(ConversionFromMark, StartsWithThePictureAndTheSoundAtTheMark) {
    const QString out = dir_->filePath("out");
    QDir().mkpath(out);
    std::vector<Job> jobs;
    std::vector<QByteArray> before;
    for (const FromMark& c : kFromMarks) {
        QString error;
        const QString source = testsupport::MakeNumberedClip(dir_->path(), c.clip, &error);
        ASSERT_FALSE(source.isEmpty()) << c.name << ": " << error.toStdString();
        before.push_back(testsupport::FileDigest(source));
        Job job;
        job.name = c.name;
        job.inputs = {source};
        job.inputOptions = QString("-TimeStart %1").arg(c.mark);
        job.output = QDir(out).filePath(QString(c.name).replace(' ', '-') + ".mp4");
        job.options = kToMp4;
        jobs.push_back(std::move(job));
    }
    RunAll(jobs);

    QStringList names;
    for (size_t j = 0; j < jobs.size(); ++j) {
        const FromMark& c = kFromMarks[j];
        const Job& job = jobs[j];
        names << QFileInfo(job.output).fileName();
        EXPECT_EQ(testsupport::FileDigest(job.inputs[0]), before[j]) << c.name;
        if (!job.setupError.isEmpty() || !job.finished || job.error || job.progress.empty()) {
            ADD_FAILURE() << c.name << ": " << job.setupError.toStdString()
                          << job.message.toStdString() << " (" << job.progress.size()
                          << " progress reports)";
            continue;
        }
        // The progress counts the asked length, whatever is decoded before the mark.
        EXPECT_EQ(job.progress.back().total, std::llround(kAskedLength * 1e6)) << c.name;
        EXPECT_NEAR(static_cast<double>(job.progress.back().position), kAskedLength * 1e6,
                    kInStep * 1e6)
            << c.name;
        // Only a file without a seek index is read from before the keyframe.
        EXPECT_EQ(job.args.count("-ss"), c.seekIndex ? 1 : 2) << c.name;

        const Decoded src = Decode(job.inputs[0]);
        const std::vector<int> srcNumbers = testsupport::PictureNumbers(job.inputs[0]);
        // The fixture itself: every picture once, in order.
        ASSERT_EQ(srcNumbers.size(), src.shown.size()) << c.name;
        for (size_t i = 0; i < srcNumbers.size(); ++i) {
            ASSERT_EQ(srcNumbers[i], static_cast<int>(i)) << c.name;
        }
        // ... and the mark inside a group of pictures, well after its keyframe.
        const double keyframe = [&] {
            double last = -1;
            for (size_t i = 0; i < src.shown.size() && src.shown[i] <= c.mark; ++i) {
                last = src.keyframe[i] ? src.shown[i] : last;
            }
            return last;
        }();
        ASSERT_TRUE(keyframe >= 0 && keyframe < c.mark - 0.25) << c.name << ": " << keyframe;
        const Decoded converted = Decode(job.output);
        QStringList problems = PicturesFromTheMark(c, src, srcNumbers, converted,
                                                   testsupport::PictureNumbers(job.output));
        problems << InStepAndAsLongAsAsked(converted, job.output);
        EXPECT_TRUE(problems.isEmpty()) << c.name << ":\n  " << problems.join("\n  ").toStdString()
                                        << "\n  ffmpeg " << job.args.join(' ').toStdString();
    }
    EXPECT_EQ(Leftovers(out, names), QStringList());
}

}  // namespace
