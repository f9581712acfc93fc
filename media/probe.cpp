#include "media/probe.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
}

namespace media {

namespace {

// How much of a file the probe may read when the container has no header
// that names every stream: enough for MPEG streams, never the whole file.
constexpr const char* kProbeSize = "5000000";        // bytes
constexpr const char* kAnalyzeDuration = "5000000";  // microseconds

QString ErrorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

// Containers such as SWF carry no duration at all; for files up to this size
// the packets are read (not decoded) to the end to find it.
constexpr int64_t kScanLimit = 64 * 1024 * 1024;

// Length of the file from the packets' time stamps, 0 when none carry one.
int64_t ScanDuration(AVFormatContext* ctx) {
    std::vector<int64_t> first(ctx->nb_streams, AV_NOPTS_VALUE);
    int64_t length = 0;
    AVPacket* pkt = av_packet_alloc();
    while (pkt && av_read_frame(ctx, pkt) >= 0) {
        const auto i = static_cast<size_t>(pkt->stream_index);
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (i < first.size() && ts != AV_NOPTS_VALUE) {
            const AVRational tb = ctx->streams[i]->time_base;
            const int64_t start = av_rescale_q(ts, tb, AV_TIME_BASE_Q);
            const int64_t end =
                av_rescale_q(ts + std::max<int64_t>(0, pkt->duration), tb, AV_TIME_BASE_Q);
            if (first[i] == AV_NOPTS_VALUE || start < first[i]) {
                first[i] = start;
            }
            length = std::max(length, end - first[i]);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return length;
}

void QuietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Probing odd files makes libavformat chatty; its errors still show.
        if (av_log_get_level() == AV_LOG_INFO) {
            av_log_set_level(AV_LOG_ERROR);
        }
    });
}

// True when the header alone told everything the facts need.
bool HeaderIsEnough(const AVFormatContext* ctx) {
    if (ctx->ctx_flags & AVFMTCTX_NOHEADER) {
        return false;
    }
    if (ctx->nb_streams == 0 || ctx->duration == AV_NOPTS_VALUE) {
        return false;
    }
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        const AVCodecParameters* par = st->codecpar;
        if (par->codec_id == AV_CODEC_ID_NONE) {
            return false;
        }
        if (par->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
            (par->width <= 0 || par->height <= 0 ||
             (st->avg_frame_rate.num <= 0 && st->r_frame_rate.num <= 0))) {
            return false;
        }
        if (par->codec_type == AVMEDIA_TYPE_AUDIO &&
            (par->ch_layout.nb_channels <= 0 || par->sample_rate <= 0)) {
            return false;
        }
    }
    return true;
}

// The turn a video stream's display matrix asks for, as ffmpeg applies it
// before any filter: clockwise degrees, a multiple of 90 (other angles are
// not turned by ffmpeg and count as 0).
int RotationOf(const AVStream* st) {
    const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) {
        return 0;
    }
    const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (!std::isfinite(angle)) {
        return 0;
    }
    const double turn = angle - 360.0 * std::floor(angle / 360.0);
    for (const int quarter : {0, 90, 180, 270, 360}) {
        if (std::abs(turn - quarter) < 1.0) {
            return quarter % 360;
        }
    }
    return 0;
}

// What the edit list of `st` hides before its start (StreamFacts::hiddenAtStart),
// from the index the demuxer built while reading the header (MP4 and
// QuickTime): the packets it will drop are flagged there, and those before the
// start come first, with times below 0. Nothing is read from the file.
int64_t HiddenAtStart(AVStream* st) {
    const AVCodecParameters* par = st->codecpar;
    const bool audio = par->codec_type == AVMEDIA_TYPE_AUDIO;
    const int count = avformat_index_get_entries_count(st);
    int64_t hidden = 0;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(st, i);
        if (e->timestamp >= 0) {
            break;
        }
        if (!(e->flags & AVINDEX_DISCARD_FRAME)) {
            continue;
        }
        if (!audio) {
            ++hidden;
        } else if (i + 1 < count && par->sample_rate > 0) {
            const int64_t length = avformat_index_get_entry(st, i + 1)->timestamp - e->timestamp;
            hidden += av_rescale_q(length, st->time_base, AVRational{1, par->sample_rate});
        }
    }
    return hidden;
}

StreamFacts FactsOf(AVStream* st) {
    StreamFacts f;
    const AVCodecParameters* par = st->codecpar;
    f.codec = QString::fromUtf8(avcodec_get_name(par->codec_id));
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        f.kind = StreamFacts::Kind::Video;
        f.rotation = RotationOf(st);
        const bool quarter = f.rotation == 90 || f.rotation == 270;
        f.width = quarter ? par->height : par->width;
        f.height = quarter ? par->width : par->height;
        AVRational rate = st->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) {
            rate = st->r_frame_rate;
        }
        if (rate.num > 0 && rate.den > 0) {
            f.frameRate = QString("%1/%2").arg(rate.num).arg(rate.den);
            f.frameRateValue = av_q2d(rate);
        }
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
        f.kind = StreamFacts::Kind::Audio;
        f.channels = par->ch_layout.nb_channels;
        f.sampleRate = par->sample_rate;
    }
    if (f.kind != StreamFacts::Kind::Other) {
        f.hiddenAtStart = HiddenAtStart(st);
    }
    f.storedSeconds = StoredSeconds(st);
    return f;
}

// Opens `path` as a file of its own (regular files only), with a bounded
// read where the container has no header; null with the library's error text
// in `error`.
FormatInput OpenFormat(const QString& path, QString* error, int formatFlags) {
    QuietLibraryLog();
    auto fail = [error](const QString& text) {
        if (error) {
            *error = text;
        }
        return FormatInput();
    };
    if (path.isEmpty()) {
        return fail(ErrorText(AVERROR(ENOENT)));
    }
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        // A pipe or a device: opening it could wait for ever, reading it never ends.
        return fail(QStringLiteral("Not a regular file"));
    }
    // An absolute path never reads as a protocol name ("a:b.mp4").
    const QByteArray name = info.absoluteFilePath().toUtf8();
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "probesize", kProbeSize, 0);
    av_dict_set(&opts, "analyzeduration", kAnalyzeDuration, 0);
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr) {
        av_dict_free(&opts);
        return fail(ErrorText(AVERROR(ENOMEM)));
    }
    raw->flags |= formatFlags;
    const int rc = avformat_open_input(&raw, name.constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc < 0) {
        return fail(ErrorText(rc));
    }
    return FormatInput(raw);
}

}  // namespace

bool SeeksWithoutIndex(const QString& formatName) {
    const QStringList names = formatName.split(',');
    return names.contains("mpegts") || names.contains("mpeg") || names.contains("mpegvideo");
}

double LongestKeyframeGap(const QString& path) {
    constexpr int64_t kReadLimit = 32 * 1024 * 1024;  // bytes of packets
    constexpr int kKeyframes = 8;
    // MPEG program streams name no stream before the stream information is
    // read, and only the parsers it sets up flag their keyframes.
    const FormatInput ctx = OpenWithStreams(path);
    if (!ctx) {
        return 0;
    }
    const int video = av_find_best_stream(ctx.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) {
        return 0;
    }
    const AVRational tb = ctx->streams[video]->time_base;
    AVPacket* pkt = av_packet_alloc();
    int64_t read = 0;
    int keyframes = 0;
    int64_t lastKey = AV_NOPTS_VALUE;
    int64_t lastTs = AV_NOPTS_VALUE;
    double longest = 0;
    while (pkt && keyframes < kKeyframes && read < kReadLimit &&
           av_read_frame(ctx.get(), pkt) >= 0) {
        read += pkt->size;
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (pkt->stream_index == video && ts != AV_NOPTS_VALUE) {
            lastTs = lastTs == AV_NOPTS_VALUE ? ts : std::max(lastTs, ts);
            if (pkt->flags & AV_PKT_FLAG_KEY) {
                if (lastKey != AV_NOPTS_VALUE) {
                    longest = std::max(longest, av_q2d(tb) * static_cast<double>(ts - lastKey));
                }
                lastKey = ts;
                ++keyframes;
            }
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    // The stretch after the last keyframe seen counts as well: a file whose
    // keyframes are further apart than what was read gives at least that.
    if (lastKey != AV_NOPTS_VALUE && lastTs != AV_NOPTS_VALUE) {
        longest = std::max(longest, av_q2d(tb) * static_cast<double>(lastTs - lastKey));
    }
    return longest;
}

double StoredSeconds(const AVStream* st) {
    if (st->duration == AV_NOPTS_VALUE || st->duration <= 0) {
        return 0.0;
    }
    return static_cast<double>(st->duration) * av_q2d(st->time_base);
}

const StreamFacts* MediaFacts::Stream(int index) const {
    if (index < 0 || index >= static_cast<int>(streams.size())) {
        return nullptr;
    }
    return &streams[static_cast<size_t>(index)];
}

void FormatCloser::operator()(AVFormatContext* ctx) const {
    avformat_close_input(&ctx);
}

FormatInput OpenWithStreams(const QString& path, QString* error, int formatFlags) {
    FormatInput ctx = OpenFormat(path, error, formatFlags);
    if (ctx && !HeaderIsEnough(ctx.get())) {
        const int info = avformat_find_stream_info(ctx.get(), nullptr);
        if (info < 0) {
            if (error) {
                *error = ErrorText(info);
            }
            ctx.reset();
        }
    }
    return ctx;
}

int FirstVideoStream(const AVFormatContext* ctx) {
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FirstAudioStream(const AVFormatContext* ctx) {
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<MediaFacts> ProbeMedia(const QString& path, QString* error) {
    auto fail = [error](const QString& text) {
        if (error) {
            *error = text;
        }
        return std::nullopt;
    };
    const FormatInput ctx = OpenWithStreams(path, error);
    if (!ctx) {
        return std::nullopt;
    }
    if (ctx->nb_streams == 0) {
        return fail(ErrorText(AVERROR_INVALIDDATA));
    }

    MediaFacts facts;
    facts.formatName = QString::fromUtf8(ctx->iformat->name);
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        AVStream* st = ctx->streams[i];
        StreamFacts f = FactsOf(st);
        const bool picture = st->disposition & AV_DISPOSITION_ATTACHED_PIC;
        f.attachedPicture = f.kind == StreamFacts::Kind::Video && picture;
        if (f.kind == StreamFacts::Kind::Video && !picture) {
            ++facts.videoCount;
            if (facts.videoIndex < 0) {
                facts.videoIndex = static_cast<int>(i);
            }
        }
        facts.streams.push_back(std::move(f));
    }
    facts.audioIndex = FirstAudioStream(ctx.get());
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) {
        facts.durationUs = ctx->duration;
    } else {
        for (unsigned i = 0; i < ctx->nb_streams; ++i) {
            const AVStream* st = ctx->streams[i];
            if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
                facts.durationUs = std::max<int64_t>(
                    facts.durationUs, av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q));
            }
        }
    }
    if (ctx->pb) {
        facts.fileSize = std::max<int64_t>(0, avio_size(ctx->pb));
    }
    if (facts.durationUs == 0 && facts.fileSize > 0 && facts.fileSize <= kScanLimit) {
        facts.durationUs = ScanDuration(ctx.get());
    }
    if (facts.videoIndex < 0 && facts.audioIndex < 0) {
        return fail(QStringLiteral("No audio or video stream found"));
    }
    return facts;
}

namespace {

constexpr double kKeyframeTolerance = 0.0005;  // a point on a picture's own time is at it
constexpr double kLastReach = 64.0;            // seconds read before the point at most

// The keyframes around `seconds` in the packets read from where the context
// stands: the last one at or before it and the first one after it. Reading
// ends once the pictures are decoded past the point (all later ones are shown
// later too), unless only a keyframe after it can still be found (`untilOne`).
struct KeyframesAround {
    std::optional<KeyframeTimes> before;
    std::optional<KeyframeTimes> after;
};
KeyframesAround ReadKeyframesAround(AVFormatContext* ctx, int video, double origin, double seconds,
                                    bool untilOne) {
    KeyframesAround found;
    const double tb = av_q2d(ctx->streams[video]->time_base);
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> pkt(av_packet_alloc(),
                                                       [](AVPacket* p) { av_packet_free(&p); });
    while (pkt && av_read_frame(ctx, pkt.get()) >= 0) {
        const bool ours = pkt->stream_index == video;
        const bool key = pkt->flags & AV_PKT_FLAG_KEY;
        const int64_t dts = pkt->dts;
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : dts;
        av_packet_unref(pkt.get());
        if (!ours || ts == AV_NOPTS_VALUE) {
            continue;
        }
        const double shown = static_cast<double>(ts) * tb - origin;
        const double decoded =
            dts != AV_NOPTS_VALUE ? static_cast<double>(dts) * tb - origin : shown;
        if (key) {
            if (shown <= seconds + kKeyframeTolerance) {
                found.before = KeyframeTimes{shown, decoded};
            } else if (!found.after) {
                found.after = KeyframeTimes{shown, decoded};
            }
        }
        const bool past = decoded > seconds + kKeyframeTolerance;
        if ((past && (found.before || found.after || !untilOne)) ||
            decoded > seconds + kLastReach) {
            break;
        }
    }
    return found;
}

}  // namespace

std::optional<KeyframeTimes> CopyStartKeyframe(const QString& path, double seconds) {
    QuietLibraryLog();
    // Keyframe flags come from the streams' parsers, which the stream info
    // sets up; program streams store many pictures without a presentation
    // time, which the library then makes up.
    const FormatInput ctx = OpenWithStreams(path, nullptr, AVFMT_FLAG_GENPTS);
    const int video = ctx ? FirstVideoStream(ctx.get()) : -1;
    if (video < 0) {
        return std::nullopt;
    }
    const double origin =
        ctx->start_time == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(ctx->start_time) / 1e6;
    bool atStart = true;  // nothing read yet but what the stream info kept
    for (double reach = 2.0;; reach = std::min(reach * 4, kLastReach)) {
        // The same seek as ffmpeg's own "-ss" before an input. Asked for a time
        // at or before the file's start it may land after the first keyframe,
        // so the start is read from its first byte instead.
        const bool fromStart = seconds - reach <= 0;
        const auto target =
            static_cast<int64_t>(std::llround((origin + seconds - reach) * AV_TIME_BASE));
        const int sought = fromStart
                               ? (atStart ? 0 : av_seek_frame(ctx.get(), -1, 0, AVSEEK_FLAG_BYTE))
                               : avformat_seek_file(ctx.get(), -1, INT64_MIN, target, target, 0);
        if (sought < 0) {
            return std::nullopt;
        }
        atStart = false;
        const KeyframesAround found =
            ReadKeyframesAround(ctx.get(), video, origin, seconds, fromStart);
        if (found.before || fromStart) {
            return found.before ? found.before : found.after;
        }
        if (reach >= kLastReach) {
            return std::nullopt;
        }
    }
}

}  // namespace media
