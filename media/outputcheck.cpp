#include "media/outputcheck.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "media/probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

namespace {

// How far into the video the first picture is looked for: the longest
// keyframe distance of the broadcast and DVD files the programs meet.
constexpr double kPictureSearchSeconds = 20.0;
// A bound on the packets read for it, whatever their time stamps say.
constexpr int kPictureSearchPackets = 2000;

// Sound and picture may differ this much beyond what the sources show: a few
// frames of either, as encoders and muxers end them.
constexpr double kApartSlack = 0.5;

// The packets of each stream read from the start for its first time: pictures
// stored out of order show their earliest time among the first few.
constexpr int kFirstPackets = 16;
// Bounds of the reading for the lengths: bytes read from the start, and in all.
constexpr int64_t kStartBytes = 8 * 1024 * 1024;
constexpr int64_t kLengthBytes = 64 * 1024 * 1024;
// How far before the end the reading of the last packets starts; further back
// when a stream shows no packet there (it ended earlier).
constexpr double kTailSeconds[] = {4.0, 16.0, 64.0};

struct CodecCloser {
    void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
struct PacketFreer {
    void operator()(AVPacket* pkt) const { av_packet_free(&pkt); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// True when `dec` gives a whole picture with a size among the frames it has ready.
bool TakePicture(AVCodecContext* dec, AVFrame* frame) {
    while (avcodec_receive_frame(dec, frame) == 0) {
        const bool picture =
            frame->width > 0 && frame->height > 0 && !(frame->flags & AV_FRAME_FLAG_CORRUPT);
        av_frame_unref(frame);
        if (picture) {
            return true;
        }
    }
    return false;
}

// Decodes the packets of stream `index` from the start until a picture comes
// out or the search bound is passed.
bool DecodesPicture(AVFormatContext* ctx, int index) {
    const AVStream* st = ctx->streams[index];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (codec == nullptr) {
        return true;  // this build cannot decode it, so it cannot be judged
    }
    const std::unique_ptr<AVCodecContext, CodecCloser> dec(avcodec_alloc_context3(codec));
    const std::unique_ptr<AVPacket, PacketFreer> pkt(av_packet_alloc());
    const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!dec || !pkt || !frame || avcodec_parameters_to_context(dec.get(), st->codecpar) < 0) {
        return false;
    }
    dec->thread_count = 1;  // pictures come out as soon as they are decoded
    if (avcodec_open2(dec.get(), codec, nullptr) < 0) {
        return false;
    }
    const double timeBase = av_q2d(st->time_base);
    std::optional<int64_t> first;
    int packets = 0;
    while (av_read_frame(ctx, pkt.get()) >= 0) {
        if (pkt->stream_index != index) {
            av_packet_unref(pkt.get());
            continue;
        }
        const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
        if (!first && ts != AV_NOPTS_VALUE) {
            first = ts;
        }
        const bool beyond = ++packets > kPictureSearchPackets ||
                            (first && ts != AV_NOPTS_VALUE &&
                             timeBase * static_cast<double>(ts - *first) > kPictureSearchSeconds);
        if (beyond) {
            av_packet_unref(pkt.get());
            break;
        }
        avcodec_send_packet(dec.get(), pkt.get());  // a broken packet is passed over
        av_packet_unref(pkt.get());
        if (TakePicture(dec.get(), frame.get())) {
            return true;
        }
    }
    avcodec_send_packet(dec.get(), nullptr);  // the pictures the decoder still holds
    return TakePicture(dec.get(), frame.get());
}

struct FormatLengthReading {
    bool header = false;    // the streams' durations are their lengths
    bool byteSeek = false;  // the reading seeks near the end by bytes
    bool seeks = true;      // a seek near the end does not read the file through
};

// How the lengths of a file of `formatName` are read. MP4 and QuickTime keep
// every track's length in the header. (The lengths the library estimates for
// MPEG program and transport streams from their last packets count only the
// first sound frame of the last packet, where a muxer put several.)
// FLV has no index to seek in, but every packet carries its time, so a seek by
// bytes does; SWF can only be read from its start.
FormatLengthReading LengthReadingOf(const QString& formatName) {
    const QStringList names = formatName.split(',');
    FormatLengthReading r;
    r.header = names.contains("mov");
    r.byteSeek = names.contains("flv");
    r.seeks = !names.contains("swf");
    return r;
}

// What the packets of one stream show.
struct Span {
    int index = -1;
    int64_t first = AV_NOPTS_VALUE;  // earliest start, in the stream's time base
    int64_t end = AV_NOPTS_VALUE;    // latest end
    int packets = 0;                 // packets read in the current pass
};

Span* SpanOf(std::vector<Span>& spans, int index) {
    for (Span& s : spans) {
        if (s.index == index) {
            return &s;
        }
    }
    return nullptr;
}

// Notes one packet of a stream in `spans`.
void Note(std::vector<Span>& spans, const AVPacket* pkt) {
    Span* s = SpanOf(spans, pkt->stream_index);
    const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (s == nullptr || ts == AV_NOPTS_VALUE) {
        return;
    }
    ++s->packets;
    if (s->first == AV_NOPTS_VALUE || ts < s->first) {
        s->first = ts;
    }
    const int64_t end = ts + std::max<int64_t>(0, pkt->duration);
    if (s->end == AV_NOPTS_VALUE || end > s->end) {
        s->end = end;
    }
}

// Reads packets while `more` says so, at most `bytes`; true at the file's end.
template <typename More>
bool ReadPackets(AVFormatContext* ctx, std::vector<Span>& spans, int64_t bytes, More more) {
    const std::unique_ptr<AVPacket, PacketFreer> pkt(av_packet_alloc());
    int64_t read = 0;
    while (pkt && more() && read < bytes) {
        if (av_read_frame(ctx, pkt.get()) < 0) {
            return true;
        }
        read += pkt->size;
        Note(spans, pkt.get());
        av_packet_unref(pkt.get());
    }
    return false;
}

// Moves the reading of `ctx` to about `back` seconds before its end.
bool SeekBeforeEnd(AVFormatContext* ctx, double back, bool byBytes) {
    if (ctx->duration == AV_NOPTS_VALUE || ctx->duration <= 0) {
        return false;
    }
    const double seconds = static_cast<double>(ctx->duration) / AV_TIME_BASE;
    if (byBytes) {
        const int64_t size = ctx->pb ? avio_size(ctx->pb) : -1;
        if (size <= 0) {
            return false;
        }
        const double part = std::min(1.0, back / seconds);
        const auto pos = static_cast<int64_t>(static_cast<double>(size) * (1.0 - part));
        return av_seek_frame(ctx, -1, pos, AVSEEK_FLAG_BYTE) >= 0;
    }
    const int64_t start = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    const int64_t target =
        std::max<int64_t>(start, start + ctx->duration - std::llround(back * AV_TIME_BASE));
    return avformat_seek_file(ctx, -1, INT64_MIN, target, target, 0) >= 0;
}

// The lengths of `spans` from their packets: the first ones from the start,
// the last ones from near the end. False when they cannot be told cheaply.
bool MeasureFromPackets(AVFormatContext* ctx, std::vector<Span>& spans,
                        const FormatLengthReading& how) {
    const bool atEnd = ReadPackets(ctx, spans, kStartBytes, [&] {
        return std::any_of(spans.begin(), spans.end(),
                           [](const Span& s) { return s.packets < kFirstPackets; });
    });
    if (std::any_of(spans.begin(), spans.end(),
                    [](const Span& s) { return s.first == AV_NOPTS_VALUE; })) {
        return false;
    }
    if (atEnd) {
        return true;  // a short file: read through already
    }
    if (!how.seeks) {
        return false;
    }
    int64_t budget = kLengthBytes - kStartBytes;
    for (const double back : kTailSeconds) {
        if (!SeekBeforeEnd(ctx, back, how.byteSeek)) {
            return false;
        }
        for (Span& s : spans) {
            s.packets = 0;
        }
        const int64_t before = ctx->pb ? avio_tell(ctx->pb) : 0;
        if (!ReadPackets(ctx, spans, budget, [] { return true; })) {
            return false;  // the bound ended the reading before the file's end
        }
        budget -= std::max<int64_t>(0, (ctx->pb ? avio_tell(ctx->pb) : 0) - before);
        if (std::all_of(spans.begin(), spans.end(), [](const Span& s) { return s.packets > 0; })) {
            return true;
        }
    }
    return false;  // a stream ended long before the file
}

std::optional<double> SecondsOf(const AVStream* st, int64_t ticks) {
    if (ticks == AV_NOPTS_VALUE || ticks < 0) {
        return std::nullopt;
    }
    return static_cast<double>(ticks) * av_q2d(st->time_base);
}

}  // namespace

StreamLengths MeasureStreamLengths(const QString& path) {
    const FormatInput ctx = OpenWithStreams(path);
    if (!ctx) {
        return {};
    }
    const int video = FirstVideoStream(ctx.get());
    const int audio = FirstAudioStream(ctx.get());
    std::vector<Span> spans;
    for (const int index : {audio, video}) {
        if (index >= 0) {
            spans.push_back({index});
        }
    }
    const FormatLengthReading how = LengthReadingOf(QString::fromUtf8(ctx->iformat->name));
    const auto header = [&](int index) -> std::optional<double> {
        const double stored = how.header ? StoredSeconds(ctx->streams[index]) : 0.0;
        return stored > 0 ? std::optional(stored) : std::nullopt;
    };
    StreamLengths lengths;
    if (audio >= 0) {
        lengths.sound = header(audio);
    }
    if (video >= 0) {
        lengths.picture = header(video);
    }
    const bool missing = (audio >= 0 && !lengths.sound) || (video >= 0 && !lengths.picture);
    if (missing && MeasureFromPackets(ctx.get(), spans, how)) {
        for (const Span& s : spans) {
            const std::optional<double> length = SecondsOf(ctx->streams[s.index], s.end - s.first);
            (s.index == audio ? lengths.sound : lengths.picture) = length;
        }
    }
    return lengths;
}

bool FirstPictureDecodes(const QString& path) {
    const FormatInput ctx = OpenWithStreams(path);
    if (!ctx) {
        return false;
    }
    const int video = FirstVideoStream(ctx.get());
    return video >= 0 && DecodesPicture(ctx.get(), video);
}

namespace {

// How much the sound and the picture of `path` differ in length: the picture
// is taken as 0 s where there is sound only, and the sound where there is
// picture only; nothing when it cannot be told.
std::optional<double> OwnDifference(const QString& path) {
    const StreamLengths l = MeasureStreamLengths(path);
    if (!l.sound && !l.picture) {
        return std::nullopt;
    }
    return std::abs(l.sound.value_or(0.0) - l.picture.value_or(0.0));
}

// How much the sound and the picture of the output may differ: as much as
// they do in all `sources` together; nothing when a source cannot tell.
std::optional<double> AllowedDifference(const QStringList& sources) {
    std::vector<std::optional<double>> own;
    for (const QString& source : sources) {
        own.push_back(OwnDifference(source));
        if (!own.back()) {
            break;  // the sum cannot be told: the sources after it need no reading
        }
    }
    return SummedDifference(own);
}

// The reason for an output of `sound` and `picture` seconds.
OutputVerdict ApartVerdict(double sound, double picture, bool copied) {
    const QString lengths = QString("The output's sound is %1 s long and its picture %2 s: ")
                                .arg(sound, 0, 'f', 1)
                                .arg(picture, 0, 'f', 1);
    return {OutputVerdict::Fault::Apart,
            lengths + (copied ? QString("the sound and the picture of this source cannot be "
                                        "copied unchanged into one file in step.\nPlease try to "
                                        "convert it to another format.")
                              : QString("the source's sound and picture may be damaged"))};
}

// The lengths MeasureStreamLengths gives, taken from what the probe read
// already where the header holds them (MP4 and QuickTime): no second reading
// of the file. Nothing where a stream's length is not in the header.
std::optional<StreamLengths> StoredLengths(const MediaFacts& facts) {
    if (!LengthReadingOf(facts.formatName).header) {
        return std::nullopt;
    }
    StreamLengths l;
    for (const auto& [stream, length] :
         {std::pair{facts.Audio(), &l.sound}, std::pair{facts.Video(), &l.picture}}) {
        if (stream) {
            if (stream->storedSeconds <= 0) {
                return std::nullopt;
            }
            *length = stream->storedSeconds;
        }
    }
    return l;
}

// Sound and picture of the output, where it has both and a picture was asked
// for, against what the sources show themselves. The sources are measured only
// when the output's own difference is too large for a right output anyway.
std::optional<OutputVerdict> JudgeApart(const QString& path, const MediaFacts& facts,
                                        const OutputExpectation& expected) {
    if (!expected.picture) {
        return std::nullopt;
    }
    const std::optional<StreamLengths> stored = StoredLengths(facts);
    const StreamLengths l = stored ? *stored : MeasureStreamLengths(path);
    if (!l.sound || !l.picture || !SoundAndPictureApart(*l.sound, *l.picture, 0.0)) {
        return std::nullopt;
    }
    const std::optional<double> allowed = AllowedDifference(expected.sources);
    if (!allowed || !SoundAndPictureApart(*l.sound, *l.picture, *allowed)) {
        return std::nullopt;
    }
    return ApartVerdict(*l.sound, *l.picture, expected.copied);
}

}  // namespace

OutputVerdict CheckOutput(const QString& path, const OutputExpectation& expected) {
    using Fault = OutputVerdict::Fault;
    QString error;
    const std::optional<MediaFacts> facts = ProbeMedia(path, &error);
    if (!facts) {
        return {Fault::Unreadable,
                QString("The output holds no readable audio or video (%1): the part of the "
                        "source that was asked for may be damaged or missing")
                    .arg(error)};
    }
    if (expected.picture && !FirstPictureDecodes(path)) {
        return {Fault::NoPicture,
                expected.videoCopied
                    ? QString("The output holds no picture that can be decoded: this source's "
                              "video cannot be copied unchanged into a playable file.\nPlease "
                              "try to convert it to another format.")
                    : QString("The output holds no picture that can be decoded: the part of the "
                              "source that was asked for may be damaged")};
    }
    const double seconds = static_cast<double>(facts->durationUs) / 1e6;
    const bool lengthKnown = expected.seconds > 0 && facts->durationUs > 0;
    if (lengthKnown && OutputMuchShorter(seconds, expected.seconds)) {
        return {Fault::TooShort,
                QString("The output is only %1 s long instead of %2 s: the source is damaged or "
                        "ends early")
                    .arg(seconds, 0, 'f', 1)
                    .arg(expected.seconds, 0, 'f', 1)};
    }
    if (std::optional<OutputVerdict> apart = JudgeApart(path, *facts, expected)) {
        return *apart;
    }
    if (lengthKnown && expected.bounded &&
        OutputMuchLonger(seconds, expected.seconds + std::max(0.0, expected.leadSeconds))) {
        return {Fault::TooLong,
                QString("The output is %1 s long instead of %2 s: ")
                        .arg(seconds, 0, 'f', 1)
                        .arg(expected.seconds, 0, 'f', 1) +
                    (expected.copied
                         ? QString("this source cannot be copied unchanged into a file of that "
                                   "length.\nPlease try to convert it to another format.")
                         : QString("the source's time stamps may be damaged"))};
    }
    return {};
}

OutputExpectation ExpectationOf(const std::vector<dialect::Input>& inputs, const QString& options,
                                const QStringList& args, double expectedSeconds,
                                double inputSeconds, double copyLead) {
    OutputExpectation e;
    e.picture = !args.contains("-vn") && std::any_of(inputs.begin(), inputs.end(),
                                                     [](const auto& in) { return in.hasVideo; });
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        const QString& k = args[i];
        if (!dialect::IsCodecOption(k) || args[i + 1] != "copy") {
            continue;
        }
        // A stored cover copied beside sound that is encoded (FLAC written
        // anew) makes no copy of the job: only sound or a moving picture do.
        const bool sound = k == "-acodec" || k.endsWith(":a") || k == "-c" || k == "-codec";
        const bool picture = e.picture && k != "-acodec" && !k.endsWith(":a");
        e.copied = e.copied || sound || picture;
        e.videoCopied = e.videoCopied || picture;
    }
    e.seconds = expectedSeconds > 0 ? expectedSeconds : inputSeconds;
    e.leadSeconds = e.copied && !inputs.empty() ? copyLead : 0.0;
    const bool join = dialect::SplitWords(options).contains("-join");
    for (const dialect::Input& in : inputs) {
        e.sources << in.path;
        if (!join) {
            break;  // without "-join" a task writes its first input only
        }
        e.bounded = e.bounded && in.duration > 0;
    }
    return e;
}

std::optional<double> SummedDifference(const std::vector<std::optional<double>>& ownDifferences) {
    double sum = 0.0;
    for (const std::optional<double>& own : ownDifferences) {
        if (!own) {
            return std::nullopt;
        }
        sum += *own;
    }
    return sum;
}

bool OutputMuchShorter(double seconds, double expectedSeconds) {
    const double missing = expectedSeconds - seconds;
    return missing > 1.0 && missing > 0.25 * expectedSeconds;
}

bool OutputMuchLonger(double seconds, double allowedSeconds) {
    const double extra = seconds - allowedSeconds;
    return extra > 1.0 && extra > 0.25 * allowedSeconds;
}

bool SoundAndPictureApart(double soundSeconds, double pictureSeconds, double allowedDifference) {
    return std::abs(soundSeconds - pictureSeconds) > allowedDifference + kApartSlack;
}

}  // namespace media
