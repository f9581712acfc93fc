#pragma once

// The check of a file that ffmpeg wrote without an error, before it takes the
// place of the user's output: ffmpeg ends well also when what it wrote cannot
// be played (a copied MPEG video stream without its sequence header) or holds
// only part of what was asked for (a source that lost its end). The picture is
// judged by decoding the first pictures of the file in-process with
// libavcodec, not from the container's description.

#include <QString>

namespace media {

// What a job asked of its output.
struct OutputExpectation {
    // A picture that decodes: an input has video and the job keeps it.
    bool picture = false;
    // The video is copied unchanged (a stream copy), not encoded.
    bool videoCopied = false;
    // The length in seconds the program knew when the job started (the marked
    // length of a cut, the sum of the listed lengths of a join); 0 when unknown.
    double seconds = 0.0;
};

struct OutputVerdict {
    enum class Fault {
        None,
        Unreadable,  // no readable audio or video stream
        NoPicture,   // a picture was expected and none decodes
        TooShort,    // much shorter than expected
    };
    Fault fault = Fault::None;
    QString reason;  // for the user; empty when the output is sound
};

// Why the file at `path` is no result for `expected`; Fault::None when it is sound.
OutputVerdict CheckOutput(const QString& path, const OutputExpectation& expected);

// True when an output of `seconds` falls much short of `expectedSeconds`:
// more than a second and more than a quarter of it missing.
bool OutputMuchShorter(double seconds, double expectedSeconds);

// True when the first video stream of `path` (cover pictures aside) gives a
// picture with a size within its first 20 seconds. A file without video, or
// one that cannot be read, gives false.
bool FirstPictureDecodes(const QString& path);

}  // namespace media
