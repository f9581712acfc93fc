#include "media/decoder.h"

#include <algorithm>

namespace media {

namespace {

// The most sound an encoder puts before a stream's start for its own sake
// (AAC priming: 1024 samples from ffmpeg, 2112 from other encoders), which
// an edit list then hides as it should.
constexpr int64_t kPrimingSamples = 2112;

// The most hidden sound, in milliseconds, a stream-copy join takes in without
// harm. ffmpeg's concat demuxer starts each part where the part before it ends
// (its longest stream, the pictures), and the hidden sound of the part, which
// it passes on, lies just before that: in the room between the end of the
// sound and the end of the pictures of the part before. What fits there plays
// in that pause and everything stays in step; what does not overlaps the sound
// before, and ffmpeg squeezes it into no time ("Non-monotonous DTS"): the
// joined file holds that much more sound than its time stamps give it, and a
// player runs the sound after the join as much late (mpv then holds the
// pictures by the same amount). So the harm starts where the hidden sound
// outlasts that room, a stretch of time set by the pictures: measured at 22.05,
// 44.1 and 48 kHz over the same pictures, the squeeze began at the same length
// of sound, not at the same number of samples. ffmpeg's copy cuts of H.264
// with B-frames leave 0.10 to 0.17 s of room (the reordering delay, and the
// pictures running on past the sound), and its cuts on a keyframe hide whole
// AAC frames up to 0.093 s (the reordering delay plus the priming), which
// their join takes in with nothing squeezed. Sound hidden 0.12 s and more
// before such a part was squeezed, 0.5 s by 0.4 s.
constexpr int64_t kHiddenSoundMs = 100;

}  // namespace

bool ConcatCopySpoils(int64_t hiddenPictures, int64_t hiddenSamples, int sampleRate) {
    if (hiddenPictures > 0) {
        // The join shows them: pictures from before the start, and a part
        // longer than it plays on its own.
        return true;
    }
    if (hiddenSamples <= kPrimingSamples) {
        return false;  // every AAC stream has it, however long it lasts at a low sample rate
    }
    return hiddenSamples * 1000 > kHiddenSoundMs * std::max(sampleRate, 0);
}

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
    return ConcatCopySpoils(video ? video->hiddenAtStart : 0, audio ? audio->hiddenAtStart : 0,
                            audio ? audio->sampleRate : 0);
}

std::unique_ptr<Decoder> CreateDecoder() {
    return std::make_unique<LavDecoder>();
}

}  // namespace media
