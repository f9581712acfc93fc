/*
 * Makes the clips the tests play and convert: broadcast and DVD recordings through ffmpeg or
 * RecordWithGst, and numbered clips whose pictures carry their own frame number as stripes, which
 * PictureNumbers reads back from any decoded file. Each maker names the file by its kind, reuses a
 * non-empty file already in the folder, and removes the file when making fails, so a failed run
 * leaves no file that a later call would take as made. All tool runs go through RunProgram, and
 * Failed turns a tool's output into the optional error text and the false result. MakeLaterPart
 * cuts a made recording at a packet boundary.
 */
#include "broadcastclips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "testsupport.h"

namespace testsupport {

namespace {

// Length of every broadcast clip, used both by FfmpegVob and by the RecordWithGst calls.
constexpr int kSeconds = 12;
// Picture size given only to the GStreamer recordings; FfmpegVob sets its own 320x240 in the
// testsrc2 source.
const QString kSize = "width=320,height=240";

// Always gives false, so callers can write "ok || Failed(error, text)"; `error` may be null, and
// then the text is dropped.
bool Failed(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Both FfMpeg2Mp2Vob and FfMpeg2Mp2Mpg come from here: "-f vob" fixes the container whatever the
// extension, so the two files differ only in name.
bool FfmpegVob(const QString& path, QString* error) {
    // The same 12 s bounds both lavfi sources, so picture and tone end together.
    const QString s = QString::number(kSeconds);
    QByteArray out;
    const int code = RunProgram("ffmpeg", {"-hide_banner",
                                           "-loglevel",
                                           "error",
                                           "-y",
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           "testsrc2=size=320x240:rate=25:duration=" + s,
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           "sine=frequency=440:sample_rate=48000:duration=" + s,
                                           "-c:v",
                                           "mpeg2video",
                                           "-g",
                                           "15",
                                           "-bf",
                                           "2",
                                           "-c:a",
                                           "mp2",
                                           "-f",
                                           "vob",
                                           path},
                                &out);
    // The text of a failure is ffmpeg's own output, which "-loglevel error" keeps to its error
    // lines.
    return code == 0 || Failed(error, "ffmpeg: " + QString::fromUtf8(out));
}

// At 30000/1001 frames per second this is about 240 frames, well below the 1024 numbers that ten
// bits hold.
constexpr int kNumberedSeconds = 8;
constexpr int kNumberBits = 10;  // stripes of 32 pixels across 320

// ffmpeg's picture of a numbered clip at `rate` frames per second: the frame
// number's bits as stripes of black and white in the top half, a pattern that
// moves in the bottom half (so that the encoders have real work).
QString NumberedPicture(const QString& rate) {
    // In the top half the luma is 16 + 219 * bit, where the bit for column X is bit floor(X/32) of
    // frame number N; frame 5 (binary 101) gives stripes white, black, white, then black, the
    // lowest bit on the left. 16 and 235 lie on either side of the 128 that PictureNumbers tests
    // against.
    return QString(
               "color=c=gray:size=320x240:rate=%1:duration=%2,format=yuv420p,"
               "geq=lum='if(lt(Y,H/2),16+219*mod(floor(N/pow(2,floor(X/32))),2),"
               "128+90*sin(X/9+N/4)*sin(Y/7-N/6))':cb=128:cr=128")
        .arg(rate)
        .arg(kNumberedSeconds);
}

// "-nostdin" keeps ffmpeg from reading the test's input, and "-y" overwrites a half-written file
// left at the output path; `error` may be null, as PictureNumbers passes it.
bool Ffmpeg(const QStringList& args, QString* error) {
    QByteArray out;
    const int code = RunProgram(
        "ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args, &out);
    return code == 0 || Failed(error, "ffmpeg: " + QString::fromUtf8(out));
}

// A numbered clip written by ffmpeg with `codecs` (the encoders' and the
// muxer's options).
bool FfmpegNumbered(const QString& path, const QString& rate, const QStringList& codecs,
                    QString* error) {
    // The sound is a plain 440 Hz tone as long as the pictures, so only the pictures carry the
    // numbering.
    const QString tone =
        QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(kNumberedSeconds);
    return Ffmpeg(
        QStringList{"-f", "lavfi", "-i", NumberedPicture(rate), "-f", "lavfi", "-i", tone} +
            codecs + QStringList{path},
        error);
}

// A numbered clip recorded by GStreamer: ffmpeg's pictures handed over as a
// YUV4MPEG file, encoded and muxed by GStreamer with its own tone.
bool GstNumbered(const QString& path, QString* error) {
    // The missing tool is reported as a failure instead of letting RunProgram try to start it.
    if (!HaveProgram("gst-launch-1.0")) {
        return Failed(error, "gst-launch-1.0 is not installed (scripts/setup)");
    }
    // The pictures file lives in a temporary folder that is removed when this function returns,
    // after GStreamer has read it.
    QTemporaryDir dir;
    const QString pictures = dir.filePath("pictures.y4m");
    if (!dir.isValid() ||
        !Ffmpeg({"-f", "lavfi", "-i", NumberedPicture("25"), "-f", "yuv4mpegpipe", pictures},
                error)) {
        return false;
    }
    QByteArray out;
    // Two branches meet in one muxer: the video chain ends in mpegtsmux named "mux", and the
    // audiotestsrc chain links into it by "mux.". 344 buffers of 1024 samples (8 * 44100 / 1024,
    // rounded down) come to about 7.99 s of sound, matching the 8 s of pictures; "-e" makes
    // GStreamer finish the stream on shutdown.
    const int code = RunProgram("gst-launch-1.0",
                                {"-q",
                                 "-e",
                                 "filesrc",
                                 "location=" + pictures,
                                 "!",
                                 "y4mdec",
                                 "!",
                                 "x264enc",
                                 "key-int-max=75",
                                 "!",
                                 "h264parse",
                                 "!",
                                 "mpegtsmux",
                                 "name=mux",
                                 "!",
                                 "filesink",
                                 "location=" + path,
                                 "audiotestsrc",
                                 QString("num-buffers=%1").arg(kNumberedSeconds * 44100 / 1024),
                                 "samplesperbuffer=1024",
                                 "!",
                                 "audio/x-raw,rate=44100,channels=2",
                                 "!",
                                 "audioconvert",
                                 "!",
                                 "voaacenc",
                                 "!",
                                 "aacparse",
                                 "!",
                                 "mux."},
                                &out);
    // Success also needs a non-empty file, since MakeNumberedClip takes any non-empty file at this
    // path as already made.
    return (code == 0 && QFileInfo(path).size() > 0) ||
           Failed(error, "gst-launch-1.0: " + QString::fromUtf8(out));
}

}  // namespace

QString MakeNumberedClip(const QString& folder, NumberedClip kind, QString* error) {
    QString name;
    switch (kind) {
        case NumberedClip::H264Ac3M2ts:
            name = "numbered-h264-ac3.mts";
            break;
        case NumberedClip::H264AacTs:
            name = "numbered-h264-aac.ts";
            break;
        case NumberedClip::Mpeg2Mp2Vob:
            name = "numbered-mpeg2-mp2.vob";
            break;
        case NumberedClip::GstH264AacTs:
            name = "numbered-gst-h264-aac.ts";
            break;
        case NumberedClip::H264AacMp4:
            name = "numbered-h264-aac.mp4";
            break;
    }
    // The file name follows from the kind alone, so calls for the same kind in the same folder
    // land on the same file.
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).size() > 0) {
        return path;
    }
    // x264 places no keyframe of its own between the fixed ones.
    const QStringList x264Every3s{"-c:v", "libx264", "-x264-params",
                                  "keyint=75:min-keyint=75:scenecut=0"};
    // With keyint=75 at 25 frames per second a keyframe comes exactly every 3 s.
    bool made = false;
    switch (kind) {
        case NumberedClip::H264Ac3M2ts:
            made = FfmpegNumbered(
                path, "25",
                x264Every3s + QStringList{"-c:a", "ac3", "-f", "mpegts", "-mpegts_m2ts_mode", "1"},
                error);
            break;
        case NumberedClip::H264AacTs:
            // "-g 60" at 30000/1001 frames per second lets the gap between keyframes reach about 2
            // s.
            made =
                FfmpegNumbered(path, "30000/1001",
                               {"-c:v", "libx264", "-bf", "2", "-g", "60", "-c:a", "aac"}, error);
            break;
        case NumberedClip::Mpeg2Mp2Vob:
            made = FfmpegNumbered(
                path, "25",
                {"-c:v", "mpeg2video", "-g", "75", "-b:v", "2M", "-c:a", "mp2", "-f", "vob"},
                error);
            break;
        case NumberedClip::GstH264AacTs:
            made = GstNumbered(path, error);
            break;
        case NumberedClip::H264AacMp4:
            made = FfmpegNumbered(path, "25", x264Every3s + QStringList{"-c:a", "aac"}, error);
            break;
    }
    if (!made) {
        // A partly written file would otherwise be reused by the next call as a finished clip.
        QFile::remove(path);
        return {};
    }
    return path;
}

std::vector<int> PictureNumbers(const QString& path) {
    QTemporaryDir dir;
    // Each decoded picture becomes kNumberBits gray bytes in this raw file, one per stripe.
    const QString stripes = dir.filePath("stripes.gray");
    // Every picture's top half, each stripe averaged to one gray pixel.
    if (!dir.isValid() ||
        !Ffmpeg({"-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-vf",
                 QString("crop=iw:ih/2:0:0,scale=%1:1:flags=area,format=gray").arg(kNumberBits),
                 "-f", "rawvideo", stripes},
                nullptr)) {
        return {};
    }
    const QByteArray bytes = FileBytes(stripes);
    std::vector<int> numbers;
    // Each picture is one record of kNumberBits bytes; a trailing piece shorter than a record is
    // ignored.
    for (qsizetype at = 0; at + kNumberBits <= bytes.size(); at += kNumberBits) {
        int n = 0;
        for (int bit = 0; bit < kNumberBits; ++bit) {
            // Byte i sets bit i; with bytes 235, 16, 235 and the rest 16, n is 1 + 4 = 5.
            n |= static_cast<unsigned char>(bytes[at + bit]) > 128 ? 1 << bit : 0;
        }
        numbers.push_back(n);
    }
    return numbers;
}

QString MakeBroadcastClip(const QString& folder, BroadcastClip kind, QString* error) {
    QString name;
    switch (kind) {
        case BroadcastClip::GstH264AacTs:
            name = "gst-h264-aac.ts";
            break;
        case BroadcastClip::GstMpeg2Mp3Ts:
            name = "gst-mpeg2-mp3.ts";
            break;
        case BroadcastClip::GstMpeg1Mp3Mpg:
            name = "gst-mpeg1-mp3.mpg";
            break;
        case BroadcastClip::FfMpeg2Mp2Vob:
            name = "ff-mpeg2-mp2.vob";
            break;
        case BroadcastClip::FfMpeg2Mp2Mpg:
            name = "ff-mpeg2-mp2.mpg";
            break;
    }
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).size() > 0) {
        return path;
    }
    bool made = false;
    switch (kind) {
        case BroadcastClip::GstH264AacTs:
            // mpeg2enc's format=3 asks for MPEG-2 and format=0 for MPEG-1; mpegtsmux writes a
            // transport stream and mpegpsmux a program stream.
            made = RecordWithGst(path,
                                 {kSize,
                                  {"x264enc", "key-int-max=50", "!", "h264parse"},
                                  "mpegtsmux",
                                  {"voaacenc", "!", "aacparse"}},
                                 kSeconds, error);
            break;
        case BroadcastClip::GstMpeg2Mp3Ts:
            made = RecordWithGst(path,
                                 {kSize,
                                  {"mpeg2enc", "format=3", "!", "mpegvideoparse"},
                                  "mpegtsmux",
                                  {"lamemp3enc", "!", "mpegaudioparse"}},
                                 kSeconds, error);
            break;
        case BroadcastClip::GstMpeg1Mp3Mpg:
            made = RecordWithGst(path,
                                 {kSize,
                                  {"mpeg2enc", "format=0", "!", "mpegvideoparse"},
                                  "mpegpsmux",
                                  {"lamemp3enc", "!", "mpegaudioparse"}},
                                 kSeconds, error);
            break;
        case BroadcastClip::FfMpeg2Mp2Vob:
        case BroadcastClip::FfMpeg2Mp2Mpg:
            made = FfmpegVob(path, error);
            break;
    }
    if (!made) {
        QFile::remove(path);
        return {};
    }
    return path;
}

// The cut is made on the whole file in memory; the new file sits beside the original, so a second
// call overwrites the earlier part.
QString MakeLaterPart(const QString& path, double fraction, QString* error) {
    const QFileInfo info(path);
    const QByteArray bytes = FileBytes(path);
    // Transport stream packets are 188 bytes; program stream packs are 2048.
    const qsizetype packet = info.suffix().toLower() == "ts" ? 188 : 2048;
    // The fraction of the size is rounded down to a byte offset, which the write below rounds down
    // further to a packet start.
    const auto from = static_cast<qsizetype>(static_cast<double>(bytes.size()) * fraction);
    const QString later =
        info.absoluteDir().filePath(info.completeBaseName() + "-later." + info.suffix());
    QFile f(later);
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) ||
        f.write(bytes.mid(from - from % packet)) < 0) {
        // An empty or unreadable source counts as a failure as well, so no empty part is written.
        Failed(error, "cannot write " + later);
        return {};
    }
    return later;
}

}  // namespace testsupport
