/*
 * Builds the media files, probes and process checks the tests rely on, all by running external
 * programs (ffmpeg, ffprobe, gst-launch-1.0) through RunProgram, which merges their output and
 * kills any still running after its timeout. The clip makers assemble argument lists from lavfi or
 * GStreamer test sources and report failure through an optional `error` string, set by Fail.
 * Probes parse ffprobe's bare CSV output into seconds, and MakeKilledRecording polls
 * DecodedVideoSeconds until its live recorder has written enough, then kills it. Child processes
 * are found by reading /proc/<pid>/stat for name, parent and state, and WaitFor polls a condition
 * while keeping the Qt event loop running.
 */
#include "testsupport.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <cmath>
#include <csignal>

namespace testsupport {

// Every input (`-f lavfi -i ...`) comes before any output option, because ffmpeg applies options
// to the next input or output; that is why the video and audio parts are split into two passes
// over the same conditions.
bool MakeClip(const QString& path, const ClipSpec& spec, QString* error) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    // 'g' with 15 significant digits keeps values such as 1.04 or 2.5 as written, where
    // QString::number's default precision of 6 would round longer values.
    const QString seconds = QString::number(spec.seconds, 'g', 15);
    if (spec.width > 0) {
        const QString size = QString("%1x%2").arg(spec.width).arg(spec.height);
        // For 320x240 the marked box fills x 40 to 119 and y 30 to 89 (iw/8 = 40, ih/8 = 30, iw/4
        // = 80, ih/4 = 60) on a black still picture.
        const QString picture =
            spec.marked
                ? QString(
                      "color=c=black:size=%1:rate=%2:duration=%3,"
                      "drawbox=x=iw/8:y=ih/8:w=iw/4:h=ih/4:color=white:t=fill")
                      .arg(size, spec.rate, seconds)
                : QString("testsrc2=size=%1:rate=%2:duration=%3").arg(size, spec.rate, seconds);
        args << "-f"
             << "lavfi"
             << "-i" << picture;
    }
    if (spec.audio) {
        args << "-f"
             << "lavfi"
             << "-i"
             << QString("sine=frequency=440:sample_rate=%1:duration=%2")
                    .arg(spec.sampleRate)
                    .arg(seconds);
    }
    if (spec.width > 0) {
        args << "-c:v" << spec.videoCodec << "-pix_fmt"
             << "yuv420p";
        if (spec.videoCodec == "libx264") {
            args << "-preset"
                 << "ultrafast";
        }
        // -g and -keyint_min set the same gap and -sc_threshold 0 stops scene-cut keyframes, so
        // keyframes fall exactly every keyframeInterval frames: with 25 at rate 25, one each
        // second.
        if (spec.keyframeInterval > 0) {
            args << "-g" << QString::number(spec.keyframeInterval) << "-keyint_min"
                 << QString::number(spec.keyframeInterval) << "-sc_threshold"
                 << "0";
        }
    }
    if (spec.audio) {
        args << "-c:a" << spec.audioCodec << "-ac" << QString::number(spec.channels);
    }
    // This -t stands after the inputs, so it limits the output to `seconds` as well.
    args << "-t" << seconds << path;
    QByteArray out;
    const int code = RunProgram("ffmpeg", args, &out);
    // `error` is touched only on failure, and then holds ffmpeg's merged stdout and stderr.
    if (code != 0 && error) {
        *error = QString::fromUtf8(out);
    }
    return code == 0;
}

// Gives -1 when the program cannot start, is still running after `timeoutMs` (it is then killed
// and reaped) or crashed; otherwise its exit code. Output is read before the timeout check, so a
// timed-out run still hands back what it printed.
int RunProgram(const QString& program, const QStringList& args, QByteArray* output, int timeoutMs) {
    QProcess p;
    // Merged channels put error messages written to stderr into `output` too.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) {
        return -1;
    }
    p.waitForFinished(timeoutMs);
    if (output) {
        *output = p.readAll();
    }
    // The state, not waitForFinished's result, tells a timeout apart from a finished run.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    // After a crash the exit code means nothing, so it gives -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage FfmpegFrame(const QString& clip, double seconds, const QString& out, FrameSeek seek,
                   bool keep) {
    // With `keep` and an existing `out`, ffmpeg is not run and the stored picture is read;
    // otherwise `out` is overwritten (-y).
    if (!keep || !QFile::exists(out)) {
        // Three decimals: 0.5 becomes "0.500".
        const QString at = QString::number(seconds, 'f', 3);
        // Input seek puts -ss before -i; decode seek puts it after, so ffmpeg decodes and drops
        // every frame up to `seconds`.
        const QStringList args =
            seek == FrameSeek::Input
                ? QStringList{"-hide_banner", "-loglevel", "error",     "-y", "-ss", at,
                              "-i",           clip,        "-frames:v", "1",  out}
                : QStringList{"-hide_banner", "-loglevel", "error",     "-y", "-i", clip,
                              "-ss",          at,          "-frames:v", "1",  out};
        if (RunProgram("ffmpeg", args) != 0) {
            return {};
        }
    }
    // Null also when the picture file cannot be read.
    return QImage(out);
}

namespace {

// Always false, so callers can write `return Fail(...)` or `ok || Fail(...)`.
bool Fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}

// The bright pixels' bounds as fractions of the picture's width and height;
// empty when there are none.
QRectF BrightBounds(const QImage& picture) {
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // right and bottom start at -1 and left and top past the last pixel, so any bright pixel (gray
    // 128 or more) replaces them.
    int left = gray.width(), top = gray.height(), right = -1, bottom = -1;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (line[x] >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // right still -1 means no bright pixel; the empty QRectF then fails MarkProblem's isEmpty
    // test.
    if (right < 0) {
        return {};
    }
    // Worked: the 320x240 box (x 40..119) gives left 40 / 320 = 0.125 and width (119 + 1 - 40) /
    // 320 = 0.25.
    return QRectF(static_cast<double>(left) / gray.width(),
                  static_cast<double>(top) / gray.height(),
                  static_cast<double>(right + 1 - left) / gray.width(),
                  static_cast<double>(bottom + 1 - top) / gray.height());
}

bool Ffmpeg(const QStringList& args, QString* error) {
    QByteArray out;
    // Prepends the same quiet, overwriting options that MakeClip uses.
    const int code =
        RunProgram("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args, &out);
    return code == 0 || Fail(error, "ffmpeg: " + QString::fromUtf8(out));
}

}  // namespace

bool HaveProgram(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The pipeline runs videotestsrc through caps, timeoverlay and the recipe's encoder into the muxer
// named "mux" and on to filesink; the tone is a second chain linked in by "mux.".
bool RecordWithGst(const QString& path, const GstRecipe& recipe, double seconds, QString* error) {
    if (!HaveProgram("gst-launch-1.0")) {
        return Fail(error, "gst-launch-1.0 is not installed (scripts/setup)");
    }
    // num-buffers ends the source after seconds * 25 frames: 4 s gives 100.
    QStringList p{"-q",
                  "-e",
                  "videotestsrc",
                  QString("num-buffers=%1").arg(std::lround(seconds * 25)),
                  "pattern=smpte100",
                  "horizontal-speed=4",
                  "!",
                  QString("video/x-raw,%1,framerate=25/1").arg(recipe.size),
                  "!",
                  "timeoverlay",
                  "font-desc=Sans 24",
                  "!"};
    p << recipe.video << "!" << recipe.mux << "name=mux"
      << "!"
      << "filesink"
      << "location=" + path;
    if (!recipe.audio.isEmpty()) {
        // Buffers of 1024 samples at 44100 Hz: 4 s gives 172.27, rounded by lround to 172.
        p << "audiotestsrc" << QString("num-buffers=%1").arg(std::lround(seconds * 44100 / 1024))
          << "samplesperbuffer=1024"
          << "!"
          << "audio/x-raw,rate=44100,channels=2"
          << "!"
          << "audioconvert"
          << "!" << recipe.audio << "!"
          << "mux.";
    }
    QByteArray out;
    const int code = RunProgram("gst-launch-1.0", p, &out);
    // An exit code of 0 is not enough: a missing or empty output file also counts as failure.
    if (code != 0 || !QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        return Fail(error, "gst-launch-1.0: " + QString::fromUtf8(out));
    }
    return true;
}

bool MakeGstClip(const QString& path, GstClip kind, double seconds, QString* error) {
    const bool mpeg2 = kind == GstClip::Mpeg2Ts || kind == GstClip::Mpeg2Ps;
    GstRecipe recipe;
    // MPEG-2 clips use 352x288, the others 320x240.
    recipe.size = mpeg2 ? "width=352,height=288" : "width=320,height=240";
    // format 3: generic MPEG-2; GOPs of 12 with B-frames that refer back into
    // the previous GOP.
    recipe.video = mpeg2 ? QStringList{"mpeg2enc", "format=3", "!", "mpegvideoparse"}
                         : QStringList{"x264enc", "key-int-max=50", "!", "h264parse"};
    switch (kind) {
        case GstClip::H264Ts:
        case GstClip::Mpeg2Ts:
            // Every GstClip value sets a muxer here; the H.264 and MPEG-2 transport streams share
            // mpegtsmux.
            recipe.mux = "mpegtsmux";
            break;
        case GstClip::Mpeg2Ps:
            recipe.mux = "mpegpsmux";
            break;
        case GstClip::H264Mkv:
            recipe.mux = "matroskamux";
            break;
        case GstClip::H264Mp4:
            recipe.mux = "mp4mux";
            break;
        case GstClip::H264Mov:
            recipe.mux = "qtmux";
            break;
    }
    // A tone beside the picture, where the muxer takes MPEG audio.
    if (kind != GstClip::Mpeg2Ps) {
        recipe.audio = {"lamemp3enc", "!", "mpegaudioparse"};
    }
    return RecordWithGst(path, recipe, seconds, error);
}

// How long a recording may take on a loaded machine before it counts as failed.
constexpr qint64 kRecordingLimitMs = 300000;

// The live source has no num-buffers, so the recorder runs until it is killed.
bool MakeKilledRecording(const QString& path, double seconds, QString* error) {
    if (!HaveProgram("gst-launch-1.0")) {
        return Fail(error, "gst-launch-1.0 is not installed (scripts/setup)");
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("gst-launch-1.0",
            {"-q", "videotestsrc", "is-live=true", "pattern=ball", "!",
             "video/x-raw,width=320,height=240,framerate=25/1", "!", "timeoverlay", "!", "x264enc",
             "tune=zerolatency", "key-int-max=25", "!", "h264parse", "!", "matroskamux", "!",
             "filesink", "location=" + path});
    if (!p.waitForStarted()) {
        return Fail(error, "gst-launch-1.0 did not start");
    }
    // The recorder is killed as a power cut or a crash would end it, once what it
    // wrote decodes to `seconds` of pictures (however long a loaded machine takes).
    QElapsedTimer clock;
    clock.start();
    // -1 until ffprobe reads the growing file; a negative result keeps the loop going like too few
    // seconds.
    double recorded = -1;
    // Each pass runs ffprobe on the partial file, then waits up to 200 ms; a recorder that exits
    // by itself in that time is a failure.
    while ((recorded = DecodedVideoSeconds(path)) < seconds) {
        if (p.waitForFinished(200)) {
            return Fail(error, "gst-launch-1.0 ended early: " + QString::fromUtf8(p.readAll()));
        }
        // After kRecordingLimitMs (300000 ms, five minutes) the loop gives up, but the recorder is
        // still killed and the shortfall reported below.
        if (clock.elapsed() > kRecordingLimitMs) {
            break;
        }
    }
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    // Reaps the killed recorder so it does not stay a zombie.
    p.waitForFinished();
    return recorded >= seconds ||
           Fail(error, QString("the recording holds %1 s of pictures").arg(recorded));
}

bool MakeRotatedCopy(const QString& path, const QString& source, int degrees, QString* error) {
    // -map 0 keeps every stream, copied unchanged; only the first video stream gets the rotate
    // tag.
    return Ffmpeg({"-i", source, "-map", "0", "-c", "copy", "-metadata:s:v:0",
                   QString("rotate=%1").arg(degrees), path},
                  error);
}

bool MakeSizedClip(const QString& path, int width, int height, const QString& sar, double seconds,
                   QString* error) {
    // libx264 with yuv420p needs even sizes, so ffv1 is used when either side is odd, e.g.
    // 321x240.
    const bool odd = width % 2 || height % 2;
    const QString s = QString::number(seconds, 'g', 15);
    // The 640x480 test picture is scaled to the asked size, and setsar then sets the ratio the
    // pixels are shown at.
    return Ffmpeg({"-f", "lavfi", "-i", QString("testsrc2=size=640x480:rate=25:duration=%1").arg(s),
                   "-vf", QString("scale=%1:%2,setsar=%3").arg(width).arg(height).arg(sar), "-c:v",
                   odd ? "ffv1" : "libx264", "-pix_fmt", "yuv420p", "-t", s, path},
                  error);
}

bool MakeTruncatedFaststart(const QString& path, double seconds, double keep, QString* error) {
    const QString whole = path + ".whole.mp4";
    ClipSpec spec;
    spec.seconds = seconds;
    spec.keyframeInterval = 25;
    // The whole clip is remuxed with +faststart so the index stands before the media data, then
    // only the front part of that file is kept.
    if (!MakeClip(whole, spec, error) ||
        !Ffmpeg({"-i", whole, "-c", "copy", "-movflags", "+faststart", path + ".fs.mp4"}, error)) {
        return false;
    }
    const QByteArray bytes = FileBytes(path + ".fs.mp4");
    QFile::remove(whole);
    QFile::remove(path + ".fs.mp4");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(bytes.left(static_cast<qsizetype>(bytes.size() * keep))) < 0) {
        return Fail(error, "cannot write " + path);
    }
    return true;
}

bool MakeClipWithSubtitles(const QString& path, double seconds, QString* error) {
    const QString srt = path + ".srt";
    {
        QFile f(srt);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
            return Fail(error, "cannot write " + srt);
        }
        QTextStream out(&f);
        // One cue per whole second, seconds truncated: 3 s gives cues 0-1, 1-2 and 2-6, the last
        // ending 3 s after the clip.
        const int cues = static_cast<int>(seconds);
        for (int i = 0; i < cues; ++i) {
            const int end = i + 1 == cues ? i + 4 : i + 1;
            out << i + 1 << "\n"
                << QString("00:00:%1,000 --> 00:00:%2,000\n")
                       .arg(i, 2, 10, QChar('0'))
                       .arg(end, 2, 10, QChar('0'))
                << "Line " << i + 1 << "\n\n";
        }
    }
    const QString s = QString::number(seconds, 'g', 15);
    const bool ok = Ffmpeg(
        {"-f",   "lavfi",   "-i",       QString("testsrc2=size=320x240:rate=25:duration=%1").arg(s),
         "-f",   "lavfi",   "-i",       QString("sine=frequency=440:duration=%1").arg(s),
         "-i",   srt,       "-map",     "0",
         "-map", "1",       "-map",     "2",
         "-c:v", "libx264", "-preset",  "ultrafast",
         "-g",   "25",      "-pix_fmt", "yuv420p",
         "-c:a", "aac",     "-c:s",     "srt",
         "-t",   s,         path},
        error);
    // The SRT file is removed whether ffmpeg succeeded or not.
    QFile::remove(srt);
    return ok;
}

QString MarkProblem(const QString& video, const QRectF& expected) {
    QTemporaryDir dir;
    // The frame at 0.5 s is decoded exactly into a temporary folder that goes when the function
    // returns.
    const QImage frame = FfmpegFrame(video, 0.5, dir.filePath("frame.png"), FrameSeek::Decode);
    if (frame.isNull()) {
        return "no frame decoded";
    }
    const QRectF found = BrightBounds(frame);
    constexpr double kWithin = 0.04;  // the codecs blur the box's edges a little
    const auto near = [](double a, double b) { return std::abs(a - b) <= kWithin; };
    // Compares all four edges: an expected (0.125, 0.125, 0.25, 0.25) must be found with right and
    // bottom near 0.375.
    if (!found.isEmpty() && near(found.left(), expected.left()) &&
        near(found.top(), expected.top()) && near(found.right(), expected.right()) &&
        near(found.bottom(), expected.bottom())) {
        return {};
    }
    const auto text = [](const QRectF& r) {
        return QString("x %1 to %2, y %3 to %4")
            .arg(r.left(), 0, 'f', 3)
            .arg(r.right(), 0, 'f', 3)
            .arg(r.top(), 0, 'f', 3)
            .arg(r.bottom(), 0, 'f', 3);
    };
    return "mark at " + text(found) + ", expected at " + text(expected);
}

double ProbedSeconds(const QString& path) {
    QByteArray out;
    if (RunProgram("ffprobe",
                   {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path},
                   &out) != 0) {
        return -1;
    }
    bool ok = false;
    const double seconds = out.trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

double DecodedVideoSeconds(const QString& path) {
    QByteArray out;
    const int code =
        RunProgram("ffprobe",
                   {"-v", "error", "-select_streams", "v:0", "-show_entries",
                    "frame=best_effort_timestamp_time,pkt_duration_time", "-of", "csv=p=0", path},
                   &out);
    if (code != 0) {
        return -1;
    }
    double first = -1;
    double end = -1;
    // Each line holds "timestamp,duration"; lines whose first field is not a number (empty or
    // "N/A") are skipped, and a missing duration counts as 0.
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        bool ok = false;
        const double t = f.value(0).toDouble(&ok);
        if (!ok) {
            continue;
        }
        const double d = f.value(1).toDouble();
        if (first < 0) {
            first = t;
        }
        end = std::max(end, t + d);
    }
    // Measured from the first frame, so a clip starting at 3600 s with frames at 3600.00 and
    // 3600.04, each 0.04 long, gives 0.08, not 3600.08.
    return first < 0 ? -1 : end - first;
}

bool StartProgram(QProcess& program, const QString& name, const QString& configHome) {
    // The copy of the system environment carries the TMPDIR that PrivateRuntimeFolder set with
    // qputenv.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(qEnvironmentVariable("KV_PROGRAM_DIR") + "/" + name, {});
    return program.waitForStarted();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // Events are processed for up to 20 ms and then the thread sleeps 2 ms before `done` is asked
    // again.
    while (!done() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    // `done` is asked once more, so the result is its state at the end, also after a timeout.
    return done();
}

QByteArray FileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    // The raw 32-byte digest, not hexadecimal text.
    return hash.result();
}

namespace {

// The ids of the processes named `name` whose parent is `parent` and whose state
// (as /proc/<pid>/stat gives it: "R", "S", "Z" ...) `counts` takes.
QStringList ChildrenInState(const QString& name, qint64 parent,
                            const std::function<bool(const QString&)>& counts) {
    QStringList ids;
    const QString parentId = QString::number(parent);
    // A process that ends between listing /proc and opening its stat file is skipped by the failed
    // open.
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // pid (comm) state ppid ...
        const QString text = QString::fromUtf8(stat.readAll());
        // The command name may hold spaces or parentheses, so its end is found from the last ')'.
        const qsizetype close = text.lastIndexOf(')');
        const QString comm = text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1);
        // Past ") " the fields are state then parent id, so rest[0] is the state and rest[1] the
        // parent.
        const QStringList rest = text.mid(close + 2).split(' ');
        if (comm == name && rest.size() > 1 && rest[1] == parentId && counts(rest[0])) {
            ids << pid;
        }
    }
    return ids;
}

}  // namespace

QStringList ChildProcessIds(const QString& name, qint64 parent, bool withZombies) {
    // With `withZombies` every state counts; otherwise all but "Z".
    return ChildrenInState(
        name, parent, [withZombies](const QString& state) { return withZombies || state != "Z"; });
}

bool MakeLastingClip(const QString& path, QString* error) {
    // A file already at `path` is reused as it stands, without checking its content.
    if (QFileInfo(path).isFile()) {
        return true;
    }
    ClipSpec spec;
    spec.seconds = kLastingClipSeconds;
    return MakeClip(path, spec, error);
}

QString LastingJobOptions() {
    // An option string for the cutting program, not arguments for RunProgram.
    return QString("-vcodec libx264 -vpre libx264-veryfast -s %1x%2 -acodec aac")
        .arg(kLastingJobWidth)
        .arg(kLastingJobHeight);
}

QString RunningFfmpeg(qint64 parent) {
    // Running, sleeping or waiting on the disk: not ended, not a zombie, not stopped.
    return ChildrenInState(
               "ffmpeg", parent,
               [](const QString& state) { return state == "R" || state == "S" || state == "D"; })
        .value(0);
}

QString AwaitRunningFfmpeg(qint64 parent, const std::function<bool()>& giveUp, int timeoutMs) {
    QString id;
    WaitFor(
        [&] {
            id = RunningFfmpeg(parent);
            // `giveUp` is asked only while no ffmpeg is found; giving up or a timeout returns an
            // empty id.
            return !id.isEmpty() || (giveUp && giveUp());
        },
        timeoutMs);
    return id;
}

int ChildProcesses(const QString& name, bool withZombies) {
    // The parent is this test process, so only the processes it started itself count.
    return static_cast<int>(ChildProcessIds(name, ::getpid(), withZombies).size());
}

}  // namespace testsupport
