#pragma once

// What the benchmarks share: running the plain ffmpeg tools to their end,
// generating their clips, checking what each side of a comparison made, running
// the two sides in pairs that take turns going first, the statistics of the
// per-pair ratios, and the run of the registered benchmarks.

#include <benchmark/benchmark.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace benchsupport {

// H.264 video as the clips use it (before their own extra options).
inline const QStringList kX264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

// Runs a program to its end; false (with its output in `error`) unless it finished
// by itself with exit code 0. `output`, when given, receives its standard output.
bool Finished(const QString& program, const QStringList& args, QString* error,
              QByteArray* output = nullptr);

// Runs a program to its end; ends the benchmark program with its error unless it
// finished by itself with exit code 0.
void Run(const QString& program, const QStringList& args);

// A clip of `seconds` made by ffmpeg from a test picture of `size` ("1280x720"; empty:
// audio only) at 25 frames per second and a sine tone, encoded with `codec`.
void MakeClip(const QString& path, const QString& size, double seconds, const QStringList& codec);

// ------------------------------------------------------------ what a side made

// The length and the streams of a piece of media.
struct Shape {
    double seconds = 0;
    int videoStreams = 0;
    int audioStreams = 0;
};

// ffprobe's arguments that print the format and streams of `path` as JSON.
QStringList ProbeArgs(const QString& path);

// The shape that ffprobe's JSON output (see ProbeArgs) describes; false when it
// describes no media.
bool ParseProbe(const QByteArray& json, Shape* shape);

// True when `got` has the streams of `want` and its length within `tolerance`
// seconds; otherwise false with `error` telling what `what` holds instead.
bool Fits(const QString& what, const Shape& got, const Shape& want, double tolerance,
          QString* error);

// Probes the file a side wrote and checks it as Fits does, then removes it, so that
// the next run has to write it anew: a file left over never passes for a new one.
bool TakeOutput(const QString& path, const Shape& want, double tolerance, QString* error);

// A file and what it holds.
struct MediaFile {
    QString path;
    Shape shape;
};

// ------------------------------------------------------------ pairs of runs

// Does a side's work once: false (with `error` set) when it failed; otherwise
// `seconds` is the time the side's work took.
using Work = std::function<bool(double* seconds, QString* error)>;

// One side of a comparison: its work and the check of what the work made (which also
// clears it away for the next run), with the name of the counter of its median time.
struct Side {
    const char* name;
    Work run;
    std::function<bool(QString* error)> check;
};

// Work that times itself: the wall-clock time of `work`.
Work Timed(std::function<bool(QString* error)> work);

// The plain tool's side of a probing comparison: one ffprobe process per file, timed
// together; the check finds each file's shape in its output, within `tolerance` seconds.
Side FfprobeEach(const char* name, std::vector<MediaFile> files, double tolerance);

// The median of some values, their least and greatest, and how many there are
// (all 0 when there are none).
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
    int count = 0;
};
Spread SpreadOf(std::vector<double> values);

// Runs the project's side and the reference's side in pairs and checks what both
// made in every pair. One pair runs first, not counted, so that the files are as warm
// for the first counted pair as for the later ones; then every iteration runs two
// pairs: pair i (counting from 0) runs the project first when i is even, the
// reference first when i is odd, so that neither side always meets the cache the
// other warmed and both orders weigh alike. A failing side or check ends the
// benchmark with its error. Reports as counters each side's median time in
// milliseconds (under the side's name), "ratio" the median of the per-pair ratios
// project / reference with "ratio_min" and "ratio_max", "pairs", and "goal" when it is
// above 0: the greatest ratio the project aims at. An iteration's time is the time
// both sides took in its two pairs, so that --benchmark_min_time bounds the time
// spent on the sides' work.
void ComparePairs(benchmark::State& state, const Side& project, const Side& reference,
                  double goal = 0);

// Runs the benchmarks the command line selects, printing under each comparison its
// ratios in plain numbers; gives the program's exit code: 1 when a benchmark failed.
int RunBenchmarks(int& argc, char** argv);

}  // namespace benchsupport
