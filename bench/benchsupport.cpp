/*
 * Runs ffmpeg and ffprobe as child processes, makes test clips, checks what a run wrote against an
 * expected length and stream count, and times two sides of a comparison in pairs whose order
 * alternates. A Side's run, usually built by Timed, gives a time, and its check, usually
 * TakeOutput or FfprobeEach's, probes with ProbeArgs, reads the JSON with ParseProbe and compares
 * with Fits. ComparePairs gathers per-pair times, summarises them with SpreadOf and stores Google
 * Benchmark counters. Reporter then reads those counters back to print a ratio line under each
 * console result. FfprobeEach's run and check share one vector of outputs, so its check must
 * follow its run.
 */
#include "benchsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>

namespace benchsupport {

bool Finished(const QString& program, const QStringList& args, QString* error, QByteArray* output) {
    QProcess p;
    p.start(program, args);
    // Waiting has no timeout; a process that fails to start, crashes or exits nonzero gives false.
    const bool ok =
        p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Standard output is read even on failure so the error text can include it after standard
    // error.
    const QByteArray out = p.readAllStandardOutput();
    if (output) {
        *output = out;
    }
    if (!ok && error) {
        *error =
            QString("%1 failed (%2): %3")
                .arg(program,
                     p.error() == QProcess::UnknownError ? QString("exit code %1").arg(p.exitCode())
                                                         : p.errorString(),
                     QString::fromLocal8Bit(p.readAllStandardError() + out));
    }
    return ok;
}

void Run(const QString& program, const QStringList& args) {
    QString error;
    if (!Finished(program, args, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        // Ends the whole benchmark program, which suits setup steps such as making clips, where
        // nothing could be measured without the output.
        std::exit(1);
    }
}

void MakeClip(const QString& path, const QString& size, double seconds, const QStringList& codec) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    // Example: size "1280x720" and 10 seconds give testsrc2=size=1280x720:rate=25:duration=10; an
    // empty size adds no video input.
    if (!size.isEmpty()) {
        args << "-f"
             << "lavfi"
             << "-i" << QString("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds);
    }
    args << "-f"
         << "lavfi"
         << "-i" << QString("sine=duration=%1").arg(seconds);
    // The codec options come after both inputs and before the output path, and -t caps the output
    // at the requested length.
    args << codec << "-t" << QString::number(seconds) << path;
    Run("ffmpeg", args);
}

// ------------------------------------------------------------ what a side made

QStringList ProbeArgs(const QString& path) {
    return {"-v", "error", "-of", "json", "-show_format", "-show_streams", path};
}

bool ParseProbe(const QByteArray& json, Shape* shape) {
    // Malformed JSON yields an empty object, so it fails here, and `shape` is left untouched.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonObject format = root.value("format").toObject();
    if (format.isEmpty()) {
        return false;
    }
    *shape = Shape{};
    // ffprobe writes the duration as a JSON string; a missing or non-numeric one reads as 0.
    shape->seconds = format.value("duration").toString().toDouble();
    for (const QJsonValue& value : root.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value("codec_type").toString();
        // A video stream marked attached_pic, such as cover art, is not counted; subtitle and data
        // streams count as neither.
        const bool picture =
            stream.value("disposition").toObject().value("attached_pic").toInt() != 0;
        if (type == "video" && !picture) {
            ++shape->videoStreams;
        } else if (type == "audio") {
            ++shape->audioStreams;
        }
    }
    return true;
}

bool Fits(const QString& what, const Shape& got, const Shape& want, double tolerance,
          QString* error) {
    // Stream counts must match exactly, while the length may differ by up to `tolerance`,
    // inclusive: 30 s with 2.5 accepts 27.5 through 32.5.
    if (got.videoStreams == want.videoStreams && got.audioStreams == want.audioStreams &&
        std::abs(got.seconds - want.seconds) <= tolerance) {
        return true;
    }
    *error = QString("%1 holds %2 s, %3 video and %4 audio streams; expected %5 ± %6 s, %7 and %8")
                 .arg(what)
                 .arg(got.seconds)
                 .arg(got.videoStreams)
                 .arg(got.audioStreams)
                 .arg(want.seconds)
                 .arg(tolerance)
                 .arg(want.videoStreams)
                 .arg(want.audioStreams);
    return false;
}

bool TakeOutput(const QString& path, const Shape& want, double tolerance, QString* error) {
    if (!QFile::exists(path)) {
        *error = QString("no output: %1 does not exist").arg(path);
        return false;
    }
    QByteArray json;
    Shape got;
    const bool ok = Finished("ffprobe", ProbeArgs(path), error, &json);
    // Removed before the result is judged, so a failed probe or a mismatch also leaves no file
    // behind.
    QFile::remove(path);
    if (!ok) {
        return false;
    }
    if (!ParseProbe(json, &got)) {
        *error = QString("%1 is not media ffprobe reads").arg(path);
        return false;
    }
    return Fits(path, got, want, tolerance, error);
}

// ------------------------------------------------------------ pairs of runs

Work Timed(std::function<bool(QString* error)> work) {
    // Only the call of `work` is timed; `seconds` is set even when it fails.
    return [work = std::move(work)](double* seconds, QString* error) {
        QElapsedTimer clock;
        clock.start();
        const bool ok = work(error);
        *seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        return ok;
    };
}

Side FfprobeEach(const char* name, std::vector<MediaFile> files, double tolerance) {
    // Both closures hold this pointer, so the check reads what the latest run printed.
    auto printed = std::make_shared<std::vector<QByteArray>>();
    Work run = Timed([files, printed](QString* error) {
        // Cleared so that outputs from an earlier run do not pile up.
        printed->clear();
        for (const MediaFile& file : files) {
            // An entry is added before each call, so entry i belongs to files[i].
            printed->emplace_back();
            if (!Finished("ffprobe", ProbeArgs(file.path), error, &printed->back())) {
                return false;
            }
        }
        return true;
    });
    // Parsing and comparing happen here, outside the timed run, so only the ffprobe processes are
    // counted.
    auto check = [files, printed, tolerance](QString* error) {
        for (size_t i = 0; i < files.size(); ++i) {
            Shape shape;
            if (!ParseProbe(printed->at(i), &shape)) {
                *error = "no media in ffprobe's output for " + files[i].path;
                return false;
            }
            if (!Fits(files[i].path, shape, files[i].shape, tolerance, error)) {
                return false;
            }
        }
        return true;
    };
    return {name, std::move(run), std::move(check)};
}

// Example: {3, 1, 2, 4} sorts to {1, 2, 3, 4}; with n = 4 the median is (2 + 3) / 2 = 2.5, min 1,
// max 4, count 4.
Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back(), static_cast<int>(n)};
}

namespace {

struct PairTimes {
    double project = 0;
    double reference = 0;
};

// Runs both sides once, in the order `projectFirst` gives, then checks what each made.
bool RunPair(const Side& project, const Side& reference, bool projectFirst, PairTimes* times,
             QString* error) {
    // Both helpers put the side's name in front of the error the side gave.
    const auto run = [error](const Side& side, double* seconds) {
        if (side.run(seconds, error)) {
            return true;
        }
        *error = QString("%1: %2").arg(side.name, *error);
        return false;
    };
    const auto check = [error](const Side& side) {
        if (side.check(error)) {
            return true;
        }
        *error = QString("%1, check: %2").arg(side.name, *error);
        return false;
    };
    // && short-circuits, so when the first side fails the second does not run.
    const bool ran = projectFirst
                         ? run(project, &times->project) && run(reference, &times->reference)
                         : run(reference, &times->reference) && run(project, &times->project);
    // Checks follow both runs, so their time falls outside both timings and neither output is
    // removed before the other side has run.
    return ran && check(project) && check(reference);
}

}  // namespace

void ComparePairs(benchmark::State& state, const Side& project, const Side& reference,
                  double goal) {
    QString error;
    PairTimes warmUp;
    // The warm-up pair's times are thrown away.
    if (!RunPair(project, reference, true, &warmUp, &error)) {
        state.SkipWithError(qPrintable("warm-up pair: " + error));
        return;
    }
    std::vector<double> projectSeconds;
    std::vector<double> referenceSeconds;
    std::vector<double> ratios;
    for (auto _ : state) {
        double iteration = 0;
        for (int turn = 0; turn < 2; ++turn) {
            // The pair index runs across iterations, so pairs 0, 2, 4 run the project first and
            // pairs 1, 3, 5 the reference first; each iteration therefore has one pair of each
            // order.
            const size_t pair = ratios.size();
            PairTimes times;
            if (!RunPair(project, reference, pair % 2 == 0, &times, &error)) {
                state.SkipWithError(qPrintable(QString("pair %1: %2").arg(pair).arg(error)));
                return;
            }
            // A zero reference time would make the ratio infinite or undefined.
            if (times.reference <= 0) {
                state.SkipWithError(
                    qPrintable(QString("pair %1: the reference took no time").arg(pair)));
                return;
            }
            projectSeconds.push_back(times.project);
            referenceSeconds.push_back(times.reference);
            // Example: project 1.05 s and reference 1.00 s give 1.05.
            ratios.push_back(times.project / times.reference);
            iteration += times.project + times.reference;
        }
        // The iteration's time is the sum of both sides' times in its two pairs.
        state.SetIterationTime(iteration);
    }
    const Spread ratio = SpreadOf(ratios);
    // Times are kept in seconds and reported in milliseconds.
    state.counters[project.name] = SpreadOf(projectSeconds).median * 1e3;
    state.counters[reference.name] = SpreadOf(referenceSeconds).median * 1e3;
    state.counters["ratio"] = ratio.median;
    state.counters["ratio_min"] = ratio.min;
    state.counters["ratio_max"] = ratio.max;
    state.counters["pairs"] = ratio.count;
    // Without this counter, Reporter prints no goal.
    if (goal > 0) {
        state.counters["goal"] = goal;
    }
}

namespace {

// The report the command line asks for, with a line under each comparison that gives
// its ratios as plain numbers when that report is the console's, and a note of
// whether any benchmark failed.
class Reporter : public benchmark::BenchmarkReporter {
  public:
    // Only a console display gets the extra ratio lines; other report formats pass through
    // unchanged.
    explicit Reporter(BenchmarkReporter& display)
        : display_(display),
          console_(dynamic_cast<benchmark::ConsoleReporter*>(&display) != nullptr) {}

    // Forwarded, because its result decides whether the benchmarks run at all.
    bool ReportContext(const Context& context) override { return display_.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        display_.ReportRuns(runs);
        for (const Run& run : runs) {
            // Once set, stays set for the rest of the program.
            failed_ = failed_ || run.error_occurred;
            // Only per-benchmark runs get a line, not the aggregates that repetitions add.
            if (console_ && !run.error_occurred && run.run_type == Run::RT_Iteration) {
                ReportRatio(run);
            }
        }
    }
    void Finalize() override { display_.Finalize(); }
    bool Failed() const { return failed_; }

  private:
    void ReportRatio(const Run& run) {
        const auto value = [&run](const char* name) {
            const auto it = run.counters.find(name);
            // A missing counter reads as -1; ratios are never negative, so a negative median means
            // the benchmark did not use ComparePairs, and nothing is printed.
            return it == run.counters.end() ? -1.0 : it->second.value;
        };
        const double median = value("ratio");
        if (median < 0) {
            return;
        }
        // snprintf cuts the line at 255 characters when the name is long.
        char line[256];
        std::snprintf(line, sizeof line,
                      "  %s: project / reference median %.4g, min %.4g, max %.4g over %d pairs",
                      run.benchmark_name().c_str(), median, value("ratio_min"), value("ratio_max"),
                      static_cast<int>(value("pairs")));
        std::ostream& out = display_.GetOutputStream();
        out << line;
        const double goal = value("goal");
        if (goal > 0) {
            std::snprintf(line, sizeof line, "; goal <= %.4g: %s", goal,
                          median <= goal ? "met" : "missed");
            out << line;
        }
        out << std::endl;
    }

    BenchmarkReporter& display_;
    const bool console_;
    bool failed_ = false;
};

}  // namespace

int RunBenchmarks(int& argc, char** argv) {
    // Removes the benchmark flags from argc and argv.
    benchmark::Initialize(&argc, argv);
    // The display reporter is the one --benchmark_format selects; Reporter wraps it.
    Reporter reporter(*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Any run reported with an error, such as one ended by SkipWithError, makes the exit code 1.
    if (reporter.Failed()) {
        std::fprintf(stderr, "a benchmark failed: see ERROR OCCURRED above\n");
        return 1;
    }
    return 0;
}

}  // namespace benchsupport
