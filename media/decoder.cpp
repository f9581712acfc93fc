#include "media/decoder.h"

namespace media {

namespace {

// The most sound an encoder puts before a stream's start for its own sake
// (AAC priming: 1024 samples from ffmpeg, 2112 from other encoders), which
// an edit list then hides as it should.
constexpr int64_t kPrimingSamples = 2112;

}  // namespace

bool LavDecoder::Open(const QString& path) {
    facts_.reset();
    QString error;
    facts_ = ProbeMedia(path, &error);
    lastError_ = facts_ ? QString() : error;
    return facts_.has_value();
}

void LavDecoder::Close() {
    facts_.reset();
}

const StreamFacts* LavDecoder::StreamOf(int stream, StreamFacts::Kind kind) const {
    if (!facts_) {
        return nullptr;
    }
    const StreamFacts* s = facts_->Stream(stream);
    return s && s->kind == kind ? s : nullptr;
}

int LavDecoder::VideoStreamIndex() const {
    return facts_ ? facts_->videoIndex : -1;
}

int LavDecoder::AudioStreamIndex() const {
    return facts_ ? facts_->audioIndex : -1;
}

int LavDecoder::FrameWidth(int stream) const {
    const StreamFacts* s = StreamOf(stream, StreamFacts::Kind::Video);
    return s ? s->width : 0;
}

int LavDecoder::FrameHeight(int stream) const {
    const StreamFacts* s = StreamOf(stream, StreamFacts::Kind::Video);
    return s ? s->height : 0;
}

QString LavDecoder::VideoCodecName(int stream) const {
    const StreamFacts* s = StreamOf(stream, StreamFacts::Kind::Video);
    return s ? s->codec : QString();
}

QString LavDecoder::AudioCodecName(int stream) const {
    const StreamFacts* s = StreamOf(stream, StreamFacts::Kind::Audio);
    return s ? s->codec : QString();
}

int LavDecoder::AudioChannels(int stream) const {
    const StreamFacts* s = StreamOf(stream, StreamFacts::Kind::Audio);
    return s ? s->channels : 0;
}

int LavDecoder::AudioSampleRate(int stream) const {
    const StreamFacts* s = StreamOf(stream, StreamFacts::Kind::Audio);
    return s ? s->sampleRate : 0;
}

int LavDecoder::VideoStreamCount() const {
    return facts_ ? facts_->videoCount : 0;
}

Int64Pair LavDecoder::FileSize() const {
    return Int64Pair::FromInt64(facts_ ? facts_->fileSize : 0);
}

Int64Pair LavDecoder::Duration() const {
    return Int64Pair::FromInt64(facts_ ? facts_->durationUs : 0);
}

bool LavDecoder::StartHidden() const {
    if (!facts_) {
        return false;
    }
    const StreamFacts* video = facts_->Video();
    const StreamFacts* audio = facts_->Audio();
    return (video && video->hiddenAtStart > 0) || (audio && audio->hiddenAtStart > kPrimingSamples);
}

std::unique_ptr<Decoder> CreateDecoder() {
    return std::make_unique<LavDecoder>();
}

}  // namespace media
