// The join as the user runs it, from Join Now in Marrowin's output settings to
// the encoder's finished event (option string, progress dialog, probing of the
// inputs, encoder, ffmpeg), against the plain ffmpeg concat command
// (`ffmpeg -f concat -safe 0 -i list -c copy out`): a stream-copy join of ten 10 s
// 1080p clips; goal: job / plain <= 1.05. The two run in pairs that take turns going
// first (see benchsupport::ComparePairs); every pair checks both outputs (100 s of
// video and audio). The report gives the median of the per-pair ratios job / plain
// with their least and greatest.
//   ./bin/joinjob_bench --benchmark_min_time=20

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "benchsupport.h"
#include "common/programstate.h"
#include "jobdriver.h"
#include "marrowin/formmain.h"
#include "marrowin/joincommand.h"
#include "media/media.h"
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
        driver = std::make_unique<benchsupport::JobDriver>(form->Encoder());
        output::JobDesktop jobDesktop = output::JobDesktop::Real();
        jobDesktop.playAlert = [] {};
        jobDesktop.openFolder = [](const QUrl&) { return true; };
        join = std::make_unique<marrowin::JoinCommand>(*form, output::PrepareJoinJob, jobDesktop);
    }
    ~Marrowin() {
        join->Job().Popup().Close();
        join.reset();
        driver.reset();
        form->close();
    }

    std::unique_ptr<marrowin::FormMain> form;
    std::unique_ptr<benchsupport::JobDriver> driver;  // before the command: hears the end first
    std::unique_ptr<marrowin::JoinCommand> join;
};

// The ten clips' 100 s, give or take the audio encoder's padding.
constexpr benchsupport::Shape kJoinShape{100, 1, 1};
constexpr double kJoinTolerance = 0.1;

// The plain concat command: a list file of the clips and a stream copy.
bool RunPlain(const QString& out, QString* error) {
    const QString list = g_dir->filePath("plain-list.txt");
    QFile f(list);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = "cannot write " + list;
        return false;
    }
    for (const QString& clip : g_clips) {
        f.write("file '" + clip.toUtf8() + "'\n");
    }
    f.close();
    return benchsupport::Finished("ffmpeg",
                                  {"-hide_banner", "-loglevel", "error", "-y", "-f", "concat",
                                   "-safe", "0", "-i", list, "-c", "copy", out},
                                  error);
}

void BM_StreamCopyJoinOfTen1080pClips(benchmark::State& state) {
    Marrowin m;
    const QString folder = g_dir->filePath("out");
    QDir().mkpath(folder);
    // One stream-copy join through the windows: Join Files, the settings, Join Now,
    // and Close once the join is finished.
    const benchsupport::Side job{
        "job_ms",
        [&](double* seconds, QString* error) {
            return m.driver->Run([&] { m.form->RunCommand(marrowin::ID_JOINTB); },
                                 [&](output::FormVideoFormat& settings) {
                                     settings.TextFolder->setText(folder);
                                     settings.Option1->setChecked(true);
                                     return settings.BtnJoin;
                                 },
                                 seconds, error);
        },
        [&](QString* error) {
            return benchsupport::TakeOutput(app::OutFolder + app::OutName + "." + app::OutExt,
                                            kJoinShape, kJoinTolerance, error);
        }};
    const QString plainOut = folder + "/plain.mp4";
    const benchsupport::Side plain{
        "plain_ms", benchsupport::Timed([&](QString* error) { return RunPlain(plainOut, error); }),
        [&](QString* error) {
            return benchsupport::TakeOutput(plainOut, kJoinShape, kJoinTolerance, error);
        }};
    benchsupport::ComparePairs(state, job, plain, 1.05);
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
    const int code = benchsupport::RunBenchmarks(argc, argv);
    delete g_dir;
    return code;
}
