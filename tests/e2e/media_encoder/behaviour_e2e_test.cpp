// The decoder's facts, and the encoder's failures, stop, progress, task
// indexes, awkward paths and keyframe-exact stream-copy cuts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "encoder_support.h"
#include "media/decoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

using namespace encodertest;

namespace {

class EncoderBehaviour : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        // The shared clips are made once for the whole suite and only read by the tests. av_ has
        // sound and 160x120 pictures for 3 s. audio_ has width 0 and one channel, which the
        // decoder test expects to give no video stream. video_ is set to carry no sound.
        av_ = Clip(*dir_, "av.mp4", {.seconds = 3, .width = 160, .height = 120});
        audio_ = Clip(*dir_, "audio.m4a", {.seconds = 2, .width = 0, .channels = 1});
        video_ =
            Clip(*dir_, "video.mkv", {.seconds = 2, .width = 176, .height = 144, .audio = false});
    }
    static void TearDownTestSuite() { delete dir_; }

    // Each test gets its own empty output folder. It also gets the digest of av_, which TearDown
    // compares afterwards to prove the test left the shared input unchanged.
    void SetUp() override {
        out_ = std::make_unique<QTemporaryDir>();
        avHash_ = testsupport::FileDigest(av_);
    }
    void TearDown() override {
        EXPECT_EQ(testsupport::FileDigest(av_), avHash_);
        // No ffmpeg child process may outlive a test, whether the job finished, failed or was
        // stopped.
        EXPECT_EQ(testsupport::ChildProcesses("ffmpeg", true), 0);
    }
    QString Out(const QString& name) const { return out_->filePath(name); }

    // Runs a single job through RunAll and hands back that Job. Its result fields (finished,
    // error, message, setupError, index, progress) are filled in by the run.
    static Job RunOne(const QStringList& inputs, const QString& output, const QString& options,
                      const QString& inputOptions = {}) {
        std::vector<Job> jobs(1);
        jobs[0].name = output;
        jobs[0].inputs = inputs;
        jobs[0].inputOptions = inputOptions;
        jobs[0].output = output;
        jobs[0].options = options;
        RunAll(jobs);
        return std::move(jobs[0]);
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString av_, audio_, video_;
    std::unique_ptr<QTemporaryDir> out_;
    QByteArray avHash_;
};

TEST_F(EncoderBehaviour, DecoderReportsTheFactsOfEachFile) {
    const struct {
        QString path;
        int videoCount;
        int width, height;
        QString video, audio;
        int channels;
        int sampleRate;
        double seconds;
    } cases[] = {
        {av_, 1, 160, 120, "h264", "aac", 2, 44100, 3.0},
        {audio_, 0, 0, 0, "", "aac", 1, 44100, 2.0},
        {video_, 1, 176, 144, "h264", "", 0, 0, 2.0},
    };
    // For audio_ the video index is -1, and for video_ the audio index is -1. So these checks also
    // prove that the per-stream getters return 0 or an empty name for index -1.
    for (const auto& c : cases) {
        auto d = media::CreateDecoder();
        ASSERT_TRUE(d->Open(c.path)) << d->LastError().toStdString();
        const int v = d->VideoStreamIndex();
        const int a = d->AudioStreamIndex();
        EXPECT_EQ(d->VideoStreamCount(), c.videoCount);
        EXPECT_EQ(v >= 0, c.videoCount > 0);
        EXPECT_EQ(a >= 0, !c.audio.isEmpty());
        EXPECT_EQ(d->FrameWidth(v), c.width);
        EXPECT_EQ(d->FrameHeight(v), c.height);
        EXPECT_EQ(d->VideoCodecName(v), c.video);
        EXPECT_EQ(d->AudioCodecName(a), c.audio);
        EXPECT_EQ(d->AudioChannels(a), c.channels);
        EXPECT_EQ(d->AudioSampleRate(a), c.sampleRate);
        // Asking an audio getter about the video index, or a video getter about the audio index
        // (two lines below), yields 0 rather than the other stream's values.
        EXPECT_EQ(d->AudioSampleRate(v), 0);  // not an audio stream
        EXPECT_FALSE(d->StartHidden());
        EXPECT_EQ(d->FrameWidth(a), 0);  // not a video stream
        EXPECT_EQ(d->FileSize().ToInt64(), QFileInfo(c.path).size());
        EXPECT_NEAR(Int64ToSeconds(d->Duration()), c.seconds, 0.1);
        // After Close the decoder reports no stream and a zero duration, the same as before Open.
        d->Close();
        EXPECT_EQ(d->VideoStreamIndex(), -1);
        EXPECT_EQ(d->Duration().ToInt64(), 0);
    }
}

// What an MP4 edit list hides before the start, read from the index the header
// gives: nothing but the AAC priming in ffmpeg's own files (B-frames delay
// the pictures without hiding any) and in the encoder's stream-copy cuts; the
// pictures from the keyframe before the start and a second of sound in what
// "ffmpeg -ss S -i in -c copy" writes, and a few AAC frames and no picture
// where S is a keyframe; the sound that a negative offset put before the
// pictures. A stream-copy join spoils the hidden pictures and more than a
// tenth of a second of hidden sound. Transport streams have no edit list.
TEST_F(EncoderBehaviour, DecoderTellsWhatAnEditListHidesBeforeTheStart) {
    const QString source = Out("source.mp4");
    QByteArray log;
    // The 12 s source at 25 fps with a GOP of 100 frames has keyframes at 0, 4 and 8 s. The 2
    // B-frames delay the pictures; -shortest keeps sound and pictures the same length.
    ASSERT_EQ(testsupport::RunProgram("ffmpeg",
                                      {"-nostdin",
                                       "-loglevel",
                                       "error",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "testsrc=size=160x120:rate=25:duration=12",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "sine=duration=12:sample_rate=44100",
                                       "-c:v",
                                       "libx264",
                                       "-g",
                                       "100",
                                       "-bf",
                                       "2",
                                       "-c:a",
                                       "aac",
                                       "-shortest",
                                       source},
                                      &log),
              0)
        << log.toStdString();
    // Input seeking with stream copy starts the file at the keyframe at 4 s. The edit list then
    // hides 4 s to 5.3 s, which is 1.3 × 25 = 32.5, rounded to 33 pictures.
    const QString plainCopy = Out("plain copy.mp4");
    ASSERT_EQ(testsupport::RunProgram("ffmpeg",
                                      {"-nostdin", "-loglevel", "error", "-ss", "5.3", "-i", source,
                                       "-c", "copy", plainCopy},
                                      &log),
              0)
        << log.toStdString();
    // Keyframes at 0, 4 and 8 s; the sound moved before the pictures by 0.06
    // and by 0.1 s besides the priming.
    const QString keyframeCopy = Out("keyframe copy.mp4");
    const QString silentCopy = Out("silent copy.mp4");
    const QString early[] = {Out("sound 0.06 s early.mp4"), Out("sound 0.1 s early.mp4")};
    // The early copies take the pictures from the first input and the sound from a second, shifted
    // input. In this way only the sound starts before the pictures.
    const QStringList copies[] = {
        {"-ss", "4", "-i", source, "-c", "copy", keyframeCopy},
        {"-ss", "5.3", "-i", source, "-an", "-c", "copy", silentCopy},
        {"-i", source, "-itsoffset", "-0.06", "-i", source, "-map", "0:v", "-map", "1:a", "-c",
         "copy", early[0]},
        {"-i", source, "-itsoffset", "-0.1", "-i", source, "-map", "0:v", "-map", "1:a", "-c",
         "copy", early[1]},
    };
    for (const QStringList& copy : copies) {
        ASSERT_EQ(testsupport::RunProgram(
                      "ffmpeg", QStringList{"-nostdin", "-loglevel", "error"} + copy, &log),
                  0)
            << log.toStdString();
    }
    // The encoder's own stream-copy cut of the same span is expected to hide nothing, unlike
    // ffmpeg's plain copy above.
    const Job cut = RunOne({source}, Out("cut.mp4"), "-vcodec copy -acodec copy -ss 5.3 -t 4");
    ASSERT_TRUE(cut.finished && !cut.error) << cut.message.toStdString();
    const QString ts = Clip(*dir_, "av.ts", {.seconds = 2});

    // Every hidden sample count below is a whole number of 1024-sample AAC frames: 1, 43, 4, 3 and
    // 5. The cases have StartHidden true exactly where pictures are hidden or the hidden sound
    // exceeds 0.1 s. For example, 5120/44100 ≈ 0.116 s is true, while 4096/44100 ≈ 0.093 s is
    // false.
    const struct {
        QString path;
        int64_t pictures;  // hidden
        int64_t samples;   // hidden; -1: no sound
        bool hidden;       // StartHidden
    } cases[] = {
        {source, 0, 1024, false},       {plainCopy, 33, 44032, true},
        {keyframeCopy, 0, 4096, false}, {silentCopy, 33, -1, true},
        {early[0], 0, 3072, false},     {early[1], 0, 5120, true},
        {cut.output, 0, 0, false},      {ts, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        media::LavDecoder d;
        ASSERT_TRUE(d.Open(c.path)) << d.LastError().toStdString();
        // Audio() is null for the silent copy; the expectation maps that to -1.
        const media::StreamFacts* audio = d.Facts()->Audio();
        EXPECT_EQ(d.Facts()->Video()->hiddenAtStart, c.pictures);
        EXPECT_EQ(audio ? audio->hiddenAtStart : -1, c.samples);
        EXPECT_EQ(d.StartHidden(), c.hidden);
        d.Close();
        // Close also clears the hidden-start flag.
        EXPECT_FALSE(d.StartHidden());
    }
}

TEST_F(EncoderBehaviour, UnreadableInputsAreRefusedWithTheLibrarysText) {
    const QString text = Out("not media.mp4");
    QFile(text).open(QIODevice::WriteOnly) && true;
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello, this is no media file\n");
    }
    // Half of a real file has a valid-looking header but cut-off data. It must still be refused
    // with the same text as a non-media file.
    const QString truncated = Out("truncated.mp4");
    {
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testsupport::FileBytes(av_).left(QFileInfo(av_).size() / 2));
    }
    // Opening a pipe waits for a writer: it would hang the window for good.
    const QString fifo = Out("pipe.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        QString error;
    } cases[] = {
        {text, "Invalid data found when processing input"},
        {truncated, "Invalid data found when processing input"},
        {Out("missing.mp4"), "No such file or directory"},
        {"", "No such file or directory"},
        {fifo, "Not a regular file"},
    };
    // The decoder and the encoder must refuse each path with the same library text. A refused
    // AddInput must not use up an index, so the good input still gets 0. AppendInput to that task
    // refuses the path the same way.
    for (const auto& c : cases) {
        auto d = media::CreateDecoder();
        EXPECT_FALSE(d->Open(c.path));
        EXPECT_EQ(d->LastError(), c.error) << c.path.toStdString();
        media::FfmpegEncoder enc;
        EXPECT_LT(enc.AddInput(c.path, ""), 0);
        EXPECT_EQ(enc.LastError(), c.error) << c.path.toStdString();
        const int good = enc.AddInput(av_, "");
        EXPECT_EQ(good, 0);  // a refused input takes no task index
        EXPECT_LT(enc.AppendInput(good, c.path), 0);
        EXPECT_EQ(enc.LastError(), c.error);
    }
}

TEST_F(EncoderBehaviour, OutputsThatCannotBeWrittenAreRefusedBySetOutput) {
    const QString link = Out("link.mp4");
    ASSERT_TRUE(QFile::link(av_, link));
    const QString hard = Out("hard.mp4");
    // A hard link and the symlink above give av_ under another name. The encoder must still
    // recognise them as the job's input.
    ASSERT_EQ(::link(QFile::encodeName(av_).constData(), QFile::encodeName(hard).constData()), 0);
    const QString locked = Out("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // The folder keeps read and execute permission only, so creating a file in it fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // As root a folder without write permission is still writable: use /proc then.
    const QString unwritable = ::geteuid() == 0 ? QString("/proc") : locked;

    const QString inputs = "The output file is one of the job's inputs";
    const struct {
        QString output;
        QString options;
        QString error;
    } cases[] = {
        {av_, "-vcodec copy -acodec copy", inputs},
        {QFileInfo(av_).absolutePath() + "/./../" + QFileInfo(av_).dir().dirName() + "/av.mp4",
         "-vb 128k", inputs},
        {link, "-vb 128k", inputs},
        {hard, "-vb 128k", inputs},
        {unwritable + "/out.mp4", "-vb 128k", "Cannot write to the folder '" + unwritable + "'"},
        {Out("no such folder/out.mp4"), "-vb 128k", "does not exist"},
        {Out("out.mp4"), "-vcodec nosuchcodec", "Unknown encoder 'nosuchcodec'"},
        {Out("out.nosuchformat"), "-vb 128k", "Unable to find a suitable output format"},
        {Out(""), "-vb 128k", "is a folder"},
        {Out("out.mp4"), "-vb 128k /tmp/elsewhere.mp4", "'/tmp/elsewhere.mp4', which is no option"},
    };
    // Every case is refused by SetOutput itself, before any job runs. The error is matched by
    // substring because some texts embed the path.
    for (const auto& c : cases) {
        media::FfmpegEncoder enc;
        const int task = enc.AddInput(av_, "");
        ASSERT_EQ(task, 0);
        EXPECT_LT(enc.SetOutput(task, c.output, c.options), 0) << c.output.toStdString();
        EXPECT_TRUE(enc.LastError().contains(c.error))
            << c.output.toStdString() << ": " << enc.LastError().toStdString();
    }
    // Write permission is given back before the folders are checked for leftovers.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Refused outputs must create nothing. Only the two links made above may be in the folder.
    EXPECT_EQ(Leftovers(out_->path(), {"link.mp4", "hard.mp4"}), QStringList());
    EXPECT_EQ(Leftovers(locked, {}), QStringList());
}

TEST_F(EncoderBehaviour, FailedJobsReportFfmpegsTextAndLeaveNoFile) {
    const struct {
        QString options;
        QString error;
    } cases[] = {
        {"-vcodec libx264 -bogus 1 -TimeLength 1", "Unrecognized option 'bogus'"},
        {"-vcodec h263 -s 320x240 -TimeLength 1",
         "The specified picture size of 320x240 is not valid for the H.263 codec"},
        {"-vb 128k -vf \"nosuchfilter\" -TimeLength 1", "No such filter: 'nosuchfilter'"},
    };
    const QString output = Out("existing.mp4");
    // Each case starts from an older file at the output path. A failed job must leave it byte for
    // byte as it was.
    for (const auto& c : cases) {
        {
            QFile f(output);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("an older file of the same name");
        }
        const Job job = RunOne({av_}, output, c.options);
        // SetOutput accepted the job, so the failure happens while ffmpeg runs, not during setup.
        ASSERT_TRUE(job.setupError.isEmpty()) << job.setupError.toStdString();
        EXPECT_EQ(job.index, 0);
        EXPECT_FALSE(job.finished);
        EXPECT_TRUE(job.error);
        EXPECT_TRUE(job.message.contains(c.error)) << job.message.toStdString();
        // The message keeps ffmpeg's specific reason but none of its generic trailer or the " @
        // 0x" context prefixes.
        EXPECT_FALSE(job.message.contains("Conversion failed!"));
        EXPECT_FALSE(job.message.contains(" @ 0x"));
        EXPECT_EQ(testsupport::FileBytes(output), "an older file of the same name");
        EXPECT_EQ(Leftovers(out_->path(), {"existing.mp4"}), QStringList());
    }
}

TEST_F(EncoderBehaviour, StopEndsTheJobAndLeavesNothing) {
    const QString lasting = dir_->filePath("lasting.mp4");
    QString error;
    // The lasting clip and job options keep ffmpeg busy long enough for Stop to interrupt it
    // mid-job.
    ASSERT_TRUE(testsupport::MakeLastingClip(lasting, &error)) << error.toStdString();
    const QString output = Out("stopped.mkv");
    {
        QFile f(output);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    media::FfmpegEncoder enc;
    ASSERT_TRUE(enc.LoadLibraries(""));
    const int task = enc.AddInput(lasting, "");
    ASSERT_EQ(enc.SetOutput(task, output, testsupport::LastingJobOptions()), task);
    int finished = 0;
    QObject::connect(&enc, &media::Encoder::TaskFinished, [&] { ++finished; });
    enc.Start();
    // This waits until a running ffmpeg child of this process is seen, or gives up once the task
    // has finished. An empty result means it was never seen.
    const QString ffmpeg =
        testsupport::AwaitRunningFfmpeg(::getpid(), [&] { return finished > 0; });
    ASSERT_FALSE(ffmpeg.isEmpty()) << enc.LastError().toStdString();
    EXPECT_EQ(testsupport::ChildProcesses("ffmpeg", true), 1);
    // The output being written has no name yet.
    EXPECT_EQ(Leftovers(out_->path(), {"stopped.mkv"}), QStringList());

    // Stop must end the child at once, drop the partial output and keep the older file of the same
    // name.
    enc.Stop();
    EXPECT_EQ(testsupport::ChildProcesses("ffmpeg", true), 0);
    EXPECT_EQ(Leftovers(out_->path(), {"stopped.mkv"}), QStringList());
    EXPECT_EQ(testsupport::FileBytes(output), "keep me");
    // No queued event of the stopped job comes.
    EXPECT_FALSE(testsupport::WaitFor([&] { return finished > 0; }, 300));

    // The encoder takes the next job as usual.
    enc.ClearTasks();
    EXPECT_EQ(enc.AddInput(av_, "-TimeStart 1"), 0);
    EXPECT_EQ(enc.SetOutput(0, Out("after.mp4"), "-vb 128k -TimeLength 0.5"), 0);
    bool ok = false;
    // Both TaskFinished handlers fire for the second job. The first raises finished, which is
    // still 0 after the stop, and this one records success.
    QObject::connect(&enc, &media::Encoder::TaskFinished,
                     [&](int, bool f, bool e, const QString&) { ok = f && !e; });
    enc.Start();
    EXPECT_TRUE(testsupport::WaitFor([&] { return finished > 0; }, 120000));
    EXPECT_TRUE(ok) << enc.LastError().toStdString();
}

TEST_F(EncoderBehaviour, ProgressAndTaskIndexes) {
    media::FfmpegEncoder enc;
    EXPECT_FALSE(enc.LibrariesLoaded());
    // The folder has no ffmpeg, so LoadLibraries falls back to the program on PATH and still
    // succeeds.
    ASSERT_TRUE(enc.LoadLibraries(out_->path()));  // no ffmpeg there: found on PATH
    EXPECT_TRUE(enc.LibrariesLoaded());
    EXPECT_EQ(enc.AddInput(av_, "-TimeStart 0.5"), 0);
    EXPECT_EQ(enc.AddInput(audio_, ""), 1);
    EXPECT_EQ(enc.SetOutput(0, Out("first.mkv"), "-vcodec libx264 -vb 200k -TimeLength 1.2"), 0);
    EXPECT_EQ(enc.SetOutput(1, Out("second.mp3"), "-vn -ab 64k -ar 22050"), 1);
    struct Event {
        int64_t bytes, position, total;
    };
    std::vector<Event> events;
    std::vector<std::pair<int, bool>> ends;
    // The Int64Pair values are read back as plain 64-bit numbers for comparison.
    QObject::connect(&enc, &media::Encoder::Progress, [&](Int64Pair b, Int64Pair p, Int64Pair t) {
        events.push_back({b.ToInt64(), p.ToInt64(), t.ToInt64()});
    });
    QObject::connect(&enc, &media::Encoder::TaskFinished,
                     [&](int index, bool finished, bool error, const QString& message) {
                         EXPECT_TRUE(message.isEmpty()) << message.toStdString();
                         ends.push_back({index, finished && !error});
                     });
    enc.Start();
    EXPECT_TRUE(events.empty());  // Start returns before the job reports
    ASSERT_TRUE(testsupport::WaitFor([&] { return ends.size() == 2; }, 120000));
    EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
    ASSERT_GE(events.size(), 2u);
    // The first task's events carry its length; the second's the file's length.
    EXPECT_EQ(events.front().total, 1200000);
    EXPECT_EQ(events.back().total, 2000000 /* audio.m4a lasts 2 s */);
    // Events with the same total belong to one task. Within a task, position and bytes written
    // never decrease. The step where the total changes is the switch to the next task and is not
    // compared.
    for (size_t i = 1; i < events.size(); ++i) {
        if (events[i].total == events[i - 1].total) {
            EXPECT_GE(events[i].position, events[i - 1].position);
            EXPECT_GE(events[i].bytes, events[i - 1].bytes);
        }
    }
    // Outputs get the permissions of any new file, not those of a private temporary file.
    {
        // A freshly created plain file shows the permissions any new file gets here, under the
        // process's umask.
        QFile plain(Out("plain.txt"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(QFileInfo(Out("first.mkv")).permissions(), QFileInfo(Out("plain.txt")).permissions());
    EXPECT_EQ(QFileInfo(Out("second.mp3")).permissions(),
              QFileInfo(Out("plain.txt")).permissions());

    enc.ClearTasks();
    EXPECT_EQ(enc.AddInput(av_, ""), 0);  // indexes start again at 0
    // A dropped index is no longer valid, so SetOutput on it is refused.
    enc.DropTask(0);
    EXPECT_LT(enc.SetOutput(0, Out("x.mp4"), "-vb 1k"), 0);
}

TEST_F(EncoderBehaviour, ProgramComesFromTheLibraryFolderFirst) {
    const QString libav = Out("LibAV");
    ASSERT_TRUE(QDir().mkpath(libav));
    QByteArray which;
    testsupport::RunProgram("sh", {"-c", "command -v ffmpeg"}, &which);
    const QString system = QString::fromUtf8(which).trimmed();
    // A symbolic link to the system ffmpeg, placed in the library folder, must be chosen over the
    // same program on PATH.
    ASSERT_TRUE(QFile::link(system, libav + "/ffmpeg"));
    media::FfmpegEncoder enc;
    ASSERT_TRUE(enc.LoadLibraries(libav));
    EXPECT_EQ(enc.Program(), libav + "/ffmpeg");

    const QByteArray path = qgetenv("PATH");
    // With PATH pointing nowhere and an empty folder, no ffmpeg can be found. PATH is restored
    // straight after loading so later tests still find it.
    qputenv("PATH", "/nonexistent");
    media::FfmpegEncoder none;
    EXPECT_FALSE(none.LoadLibraries(Out("nothing here")));
    qputenv("PATH", path);
    EXPECT_FALSE(none.LibrariesLoaded());
    // Tasks are still accepted without a program. The failure only shows when Start runs the job.
    ASSERT_EQ(none.AddInput(av_, ""), 0);
    ASSERT_EQ(none.SetOutput(0, Out("x.mp4"), "-vb 100k"), 0);
    QString message;
    none.connect(&none, &media::Encoder::TaskFinished,
                 [&](int, bool, bool error, const QString& m) { message = error ? m : "ok"; });
    none.Start();
    ASSERT_TRUE(testsupport::WaitFor([&] { return !message.isEmpty(); }));
    EXPECT_EQ(message, "The ffmpeg program was not found");
    EXPECT_FALSE(QFileInfo::exists(Out("x.mp4")));
}

TEST_F(EncoderBehaviour, AwkwardPathsWork) {
    // The folder and file names contain spaces, quotes, a leading dash, a backtick, "$HOME" and
    // non-ASCII letters. All of these must reach ffmpeg unchanged, neither expanded nor read as
    // options.
    const QString folder = Out("a folder ü 'single' \"double\" $HOME");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString input = folder + "/-input 'q' \"dq\" ünï `x`.mp4";
    ASSERT_TRUE(QFile::copy(av_, input));
    const QByteArray before = testsupport::FileDigest(input);
    const QStringList outputs{folder + "/-cut ü \"x\".mkv", folder + "/-copy 'y'.mp4",
                              folder + "/-join ü.mp4", folder + "/-joined copy.mp4"};
    const struct {
        const char* name;
        QStringList inputs;
        QString inputOptions;
        QString options;
        // Expect gives the container, the video and audio codec names, and the length in seconds
        // that CheckOutput verifies.
        Expect expect;
    } cases[] = {
        {"convert",
         {input},
         "-TimeStart 0.5",
         "-vcodec libx264 -vb 100k -TimeLength 1",
         {"matroska", "h264", "vorbis", 1.0}},
        {"copy", {input}, "", "-vcodec copy -acodec copy -ss 0 -t 2", {"mp4", "h264", "aac", 2.0}},
        {"join", {input, input}, "", "-ac 2 -vb 100k -join", {"mp4", "h264", "aac", 6.0}},
        {"join copy",
         {input, input},
         "",
         "-vcodec copy -acodec copy -join",
         {"mp4", "h264", "aac", 6.0}},
    };
    // All four jobs go through a single RunAll.
    std::vector<Job> jobs(4);
    for (size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].name = cases[i].name;
        jobs[i].inputs = cases[i].inputs;
        jobs[i].inputOptions = cases[i].inputOptions;
        jobs[i].output = outputs[static_cast<qsizetype>(i)];
        jobs[i].options = cases[i].options;
        jobs[i].expect = cases[i].expect;
    }
    RunAll(jobs);
    for (const Job& job : jobs) {
        EXPECT_EQ(CheckOutput(job).join('\n').toStdString(), "") << job.name.toStdString();
    }
    QStringList names{QFileInfo(input).fileName()};
    for (const QString& o : outputs) {
        names << QFileInfo(o).fileName();
    }
    // Besides the input and the four outputs, no temporary or list file may be left in the awkward
    // folder.
    EXPECT_EQ(Leftovers(folder, names), QStringList());
    EXPECT_EQ(testsupport::FileDigest(input), before);
}

TEST_F(EncoderBehaviour, OutputWithoutExtensionKeepsTheSourcesContainer) {
    // SetOutput accepts such a name, so the job itself must write it too.
    const struct {
        const char* name;
        QString options;
        Expect expect;
    } cases[] = {
        {"copy", "-vcodec copy -acodec copy -t 1", {"mp4", "h264", "aac", 1.0}},
        {"convert", "-vb 100k -TimeLength 1", {"mp4", "h264", "aac", 1.0}},
    };
    for (const auto& c : cases) {
        const QString output = Out(QString("cut %1").arg(c.name));
        // Both the copy and the converted output must come out as MP4 with the source's codecs,
        // even though the output name has no extension.
        Job job = RunOne({av_}, output, c.options);
        job.expect = c.expect;
        EXPECT_EQ(CheckOutput(job).join('\n').toStdString(), "") << c.name;
    }
    EXPECT_EQ(Leftovers(out_->path(), {"cut copy", "cut convert"}), QStringList());
}

TEST_F(EncoderBehaviour, InputsAddedAfterTheOutputAreCheckedAgainstIt) {
    const QString output = Out("joined.mp4");
    // Copying av_ here puts a real file at the output path. AppendInput is then refused because
    // this path is the job's output, not because the file is missing.
    ASSERT_TRUE(QFile::copy(av_, output));  // an earlier join's result, now chosen as input
    const QByteArray before = testsupport::FileDigest(output);
    media::FfmpegEncoder enc;
    const int task = enc.AddInput(av_, "");
    ASSERT_EQ(enc.SetOutput(task, output, "-vcodec copy -acodec copy -join"), task);
    EXPECT_LT(enc.AppendInput(task, output), 0);
    EXPECT_TRUE(enc.LastError().contains("The output file is one of the job's inputs"))
        << enc.LastError().toStdString();
    // The refused input must leave that file unchanged.
    EXPECT_EQ(testsupport::FileDigest(output), before);
}

TEST_F(EncoderBehaviour, StreamCopyJoinFailsWhenAPartCannotBeReadAnyMore) {
    // ffmpeg ends a stream-copy join at a part it cannot open, and still exits with 0.
    const QString part = Out("part.mp4");
    ASSERT_TRUE(QFile::copy(av_, part));
    media::FfmpegEncoder enc;
    ASSERT_TRUE(enc.LoadLibraries(""));
    const int task = enc.AddInput(av_, "");
    // This join has two parts: av_ and its copy part.mp4.
    ASSERT_EQ(enc.AppendInput(task, part), task);
    ASSERT_EQ(enc.SetOutput(task, Out("joined.mp4"), "-vcodec copy -acodec copy -join"), task);
    // Removing the part after SetOutput means the check at setup passed. The missing part only
    // shows when ffmpeg runs.
    ASSERT_TRUE(QFile::remove(part));  // moved away before the job ran
    bool done = false;
    bool finished = true;
    QString message;
    QObject::connect(&enc, &media::Encoder::TaskFinished, [&](int, bool f, bool, const QString& m) {
        done = true;
        finished = f;
        message = m;
    });
    enc.Start();
    ASSERT_TRUE(testsupport::WaitFor([&] { return done; }, 120000));
    // The job must report failure and name the part, even though ffmpeg exits with 0. It must also
    // leave no partial output in the folder.
    EXPECT_FALSE(finished);
    EXPECT_TRUE(message.contains("part.mp4")) << message.toStdString();
    EXPECT_EQ(Leftovers(out_->path(), {}), QStringList());
}

TEST_F(EncoderBehaviour, StreamCopyJoinRefusesNamesTheListCannotHold) {
    // A line break would end the list's line and make the rest of the name a directive.
    const QString odd = Out("two\nlines.mp4");
    ASSERT_TRUE(QFile::copy(av_, odd));
    media::FfmpegEncoder enc;
    const int task = enc.AddInput(av_, "");
    ASSERT_EQ(enc.AppendInput(task, odd), task);
    // Only the stream-copy join writes the names into a list file, so only it refuses a name with
    // a line break.
    EXPECT_LT(enc.SetOutput(task, Out("joined.mp4"), "-vcodec copy -acodec copy -join"), 0);
    EXPECT_TRUE(enc.LastError().contains("line break")) << enc.LastError().toStdString();
    // A converting join reads the files directly and takes the name.
    EXPECT_EQ(enc.SetOutput(task, Out("joined.mp4"), "-vb 100k -join"), task);
}

// Index and flags of the first video packet, and the time of the first packet.
struct FirstVideo {
    // Whether the first video packet carries the keyframe flag.
    bool keyframe = false;
    // The first video packet's pts in seconds. It stays -1 if the file cannot be opened or has no
    // video packet.
    double start = -1;
};

// The file is read with libavformat directly, independently of the decoder under test, so the
// check does not depend on the code it checks.
FirstVideo FirstVideoPacket(const QString& path) {
    FirstVideo r;
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0) {
        return r;
    }
    // The stream parameters are probed before the best video stream is chosen.
    avformat_find_stream_info(ctx, nullptr);
    const int v = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* pkt = av_packet_alloc();
    // Packets are read until the first one of the video stream. Every packet read is unreferenced
    // so the reused packet does not leak. With no video stream (v < 0), the loop does not run.
    while (v >= 0 && av_read_frame(ctx, pkt) >= 0) {
        if (pkt->stream_index == v) {
            r.keyframe = pkt->flags & AV_PKT_FLAG_KEY;
            // The pts is in the stream's time base. For example, pts 512 with a 1/12800 time base
            // is 0.04 s.
            r.start = pkt->pts * av_q2d(ctx->streams[v]->time_base);
            av_packet_unref(pkt);
            break;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&ctx);
    return r;
}

TEST_F(EncoderBehaviour, StreamCopyCutStartsOnAKeyframe) {
    // Keyframes every 2 s; the cut starts between two of them.
    const QString src =
        Clip(*dir_, "gop.mp4", {.seconds = 6, .width = 160, .height = 120, .keyframeInterval = 50});
    const QString mkvSrc =
        Clip(*dir_, "gop.mkv", {.seconds = 6, .width = 160, .height = 120, .keyframeInterval = 50});
    const QByteArray before = testsupport::FileDigest(src);
    // The same cut is checked in an MP4 and a Matroska source, because each container handles a
    // stream-copy start differently.
    for (const QString& source : {src, mkvSrc}) {
        const QString ext = QFileInfo(source).suffix();
        const Job job =
            RunOne({source}, Out("copy." + ext), "-vcodec copy -acodec copy -ss 1.5 -t 2");
        ASSERT_TRUE(job.finished && !job.error) << job.message.toStdString();
        const FirstVideo first = FirstVideoPacket(job.output);
        // The output must begin on a keyframe, at or near time 0 of the new file.
        EXPECT_TRUE(first.keyframe) << ext.toStdString();
        EXPECT_NEAR(first.start, 0.0, 0.6) << ext.toStdString();
        auto d = media::CreateDecoder();
        ASSERT_TRUE(d->Open(job.output));
        // From the keyframe at 0 s before the start (1.5 s) to the end (3.5 s), give
        // or take the containers' last frame.
        EXPECT_NEAR(Int64ToSeconds(d->Duration()), 3.5, 0.05) << ext.toStdString();
        EXPECT_EQ(d->VideoCodecName(d->VideoStreamIndex()), "h264");
        EXPECT_EQ(d->AudioCodecName(d->AudioStreamIndex()), "aac");
        ASSERT_FALSE(job.progress.empty());
        // For a cut, the progress total is the cut length from -t 2, not the source's 6 s.
        EXPECT_EQ(job.progress.back().total, 2000000);
    }
    // Neither cut may change the shared source clip.
    EXPECT_EQ(testsupport::FileDigest(src), before);
}

}  // namespace
