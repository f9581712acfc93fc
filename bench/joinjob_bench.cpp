// The join as the user runs it, from Join Now in Marrowin's output settings to
// the encoder's finished event (option string, progress dialog, probing of the
// inputs, encoder, ffmpeg), against the plain ffmpeg concat command
// (`ffmpeg -f concat -safe 0 -i list -c copy out`), run alternately in one run:
// a stream-copy join of ten 10 s 1080p clips. Each iteration runs the job,
// then the plain command; the benchmark's time is the job's, and the counters
// give both means and their ratio.
//   ./bin/joinjob_bench --benchmark_min_time=1

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "benchsupport.h"
#include "common/programstate.h"
#include "marrowin/formmain.h"
#include "marrowin/joincommand.h"
#include "media/encoder.h"
#include "output/formconverting.h"
#include "output/formvideoformat.h"
#include "platform/popup.h"

namespace {

constexpr int kClips = 10;

QTemporaryDir* g_dir = nullptr;
QStringList g_clips;

// Ten copies of one 10 s 1080p clip (H.264 and AAC), named clip00.mp4 ...
QStringList MakeClips() {
    const QString first = g_dir->filePath("clip00.mp4");
    benchsupport::MakeClip(
        first, "1920x1080", 10,
        benchsupport::kX264 + QStringList{"-g", "50", "-b:v", "8M", "-c:a", "aac"});
    QStringList clips{first};
    for (int i = 1; i < kClips; ++i) {
        clips << g_dir->filePath(QString("clip%1.mp4").arg(i, 2, 10, QChar('0')));
        if (!QFile::copy(first, clips.last())) {
            std::exit(1);
        }
    }
    return clips;
}

// Marrowin's main window on the real component with the clips listed, and the
// Join Files command.
class Marrowin {
  public:
    Marrowin() {
        marrowin::Desktop desktop = marrowin::Desktop::Real();
        desktop.executableFolder = QCoreApplication::applicationDirPath();
        desktop.chooseFiles = [](QWidget*, const QString&) { return g_clips; };
        desktop.openUrl = [](const QUrl&) { return true; };
        form = std::make_unique<marrowin::FormMain>(marrowin::MediaSet::Real(), desktop);
        if (!form->Load()) {
            std::exit(1);
        }
        form->show();
        form->RunCommand(marrowin::ID_ADDFILES);
        if (form->RowCount() != kClips) {
            std::fprintf(stderr, "the list holds %d files\n", form->RowCount());
            std::exit(1);
        }
        output::JobDesktop jobDesktop = output::JobDesktop::Real();
        jobDesktop.playAlert = [] {};
        jobDesktop.openFolder = [](const QUrl&) { return true; };
        join = std::make_unique<marrowin::JoinCommand>(*form, output::PrepareJoinJob, jobDesktop);
    }
    ~Marrowin() {
        join->Job().Popup().Close();
        join.reset();
        form->close();
    }

    std::unique_ptr<marrowin::FormMain> form;
    std::unique_ptr<marrowin::JoinCommand> join;
};

// One stream-copy join through the windows: Join Files, the settings, Join
// Now, and Close once the join is finished. Gives the seconds from Join Now to
// the encoder's finished event.
double RunJob(Marrowin& m, const QString& folder) {
    QElapsedTimer clock;
    double seconds = -1;
    const auto finished =
        QObject::connect(&m.form->Encoder(), &media::Encoder::TaskFinished,
                         [&](int, bool ok, bool, const QString& message) {
                             seconds = clock.nsecsElapsed() / 1e9;
                             if (!ok) {
                                 std::fprintf(stderr, "join failed: %s\n", qPrintable(message));
                                 std::exit(1);
                             }
                         });
    QTimer step;
    step.setInterval(2);
    QObject::connect(&step, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* settings = qobject_cast<output::FormVideoFormat*>(modal)) {
            settings->TextFolder->setText(folder);
            settings->Option1->setChecked(true);
            clock.start();
            settings->BtnJoin->click();  // the dialog hides; the join runs once this step returns
        } else if (auto* progress = qobject_cast<output::FormConverting*>(modal)) {
            if (progress->BtnStop->text() == "Close") {
                progress->BtnStop->click();
            }
        }
    });
    step.start();
    m.form->RunCommand(marrowin::ID_JOINTB);
    QObject::disconnect(finished);
    if (seconds < 0) {
        std::fprintf(stderr, "the join did not run\n");
        std::exit(1);
    }
    return seconds;
}

// The plain concat command: a list file of the clips and a stream copy.
double RunPlain(const QString& out) {
    QElapsedTimer clock;
    clock.start();
    const QString list = g_dir->filePath("plain-list.txt");
    QFile f(list);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::exit(1);
    }
    for (const QString& clip : g_clips) {
        f.write("file '" + clip.toUtf8() + "'\n");
    }
    f.close();
    benchsupport::Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "concat",
                                 "-safe", "0", "-i", list, "-c", "copy", out});
    return clock.nsecsElapsed() / 1e9;
}

void BM_StreamCopyJoinOfTen1080pClips(benchmark::State& state) {
    Marrowin m;
    const QString folder = g_dir->filePath("out");
    QDir().mkpath(folder);
    double job = 0;
    double plain = 0;
    for (auto _ : state) {
        const double j = RunJob(m, folder);
        const QString written = app::OutFolder + app::OutName + "." + app::OutExt;
        const double p = RunPlain(folder + "/plain.mp4");
        state.SetIterationTime(j);
        job += j;
        plain += p;
        QFile::remove(written);
        QFile::remove(folder + "/plain.mp4");
    }
    benchsupport::ReportMeans(state, "job_s", job, "plain_s", plain);
}
BENCHMARK(BM_StreamCopyJoinOfTen1080pClips)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    g_dir = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", g_dir->filePath("config").toUtf8());
    g_clips = MakeClips();
    benchsupport::RunBenchmarks(argc, argv);
    delete g_dir;
    return 0;
}
