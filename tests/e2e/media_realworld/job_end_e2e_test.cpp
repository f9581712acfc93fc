// How a job ends when it cannot end well: its program asked to end or killed
// in the middle, an output the file system cannot take, a part of a join gone
// from disk, the file-size limit. Nothing is left in the output folder, no
// ffmpeg runs on, and the message says why in the user's terms.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <csignal>
#include <iostream>
#include <optional>

#include "common/settings.h"
#include "encoder_support.h"
#include "media/outputfile.h"
#include "unwritablefolder.h"

namespace encodertest {
namespace {

constexpr int kLongWaitMs = 600000;

class JobEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        QString e;
        ASSERT_TRUE(testsupport::MakeLastingClip(Long(), &e)) << e.toStdString();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Long() { return dir_->filePath("long.mp4"); }
    static QString NewFolder() {
        static int count = 0;
        const QString folder = dir_->filePath(QString("out-%1").arg(++count));
        QDir().mkpath(folder);
        return folder;
    }

    // Starts the job host on a job that lasts (testsupport::LastingJobOptions),
    // from the long clip into `folder`/cut.mp4, and waits until its ffmpeg runs.
    void StartHost(QProcess& host, const QString& folder, bool named) {
        QStringList args{Long(), "", folder + "/cut.mp4", testsupport::LastingJobOptions()};
        if (named) {
            args.prepend("--named");
        }
        host.start(KV_JOB_HOST, args);
        ASSERT_TRUE(host.waitForStarted());
        const QString ffmpeg = testsupport::AwaitRunningFfmpeg(
            host.processId(), [&] { return host.state() == QProcess::NotRunning; }, kLongWaitMs);
        ASSERT_FALSE(ffmpeg.isEmpty()) << host.readAllStandardError().toStdString();
    }

    // Sends `signal` to the running host and waits until it and its ffmpeg are gone.
    void EndHost(QProcess& host, int signal) {
        const QStringList ffmpeg = testsupport::ChildProcessIds("ffmpeg", host.processId());
        ASSERT_EQ(ffmpeg.size(), 1);
        ASSERT_EQ(testsupport::RunningFfmpeg(host.processId()), ffmpeg[0]);
        ::kill(static_cast<pid_t>(host.processId()), signal);
        ASSERT_TRUE(host.waitForFinished(kLongWaitMs));
        EXPECT_TRUE(
            testsupport::WaitFor([&] { return !QFile::exists("/proc/" + ffmpeg[0]); }, kLongWaitMs))
            << "ffmpeg runs on after its program ended";
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* JobEnd::dir_ = nullptr;

// Asked to end, the program stops its job as Stop does and exits; killed, it
// takes its ffmpeg along, and the unnamed output goes with it.
TEST_F(JobEnd, AProgramEndedInTheMiddleLeavesNothing) {
    const struct {
        const char* name;
        int signal;
        bool named;    // writes through a named temporary file
        bool handled;  // ends by itself, with 128 + the signal
    } cases[] = {
        {"SIGTERM", SIGTERM, false, true},
        {"SIGHUP", SIGHUP, false, true},
        {"SIGINT", SIGINT, false, true},
        {"SIGKILL", SIGKILL, false, false},
        {"SIGTERM, named temporary file", SIGTERM, true, true},
        {"SIGHUP, named temporary file", SIGHUP, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder();
        QProcess host;
        StartHost(host, folder, c.named);
        // While it runs, only a named temporary file can be seen.
        const QStringList during = Leftovers(folder, {});
        if (c.named) {
            ASSERT_EQ(during.size(), 1);
            EXPECT_TRUE(media::IsTemporaryOutputName(during[0])) << during[0].toStdString();
        } else {
            EXPECT_EQ(during, QStringList());
        }
        EndHost(host, c.signal);
        if (c.handled) {
            EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(host.exitCode(), 128 + c.signal);
        } else {
            EXPECT_EQ(host.exitStatus(), QProcess::CrashExit);
        }
        EXPECT_EQ(Leftovers(folder, {}), QStringList());
    }
}

// Killed while writing through a named temporary file (as on file systems
// without unnamed files), a program leaves that file; the next start of
// either program clears it in the output folder it uses, and leaves alone
// what it did not write and what a running job holds.
TEST_F(JobEnd, TheNextStartClearsWhatAKilledJobLeft) {
    const struct {
        const char* program;
        const char* key;
    } programs[] = {{"fendrel", kFendrelKey}, {"marrowin", kMarrowinKey}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        const QString folder = NewFolder();
        {
            QProcess host;
            StartHost(host, folder, true);
            EndHost(host, SIGKILL);
        }
        const QStringList left = Leftovers(folder, {});
        ASSERT_EQ(left.size(), 1);
        ASSERT_TRUE(media::IsTemporaryOutputName(left[0])) << left[0].toStdString();

        // A user's file of a similar name, and the file of a job still running.
        QFile user(folder + "/.notes-abc123.part.mp4");
        ASSERT_TRUE(user.open(QIODevice::WriteOnly));
        user.close();
        int error = 0;
        const auto running = media::TemporaryOutput::Create(folder + "/other.mp4", false, &error);
        ASSERT_TRUE(running) << error;
        const QString held = QFileInfo(running->Path()).fileName();

        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        WriteSetting(p.key, "OutPath", folder + "/");
        qunsetenv("XDG_CONFIG_HOME");
        // A runtime folder of its own: the program neither meets the user's copy
        // nor another run of this test.
        const testsupport::PrivateRuntimeFolder runtime;
        ASSERT_TRUE(runtime.IsValid());
        QProcess program;
        ASSERT_TRUE(testsupport::StartProgram(program, p.program, config.path()));
        EXPECT_TRUE(testsupport::WaitFor(
            [&] {
                return !QFile::exists(folder + "/" + left[0]) ||
                       program.state() == QProcess::NotRunning;
            },
            kLongWaitMs));
        EXPECT_EQ(program.state(), QProcess::Running);
        EXPECT_EQ(Leftovers(folder, {".notes-abc123.part.mp4", held}), QStringList());
        EXPECT_TRUE(QFile::exists(user.fileName()));
        EXPECT_TRUE(QFile::exists(running->Path()));

        // Asked to end, the program closes as its window would.
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(kLongWaitMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    }
}

// SetOutput refuses an output whose file cannot be created, and says why.
TEST_F(JobEnd, AnOutputTheFileSystemCannotTakeIsRefusedAtOnce) {
    const struct {
        const char* name;
        std::optional<UnwritableFolder::Way> way;
        QString file;
        QString reason;
    } cases[] = {
        {"a name of 300 bytes", std::nullopt, QString(296, 'n') + ".mp4", "File name too long"},
        {"a read-only file system", UnwritableFolder::Way::ReadOnlyMount, "cut.mp4",
         "Read-only file system"},
        {"a folder without write permission", UnwritableFolder::Way::NoPermission, "cut.mp4",
         "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = NewFolder();
        std::optional<UnwritableFolder> unwritable;
        if (c.way) {
            unwritable.emplace(folder, *c.way);
            if (!unwritable->Problem().isEmpty()) {
                std::cout << "[ SKIPPED  ] " << c.name << ": "
                          << unwritable->Problem().toStdString() << "\n";
                continue;
            }
        }
        media::FfmpegEncoder enc;
        const int task = enc.AddInput(Long(), "");
        ASSERT_EQ(task, 0);
        EXPECT_LT(enc.SetOutput(task, folder + "/" + c.file, "-vcodec libx264 -TimeLength 1"), 0);
        EXPECT_TRUE(enc.LastError().contains(c.reason)) << enc.LastError().toStdString();
        unwritable.reset();
        EXPECT_EQ(Leftovers(folder, {}), QStringList());
    }
}

// A part of a join gone from disk before the job ran is named itself, by a
// stream-copy join as by a converting one, never by the join's list file.
TEST_F(JobEnd, AJoinNamesThePartThatIsGone) {
    const QString parts = NewFolder();
    testsupport::ClipSpec spec;
    spec.seconds = 1;
    QString e;
    ASSERT_TRUE(testsupport::MakeClip(parts + "/a.mp4", spec, &e)) << e.toStdString();
    const struct {
        const char* name;
        int gone;  // index of the part removed
        QString options;
    } cases[] = {
        {"stream copy, first part gone", 0, "-vcodec copy -acodec copy -join"},
        {"stream copy, second part gone", 1, "-vcodec copy -acodec copy -join"},
        {"conversion, second part gone", 1, "-vcodec libx264 -acodec aac -join"},
    };
    std::vector<Job> jobs;
    QStringList goneParts;
    for (const auto& c : cases) {
        Job job;
        job.name = c.name;
        for (int i = 0; i < 3; ++i) {
            job.inputs << parts + QString("/%1-%2.mp4").arg(jobs.size()).arg(i);
            ASSERT_TRUE(QFile::copy(parts + "/a.mp4", job.inputs.last()));
        }
        job.output = NewFolder() + "/joined.mp4";
        job.options = c.options;
        goneParts << job.inputs[c.gone];
        jobs.push_back(std::move(job));
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        ASSERT_TRUE(StartJob(jobs[i])) << jobs[i].setupError.toStdString();
        ASSERT_TRUE(QFile::remove(goneParts[i]));  // after the encoder read it, before ffmpeg
    }
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return std::all_of(jobs.begin(), jobs.end(), [](const Job& j) { return j.done; }); },
        kLongWaitMs));
    for (size_t i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs[i];
        SCOPED_TRACE(job.name.toStdString());
        EXPECT_TRUE(job.error);
        EXPECT_EQ(job.message.toStdString(),
                  (goneParts[i] + ": No such file or directory").toStdString());
        EXPECT_EQ(Leftovers(QFileInfo(job.output).path(), {}), QStringList());
    }
}

// ffmpeg stopped by the file-size limit (ulimit -f) at its next write: the
// message says that the output grew too large.
TEST_F(JobEnd, TheFileSizeLimitIsNamed) {
    const QString folder = NewFolder();
    QProcess host;
    // The host and its ffmpeg run under the limit, with the signal's default action.
    host.setChildProcessModifier([] {
        const rlimit small{200 * 1024, 200 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
    });
    host.start(KV_JOB_HOST,
               {Long(), "", folder + "/cut.mp4", "-vcodec libx264 -acodec aac -TimeLength 20"});
    ASSERT_TRUE(host.waitForFinished(kLongWaitMs));
    EXPECT_EQ(host.exitCode(), 1);
    const QString message = QString::fromUtf8(host.readAllStandardError());
    EXPECT_TRUE(message.contains("The output grew past the allowed file size (204800 bytes"))
        << message.toStdString();
    EXPECT_EQ(Leftovers(folder, {}), QStringList());
}

// The mp4 muxer's faststart reads the unnamed output back to move its index
// to the front: that works as on a named file, and replaces a file of that name.
TEST_F(JobEnd, AnUnnamedOutputCanBeReadBackByItsMuxer) {
    const QString folder = NewFolder();
    {
        QFile earlier(folder + "/cut.mp4");
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier cut");
    }
    std::vector<Job> jobs(1);
    jobs[0].name = "faststart";
    jobs[0].inputs = {Long()};
    jobs[0].output = folder + "/cut.mp4";
    jobs[0].options = "-vcodec libx264 -acodec aac -movflags faststart -TimeLength 2";
    jobs[0].expect = {"mp4", "h264", "aac", 2.0};
    RunAll(jobs);
    EXPECT_EQ(CheckOutput(jobs[0]), QStringList());
    const QByteArray head = testsupport::FileBytes(jobs[0].output).left(4096);
    EXPECT_GE(head.indexOf("moov"), 0) << "the index stands before the media data";
    EXPECT_EQ(Leftovers(folder, {"cut.mp4"}), QStringList());
}

}  // namespace
}  // namespace encodertest
