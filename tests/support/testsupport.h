#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace testsupport {

// What a generated clip holds. Clips are made by ffmpeg from its lavfi test
// sources, so no media file is ever committed.
struct ClipSpec {
    double seconds = 2.0;
    int width = 320;  // 0: no video stream
    int height = 240;
    QString rate = "25";  // frame rate as ffmpeg reads it ("30000/1001")
    bool audio = true;
    int sampleRate = 44100;
    int channels = 2;
    int keyframeInterval = 0;  // frames between keyframes; 0: ffmpeg's default
    QString videoCodec = "libx264";
    QString audioCodec = "aac";
    // A still picture: black, with one white box a quarter of each side large,
    // set in from the top left corner by an eighth of each side (where a crop,
    // a flip or a turn moves it shows), instead of ffmpeg's moving test picture.
    bool marked = false;
};

// Generates a clip at `path`; returns false (and fills `error`) when ffmpeg fails.
bool MakeClip(const QString& path, const ClipSpec& spec, QString* error = nullptr);

// Runs a program and waits for it; returns its exit code (-1 when it could not start).
int RunProgram(const QString& program, const QStringList& args, QByteArray* output = nullptr,
               int timeoutMs = 120000);

QByteArray FileBytes(const QString& path);

// How ffmpeg reaches a frame: by seeking the input (fast), or by decoding the
// whole file up to it (exact also where the input seek lands late).
enum class FrameSeek { Input, Decode };

// Writes the frame ffmpeg decodes at `seconds` of `clip` to `out` (a picture
// file) unless `keep` finds it there already, and gives it.
QImage FfmpegFrame(const QString& clip, double seconds, const QString& out, FrameSeek seek,
                   bool keep = false);

// Whether the white box of a marked clip (ClipSpec::marked) stands where
// `expected` says in the pictures of `video` (its left, top, width and height as
// fractions of the frame's width and height, within 0.04): "" when it does, else
// where it was found.
QString MarkProblem(const QString& video, const QRectF& expected);

// Real-world-style files, as phones, TV recorders, interrupted recordings and
// muxers other than ffmpeg's write them. Each maker returns false (and fills
// `error`) when its tool failed or is missing.

// True when `program` is on PATH.
bool HaveProgram(const QString& program);

// Clips written by GStreamer (gst-launch-1.0): a moving test picture with the
// running time drawn on it, 25 frames per second, 320 x 240 (H.264) or
// 352 x 288 (MPEG-2, open GOPs), and a sine tone where the container takes one.
enum class GstClip {
    H264Ts,   // x264enc into mpegtsmux (starts at 3600 s, as GStreamer's muxers do)
    Mpeg2Ts,  // mpeg2enc into mpegtsmux
    Mpeg2Ps,  // mpeg2enc into mpegpsmux (.mpg / .vob)
    H264Mkv,  // x264enc into matroskamux
    H264Mp4,  // x264enc into mp4mux
    H264Mov,  // x264enc into qtmux
};
bool MakeGstClip(const QString& path, GstClip kind, double seconds, QString* error = nullptr);

// How a GStreamer recording of the moving test picture (its running time drawn
// on it, 25 frames per second) and a tone is written.
struct GstRecipe {
    QString size;       // "width=320,height=240"
    QStringList video;  // the video encoder and parser elements
    QString mux;        // the muxer element
    QStringList audio;  // the tone's encoder and parser elements; empty: no tone
};
bool RecordWithGst(const QString& path, const GstRecipe& recipe, double seconds,
                   QString* error = nullptr);

// A GStreamer Matroska recording of a live source whose recorder was killed
// once the file held `seconds` of pictures: no duration, no cues, a cut-off
// last cluster.
bool MakeKilledRecording(const QString& path, double seconds, QString* error = nullptr);

// A copy of `source` (streams copied) carrying a rotation of `degrees`, as a
// phone writes a video shot upright.
bool MakeRotatedCopy(const QString& path, const QString& source, int degrees,
                     QString* error = nullptr);

// A clip of width x height stored pixels, shown at the sample aspect ratio
// `sar` ("64/45": 720 x 576 shown as 16:9; "1" for square pixels). Odd sizes
// are kept (FFV1 in Matroska for those).
bool MakeSizedClip(const QString& path, int width, int height, const QString& sar, double seconds,
                   QString* error = nullptr);

// A faststart mp4 (index first) of which only the first `keep` part of the
// bytes is left, as an interrupted download leaves it.
bool MakeTruncatedFaststart(const QString& path, double seconds, double keep,
                            QString* error = nullptr);

// A Matroska clip with H.264, AAC and an SRT subtitle stream whose cues cover
// the whole clip, the last one running 3 s past its end.
bool MakeClipWithSubtitles(const QString& path, double seconds, QString* error = nullptr);

// Length in seconds that ffprobe reads from the container of `path` (to the
// microsecond); negative when it cannot be read.
double ProbedSeconds(const QString& path);

// Length in seconds of the video ffmpeg decodes from `path` (the end of its
// last frame); negative when it cannot be read.
double DecodedVideoSeconds(const QString& path);

// SHA-256 of the file's bytes; empty when it cannot be read.
QByteArray FileDigest(const QString& path);

// How many processes named `name` ("ffmpeg") this test program started that
// still run; ended ones not yet reaped (zombies) count only with `withZombies`.
int ChildProcesses(const QString& name, bool withZombies = false);
// The ids of the processes named `name` whose parent is `parent`, as
// ChildProcesses counts them.
QStringList ChildProcessIds(const QString& name, qint64 parent, bool withZombies = false);

// A job that lasts: the lasting clip converted to H.264 at a large picture size
// takes seconds on any machine (a few on a fast idle one, far longer on a
// loaded one), so a test that acts during a job finds it running when it acts.
// The clip itself is small and quick to make, and a job stopped early costs
// little.
constexpr double kLastingClipSeconds = 30;
constexpr int kLastingJobWidth = 1920;
constexpr int kLastingJobHeight = 1080;
// Makes the lasting clip (320 x 240, with sound) at `path` unless it is there.
bool MakeLastingClip(const QString& path, QString* error = nullptr);
// The encoder's option string of the job: the x264 preset the cutting program
// uses, at kLastingJobWidth x kLastingJobHeight.
QString LastingJobOptions();

// The id of the ffmpeg started by `parent` that runs (a live process: neither
// ended nor a zombie); empty when there is none.
QString RunningFfmpeg(qint64 parent);
// Processes events until an ffmpeg started by `parent` runs, `giveUp` holds or
// `timeoutMs` ran out; gives its id, or empty.
QString AwaitRunningFfmpeg(qint64 parent, const std::function<bool()>& giveUp = {},
                           int timeoutMs = 120000);

// A folder of the test's own as the runtime folder (TMPDIR) while it lives: the
// single-instance sockets made meanwhile, by the test or the programs it starts
// with that folder, meet no other program's.
class PrivateRuntimeFolder {
  public:
    PrivateRuntimeFolder() { qputenv("TMPDIR", dir_.path().toUtf8()); }
    ~PrivateRuntimeFolder() { qunsetenv("TMPDIR"); }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;
    bool IsValid() const { return dir_.isValid(); }
    QString Path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
};

// Starts the built program `name` drawing offscreen, with `configHome` as its
// settings folder and the test's TMPDIR (see PrivateRuntimeFolder) as its
// runtime folder; gives whether it started.
bool StartProgram(QProcess& program, const QString& name, const QString& configHome);

// Processes Qt events until `done` holds or `timeoutMs` ran out; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000);

}  // namespace testsupport
