#pragma once

// The decoder of the media component: opens a file with libavformat and
// answers for its streams, codecs, sizes and duration. Open reads the facts
// at once; the file is not held open between calls.

#include <optional>

#include "media/media.h"
#include "media/probe.h"

namespace media {

// True when ffmpeg's stream-copy join (its concat demuxer) spoils a part whose
// container hides `hiddenPictures` whole pictures and `hiddenSamples` samples
// of sound at `sampleRate` Hz (0 when unknown) before its start
// (StreamFacts::hiddenAtStart). Hidden pictures always do; hidden sound does
// from a tenth of a second on, and never within an encoder's priming.
bool ConcatCopySpoils(int64_t hiddenPictures, int64_t hiddenSamples, int sampleRate);

class LavDecoder : public Decoder {
  public:
    bool Open(const QString& path) override;
    void Close() override;
    QString LastError() const override { return lastError_; }
    int VideoStreamIndex() const override;
    int AudioStreamIndex() const override;
    int FrameWidth(int stream) const override;
    int FrameHeight(int stream) const override;
    QString VideoCodecName(int stream) const override;
    QString AudioCodecName(int stream) const override;
    int AudioChannels(int stream) const override;
    int AudioSampleRate(int stream) const override;
    int VideoStreamCount() const override;
    Int64Pair FileSize() const override;
    Int64Pair Duration() const override;
    bool StartHidden() const override;

    // Everything the last successful open found; nothing after Close.
    const std::optional<MediaFacts>& Facts() const { return facts_; }

  private:
    const StreamFacts* StreamOf(int stream, StreamFacts::Kind kind) const;

    std::optional<MediaFacts> facts_;
    QString lastError_;
};

}  // namespace media
