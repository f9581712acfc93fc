// The cut job as the user runs it, from OK in the output settings to the
// encoder's finished event (option string, progress dialog, encoder, ffmpeg),
// against the plain ffmpeg command that the job's translation gives, run
// alternately in one run:
//  - a stream-copy cut of 30 s out of a 60 s 1080p clip;
//  - an mp4 (H.264) conversion of 10 s of a 720p clip.
// Each iteration runs the job and the plain command, in turns first; the
// benchmark's time is the job's, and the counters give both means and their
// ratio.
//   ./bin/cutjob_bench --benchmark_min_time=1

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "benchsupport.h"
#include "common/programstate.h"
#include "fendrel/cutcommand.h"
#include "fendrel/formmain.h"
#include "media/encoder.h"
#include "output/formconverting.h"
#include "output/formvideoformat.h"
#include "platform/popup.h"
#include "slider/kvslider.h"

namespace {

QTemporaryDir* g_dir = nullptr;
QString g_hd60;   // 60 s, 1920 x 1080
QString g_hd720;  // 30 s, 1280 x 720

QString MakeClip(const QString& name, const QString& size, int seconds) {
    const QString path = g_dir->filePath(name);
    benchsupport::MakeClip(
        path, size, seconds,
        benchsupport::kX264 + QStringList{"-g", "50", "-b:v", "8M", "-c:a", "aac"});
    return path;
}

// Fendrel's main window on the real component with a clip opened and marked
// from `from` to `to` (fractions of the timeline), and the Cut command.
class Fendrel {
  public:
    Fendrel(const QString& clip, double from, double to) {
        fendrel::Desktop desktop = fendrel::Desktop::Real();
        desktop.executableFolder = QCoreApplication::applicationDirPath();
        desktop.chooseOpenFile = [clip](QWidget*, const QString&) { return clip; };
        desktop.openDocument = [](const QUrl&) { return true; };
        form = std::make_unique<fendrel::FormMain>(fendrel::MediaSet::Real(), desktop);
        if (!form->Load()) {
            std::exit(1);
        }
        form->show();
        form->OpenFile();
        Mark(from, "btnSetStart");
        Mark(to, "btnSetEnd");
        output::JobDesktop jobDesktop = output::JobDesktop::Real();
        jobDesktop.playAlert = [] {};
        jobDesktop.openFolder = [](const QUrl&) { return true; };
        cut = std::make_unique<fendrel::CutCommand>(*form, output::PrepareCutJob, jobDesktop);
    }
    ~Fendrel() {
        cut->Job().Popup().Close();
        cut.reset();
        form->close();
    }
    media::FfmpegEncoder& Encoder() { return dynamic_cast<media::FfmpegEncoder&>(form->Encoder()); }

    std::unique_ptr<fendrel::FormMain> form;
    std::unique_ptr<fendrel::CutCommand> cut;

  private:
    void Mark(double fraction, const char* button) {
        auto* slider = form->findChild<fendrel::KvSlider*>("KvSlider1");
        const QPointF pos(slider->width() * fraction, 5);
        QMouseEvent press(QEvent::MouseButtonPress, pos, slider->mapToGlobal(pos), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, slider->mapToGlobal(pos),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &press);
        QApplication::sendEvent(slider, &release);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 500) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        form->findChild<QPushButton*>(button)->click();
    }
};

// One cut through the windows: Cut, the settings (stream copy or the kind the
// dialog starts with, mp4 H.264), OK, and Close once the file is saved.
// Gives the seconds from OK to the encoder's finished event.
double RunJob(Fendrel& f, bool streamCopy, const QString& folder) {
    QElapsedTimer clock;
    double seconds = -1;
    // Nothing of this harness runs while the job does: the settings are
    // answered before OK, and Close is pressed after the finished event.
    const auto finished = QObject::connect(
        &f.form->Encoder(), &media::Encoder::TaskFinished,
        [&](int, bool ok, bool, const QString& message) {
            seconds = clock.nsecsElapsed() / 1e9;
            if (!ok) {
                std::fprintf(stderr, "job failed: %s\n", qPrintable(message));
                std::exit(1);
            }
            QTimer::singleShot(0, [] {
                if (auto* progress =
                        qobject_cast<output::FormConverting*>(QApplication::activeModalWidget())) {
                    progress->BtnStop->click();
                }
            });
        });
    QTimer step;
    step.setInterval(2);
    QObject::connect(&step, &QTimer::timeout, [&] {
        auto* settings = qobject_cast<output::FormVideoFormat*>(QApplication::activeModalWidget());
        if (settings != nullptr) {
            step.stop();
            settings->TextFolder->setText(folder);
            (streamCopy ? settings->Option1 : settings->Option2)->setChecked(true);
            clock.start();
            settings->BtnOK->click();  // the dialog hides; the job runs once this step returns
        }
    });
    step.start();
    f.cut->Click();
    QObject::disconnect(finished);
    return seconds;
}

// The same ffmpeg arguments the job ran, written straight to `out`.
double RunPlain(const QStringList& jobArgs, const QString& out) {
    QStringList args = jobArgs;
    args.back() = out;
    QElapsedTimer clock;
    clock.start();
    benchsupport::Run("ffmpeg", args);
    return clock.nsecsElapsed() / 1e9;
}

void Alternate(benchmark::State& state, const QString& clip, double from, double to,
               bool streamCopy) {
    Fendrel f(clip, from, to);
    const QString folder = g_dir->filePath(streamCopy ? "copy" : "mp4");
    QDir().mkpath(folder);
    double job = 0;
    double plain = 0;
    QStringList plainArgs;
    bool plainFirst = false;
    for (auto _ : state) {
        // The order changes every iteration, so that neither run always comes
        // first on a cache the other warmed.
        double p = 0;
        if (plainFirst && !plainArgs.isEmpty()) {
            p = RunPlain(plainArgs, folder + "/plain." + app::OutExt);
        }
        const double j = RunJob(f, streamCopy, folder);
        const QString written = app::OutFolder + app::OutName + "." + app::OutExt;
        plainArgs = f.Encoder().LastArguments();
        if (!plainFirst || p == 0) {
            p = RunPlain(plainArgs, folder + "/plain." + app::OutExt);
        }
        plainFirst = !plainFirst;
        state.SetIterationTime(j);
        job += j;
        plain += p;
        QFile::remove(written);
        QFile::remove(folder + "/plain." + app::OutExt);
    }
    benchsupport::ReportMeans(state, "job_s", job, "plain_s", plain);
    state.SetLabel(qPrintable(f.Encoder().LastArguments().join(' ')));
}

void BM_StreamCopyCut30sOf60s1080p(benchmark::State& state) {
    Alternate(state, g_hd60, 0.25, 0.75, true);
}
BENCHMARK(BM_StreamCopyCut30sOf60s1080p)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Mp4Conversion10sOf720p(benchmark::State& state) {
    // 10 s out of the 30 s clip: from a third to two thirds.
    Alternate(state, g_hd720, 1.0 / 3, 2.0 / 3, false);
}
BENCHMARK(BM_Mp4Conversion10sOf720p)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("KV_PLAYER_AO", "null");
    QApplication app(argc, argv);
    g_dir = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", g_dir->filePath("config").toUtf8());
    g_hd60 = MakeClip("hd60.mp4", "1920x1080", 60);
    g_hd720 = MakeClip("hd720.mp4", "1280x720", 30);
    benchsupport::RunBenchmarks(argc, argv);
    delete g_dir;
    return 0;
}
