// The crop dialog driven by mouse events on its picture, with a player double
// that writes a real JPEG snapshot.

#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "common/programstate.h"
#include "crophelpers.h"
#include "modalscript.h"
#include "output/formcrop.h"
#include "output/formvideoformat.h"
#include "platform/propertygrid.h"

using namespace output;
using namespace croptest;

namespace {

struct Margins {
    QString left, top, right, bottom;
};

class CropDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        app::TempFolder = temp.path() + "/";
        app::SourceFile = "/clips/holiday.mp4";
        app::SourceWidth = 320;
        app::SourceHeight = 240;
        app::SourceHasVideo = true;
        dlg = std::make_unique<FormVideoFormat>(OutputVariant::Fendrel);
    }
    void TearDown() override {
        script.DropSteps();
        crop.reset();
        dlg.reset();
    }

    void SetMargins(const Margins& m) {
        dlg->ItemCropLeft->setValue(m.left);
        dlg->ItemCropTop->setValue(m.top);
        dlg->ItemCropRight->setValue(m.right);
        dlg->ItemCropBottom->setValue(m.bottom);
    }
    // The four items as "left top right bottom".
    QString Written() const {
        return QStringList{dlg->ItemCropLeft->value(), dlg->ItemCropTop->value(),
                           dlg->ItemCropRight->value(), dlg->ItemCropBottom->value()}
            .join(' ');
    }
    void Open(const Margins& m = {"0", "0", "0", "0"}) {
        SetMargins(m);
        crop = std::make_unique<FormCrop>(*dlg, player);
    }
    QWidget* Pic() const { return crop->Picture1; }
    bool Inverted(int x, int y) const {
        return crop->Picture1->image.pixel(x, y) == (crop->Picture2.pixel(x, y) ^ 0x00ffffffu);
    }
    bool Clean(int x, int y) const {
        return crop->Picture1->image.pixel(x, y) == crop->Picture2.pixel(x, y);
    }

    ModalScript script;
    QTemporaryDir temp;
    SnapshotPlayer player;
    std::unique_ptr<FormVideoFormat> dlg;
    std::unique_ptr<FormCrop> crop;
};

}  // namespace

TEST_F(CropDialog, OpensOnASnapshotThatIsReadAndDeleted) {
    Open();
    const QString snapshot = temp.path() + "/KftTmp$_.jpg";
    EXPECT_EQ(player.saved, QStringList{snapshot});
    EXPECT_FALSE(QFile::exists(snapshot));
    EXPECT_EQ(crop->windowTitle(), "Crop");
    EXPECT_EQ(crop->parentWidget(), dlg.get());
    EXPECT_EQ(crop->Picture1->size(), QSize(320, 240));
    EXPECT_EQ(crop->Picture1->pos(), QPoint(0, 0));
    EXPECT_EQ(crop->Picture2.size(), QSize(320, 240));
    EXPECT_EQ(crop->Resizer1->widget(), crop->Picture1);
    EXPECT_EQ(crop->btnOK->text(), "OK");
    EXPECT_EQ(crop->btnCancel->text(), "Cancel");
    // The picture is the player's frame (a JPEG of a left-to-right red ramp).
    EXPECT_LT(qRed(crop->Picture2.pixel(20, 120)), qRed(crop->Picture2.pixel(300, 120)));

    // Window: picture + 380 x 1380 twips outside, the client 90 x 420 twips less.
    crop->show();
    EXPECT_EQ(crop->size(), QSize(339, 304));
    // Buttons and the scrolling area follow the window's size.
    EXPECT_EQ(crop->btnOK->geometry(), QRect(85, 267, 81, 25));
    EXPECT_EQ(crop->btnCancel->pos(), QPoint(179, 267));
    EXPECT_EQ(crop->Resizer1->geometry(), QRect(0, 0, 338, 259));
    crop->resize(200, 150);
    QApplication::processEvents();
    // W = 200*15+90 = 3090, H = 150*15+420 = 2670: OK left 1545-1315, top 2670-975.
    EXPECT_EQ(crop->btnOK->pos(), QPoint(15, 113));
    EXPECT_EQ(crop->btnCancel->pos(), QPoint(110, 113));
    EXPECT_EQ(crop->Resizer1->size(), QSize(199, 105));
    // The snapshot scrolls inside the smaller area.
    EXPECT_EQ(crop->Picture1->size(), QSize(320, 240));
    EXPECT_GT(crop->Resizer1->horizontalScrollBar()->maximum(), 0);
    // Too small for the area: the buttons move, the area keeps its last size.
    crop->resize(100, 10);
    QApplication::processEvents();
    EXPECT_EQ(crop->btnOK->pos().y(), -27);  // (570 - 375 - 600) twips
    EXPECT_EQ(crop->Resizer1->size(), QSize(199, 105));
}

TEST_F(CropDialog, OpensWithTheSelectionOfTheMargins) {
    struct Case {
        const char* name;
        Margins margins;
        CropSelection selection;  // picture pixels
        QString written;          // what OK writes back untouched
    };
    const Case cases[] = {
        {"all zero: the whole frame", {"0", "0", "0", "0"}, {0, 0, 320, 240}, "0 0 0 0"},
        {"margins", {"10", "20", "30", "40"}, {10, 20, 290, 200}, "10 20 30 40"},
        {"rounded, ties to even", {"10.5", "11.5", "0.4", "2.6"}, {10, 12, 320, 237}, "10 12 0 3"},
        {"no number counts as 0", {"abc", "12px", "", " 7"}, {0, 12, 320, 233}, "0 12 0 7"},
        // Margins too large for the frame: the whole frame, clamped to the picture.
        {"width below 1", {"200", "0", "200", "0"}, {0, 0, 320, 240}, "0 0 0 0"},
        {"height 0", {"0", "120", "0", "120"}, {0, 0, 320, 240}, "0 0 0 0"},
        {"huge", {"0", "1e9", "0", "0"}, {0, 0, 320, 240}, "0 0 0 0"},
        {"one pixel left", {"160", "0", "159", "0"}, {160, 0, 161, 240}, "0 0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.margins);
        EXPECT_TRUE(crop->HasSelection());
        EXPECT_EQ(crop->HitMode(), 0);
        EXPECT_EQ(crop->Selection(), c.selection);
        crop->btnOK->click();
        EXPECT_EQ(crop->result(), QDialog::Accepted);
        EXPECT_EQ(Written(), c.written);
    }
}

TEST_F(CropDialog, TheSelectionIsDrawnInvertedOverTheCleanSnapshot) {
    Open({"10", "20", "30", "40"});  // selection (10, 20) - (290, 200)
    // The outline and the eight handles are inverted, the rest is clean.
    EXPECT_TRUE(Inverted(100, 20));   // top edge
    EXPECT_TRUE(Inverted(290, 100));  // right edge
    EXPECT_TRUE(Inverted(100, 200));  // bottom edge
    EXPECT_TRUE(Inverted(7, 17));     // corner of the top-left handle
    EXPECT_TRUE(Inverted(153, 23));   // corner of the top-middle handle
    EXPECT_TRUE(Inverted(287, 113));  // corner of the right-middle handle
    EXPECT_TRUE(Inverted(10, 20));    // the outline's corner, inside its handle
    EXPECT_TRUE(Clean(13, 20));       // where the handle crosses the outline
    EXPECT_TRUE(Clean(100, 100));
    EXPECT_TRUE(Clean(9, 100));
    EXPECT_TRUE(Clean(100, 21));
    // The widget shows its image.
    EXPECT_EQ(crop->Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32),
              crop->Picture1->image);

    // Drawn again, the handles are gone; the outline stays.
    const QImage before = crop->Picture1->image;
    crop->DrawSRect(290, 10, 200, 20);
    EXPECT_TRUE(Clean(7, 17));
    EXPECT_TRUE(Inverted(100, 20));
    crop->DrawSRect(290, 10, 20, 200);  // either way round
    EXPECT_EQ(crop->Picture1->image, before);

    // A press wipes everything; the band follows the pointer, the old one is erased.
    Hover(Pic(), {100, 100});
    Send(Pic(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(crop->Picture1->image, crop->Picture2);
    Send(Pic(), QEvent::MouseMove, {150, 150}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(Inverted(150, 120));
    Send(Pic(), QEvent::MouseMove, {200, 130}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(Clean(150, 120));  // the first band's right edge
    EXPECT_TRUE(Inverted(100, 100));
    EXPECT_TRUE(Inverted(150, 130));
    EXPECT_TRUE(Inverted(200, 115));
    Send(Pic(), QEvent::MouseButtonRelease, {200, 130}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(Inverted(203, 133));  // the handle at the new corner
    EXPECT_TRUE(Clean(7, 17));        // nothing left of the old selection
    EXPECT_TRUE(Clean(100, 20));
}

TEST_F(CropDialog, HoveringFindsTheHandles) {
    Open({"10", "20", "30", "40"});  // (10, 20) - (290, 200); middle (150, 110)
    struct Case {
        QPointF at;
        int mode;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {{10, 20}, 1, Qt::SizeFDiagCursor},  {{292, 198}, 2, Qt::SizeFDiagCursor},
        {{288, 22}, 3, Qt::SizeBDiagCursor}, {{12, 202}, 4, Qt::SizeBDiagCursor},
        {{150, 18}, 5, Qt::SizeVerCursor},   {{152, 200}, 6, Qt::SizeVerCursor},
        {{290, 110}, 7, Qt::SizeHorCursor},  {{8, 111}, 8, Qt::SizeHorCursor},
        {{13, 20}, 0, Qt::CrossCursor},      {{12.9, 17.1}, 1, Qt::SizeFDiagCursor},
        {{100, 100}, 0, Qt::CrossCursor},    {{150, 107}, 0, Qt::CrossCursor},
        {{-20, 20}, 0, Qt::CrossCursor},  // clamped to x 0: out of reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.at.x()).arg(c.at.y()).toStdString());
        Hover(Pic(), c.at);
        EXPECT_EQ(crop->HitMode(), c.mode);
        EXPECT_EQ(Pic()->cursor().shape(), c.cursor);
    }
    // A pointer outside the picture is held on its border: x 0 is within reach
    // of a left edge at 2.
    Open({"2", "20", "30", "40"});
    Hover(Pic(), {-40, 110});
    EXPECT_EQ(crop->HitMode(), 8);
}

TEST_F(CropDialog, DragsMakeNormalisedSelections) {
    struct Case {
        const char* name;
        Margins margins;  // the selection the dialog opens with
        QPointF from, to;
        QString written;  // left top right bottom after OK
    };
    // The dialog opens on 10 20 30 40: (10, 20) - (290, 200); middle (150, 110).
    const Margins m{"10", "20", "30", "40"};
    const Case cases[] = {
        {"new rectangle", m, {100, 60}, {250, 180}, "100 60 70 60"},
        {"new rectangle drawn backwards", m, {250, 180}, {100, 60}, "100 60 70 60"},
        {"3 x 3 is written", m, {100, 60}, {103, 63}, "100 60 217 177"},
        {"2 pixels wide writes zeros", m, {100, 60}, {102, 160}, "0 0 0 0"},
        {"2 pixels high writes zeros", m, {100, 60}, {200, 58}, "0 0 0 0"},
        {"a click writes zeros", m, {100, 60}, {100, 60}, "0 0 0 0"},
        {"released outside: the border", m, {100, 60}, {400, -30}, "100 0 0 180"},
        {"released far left and below", m, {100, 60}, {-5, 999}, "0 60 220 0"},
        {"bottom-right corner", m, {290, 200}, {300, 230}, "10 20 20 10"},
        {"corner past the opposite corner", m, {290, 200}, {5, 8}, "5 8 310 220"},
        {"top-left corner past", m, {10, 20}, {300, 230}, "290 200 20 10"},
        {"top-right corner", m, {290, 20}, {200, 5}, "10 5 120 40"},
        {"bottom-left corner", m, {10, 200}, {50, 100}, "50 20 30 140"},
        {"top edge down", m, {150, 20}, {77, 60}, "10 60 30 40"},
        {"top edge below the bottom edge", m, {150, 20}, {77, 230}, "10 200 30 10"},
        {"bottom edge above the top", m, {150, 200}, {5, 10}, "10 10 30 220"},
        {"right edge, pointer wandering", m, {290, 110}, {200, 5}, "10 20 120 40"},
        {"right edge past the left edge", m, {290, 110}, {0, 239}, "0 20 310 40"},
        {"left edge released outside", m, {10, 110}, {-50, 300}, "0 20 30 40"},
        {"bottom edge released outside", m, {150, 200}, {500, 500}, "10 20 30 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.margins);
        Drag(Pic(), c.from, c.to);
        const CropSelection s = crop->Selection();
        EXPECT_LE(s.left, s.right);
        EXPECT_LE(s.top, s.bottom);
        crop->btnOK->click();
        EXPECT_EQ(Written(), c.written);
    }
}

TEST_F(CropDialog, TheSelectionCanBeReshapedAgainAndAgain) {
    Open();
    Drag(Pic(), {100, 100}, {200, 150});
    Drag(Pic(), {200, 150}, {250, 170});  // its bottom-right corner
    Drag(Pic(), {100, 135}, {40, 10});    // its left edge
    Drag(Pic(), {145, 100}, {10, 120});   // its top edge
    EXPECT_EQ(crop->Selection(), (CropSelection{40, 120, 250, 170}));
    crop->btnOK->click();
    EXPECT_EQ(Written(), "40 120 70 70");
}

TEST_F(CropDialog, OtherButtonsDoNothing) {
    Open({"10", "20", "30", "40"});
    const QImage shown = crop->Picture1->image;
    Hover(Pic(), {10, 20});
    ASSERT_EQ(crop->HitMode(), 1);
    // A right press neither wipes nor draws.
    Send(Pic(), QEvent::MouseButtonPress, {10, 20}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(crop->Picture1->image, shown);
    // A move with the right button held neither hovers nor draws.
    Send(Pic(), QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(crop->HitMode(), 1);
    EXPECT_EQ(Pic()->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(crop->Picture1->image, shown);
    // Left and right together draw nothing either.
    Send(Pic(), QEvent::MouseMove, {120, 100}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(crop->Picture1->image, shown);
    Send(Pic(), QEvent::MouseButtonRelease, {100, 100}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(crop->Picture1->image, shown);
    EXPECT_EQ(crop->Selection(), (CropSelection{10, 20, 290, 200}));
    crop->btnOK->click();
    EXPECT_EQ(Written(), "10 20 30 40");
}

TEST_F(CropDialog, CancelAndTheCloseBoxLeaveTheItems) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        Open({"10", "20", "30", "40"});
        crop->show();
        Drag(Pic(), {50, 50}, {60, 70});
        if (closeBox) {
            crop->close();
        } else {
            crop->btnCancel->click();
        }
        EXPECT_FALSE(crop->isVisible());
        EXPECT_EQ(crop->result(), QDialog::Rejected);
        EXPECT_EQ(Written(), "10 20 30 40");
    }
}

// A 720 x 576 stored picture with non-square pixels, whose snapshot arrives
// at its 16:9 display size: margins stay pixels of the stored picture.
TEST_F(CropDialog, AnamorphicSnapshotMapsToStoredPixels) {
    app::SourceWidth = 720;
    app::SourceHeight = 576;
    player.OpenAt({1024, 576});  // a frame that arrives at its display size

    Open();
    EXPECT_EQ(crop->Picture1->size(), QSize(1024, 576));
    EXPECT_EQ(crop->Selection(), (CropSelection{0, 0, 1024, 576}));
    // The right half, drawn past the picture's right border.
    Drag(Pic(), {512, 100}, {1100, 476});
    crop->btnOK->click();
    EXPECT_EQ(Written(), "360 100 0 100");

    // Margins open where they are on the shown picture, and come back unchanged.
    Open({"360", "0", "0", "0"});
    EXPECT_EQ(crop->Selection(), (CropSelection{512, 0, 1024, 576}));
    crop->btnOK->click();
    EXPECT_EQ(Written(), "360 0 0 0");
    Open({"100", "10", "33", "20"});
    EXPECT_NEAR(crop->Selection().left, 142.22, 0.01);
    EXPECT_NEAR(crop->Selection().right, 977.07, 0.01);
    crop->btnOK->click();
    EXPECT_EQ(Written(), "100 10 33 20");
    // A drag on shown pixels writes the nearest stored pixels.
    Open();
    Drag(Pic(), {100, 50}, {901, 500});
    crop->btnOK->click();
    EXPECT_EQ(Written(), "70 50 86 76");  // 70.3, 720 - 633.5 (to even 634), 576 - 500
}

TEST_F(CropDialog, SnapshotAtTheStoredSizeIsUsedAsItIs) {
    app::SourceWidth = 720;
    app::SourceHeight = 576;
    player.OpenAt({720, 576});
    Open();
    Drag(Pic(), {360, 50}, {720, 576});
    crop->btnOK->click();
    EXPECT_EQ(Written(), "360 50 0 0");
}

TEST_F(CropDialog, WithoutASnapshotTheDialogOpensEmpty) {
    player.fails = true;
    // A file of that name from before is not taken for the frame.
    QFile stale(temp.path() + "/KftTmp$_.jpg");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    Open({"10", "20", "30", "40"});
    EXPECT_EQ(crop->Picture1->size(), QSize(112, 112));
    EXPECT_FALSE(QFile::exists(temp.path() + "/KftTmp$_.jpg"));
    crop->show();
    EXPECT_EQ(crop->size(), QSize(131, 176));
    // The box stands for the whole frame: untouched margins come back as they were.
    crop->btnOK->click();
    EXPECT_EQ(Written(), "10 20 30 40");
    // A rectangle drawn on it gives margins of the frame.
    Open();
    Drag(Pic(), {56, 20}, {112, 112});
    crop->btnOK->click();
    EXPECT_EQ(Written(), "160 43 0 0");  // 56 and 20 of 112 on 320 x 240
}

// The grid's in-place buttons of the crop items open the installed dialog.
TEST_F(CropDialog, TheGridsCropButtonsOpenIt) {
    InstallCropDialog(*dlg, player);
    dlg->show();
    dlg->MoreClick();
    platform::PropertyGrid* grid = dlg->PropertyGrid1;
    ASSERT_TRUE(grid->isVisible());
    // Crop Video checked: the sides' buttons work too.
    QWidget* check = grid->editorOf(dlg->ItemCropVideo);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    ASSERT_TRUE(dlg->ItemCropVideo->isChecked());
    SetMargins({"10", "20", "30", "40"});
    struct Case {
        platform::PropertyGridItem* item;
        QPointF from, to;
        bool ok;
        QString written;
    };
    const Case cases[] = {
        {dlg->ItemCropVideo, {100, 60}, {250, 180}, true, "100 60 70 60"},
        {dlg->ItemCropLeft, {20, 30}, {170, 150}, false, "100 60 70 60"},
        {dlg->ItemCropBottom, {20, 30}, {170, 150}, true, "20 30 150 90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->caption().toStdString());
        QWidget* button = grid->inplaceButtonOf(c.item);
        ASSERT_NE(button, nullptr);
        QPointer<FormCrop> opened;
        bool modal = false;
        script.On<FormCrop>([&](FormCrop& d) {
            opened = &d;
            modal = d.isModal();
            Drag(d.Picture1, c.from, c.to);
            (c.ok ? d.btnOK : d.btnCancel)->click();
        });
        const int before = player.saved.size();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(script.Done());
        ASSERT_TRUE(opened.isNull());  // gone once closed
        EXPECT_TRUE(modal);
        EXPECT_EQ(player.saved.size(), before + 1);
        EXPECT_EQ(Written(), c.written);
    }

    // Without video the dialog does not open and no snapshot is taken.
    app::SourceHasVideo = false;
    const int before = player.saved.size();
    QTest::mouseClick(grid->inplaceButtonOf(dlg->ItemCropTop), Qt::LeftButton);
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, "There is no video");
    EXPECT_EQ(player.saved.size(), before);
}
