#include "media/decoder.h"

#include <algorithm>

namespace media {

namespace {

// The most sound an encoder puts before a stream's start for its own sake
// (AAC priming: 1024 samples from ffmpeg, 2112 from other encoders), which
// an edit list then hides as it should.
constexpr int64_t kPrimingSamples = 2112;

// The most hidden sound, in milliseconds, a stream-copy join takes in. ffmpeg's
// concat demuxer starts each part where the part before it ends (at the end
// of its pictures), and passes on the sound the part hides, which so lies
// just before that: in the pause between the end of the sound and the end of
// the pictures of the part before. What fits there plays in that pause, and
// everything after stays in step; what does not overlaps the sound before,
// and ffmpeg squeezes it into no time: the joined file holds that much more
// sound than its time stamps give it, which a player plays, running the sound
// after the join that much late (mpv then holds the pictures as long). So the
// harm begins where the hidden sound outlasts that pause, a stretch of time
// the pictures set: over the same pictures, with sound of 22.05, 44.1 and
// 48 kHz, the squeeze began after 0.12, 0.14 and 0.15 s of hidden sound,
// that is after 2646, 6306 and 7200 samples, and then grew with it one to one.
// A limit per part cannot see the part before. It is set by ffmpeg's copy
// cuts of H.264 with B-frames, as trimming tools write them: those on a
// keyframe hide whole AAC frames up to 0.096 s (the pictures' reordering
// delay and the priming), and such a cut leaves the next a pause of 0.06 to
// 0.2 s, 0.10 s in the shorter of the two keyframe pairs the tests join.
// After that one, a part hiding four AAC frames (0.093 s) joins with nothing
// squeezed, one hiding five (0.123 s) loses 0.02 s, one hiding 0.52 s loses
// 0.42 s. Files without B-frames leave no pause, but their cuts hide no more
// than the priming, which is let through as ever (0.04 s squeezed between
// two files ffmpeg wrote).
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
