/*
 * Runs encoder jobs on real ffmpeg and checks what they wrote. StartJob gives each Job a fresh
 * FfmpegEncoder with a single task, and wires the encoder's Progress and TaskFinished signals into
 * that Job's fields. RunAll starts jobs up to a parallel limit, waits on the done flags those
 * signals set, and then destroys the encoders. The signal handlers capture the Job by reference,
 * so the jobs must not move until RunAll has reset the encoders. CheckOutput reopens each output
 * with the decoder and compares it with Expect, and RunAndExpectOutputs turns these checks into
 * gtest expectations.
 */
#include "encoder_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>

#include "media/decoder.h"

namespace encodertest {

bool StartJob(Job& job) {
    job.encoder = std::make_unique<media::FfmpegEncoder>();
    auto* enc = job.encoder.get();
    // Each failing step stores a step prefix plus the encoder's last error in setupError and
    // returns false. RunAll then never counts that job as running.
    if (!enc->LoadLibraries(QString())) {
        job.setupError = "load: " + enc->LastError();
        return false;
    }
    enc->ClearTasks();
    // An empty input list passes an empty path here, because value(0) falls back to a default
    // QString.
    const int task = enc->AddInput(job.inputs.value(0), job.inputOptions);
    if (task < 0) {
        job.setupError = "add input: " + enc->LastError();
        return false;
    }
    // The inputs after the first are appended to the same task in list order, which forms the join
    // sequence.
    for (qsizetype i = 1; i < job.inputs.size(); ++i) {
        if (enc->AppendInput(task, job.inputs[i]) < 0) {
            job.setupError = "append input: " + enc->LastError();
            return false;
        }
    }
    if (enc->SetOutput(task, job.output, job.options) < 0) {
        job.setupError = "set output: " + enc->LastError();
        enc->DropTask(task);
        return false;
    }
    if (job.expectedSeconds > 0) {
        enc->SetExpectedLength(task, job.expectedSeconds);
    }
    // The encoder is the context object, so these connections go away when RunAll resets the
    // encoder.
    QObject::connect(
        enc, &media::Encoder::Progress, enc,
        [&job](Int64Pair bytes, Int64Pair position, Int64Pair total) {
            job.progress.push_back({bytes.ToInt64(), position.ToInt64(), total.ToInt64()});
        });
    QObject::connect(enc, &media::Encoder::TaskFinished, enc,
                     [&job](int index, bool finished, bool error, const QString& message) {
                         job.index = index;
                         job.finished = finished;
                         job.error = error;
                         job.message = message;
                         job.done = true;
                         // The argument list is read inside the handler, while the encoder still
                         // exists.
                         job.args = job.encoder->LastArguments();
                     });
    // Start comes after both connections, so the first Progress or TaskFinished signal finds its
    // handler in place.
    enc->Start();
    return true;
}

void RunAll(std::vector<Job>& jobs, int parallel) {
    // Any value of zero or less means the ideal thread count, with a floor of 2; a single-core
    // machine still runs two jobs at once.
    if (parallel <= 0) {
        parallel = std::max(2, QThread::idealThreadCount());
    }
    size_t next = 0;
    // Counts the started jobs (those below next) that set up without error and have not yet
    // signalled TaskFinished. A job that failed setup counts as ended at once, so the inner loop
    // moves straight on to the next job.
    auto running = [&] {
        int n = 0;
        for (size_t i = 0; i < next; ++i) {
            n += jobs[i].setupError.isEmpty() && !jobs[i].done ? 1 : 0;
        }
        return n;
    };
    while (true) {
        while (next < jobs.size() && running() < parallel) {
            StartJob(jobs[next++]);
        }
        if (next == jobs.size() && running() == 0) {
            break;
        }
        const int now = running();
        // Blocks until at least one of the jobs now running finishes, then goes back to refill the
        // free slots.
        testsupport::WaitFor([&] { return running() < now; }, 600000);
    }
    // The encoders are reset only after every job has ended, so no handler can write into a Job
    // afterwards.
    for (Job& job : jobs) {
        job.encoder.reset();
    }
}

QStringList CheckOutput(const Job& job) {
    QStringList problems;
    // A setup error or a failed run is reported on its own, because there is no output worth
    // decoding.
    if (!job.setupError.isEmpty()) {
        return {job.setupError};
    }
    if (!job.finished || job.error) {
        return {QString("job failed: %1\n    ffmpeg %2").arg(job.message, job.args.join(' '))};
    }
    media::LavDecoder d;
    if (!d.Open(job.output)) {
        return {"decoder cannot open the output: " + d.LastError()};
    }
    const media::MediaFacts& f = *d.Facts();
    const Expect& e = job.expect;
    // The demuxer name can be a comma list such as "mov,mp4,m4a,3gp,3g2,mj2", so the expected
    // format only has to be one of its entries.
    if (!f.formatName.split(',').contains(e.format)) {
        problems << QString("format %1, expected %2").arg(f.formatName, e.format);
    }
    const QString video = d.VideoCodecName(d.VideoStreamIndex());
    const QString audio = d.AudioCodecName(d.AudioStreamIndex());
    if (video != e.video) {
        problems << QString("video codec '%1', expected '%2'").arg(video, e.video);
    }
    if (audio != e.audio) {
        problems << QString("audio codec '%1', expected '%2'").arg(audio, e.audio);
    }
    const double seconds = Int64ToSeconds(d.Duration());
    // With seconds 6.5 and the default tolerance 0.3, any duration from 6.2 to 6.8 passes.
    if (std::abs(seconds - e.seconds) > e.tolerance) {
        problems << QString("duration %1 s, expected %2 s").arg(seconds).arg(e.seconds);
    }
    const int w = d.FrameWidth(d.VideoStreamIndex());
    const int h = d.FrameHeight(d.VideoStreamIndex());
    // A width of 0 skips the frame check; the height is only compared when a width is set.
    if (e.width > 0 && (w != e.width || h != e.height)) {
        problems << QString("frame %1x%2, expected %3x%4").arg(w).arg(h).arg(e.width).arg(e.height);
    }
    if (!e.mark.isEmpty()) {
        if (const QString p = testsupport::MarkProblem(job.output, e.mark); !p.isEmpty()) {
            problems << p;
        }
    }
    // The ffmpeg command line goes last, so every failure message shows what was run.
    if (!problems.isEmpty()) {
        problems << "    ffmpeg " + job.args.join(' ');
    }
    return problems;
}

QString Clip(const QTemporaryDir& dir, const QString& name, const testsupport::ClipSpec& spec) {
    const QString path = dir.filePath(name);
    // A clip is made only when its path is missing. A second call with the same name returns the
    // first clip, even if it passes a different spec.
    if (!QFileInfo::exists(path)) {
        QString error;
        if (!testsupport::MakeClip(path, spec, &error)) {
            qFatal("cannot make clip %s: %s", qPrintable(path), qPrintable(error));
        }
    }
    return path;
}

QString OddClip(const QTemporaryDir& dir, const QString& source, int width, int height) {
    const QString path = dir.filePath(QString("odd-%1x%2.mkv").arg(width).arg(height));
    QByteArray out;
    const int rc = testsupport::RunProgram(
        "ffmpeg",
        {"-hide_banner", "-loglevel", "error", "-y", "-i", source, "-vf",
         QString("scale=%1:%2").arg(width).arg(height), "-c:v", "ffv1", "-c:a", "copy", path},
        &out);
    // A failed ffmpeg run aborts the whole test program and prints ffmpeg's output.
    if (rc != 0) {
        qFatal("cannot make odd clip: %s", out.constData());
    }
    return path;
}

QStringList Leftovers(const QString& folder, const QStringList& expected) {
    QStringList extra;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!expected.contains(name)) {
            extra << name;
        }
    }
    return extra;
}

Decoded Decode(const QString& path) {
    Decoded d;
    QTemporaryDir dir;
    const QString hashes = dir.filePath("pictures.framemd5");
    QByteArray out;
    // Writes an MD5 per decoded picture of the first video stream. Passthrough keeps each frame as
    // decoded, without dropping or repeating any. The first audio stream is decoded into the null
    // muxer, and "?" lets a file without audio pass.
    testsupport::RunProgram(
        "ffmpeg",
        {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", path, "-map", "0:v:0", "-fps_mode",
         "passthrough", "-f", "framemd5", hashes, "-map", "0:a:0?", "-f", "null", "-"},
        &out);
    for (const QString& line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts)) {
        // The null muxer of this run speaks of the times it is handed, not of decoding.
        if (!line.startsWith("[null @")) {
            d.errors << line;
        }
    }
    for (const QByteArray& line : testsupport::FileBytes(hashes).split('\n')) {
        // Comment lines begin with '#'; the hash is the last comma field of each picture line.
        if (!line.isEmpty() && !line.startsWith('#')) {
            d.pictures << QString::fromLatin1(line.split(',').last().trimmed());
        }
    }
    testsupport::RunProgram("ffprobe",
                            {"-v", "error", "-show_entries",
                             "format=start_time:frame=media_type,key_frame,best_effort_timestamp_"
                             "time,pkt_duration_time",
                             "-of", "compact=p=0", path},
                            &out);
    double origin = 0;
    for (const QByteArray& line : out.split('\n')) {
        QMap<QByteArray, QByteArray> f;
        // Compact output with p=0 gives key=value fields separated by '|'.
        for (const QByteArray& pair : line.trimmed().split('|')) {
            const qsizetype eq = pair.indexOf('=');
            f[pair.left(eq)] = pair.mid(eq + 1);
        }
        // The format line carries start_time but no media_type, and its value becomes the origin
        // that all times are shifted by.
        if (f.contains("start_time") && !f.contains("media_type")) {
            origin = f["start_time"].toDouble();
            continue;
        }
        bool timed = false;
        const double t = f.value("best_effort_timestamp_time").toDouble(&timed);
        const double end = t + f.value("pkt_duration_time").toDouble();
        // Lines without a numeric timestamp, blank lines included, are skipped. A missing duration
        // counts as 0, so end equals t.
        if (!timed) {
            continue;
        }
        if (f.value("media_type") == "video") {
            d.shown.push_back(t);
            d.keyframe.push_back(f.value("key_frame") == "1");
            d.pictureEnd = std::max(d.pictureEnd, end);
        } else if (f.value("media_type") == "audio") {
            // -1 marks no sound yet, so the first audio frame sets soundStart directly.
            d.soundStart = d.soundStart < 0 ? t : std::min(d.soundStart, t);
            d.soundEnd = std::max(d.soundEnd, end);
        }
    }
    for (double& t : d.shown) {
        t -= origin;
    }
    // The -1 markers for no pictures or no sound stay -1. Otherwise, with start_time 1.4, a frame
    // at 1.4 becomes 0.
    d.pictureEnd -= d.pictureEnd >= 0 ? origin : 0;
    d.soundStart -= d.soundStart >= 0 ? origin : 0;
    d.soundEnd -= d.soundEnd >= 0 ? origin : 0;
    return d;
}

}  // namespace encodertest

#include <gtest/gtest.h>

namespace encodertest {

void RunAndExpectOutputs(std::vector<Job>& jobs, const QStringList& sources,
                         const QString& outFolder) {
    std::vector<QByteArray> before;
    for (const QString& s : sources) {
        // Each source is hashed before the run, so the run can be shown to leave its inputs
        // untouched.
        before.push_back(testsupport::FileDigest(s));
    }
    RunAll(jobs);
    QStringList names;
    for (const Job& job : jobs) {
        names << QFileInfo(job.output).fileName();
        const QStringList problems = CheckOutput(job);
        EXPECT_TRUE(problems.isEmpty())
            << job.name.toStdString() << " [" << job.options.toStdString() << "]\n  "
            << problems.join("\n  ").toStdString();
        if (problems.isEmpty()) {
            EXPECT_EQ(job.index, 0) << job.name.toStdString();
            // On failure this assert returns from the function and skips the leftover, source and
            // child-process checks.
            ASSERT_FALSE(job.progress.empty()) << job.name.toStdString();
            EXPECT_GT(job.progress.back().total, 0) << job.name.toStdString();
        }
    }
    // Every job's output name counts as expected, failed jobs included, so only files the jobs did
    // not name show up here.
    EXPECT_EQ(Leftovers(outFolder, names), QStringList());
    for (qsizetype i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(testsupport::FileDigest(sources[i]), before[static_cast<size_t>(i)])
            << sources[i].toStdString();
    }
    // The check requires no ffmpeg child process to be left over after the jobs have ended.
    EXPECT_EQ(testsupport::ChildProcesses("ffmpeg", true), 0);
}

}  // namespace encodertest
