#pragma once

// Shared pieces of the encoder's end-to-end tests: running many jobs side by
// side on real ffmpeg, and checking what they wrote with the decoder.

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "common/int64pair.h"
#include "media/encoder.h"
#include "testsupport.h"

// Readable test failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace encodertest {

// What a finished output must be.
struct Expect {
    QString format;  // the demuxer's names contain this ("mp4", "avi")
    QString video;   // video codec name; empty: no video stream
    QString audio;   // audio codec name; empty: no audio stream
    double seconds = 0.0;
    double tolerance = 0.3;
    int width = 0;  // 0: not checked
    int height = 0;
    // Where the box of a marked source lands (testsupport::MarkProblem); empty:
    // not checked.
    QRectF mark;
};

struct ProgressEvent {
    int64_t bytes = 0;
    int64_t position = 0;
    int64_t total = 0;
};

struct Job {
    QString name;
    QStringList inputs;
    QString inputOptions;
    QString output;
    QString options;
    double expectedSeconds = 0.0;  // told to the encoder when above 0
    Expect expect;

    // Filled while it runs.
    QString setupError;  // a step before Start gave < 0
    bool done = false;
    int index = -1;
    bool finished = false;
    bool error = false;
    QString message;
    std::vector<ProgressEvent> progress;
    QStringList args;
    std::unique_ptr<media::FfmpegEncoder> encoder;
};

// Sets the job up on a new encoder and starts it; false when a step failed.
bool StartJob(Job& job);

// Runs the jobs, at most `parallel` at a time, until every one has ended.
void RunAll(std::vector<Job>& jobs, int parallel = 0);

// Checks a job that should have succeeded; gives the problems found.
QStringList CheckOutput(const Job& job);

// The clip, generated once per path.
QString Clip(const QTemporaryDir& dir, const QString& name, const testsupport::ClipSpec& spec);

// Makes a copy of `source` with an odd frame size (FFV1 video, audio copied).
QString OddClip(const QTemporaryDir& dir, const QString& source, int width, int height);

// Names in `folder` other than `expected` (hidden files included).
QStringList Leftovers(const QString& folder, const QStringList& expected);

// What ffmpeg decodes from the first video and audio streams of a file. Times
// are seconds from the file's start, as a seek counts them.
struct Decoded {
    QStringList pictures;        // MD5 of each picture, in the order shown
    std::vector<double> shown;   // when each picture is shown
    std::vector<bool> keyframe;  // whether each picture is a keyframe
    double pictureEnd = -1;      // when the last picture ends; -1 without pictures
    double soundStart = -1;      // when the first and the last sound frame begin
    double soundEnd = -1;        // and end; -1 without sound
    QStringList errors;          // ffmpeg's error lines while decoding
};
Decoded Decode(const QString& path);

}  // namespace encodertest

namespace encodertest {

// Runs the jobs and expects each to have written what it expects, nothing
// else left in `outFolder`, and the sources unchanged.
void RunAndExpectOutputs(std::vector<Job>& jobs, const QStringList& sources,
                         const QString& outFolder);

}  // namespace encodertest
