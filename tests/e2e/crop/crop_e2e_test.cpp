// The crop dialog on the real player and encoder: a generated clip is opened
// into a widget, the crop dialog is opened from the output dialog's grid, a
// rectangle is drawn, and the conversion with the crop filter made of the
// written margins gives a film of that frame size.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "../../widget/crop/crophelpers.h"
#include "common/programstate.h"
#include "media/media.h"
#include "modalscript.h"
#include "output/formcrop.h"
#include "output/formvideoformat.h"
#include "platform/propertygrid.h"
#include "playersupport.h"
#include "testsupport.h"

using namespace output;

namespace {

constexpr int kWait = 120000;  // generous bound for a loaded machine; not a speed limit

// Pictures compared at 80 x 60, scaled without smoothing.
double PictureDifference(const QImage& a, const QImage& b) {
    return testsupport::PictureDifference(a, b, QSize(80, 60), Qt::FastTransformation);
}

// What the crop dialog showed and what was drawn on it.
struct Drawn {
    bool opened = false;
    QImage snapshot;
    QSize picture;
};

class CropE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app::TempFolder = dir.filePath("tmp") + "/";
        ASSERT_TRUE(QDir().mkpath(app::TempFolder));
        target = testsupport::ShowPlayerTarget();
        ASSERT_TRUE(testsupport::CreateSilentPlayer(player));
        dlg = std::make_unique<FormVideoFormat>(OutputVariant::Fendrel, target.get());
        InstallCropDialog(*dlg, *player);
    }
    void TearDown() override {
        script.DropSteps();
        dlg.reset();
        player.reset();
        target.reset();
    }

    // Opens the clip in the player and takes its facts as the main window does.
    void OpenSource(const QString& path) {
        ASSERT_TRUE(player->Open(path, target.get(), true)) << player->LastError().toStdString();
        auto decoder = media::CreateDecoder();
        ASSERT_TRUE(decoder->Open(path));
        app::SourceFile = path;
        app::SourceHasVideo = decoder->VideoStreamCount() > 0;
        app::SourceWidth = decoder->FrameWidth(decoder->VideoStreamIndex());
        app::SourceHeight = decoder->FrameHeight(decoder->VideoStreamIndex());
    }

    // Presses the in-place button of Crop Video and, in the dialog, drags from
    // `from` to `to` given as fractions of the shown picture, then OK.
    Drawn CropFromTheGrid(QPointF from, QPointF to) {
        dlg->show();
        dlg->MoreClick();
        platform::PropertyGrid* grid = dlg->PropertyGrid1;
        QWidget* check = grid->editorOf(dlg->ItemCropVideo);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
        EXPECT_TRUE(dlg->ItemCropVideo->isChecked());
        Drawn drawn;
        script.On<FormCrop>([&](FormCrop& crop) {
            drawn.opened = true;
            drawn.snapshot = crop.Picture2;
            drawn.picture = crop.Picture1->size();
            const QSizeF s = drawn.picture;
            croptest::Drag(crop.Picture1, {from.x() * s.width(), from.y() * s.height()},
                           {to.x() * s.width(), to.y() * s.height()});
            crop.btnOK->click();
        });
        QTest::mouseClick(grid->inplaceButtonOf(dlg->ItemCropVideo), Qt::LeftButton);
        script.DropSteps();  // the step refers to this call's `drawn`
        return drawn;
    }

    int Margin(platform::PropertyGridItem* item) const { return item->value().toInt(); }

    // The crop filter of the current margins, as the cut's option string has it.
    QString CropFilter() const {
        const int left = Margin(dlg->ItemCropLeft);
        const int top = Margin(dlg->ItemCropTop);
        const int right = Margin(dlg->ItemCropRight);
        const int bottom = Margin(dlg->ItemCropBottom);
        return QString("crop=%1:%2:%3:%4")
            .arg(app::SourceWidth - left - right)
            .arg(app::SourceHeight - top - bottom)
            .arg(left)
            .arg(top);
    }

    // Converts the source to H.264 in MP4 with that crop; gives the output's frame size.
    QSize Convert(const QString& output) {
        const QString options =
            "-vcodec libx264 -vpre libx264-veryfast -vb 512k -ab 128k -ar "
            "44100 -vf \"" +
            CropFilter() + "\" -TimeLength 1";
        auto encoder = media::CreateEncoder();
        EXPECT_TRUE(encoder->LoadLibraries(QString()));
        encoder->ClearTasks();
        const int task = encoder->AddInput(app::SourceFile, QString());
        EXPECT_GE(task, 0) << encoder->LastError().toStdString();
        EXPECT_GE(encoder->SetOutput(task, output, options), 0)
            << encoder->LastError().toStdString();
        bool ended = false, error = true;
        QString message;
        QObject::connect(encoder.get(), &media::Encoder::TaskFinished,
                         [&](int, bool finished, bool failed, const QString& text) {
                             ended = finished || failed;
                             error = failed;
                             message = text;
                         });
        encoder->Start();
        EXPECT_TRUE(testsupport::WaitFor([&] { return ended; }, kWait));
        EXPECT_FALSE(error) << message.toStdString();
        auto decoder = media::CreateDecoder();
        if (!decoder->Open(output)) {
            ADD_FAILURE() << "no output: " << decoder->LastError().toStdString();
            return {};
        }
        const int v = decoder->VideoStreamIndex();
        return {decoder->FrameWidth(v), decoder->FrameHeight(v)};
    }

    ModalScript script;
    QTemporaryDir dir;
    std::unique_ptr<QWidget> target;
    std::unique_ptr<media::Player> player;
    std::unique_ptr<FormVideoFormat> dlg;
};

}  // namespace

TEST_F(CropE2E, RectangleDrawnOnTheSnapshotCropsTheConversion) {
    const QString clip = dir.filePath("holiday clip.mp4");
    QString error;
    ASSERT_TRUE(testsupport::MakeClip(clip, {.seconds = 2}, &error)) << error.toStdString();
    const QByteArray sourceBytes = testsupport::FileBytes(clip);
    OpenSource(clip);

    // 41, 31 to 242, 182 of 320 x 240: an odd 201 x 151 rectangle.
    const Drawn drawn = CropFromTheGrid({41 / 320.0, 31 / 240.0}, {242 / 320.0, 182 / 240.0});
    ASSERT_TRUE(drawn.opened);
    EXPECT_EQ(drawn.picture, QSize(320, 240));
    // The snapshot is the frame on the screen: the clip's first frame.
    const QString reference = dir.filePath("first.png");
    ASSERT_EQ(testsupport::RunProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-i",
                                                 clip, "-frames:v", "1", reference}),
              0);
    EXPECT_LT(PictureDifference(drawn.snapshot, QImage(reference)), 10);
    // The snapshot file is gone.
    EXPECT_TRUE(QDir(app::TempFolder).isEmpty());

    EXPECT_EQ(dlg->ItemCropLeft->value(), "41");
    EXPECT_EQ(dlg->ItemCropTop->value(), "31");
    EXPECT_EQ(dlg->ItemCropRight->value(), "78");
    EXPECT_EQ(dlg->ItemCropBottom->value(), "58");
    EXPECT_EQ(CropFilter(), "crop=201:151:41:31");
    // H.264 in 4:2:0 needs an even frame: the odd crop is made even.
    EXPECT_EQ(Convert(dir.filePath("holiday clip-1.mp4")), QSize(200, 150));
    EXPECT_EQ(testsupport::FileBytes(clip), sourceBytes);
}

// A 720 x 576 picture with wide pixels (shown 16:9): the margins are pixels of
// the stored picture whatever size the snapshot arrives at.
TEST_F(CropE2E, AnamorphicSourceCropsTheDrawnHalf) {
    const QString clip = dir.filePath("wide.mp4");
    ASSERT_EQ(testsupport::RunProgram(
                  "ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             "testsrc2=size=720x576:rate=25:duration=2", "-vf", "setsar=64/45",
                             "-c:v", "libx264", "-pix_fmt", "yuv420p", clip}),
              0);
    const QByteArray sourceBytes = testsupport::FileBytes(clip);
    OpenSource(clip);
    ASSERT_EQ(QSize(app::SourceWidth, app::SourceHeight), QSize(720, 576));

    // The right half, the pointer released past the picture's right border.
    const Drawn drawn = CropFromTheGrid({0.5, 0.25}, {1.2, 0.75});
    ASSERT_TRUE(drawn.opened);
    EXPECT_EQ(dlg->ItemCropLeft->value(), "360");
    EXPECT_EQ(dlg->ItemCropTop->value(), "144");
    EXPECT_EQ(dlg->ItemCropRight->value(), "0");
    EXPECT_EQ(dlg->ItemCropBottom->value(), "144");
    EXPECT_EQ(Convert(dir.filePath("wide-1.mp4")), QSize(360, 288));
    EXPECT_EQ(testsupport::FileBytes(clip), sourceBytes);
}
