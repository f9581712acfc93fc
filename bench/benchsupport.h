#pragma once

// What the benchmarks share: running the plain ffmpeg tools to their end,
// generating their clips, reporting the two sides of a comparison, and the
// run of the registered benchmarks.

#include <benchmark/benchmark.h>
#include <QString>
#include <QStringList>

namespace benchsupport {

// H.264 video as the clips use it (before their own extra options).
inline const QStringList kX264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

// Runs a program to its end; false (with its output in `error`) unless it finished
// by itself with exit code 0.
bool Finished(const QString& program, const QStringList& args, QString* error);

// Runs a program to its end; ends the benchmark program with its error unless it
// finished by itself with exit code 0.
void Run(const QString& program, const QStringList& args);

// A clip of `seconds` made by ffmpeg from a test picture of `size` ("1280x720"; empty:
// audio only) at 25 frames per second and a sine tone, encoded with `codec`.
void MakeClip(const QString& path, const QString& size, double seconds, const QStringList& codec);

// The mean of each side's total over the iterations as counters `aName` and
// `bName` (times `unit`), and "ratio", a over b (0 when b took no time).
void ReportMeans(benchmark::State& state, const char* aName, double a, const char* bName, double b,
                 double unit = 1.0);

// Runs the benchmarks the command line selects.
void RunBenchmarks(int& argc, char** argv);

}  // namespace benchsupport
