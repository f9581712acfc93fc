// The encoder on damaged and unusual sources and on a full disk: every
// failure is reported as one, in the user's terms, and nothing is left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "encoder_support.h"
#include "media/decoder.h"
#include "media/probe.h"

namespace encodertest {
namespace {

class RealWorldEncoder : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        QString e;
        testsupport::ClipSpec one;
        one.seconds = 0.04;
        one.audio = false;
        ASSERT_TRUE(testsupport::MakeClip(Source("one-frame.mp4"), one, &e)) << e.toStdString();
        ASSERT_TRUE(testsupport::MakeTruncatedFaststart(Source("half.mp4"), 20, 0.5, &e))
            << e.toStdString();
        ASSERT_TRUE(testsupport::MakeClipWithSubtitles(Source("subtitled.mkv"), 8, &e))
            << e.toStdString();
        testsupport::ClipSpec longer;
        longer.seconds = 30;
        longer.width = 640;
        longer.height = 480;
        ASSERT_TRUE(testsupport::MakeClip(Source("long.mp4"), longer, &e)) << e.toStdString();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Source(const QString& name) {
        QDir().mkpath(dir_->filePath("src"));
        return dir_->filePath("src/" + name);
    }
    QString OutFolder(const QString& name) {
        const QString folder = dir_->filePath("out-" + name);
        QDir().mkpath(folder);
        return folder;
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* RealWorldEncoder::dir_ = nullptr;

// ffmpeg ends with success, yet the output holds nothing readable, or much
// less than was asked for: a failure with a clear message, no file left.
TEST_F(RealWorldEncoder, EmptyOrMuchShorterOutputsAreFailures) {
    struct Case {
        const char* name;
        const char* source;
        QString inputOptions;
        QString options;
        const char* mentions;
    };
    const Case cases[] = {
        {"one frame, cut after it", "one-frame.mp4", "-TimeStart 0.5", "-vcodec libx264 -an",
         "no readable"},
        {"one frame, length 0", "one-frame.mp4", "", "-vcodec libx264 -an -TimeLength 0",
         "no readable"},
        {"half a faststart mp4, converted beyond the half", "half.mp4", "-TimeStart 12",
         "-vcodec libx264 -acodec aac -TimeLength 4", "no readable"},
        {"half a faststart mp4, copied beyond the half", "half.mp4", "",
         "-vcodec copy -acodec copy -ss 12 -t 4", "no readable"},
        {"half a faststart mp4, across the half", "half.mp4", "-TimeStart 8",
         "-vcodec libx264 -acodec aac -TimeLength 4", "instead of 4.0 s"},
    };
    std::vector<Job> jobs;
    for (const Case& c : cases) {
        Job job;
        job.name = c.name;
        job.inputs = {Source(c.source)};
        job.inputOptions = c.inputOptions;
        job.output = OutFolder(QString::number(jobs.size())) + "/cut.mp4";
        job.options = c.options;
        jobs.push_back(std::move(job));
    }
    const QByteArray halfBefore = testsupport::FileDigest(Source("half.mp4"));
    RunAll(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        SCOPED_TRACE(job.name.toStdString());
        ASSERT_TRUE(job.setupError.isEmpty()) << job.setupError.toStdString();
        ASSERT_TRUE(job.done);
        EXPECT_TRUE(job.error);
        EXPECT_FALSE(job.finished);
        EXPECT_TRUE(job.message.contains(cases[i].mentions)) << job.message.toStdString();
        EXPECT_FALSE(job.message.contains(".part")) << job.message.toStdString();
        EXPECT_EQ(Leftovers(QFileInfo(job.output).path(), {}), QStringList());
    }
    EXPECT_EQ(testsupport::FileDigest(Source("half.mp4")), halfBefore);

    // The sound part of the damaged file still cuts.
    std::vector<Job> sound(1);
    sound[0].name = "half a faststart mp4, within the half";
    sound[0].inputs = {Source("half.mp4")};
    sound[0].inputOptions = "-TimeStart 2";
    sound[0].output = OutFolder("sound") + "/cut.mp4";
    sound[0].options = "-vcodec libx264 -acodec aac -TimeLength 4";
    sound[0].expect = {"mp4", "h264", "aac", 4.0};
    RunAll(sound);
    EXPECT_EQ(CheckOutput(sound[0]), QStringList());
}

TEST(OutputMuchShorter, Rule) {
    EXPECT_FALSE(media::OutputMuchShorter(4.0, 4.0));
    EXPECT_FALSE(media::OutputMuchShorter(3.2, 4.0));  // 0.8 s missing: within a second
    EXPECT_TRUE(media::OutputMuchShorter(2.0, 4.0));
    EXPECT_FALSE(media::OutputMuchShorter(80.0, 90.0));  // 10 s of 90: not a quarter
    EXPECT_TRUE(media::OutputMuchShorter(60.0, 90.0));
    EXPECT_FALSE(media::OutputMuchShorter(5.0, 4.0));
}

// A stream-copy cut of a file with subtitles keeps the length asked for, and
// never turns the subtitles into another codec.
TEST_F(RealWorldEncoder, SubtitlesDoNotStretchACut) {
    std::vector<Job> jobs(2);
    jobs[0].name = "copy";
    jobs[0].options = "-vcodec copy -acodec copy -ss 1 -t 4";
    // A copy starts at the keyframe before 1 s: up to a second more.
    jobs[0].expect = {"matroska", "h264", "aac", 4.5, 0.55};
    jobs[1].name = "convert";
    jobs[1].inputOptions = "-TimeStart 1";
    jobs[1].options = "-vcodec libx264 -acodec aac -TimeLength 4";
    jobs[1].expect = {"matroska", "h264", "aac", 4.0, 0.1};
    for (Job& job : jobs) {
        job.inputs = {Source("subtitled.mkv")};
        job.output = OutFolder("subs-" + job.name) + "/cut.mkv";
    }
    RunAll(jobs);
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.name.toStdString());
        EXPECT_EQ(CheckOutput(job), QStringList());
        QString error;
        const auto facts = media::ProbeMedia(job.output, &error);
        ASSERT_TRUE(facts) << error.toStdString();
        for (const media::StreamFacts& s : facts->streams) {
            EXPECT_NE(s.kind, media::StreamFacts::Kind::Other) << s.codec.toStdString();
        }
    }
}

// A full disk: ffmpeg's message names the user's output, not the temporary file.
TEST_F(RealWorldEncoder, WriteErrorsNameTheUsersOutput) {
    std::vector<Job> jobs(1);
    jobs[0].name = "full disk";
    jobs[0].inputs = {Source("long.mp4")};
    jobs[0].output = OutFolder("full") + "/cut.mp4";
    jobs[0].options = "-vcodec libx264 -acodec aac -TimeLength 10";
    // The file size limit stands for the full disk; ffmpeg inherits it, and
    // with the signal ignored its writes fail as on a full disk.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 200 * 1024;
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_TRUE(StartJob(jobs[0])) << jobs[0].setupError.toStdString();
    testsupport::WaitFor([&] { return jobs[0].done; }, 600000);
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, SIG_DFL);
    jobs[0].encoder.reset();
    ASSERT_TRUE(jobs[0].done);
    EXPECT_TRUE(jobs[0].error);
    EXPECT_FALSE(jobs[0].message.isEmpty());
    EXPECT_FALSE(jobs[0].message.contains(".part")) << jobs[0].message.toStdString();
    EXPECT_FALSE(jobs[0].message.contains("file:")) << jobs[0].message.toStdString();
    EXPECT_EQ(Leftovers(OutFolder("full"), {}), QStringList());
}

}  // namespace
}  // namespace encodertest
