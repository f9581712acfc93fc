// The crop dialog on a screen smaller than the snapshot: the window stays
// within the screen's available area with OK and Cancel on it, the snapshot
// scrolls, and the margins stay pixels of the stored picture.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "common/programstate.h"
#include "crophelpers.h"
#include "output/cropgeometry.h"
#include "output/formcrop.h"
#include "output/formvideoformat.h"

using namespace output;

TEST(CropWindowPlace, CentredOnTheScreenAndNeverBeyondItsAvailableArea) {
    struct Case {
        const char* what;
        QSize outer;
        QRect screen, available;
        QRect place;
    };
    const Case cases[] = {
        {"a small snapshot, centred as designed",
         {339, 332},
         {0, 0, 1366, 768},
         {0, 0, 1366, 740},
         {513, 218, 339, 332}},
        {"a portrait phone video on an 800-pixel screen",
         {739, 1344},
         {0, 0, 1280, 800},
         {0, 0, 1280, 800},
         {270, 0, 739, 800}},
        {"1920 x 1080 under a top panel",
         {1945, 1108},
         {0, 0, 1366, 768},
         {0, 27, 1366, 741},
         {0, 27, 1366, 741}},
        {"on a second screen with a top bar",
         {739, 1344},
         {1366, 0, 1920, 1080},
         {1366, 32, 1920, 1048},
         {1956, 32, 739, 1048}},
        {"beside a dock at the left",
         {1300, 500},
         {0, 0, 1366, 768},
         {60, 0, 1306, 768},
         {60, 134, 1300, 500}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CropWindowPlace(c.outer, c.screen, c.available), c.place) << c.what;
    }
}

TEST(CropDialogOnAScreen, APortraitSnapshotScrollsInsideAWindowThatFits) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    app::TempFolder = temp.path() + "/";
    app::SourceHasVideo = true;
    app::SourceWidth = 720;
    app::SourceHeight = 1280;
    croptest::SnapshotPlayer player;
    player.OpenAt(QSize(720, 1280));
    FormVideoFormat owner(OutputVariant::Fendrel);
    FormCrop crop(owner, player);
    crop.show();

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(available.height(), 1280 + 64);  // the screen is smaller than the window would be
    // The window with its designed borders and title bar (6 x 28 pixels).
    const QRect outer(crop.pos(), crop.size() + QSize(6, 28));
    EXPECT_TRUE(available.contains(outer))
        << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
    for (QPushButton* button : {crop.btnOK, crop.btnCancel}) {
        EXPECT_TRUE(crop.rect().contains(button->geometry())) << button->text().toStdString();
    }
    EXPECT_LE(crop.Resizer1->geometry().bottom(), crop.btnOK->y());

    // The whole snapshot, scrolled inside the area.
    EXPECT_EQ(crop.Picture1->size(), QSize(720, 1280));
    EXPECT_GT(crop.Resizer1->verticalScrollBar()->maximum(), 0);
    crop.Resizer1->verticalScrollBar()->setValue(crop.Resizer1->verticalScrollBar()->maximum());

    // A rectangle drawn low on the snapshot is written in stored pixels.
    croptest::Drag(crop.Picture1, QPointF(100, 1000), QPointF(600, 1200));
    crop.btnOK->click();
    EXPECT_EQ(owner.ItemCropLeft->value(), "100");
    EXPECT_EQ(owner.ItemCropTop->value(), "1000");
    EXPECT_EQ(owner.ItemCropRight->value(), "120");
    EXPECT_EQ(owner.ItemCropBottom->value(), "80");
}
