#pragma once

// The option dialect of the media component, turned into an ffmpeg argument
// vector. Everything here is pure: the caller supplies what it probed about
// the inputs and gets back the arguments (never a shell command line), the
// text of a concat list where one is needed, and the job's total length.
//
// The dialect is ffmpeg's own option syntax plus these words:
//   "-TimeStart S" (input option)  start reading at S seconds (input-side -ss)
//   "-TimeLength S"                length of the output (-t)
//   "-join"                        the inputs one after another into the output
//   "-vpre libx264-NAME"           the x264 preset NAME ("default" is "medium")
//   "rotate=D" in the video filter chain, D in degrees clockwise
// and the translation keeps old option strings working on today's ffmpeg
// (libfaac, "-target dvd" without a norm, 3gp's missing AMR encoder, H.263's
// fixed picture sizes, odd frame sizes, keyframe-exact stream-copy cuts).
//
// A stream copy of an MPEG transport or program stream (no seek index) starts
// on the keyframe the caller found in the file (Input::startKeyframe), with the
// sound from that keyframe's time on, and MPEG-1/2 video gets its sequence
// header before every keyframe. A conversion of such a file from a point
// decodes from the keyframe at or before the point (Input::startKeyframe) and
// drops what comes before the point, so that it starts with the picture and
// the sound at the point.
//
// A stream copy of sound without a picture from a point starts within one
// sound packet of that point, also from containers whose seek lands on the
// block before it (Matroska's clusters, Ogg's pages).
//
// A stream copy of FLAC sound into a FLAC file is encoded to FLAC anew
// (lossless): a copy would keep the first source's header, which counts the
// samples and holds the MD5 sum of all of that source's sound.
//
// A stream copy of files whose only pictures are stored ones (an album's
// cover), a cut from a point or a join, takes the first file's cover from a
// second reading of that file from its start.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "media/probe.h"

namespace media::dialect {

// Splits an option string into words as a shell would for the simple case:
// blanks separate words and double quotes group (the quotes are removed).
// Nothing else has a meaning: no escapes, no variables, no globbing.
QStringList SplitWords(const QString& text);

// Words of an option string that are neither an option nor an option's value.
// ffmpeg would take each of them for one more output file, written outside the
// job's safe temporary name, so the encoder refuses such option strings.
QStringList StrayWords(const QString& options);

// True for the options that name an encoder: "-vcodec", "-c:a", "-codec" ...
bool IsCodecOption(const QString& key);

// What the translator needs to know about one input.
struct Input {
    QString path;           // absolute
    QString options;        // the input's option string ("" or "-TimeStart 1.5")
    double duration = 0.0;  // seconds; 0 when unknown
    bool hasVideo = false;
    int width = 0;
    int height = 0;
    QString frameRate;  // as ffmpeg reads it ("30000/1001"); empty when unknown
    double frameRateValue = 0.0;
    bool hasAudio = false;
    int sampleRate = 0;
    int channels = 0;
    QString formatName;  // demuxer names, as libavformat gives them
    QString videoCodec;  // libavcodec's name for the video stream's codec
    QString audioCodec;  // libavcodec's name for the sound's codec ("flac")
    // A picture is stored with the file, such as an album's cover
    // (StreamFacts::attachedPicture); it does not count as video.
    bool hasCover = false;
    // For an input without a seek index, the keyframe CopyStartKeyframe finds
    // for the point the job starts from: where a stream copy from
    // CopyStartPoint begins, and where a conversion from ConversionStartPoint
    // begins to decode when it is at or before that point (ffmpeg's own seek
    // in such a file lands near the point, and decoding would begin at the
    // next keyframe after it); empty when unknown.
    std::optional<KeyframeTimes> startKeyframe;
};

struct Command {
    QStringList args;           // ffmpeg's arguments after the program name
    QString listFile;           // concat list to write at the list path; empty when none
    double totalSeconds = 0.0;  // length of the output to expect; 0 when unknown
};

// Translates a job: `inputs` in order, the file to write, the output option
// string, and where a concat list would be written. The arguments start with
// the inputs and end with the output; logging and progress options are the
// caller's.
Command Translate(const std::vector<Input>& inputs, const QString& outputPath,
                  const QString& options, const QString& listPath);

// Where in the first input a stream copy starts, in seconds: the "-ss" of a
// stream-copy cut, 0 for a stream-copy join; nothing when nothing is copied.
std::optional<double> CopyStartPoint(const QString& options);

// Where in its input a conversion that keeps the picture starts, in seconds:
// the input's own start ("-TimeStart", `inputOptions`) when it is after the
// input's beginning; nothing for a stream copy, a join, an output without
// picture, or a conversion from the beginning.
std::optional<double> ConversionStartPoint(const QString& inputOptions, const QString& options);

// Pieces of the translation, exposed for tests.

// "rotate=D" (degrees clockwise) as ffmpeg filters; `swapsSize` is set when
// the picture turns by a quarter. Other filters come back unchanged.
QString TranslateFilter(const QString& filter, bool* swapsSize);

// A path as a line of an ffconcat list.
QString ConcatListLine(const QString& path);

// "-target" value with a norm: "dvd" becomes "pal-dvd" at 25 or 50 frames per
// second and "ntsc-dvd" otherwise; a value with a norm stays as it is.
QString TargetWithNorm(const QString& target, double frameRate);

// True when the H.263 encoder accepts this picture size.
bool H263AcceptsSize(int width, int height);

}  // namespace media::dialect
