// The cut job as the user runs it, from OK in the output settings to the
// encoder's finished event (option string, progress dialog, encoder, ffmpeg),
// against the plain ffmpeg command that the job's translation gives:
//  - a stream-copy cut of 30 s out of a 60 s 1080p clip; goal: job / plain <= 1.05;
//  - an mp4 (H.264) conversion of 10 s of a 720p clip; goal: job / plain <= 1.03.
// The job and the plain command run in pairs that take turns going first (see
// benchsupport::ComparePairs; the plain command repeats the job's arguments, which the
// uncounted first pair gives); every pair checks both outputs (their length and
// streams). The report gives the median of the per-pair ratios job / plain with their
// least and greatest.
//   ./bin/cutjob_bench --benchmark_min_time=20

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
#include <cstdio>
#include <cstdlib>

#include "benchsupport.h"
#include "common/programstate.h"
#include "fendrel/cutcommand.h"
#include "fendrel/formmain.h"
#include "jobdriver.h"
#include "media/encoder.h"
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
            std::fprintf(stderr, "Fendrel's window did not load\n");
            std::exit(1);
        }
        form->show();
        form->OpenFile();
        Mark(from, "btnSetStart");
        Mark(to, "btnSetEnd");
        driver = std::make_unique<benchsupport::JobDriver>(form->Encoder());
        output::JobDesktop jobDesktop = output::JobDesktop::Real();
        jobDesktop.playAlert = [] {};
        jobDesktop.openFolder = [](const QUrl&) { return true; };
        cut = std::make_unique<fendrel::CutCommand>(*form, output::PrepareCutJob, jobDesktop);
    }
    ~Fendrel() {
        cut->Job().Popup().Close();
        cut.reset();
        driver.reset();
        form->close();
    }
    media::FfmpegEncoder& Encoder() { return dynamic_cast<media::FfmpegEncoder&>(form->Encoder()); }

    std::unique_ptr<fendrel::FormMain> form;
    std::unique_ptr<benchsupport::JobDriver> driver;  // before the command: hears the end first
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

// The stream copy's 30 s, give or take the keyframe distance of 2 s where the copy
// starts and the slider's step where the marks land.
constexpr benchsupport::Shape kCopyShape{30, 1, 1};
constexpr double kCopyTolerance = 2.5;
// The conversion's 10 s, give or take the slider's step where the marks land.
constexpr benchsupport::Shape kConversionShape{10, 1, 1};
constexpr double kConversionTolerance = 0.5;

void Alternate(benchmark::State& state, const QString& clip, double from, double to,
               bool streamCopy, double goal) {
    Fendrel f(clip, from, to);
    const QString folder = g_dir->filePath(streamCopy ? "copy" : "mp4");
    QDir().mkpath(folder);
    const benchsupport::Shape& shape = streamCopy ? kCopyShape : kConversionShape;
    const double tolerance = streamCopy ? kCopyTolerance : kConversionTolerance;
    // One cut through the windows: Cut, the settings (stream copy or the kind the
    // dialog starts with, mp4 H.264), OK, and Close once the file is saved.
    const benchsupport::Side job{
        "job_ms",
        [&](double* seconds, QString* error) {
            return f.driver->Run(
                [&] { f.cut->Click(); },
                [&](output::FormVideoFormat& settings) {
                    settings.TextFolder->setText(folder);
                    (streamCopy ? settings.Option1 : settings.Option2)->setChecked(true);
                    return settings.BtnOK;
                },
                seconds, error);
        },
        [&](QString* error) {
            return benchsupport::TakeOutput(app::OutFolder + app::OutName + "." + app::OutExt,
                                            shape, tolerance, error);
        }};
    // The same ffmpeg arguments the job ran last, written straight to a file of its own.
    const auto plainOut = [&] { return folder + "/plain." + app::OutExt; };
    const benchsupport::Side plain{"plain_ms", benchsupport::Timed([&](QString* error) {
                                       QStringList args = f.Encoder().LastArguments();
                                       if (args.isEmpty()) {
                                           *error = "no job ran before";
                                           return false;
                                       }
                                       args.back() = plainOut();
                                       return benchsupport::Finished("ffmpeg", args, error);
                                   }),
                                   [&](QString* error) {
                                       return benchsupport::TakeOutput(plainOut(), shape, tolerance,
                                                                       error);
                                   }};
    benchsupport::ComparePairs(state, job, plain, goal);
    state.SetLabel(qPrintable(f.Encoder().LastArguments().join(' ')));
}

void BM_StreamCopyCut30sOf60s1080p(benchmark::State& state) {
    Alternate(state, g_hd60, 0.25, 0.75, true, 1.05);
}
BENCHMARK(BM_StreamCopyCut30sOf60s1080p)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Mp4Conversion10sOf720p(benchmark::State& state) {
    // 10 s out of the 30 s clip: from a third to two thirds.
    Alternate(state, g_hd720, 1.0 / 3, 2.0 / 3, false, 1.03);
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
    const int code = benchsupport::RunBenchmarks(argc, argv);
    delete g_dir;
    return code;
}
