// Runs one encoder job: job_host <input> <input options> <output> <options>.
// Prints "running" once the job reports progress, and "finished" at its end.

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "media/encoder.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        return 2;
    }
    media::FfmpegEncoder encoder;
    if (!encoder.LoadLibraries(QString())) {
        return 3;
    }
    const int task = encoder.AddInput(args[1], args[2]);
    if (task < 0 || encoder.SetOutput(task, args[3], args[4]) < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(encoder.LastError()));
        return 4;
    }
    bool told = false;
    QObject::connect(&encoder, &media::Encoder::Progress, [&told] {
        if (!told) {
            told = true;
            std::printf("running\n");
            std::fflush(stdout);
        }
    });
    QObject::connect(&encoder, &media::Encoder::TaskFinished, [&app](int, bool, bool error) {
        std::printf("finished\n");
        std::fflush(stdout);
        app.exit(error ? 1 : 0);
    });
    encoder.Start();
    return app.exec();
}
