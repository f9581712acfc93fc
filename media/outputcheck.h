#pragma once

// The check of a file that ffmpeg wrote without an error, before it takes the
// place of the user's output: ffmpeg ends well also when what it wrote cannot
// be played (a copied MPEG video stream without its sequence header), holds
// only part of what was asked for (a source that lost its end), much more
// than was asked for, or sound and picture of different lengths (a stream copy
// of parts whose sound differs in sample rate). The picture is judged by
// decoding the first pictures of the file in-process with libavcodec, not from
// the container's description; the lengths of sound and picture are read from
// the headers where they hold them, else from the last packets of the file.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "media/dialect.h"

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
    // A stream is copied unchanged (video or sound): a stream copy.
    bool copied = false;
    // How much more than `seconds` a stream copy holds at its start: it begins
    // on the keyframe at or before the asked start.
    double leadSeconds = 0.0;
    // The files the output is written from. Where their own sound and picture
    // differ in length, the output may differ as much.
    QStringList sources{};
    // A right output is no longer than `seconds` (and the lead): not so for a
    // join of a part whose length was not known.
    bool bounded = true;
};

// What the output of a job must show: a picture when one of `inputs` has video
// that the ffmpeg arguments `args` keep; `expectedSeconds` when the caller knew
// the length, else the `inputSeconds` of the translation; for a stream copy,
// the `copyLead` by which it begins before its start point; and the files it
// is written from: every part of a join ("-join" in `options`), else the first
// input only. A join with a part of unknown length (0) has no upper bound.
OutputExpectation ExpectationOf(const std::vector<dialect::Input>& inputs, const QString& options,
                                const QStringList& args, double expectedSeconds,
                                double inputSeconds, double copyLead);

struct OutputVerdict {
    enum class Fault {
        None,
        Unreadable,  // no readable audio or video stream
        NoPicture,   // a picture was expected and none decodes
        TooShort,    // much shorter than expected
        TooLong,     // much longer than expected
        Apart,       // sound and picture differ in length much more than the sources' do
    };
    Fault fault = Fault::None;
    QString reason;  // for the user; empty when the output is sound
};

// Why the file at `path` is no result for `expected`; Fault::None when it is sound.
OutputVerdict CheckOutput(const QString& path, const OutputExpectation& expected);

// True when an output of `seconds` falls much short of `expectedSeconds`:
// more than a second and more than a quarter of it missing.
bool OutputMuchShorter(double seconds, double expectedSeconds);

// True when an output of `seconds` is much longer than the `allowedSeconds`
// it may have: more than a second and more than a quarter of it too much.
bool OutputMuchLonger(double seconds, double allowedSeconds);

// True when sound and picture of `soundSeconds` and `pictureSeconds` differ by
// much more than a frame beyond the `allowedDifference` the sources show.
bool SoundAndPictureApart(double soundSeconds, double pictureSeconds, double allowedDifference);

// How much sound and picture of an output may differ, from the differences its
// sources show themselves (`ownDifferences`, one per source): their sum, as a
// join puts the parts one after another; nothing when one of them could not be
// told, and then no output is held to it.
std::optional<double> SummedDifference(const std::vector<std::optional<double>>& ownDifferences);

// The lengths in seconds of the sound (the first audio stream) and the picture
// (the first video stream, cover pictures aside) of a file, each from the
// stream's first time to the end of its last packet; nothing for a stream
// that is not there or whose length cannot be told cheaply. From the headers
// where they hold them (MP4 and QuickTime), else from the first packets and
// the ones after a seek near the end: nothing is decoded and the file is not
// read through.
struct StreamLengths {
    std::optional<double> sound;
    std::optional<double> picture;
};
StreamLengths MeasureStreamLengths(const QString& path);

// True when the first video stream of `path` (cover pictures aside) gives a
// picture with a size within its first 20 seconds. A file without video, or
// one that cannot be read, gives false.
bool FirstPictureDecodes(const QString& path);

}  // namespace media
