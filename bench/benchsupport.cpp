#include "benchsupport.h"

#include <QProcess>
#include <cstdio>
#include <cstdlib>

namespace benchsupport {

bool Finished(const QString& program, const QStringList& args, QString* error) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok =
        p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QByteArray output = p.readAll();
    if (!ok && error) {
        *error =
            QString("%1 failed (%2): %3")
                .arg(program,
                     p.error() == QProcess::UnknownError ? QString("exit code %1").arg(p.exitCode())
                                                         : p.errorString(),
                     QString::fromLocal8Bit(output));
    }
    return ok;
}

void Run(const QString& program, const QStringList& args) {
    QString error;
    if (!Finished(program, args, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
}

void MakeClip(const QString& path, const QString& size, double seconds, const QStringList& codec) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    if (!size.isEmpty()) {
        args << "-f"
             << "lavfi"
             << "-i" << QString("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds);
    }
    args << "-f"
         << "lavfi"
         << "-i" << QString("sine=duration=%1").arg(seconds);
    args << codec << "-t" << QString::number(seconds) << path;
    Run("ffmpeg", args);
}

void ReportMeans(benchmark::State& state, const char* aName, double a, const char* bName, double b,
                 double unit) {
    const double n = static_cast<double>(state.iterations());
    state.counters[aName] = a * unit / n;
    state.counters[bName] = b * unit / n;
    state.counters["ratio"] = b > 0 ? a / b : 0;
}

void RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

}  // namespace benchsupport
