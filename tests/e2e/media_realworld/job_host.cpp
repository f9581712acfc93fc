// Runs one encoder job: job_host [--named] <input> <input options> <output> <options>.
// Prints "finished" at the job's end (the failure message goes to the error
// output). SIGTERM, SIGHUP and SIGINT
// end it as they end the programs: the job stops, then the program exits.
// --named writes through a named temporary file, as on file systems without
// unnamed files.

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "media/encoder.h"
#include "platform/terminationsignals.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool named = args.size() > 1 && args[1] == "--named";
    if (named) {
        args.removeAt(1);
    }
    if (args.size() != 5) {
        return 2;
    }
    media::FfmpegEncoder encoder;
    encoder.SetUnnamedOutputs(!named);
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::Received, [&encoder](int s) {
        encoder.Stop();
        platform::EndProgram(s);
    });
    if (!encoder.LoadLibraries(QString())) {
        return 3;
    }
    const int task = encoder.AddInput(args[1], args[2]);
    if (task < 0 || encoder.SetOutput(task, args[3], args[4]) < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(encoder.LastError()));
        return 4;
    }
    QObject::connect(&encoder, &media::Encoder::TaskFinished,
                     [&app](int, bool, bool error, const QString& message) {
                         std::printf("finished\n");
                         std::fflush(stdout);
                         if (error) {
                             std::fprintf(stderr, "%s\n", qPrintable(message));
                         }
                         app.exit(error ? 1 : 0);
                     });
    encoder.Start();
    return app.exec();
}
