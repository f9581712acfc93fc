// Files as recorders and phones write them play in Marrowin's preview window as in
// Fendrel's preview: an MPEG-TS recording, a Matroska recording whose recorder was
// killed (no duration, no index, cut off mid-file) and a phone video with a 90°
// rotation flag. Kept apart from the other end-to-end tests: the player's troubles
// with such files end a process.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>

#include "common/programstate.h"
#include "marrowin/formplayer.h"
#include "modalscript.h"
#include "playersupport.h"
#include "slider/kvslider.h"
#include "testsupport.h"

namespace {

QTemporaryDir* dir = nullptr;

QString Path(const QString& name) {
    return dir->filePath(name);
}

bool Ffmpeg(const QStringList& args, QByteArray* out = nullptr) {
    return testsupport::RunProgram(
               "ffmpeg", QStringList{"-hide_banner", "-loglevel", "quiet", "-y"} + args, out) == 0;
}

class RealWorldFiles : public ::testing::TestWithParam<const char*> {
  protected:
    static void SetUpTestSuite() {
        qputenv("KV_PLAYER_AO", "null");
        dir = new QTemporaryDir;
        ASSERT_TRUE(dir->isValid());
        const QStringList sources = {
            "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4",
            "-f", "lavfi", "-i", "sine=frequency=440:duration=4"};
        const QStringList h264 = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                  "-g",   "25",      "-c:a",    "aac",       "-t",       "4"};
        ASSERT_TRUE(Ffmpeg(sources + h264 + QStringList{Path("phone.mp4")}));
        // The phone's upright video: the same pictures with a 90° rotation flag.
        ASSERT_TRUE(Ffmpeg({"-i", Path("phone.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90",
                            Path("rotated.mp4")}));
        ASSERT_TRUE(
            Ffmpeg({"-i", Path("phone.mp4"), "-c", "copy", "-f", "mpegts", Path("recording.ts")}));
        // A recording into a pipe has no duration and no index; the recorder killed
        // in the middle of a cluster leaves the file cut off.
        QByteArray stream;
        ASSERT_TRUE(Ffmpeg(sources + h264 + QStringList{"-f", "matroska", "pipe:1"}, &stream));
        QFile killed(Path("killed.mkv"));
        ASSERT_TRUE(killed.open(QIODevice::WriteOnly));
        killed.write(stream.left(stream.size() * 9 / 10));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
};

TEST_P(RealWorldFiles, PlayTheirFullLengthInThePreviewWindow) {
    app::AppFolder = qEnvironmentVariable("KV_PROGRAM_DIR") + "/";
    ModalScript script;
    auto player = media::CreatePlayer();
    testsupport::AllowSlowLoading(*player);
    QWidget owner;
    marrowin::FormPlayer form(*player, &owner);

    bool ran = false;
    script.On<marrowin::FormPlayer>([&](marrowin::FormPlayer& window) {
        ran = true;
        auto* position = window.findChild<marrowin::KvSlider*>("KvSlider1");
        auto* label = window.findChild<QLabel*>("Label1");
        // About 4 s long (the killed recording a little less).
        EXPECT_GE(position->Max(), 30);
        EXPECT_LE(position->Max(), 40);
        EXPECT_TRUE(testsupport::WaitFor([&] { return label->text() == "00:00:02/00:00:04"; }))
            << label->text().toStdString();
        QWidget* video = player->VideoWindow();
        EXPECT_NE(video, nullptr);
        if (video != nullptr) {
            const QImage shown = video->grab().toImage();
            EXPECT_NE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::black));
        }
        window.close();
    });
    form.PlayFile(Path(GetParam()), "00:00:04");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(script.seen.empty()) << script.seen[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, RealWorldFiles,
                         ::testing::Values("recording.ts", "killed.mkv", "rotated.mp4"));

}  // namespace
