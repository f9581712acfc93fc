#include "broadcastclips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "testsupport.h"

namespace testsupport {

namespace {

constexpr int kSeconds = 12;
const QString kSize = "width=320,height=240";

bool Failed(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}

bool FfmpegVob(const QString& path, QString* error) {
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
    return code == 0 || Failed(error, "ffmpeg: " + QString::fromUtf8(out));
}

}  // namespace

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

QString MakeLaterPart(const QString& path, double fraction, QString* error) {
    const QFileInfo info(path);
    const QByteArray bytes = FileBytes(path);
    // Transport stream packets are 188 bytes; program stream packs are 2048.
    const qsizetype packet = info.suffix().toLower() == "ts" ? 188 : 2048;
    const auto from = static_cast<qsizetype>(static_cast<double>(bytes.size()) * fraction);
    const QString later =
        info.absoluteDir().filePath(info.completeBaseName() + "-later." + info.suffix());
    QFile f(later);
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) ||
        f.write(bytes.mid(from - from % packet)) < 0) {
        Failed(error, "cannot write " + later);
        return {};
    }
    return later;
}

}  // namespace testsupport
