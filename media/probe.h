#pragma once

// Reads the facts of a media file with libavformat: container, streams,
// codecs, frame sizes, channels, frame rates and duration. Only headers and,
// where the container has none, a bounded amount of packets are read; the
// result is collected at once and the file is closed again.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct AVFormatContext;
struct AVStream;

namespace media {

struct StreamFacts {
    enum class Kind { Video, Audio, Other };
    Kind kind = Kind::Other;
    QString codec;  // libavcodec's short name ("h264", "aac")
    // The stored picture's pixel size, turned upright: width and height are
    // swapped for a quarter-turn rotation (see media.h).
    int width = 0;
    int height = 0;
    int rotation = 0;   // degrees clockwise the picture is turned to show upright: 0, 90, 180, 270
    QString frameRate;  // "num/den", empty when unknown
    double frameRateValue = 0.0;
    int channels = 0;
    int sampleRate = 0;
    // A picture stored with the file (an album's cover): one still picture,
    // not a moving one.
    bool attachedPicture = false;
    // What the container's edit list leaves out before the stream's start
    // although it is stored: whole pictures of a video stream, samples of an
    // audio stream (an encoder's priming shows here too); 0 when nothing is.
    int64_t hiddenAtStart = 0;
    // The stream's length in seconds as the container's header gives it; 0
    // where it gives none.
    double storedSeconds = 0.0;
};

struct MediaFacts {
    QString formatName;      // demuxer short names ("mov,mp4,m4a,3gp,3g2,mj2")
    int64_t durationUs = 0;  // 0 when unknown
    int64_t fileSize = 0;
    std::vector<StreamFacts> streams;  // by stream index
    int videoIndex = -1;               // first real video stream (cover pictures do not count)
    int audioIndex = -1;
    int videoCount = 0;

    const StreamFacts* Stream(int index) const;
    const StreamFacts* Video() const { return Stream(videoIndex); }
    const StreamFacts* Audio() const { return Stream(audioIndex); }
};

// True for containers without a seek index (MPEG transport and program
// streams, raw MPEG video): libavformat seeks in them by a search on time
// stamps, which lands on whatever packet is near the target, and decoding can
// only start at the next keyframe after it.
bool SeeksWithoutIndex(const QString& formatName);

// The longest distance in seconds between two keyframes of the video stream
// among the first keyframes of `path` (a bounded read of packets, nothing is
// decoded); 0 when it cannot be told.
double LongestKeyframeGap(const QString& path);

// The length in seconds of `st` as the container's header gives it
// (StreamFacts::storedSeconds); 0 where it gives none.
double StoredSeconds(const AVStream* st);

// Facts of `path`; nothing when the file cannot be read, with the library's
// own error text in `error`.
std::optional<MediaFacts> ProbeMedia(const QString& path, QString* error);

// libavformat's reading of a file, closed when it goes.
struct FormatCloser {
    void operator()(AVFormatContext* ctx) const;
};
using FormatInput = std::unique_ptr<AVFormatContext, FormatCloser>;

// Opens `path` as the probe does (regular files only, a bounded read) with
// every stream known: where the header does not name them all (MPEG program
// and transport streams) the stream information is read, which also sets up
// each stream's parser, so packets carry their keyframe flags. Null when it
// fails, with the library's error text in `error`. `formatFlags` are added to
// the reading's flags (AVFMT_FLAG_GENPTS ...).
FormatInput OpenWithStreams(const QString& path, QString* error = nullptr, int formatFlags = 0);

// The index of the first video stream of `ctx` that is not a cover picture; -1
// when there is none.
int FirstVideoStream(const AVFormatContext* ctx);

// The index of the first audio stream of `ctx`; -1 when there is none.
int FirstAudioStream(const AVFormatContext* ctx);

// When a video keyframe is shown and when it is decoded, in seconds from the
// file's start as a seek counts it (the decoding time is earlier when the
// pictures are stored out of order).
struct KeyframeTimes {
    double presentation = 0.0;
    double decoding = 0.0;
};

// The keyframe a stream copy from `seconds` begins with: the last keyframe of
// the first video stream at or before that point, or the first one when there
// is none before. Packets are read (not decoded) from a little before the
// point, further back until one is found, at most about a minute of the
// stream; nothing when no keyframe is found there.
std::optional<KeyframeTimes> CopyStartKeyframe(const QString& path, double seconds);

}  // namespace media
