#include "media/outputcheck.h"

#include <memory>
#include <optional>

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

}  // namespace

bool FirstPictureDecodes(const QString& path) {
    const FormatInput ctx = OpenWithStreams(path);
    if (!ctx) {
        return false;
    }
    const int video = FirstVideoStream(ctx.get());
    return video >= 0 && DecodesPicture(ctx.get(), video);
}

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
    if (expected.seconds > 0 && facts->durationUs > 0 &&
        OutputMuchShorter(seconds, expected.seconds)) {
        return {Fault::TooShort,
                QString("The output is only %1 s long instead of %2 s: the source is damaged or "
                        "ends early")
                    .arg(seconds, 0, 'f', 1)
                    .arg(expected.seconds, 0, 'f', 1)};
    }
    return {};
}

bool OutputMuchShorter(double seconds, double expectedSeconds) {
    const double missing = expectedSeconds - seconds;
    return missing > 1.0 && missing > 0.25 * expectedSeconds;
}

}  // namespace media
