/*
 * Drives the output settings dialog the way a user does and checks its layouts, state changes and
 * input filters for both variants. A fixture sets the program-wide state the dialog reads (output
 * folder, source file, cut counter, whether the source has video) before each Fendrel dialog is
 * built, because the folder and the proposed file name come from it. Designed positions are
 * written in twips and converted with Px, so the expected rectangles read as the design's own
 * numbers. The folder picker, crop opener, accept handler and name proposer are replaced by
 * lambdas, so the tests see what the dialog hands to them without opening other windows.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

#include "common/programstate.h"
#include "dialogtesthelpers.h"
#include "output/formatmenu.h"

using namespace output;
using namespace dialogtest;

namespace {

// Converts twips to pixels at 15 per pixel, rounding to nearest: Px(315) is 21, and Px(3050) is
// 203, from 203.33.
int Px(int twips) {
    return qRound(twips / 15.0);
}

// Client sizes of the designed outer sizes (border 90 twips, title bar and border 420).
const int kCollapsedClientWidth = Px(7305 - 90);
// With the border taken off: the collapsed width of 7215 twips gives 481 px, the wide width of
// 12180 gives 812, the stream-copy height of 2630 gives 175, and the conversion height of 6930
// gives 462.
const int kWideClientWidth = Px(12270 - 90);
const int kStreamCopyClientHeight = Px(3050 - 420);
const int kConversionClientHeight = Px(7350 - 420);

// Builds a fresh Fendrel dialog for each test after setting the globals it reads. TearDown
// destroys it before the next test's SetUp changes those globals.
class FendrelDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // These globals persist from test to test, so each one the dialog reads is reset here,
        // undoing whatever a previous test assigned.
        app::OutFolder = "/home/user/Videos/";
        app::SourceFile = "/clips/holiday.mp4";
        app::CutCounter = 1;
        app::SourceHasVideo = false;
        dlg = std::make_unique<FormVideoFormat>(OutputVariant::Fendrel);
    }
    void TearDown() override { dlg.reset(); }

    // The dialog reacts to setChecked alone, so no click is needed to switch it to the conversion
    // layout.
    void Convert() { dlg->Option2->setChecked(true); }

    std::unique_ptr<FormVideoFormat> dlg;
};

}  // namespace

TEST_F(FendrelDialog, StartUpState) {
    EXPECT_EQ(dlg->windowTitle(), "Output Settings");
    EXPECT_TRUE(dlg->Option1->isChecked());
    EXPECT_EQ(dlg->Option1->text(), "Keep original format (Direct stream copy)");
    EXPECT_FALSE(dlg->Option2->isChecked());
    EXPECT_TRUE(dlg->Frame1->isHidden());
    EXPECT_FALSE(dlg->Frame1->isEnabled());
    // 481 x 175: the stream-copy layout with the grid collapsed.
    EXPECT_EQ(dlg->size(), QSize(kCollapsedClientWidth, kStreamCopyClientHeight));
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());  // not resizable
    EXPECT_FALSE(dlg->GridShown);
    EXPECT_TRUE(dlg->PropertyGrid1->isHidden());
    EXPECT_EQ(dlg->BtnMore->text(), "More >>");

    // The conversion target before any menu choice; the extension shown follows from it and can't
    // be edited.
    EXPECT_EQ(dlg->TargetKind, "mp4h264");
    EXPECT_FALSE(dlg->AudioOnlyTarget);
    EXPECT_EQ(dlg->ComboFormat->count(), 1);
    EXPECT_EQ(dlg->ComboFormat->currentText(), "MP4 - H264 Video (*.mp4)");
    EXPECT_EQ(dlg->ItemFileExtension->value(), "mp4");
    EXPECT_TRUE(dlg->ItemFileExtension->isReadOnly());
    EXPECT_EQ(dlg->ComboSize->currentText(), "Auto");
    // Sixteen size entries: "Auto" at index 0, the preset sizes, and "Custom..." last at 15, the
    // index the later tests pass to SelectSize.
    EXPECT_EQ(dlg->ComboSize->count(), 16);
    EXPECT_EQ(dlg->ComboSize->itemText(15), "Custom...");
    EXPECT_TRUE(dlg->TextW->text().isEmpty());
    EXPECT_TRUE(dlg->TextH->text().isEmpty());
    EXPECT_FALSE(dlg->TextW->isEnabled());
    EXPECT_FALSE(dlg->TextH->isEnabled());
    EXPECT_EQ(dlg->ComboVideoQ->currentIndex(), 1);
    EXPECT_EQ(dlg->ComboAudioQ->currentIndex(), 1);
    EXPECT_EQ(dlg->ComboVideoQ->itemText(0), "High (larger file size)");
    EXPECT_EQ(dlg->ComboAudioQ->itemText(2), "Low (smaller file size)");
    EXPECT_EQ(dlg->TextFolder->text(), "/home/user/Videos/");
    EXPECT_EQ(dlg->TextFileName->text(), "Join");  // until the first activation
    // Fendrel gets an OK button and no Join button; the Marrowin tests check the reverse.
    EXPECT_NE(dlg->BtnOK, nullptr);
    EXPECT_EQ(dlg->BtnJoin, nullptr);

    // Stream-copy layout: the name rows move up under the options.
    EXPECT_EQ(dlg->TextFileName->geometry(), QRect(Px(1320), Px(995), Px(5655), Px(315)));
    // Each row sits 480 twips below the one above it. In the conversion layout the same rows and
    // labels are exactly 4300 twips lower, e.g. the name box goes from 995 to 5295.
    EXPECT_EQ(dlg->TextFolder->geometry(), QRect(Px(1320), Px(1475), Px(4320), Px(315)));
    EXPECT_EQ(dlg->BtnBrowse->geometry(), QRect(Px(5730), Px(1430), Px(1260), Px(390)));
    EXPECT_EQ(dlg->BtnOK->geometry(), QRect(Px(1980), Px(2015), Px(1455), Px(405)));
    EXPECT_EQ(dlg->BtnCancel->geometry(), QRect(Px(3705), Px(2015), Px(1455), Px(390)));
    EXPECT_EQ(dlg->findChild<QLabel*>("Label8")->y(), Px(1040));
    EXPECT_EQ(dlg->findChild<QLabel*>("Label2")->y(), Px(1520));
}

TEST_F(FendrelDialog, ConversionLayoutAndDesignedPlaces) {
    Convert();
    EXPECT_FALSE(dlg->Frame1->isHidden());
    EXPECT_TRUE(dlg->Frame1->isEnabled());
    // 481 x 462 once conversion is switched on.
    EXPECT_EQ(dlg->size(), QSize(kCollapsedClientWidth, kConversionClientHeight));
    for (QWidget* w : std::initializer_list<QWidget*>{
             dlg->ComboFormat, dlg->ComboSize, dlg->ComboVideoQ, dlg->ComboAudioQ, dlg->BtnMore}) {
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_FALSE(dlg->TextW->isEnabled());  // still "Auto"
    // Centred vertically on the screen by its outer height.
    const int screenHeight = dlg->screen()->geometry().height();
    // The dialog is centred on its designed outer height of 7350 twips (490 px), not on its client
    // height. On a screen 1080 px high, y is (1080 - 490) / 2 = 295.
    EXPECT_EQ(dlg->pos().y(), (screenHeight - Px(7350)) / 2);

    struct Expect {
        QWidget* w;
        QRect r;
    } places[] = {
        {dlg->Option1, {Px(210), Px(240), Px(3855), Px(270)}},
        {dlg->Option2, {Px(210), Px(585), Px(2595), Px(270)}},
        {dlg->Frame1, {Px(225), Px(990), Px(6750), Px(4140)}},
        {dlg->ComboFormat, {Px(1755), Px(360), Px(4785), dlg->ComboFormat->height()}},
        {dlg->TextW, {Px(2460), Px(1514), Px(1005), Px(315)}},
        {dlg->TextH, {Px(4500), Px(1514), Px(1005), Px(315)}},
        {dlg->BtnMore, {Px(4980), Px(3405), Px(1455), Px(405)}},
        {dlg->TextFileName, {Px(1320), Px(5295), Px(5655), Px(315)}},
        {dlg->TextFolder, {Px(1320), Px(5775), Px(4320), Px(315)}},
        {dlg->BtnBrowse, {Px(5730), Px(5730), Px(1260), Px(390)}},
        {dlg->BtnOK, {Px(1980), Px(6315), Px(1455), Px(405)}},
        {dlg->BtnCancel, {Px(3705), Px(6315), Px(1455), Px(390)}},
        {dlg->PropertyGrid1, {Px(7080), Px(1095), Px(4920), Px(5040)}},
    };
    // The two options are checked by place and height, with a minimum width. Every other widget
    // must match its rectangle exactly, except the format combo, whose expected height is read
    // from the widget itself.
    for (const Expect& e : places) {
        const bool option = e.w == dlg->Option1 || e.w == dlg->Option2;
        if (option) {  // an option grows where the fallback font is wider than designed
            EXPECT_EQ(e.w->pos(), e.r.topLeft()) << e.w->objectName().toStdString();
            EXPECT_EQ(e.w->height(), e.r.height()) << e.w->objectName().toStdString();
            EXPECT_GE(e.w->width(), e.r.width()) << e.w->objectName().toStdString();
        } else {
            EXPECT_EQ(e.w->geometry(), e.r) << e.w->objectName().toStdString();
        }
    }
    EXPECT_EQ(dlg->findChild<QLabel*>("Label8")->y(), Px(5340));
    EXPECT_EQ(dlg->findChild<QLabel*>("Label2")->y(), Px(5820));
    EXPECT_TRUE(dlg->TextW->alignment() & Qt::AlignRight);

    // Back to stream copy: short again, and the top stays where it was.
    dlg->move(dlg->x(), 40);
    // The collapse keeps y at 40 while the height drops from 462 to 175. The conversion controls
    // are disabled as well as hidden.
    dlg->Option1->setChecked(true);
    EXPECT_EQ(dlg->height(), kStreamCopyClientHeight);
    EXPECT_EQ(dlg->y(), 40);
    EXPECT_FALSE(dlg->ComboFormat->isEnabled());
    EXPECT_TRUE(dlg->Frame1->isHidden());
}

TEST_F(FendrelDialog, MoreWidensToTheRightAndStreamCopyCollapses) {
    Convert();
    dlg->move(100, 50);
    // More widens the dialog from 481 to 812 px toward the right. x stays at 100, so the grid
    // appears beside the frame.
    QTest::mouseClick(dlg->BtnMore, Qt::LeftButton);
    EXPECT_TRUE(dlg->GridShown);
    EXPECT_EQ(dlg->width(), kWideClientWidth);
    EXPECT_FALSE(dlg->PropertyGrid1->isHidden());
    EXPECT_EQ(dlg->BtnMore->text(), "More <<");
    EXPECT_EQ(dlg->x(), 100);

    QTest::mouseClick(dlg->BtnMore, Qt::LeftButton);
    EXPECT_FALSE(dlg->GridShown);
    EXPECT_EQ(dlg->width(), kCollapsedClientWidth);
    EXPECT_EQ(dlg->BtnMore->text(), "More >>");

    // Wide, then stream copy: always ends collapsed; conversion again keeps it so.
    QTest::mouseClick(dlg->BtnMore, Qt::LeftButton);
    dlg->Option1->setChecked(true);
    EXPECT_EQ(dlg->width(), kCollapsedClientWidth);
    EXPECT_FALSE(dlg->GridShown);
    Convert();
    EXPECT_EQ(dlg->width(), kCollapsedClientWidth);
}

TEST_F(FendrelDialog, FirstShowingIsCentredAndLaterOnesKeepThePlace) {
    const QRect area = dlg->screen()->geometry();
    dlg->show();
    // The first showing centres the dialog on its designed outer size of 7305 x 3050 twips, which
    // is 487 x 203 px.
    EXPECT_EQ(dlg->pos(), QPoint((area.width() - Px(7305)) / 2, (area.height() - Px(3050)) / 2));
    dlg->move(30, 40);
    dlg->hide();
    // A later showing keeps the moved position; centring happens only the first time.
    dlg->show();
    EXPECT_EQ(dlg->pos(), QPoint(30, 40));
}

TEST_F(FendrelDialog, CloseBoxAndCancelOnlyHide) {
    // QPointer turns null if the dialog is deleted, so it tells a close that destroys the dialog
    // apart from one that only hides it.
    QPointer<FormVideoFormat> alive(dlg.get());
    dlg->show();
    // The window must be exposed before its native handle is asked to close, as the window
    // system's close box would do.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    Convert();
    dlg->TextFolder->setText("/tmp/out");
    // The close box: the window system's close request.
    dlg->windowHandle()->close();
    // Pending events are processed so any queued part of the close has run before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg->isVisible());
    ASSERT_FALSE(alive.isNull());
    // Closing through the close box counts as a rejection.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);

    dlg->show();
    QTest::mouseClick(dlg->BtnCancel, Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    dlg->show();
    // The option and the folder typed before hiding are still there: the dialog is hidden and
    // shown again, never rebuilt.
    EXPECT_TRUE(dlg->Option2->isChecked());
    EXPECT_EQ(dlg->TextFolder->text(), "/tmp/out");
}

TEST_F(FendrelDialog, ActivationProposesTheNameAtEveryShowing) {
    app::SourceFile = "/clips/holiday.part1.mp4";
    app::CutCounter = 2;
    dlg->show();
    // The proposal is the source file name with only its last extension removed, then "-" and the
    // cut counter: "holiday.part1.mp4" with counter 2 gives "holiday.part1-2".
    EXPECT_EQ(dlg->TextFileName->text(), "holiday.part1-2");

    // A typed name is replaced at the next activation.
    dlg->TextFileName->setText("mine");
    dlg->hide();
    app::CutCounter = 3;
    dlg->show();
    EXPECT_EQ(dlg->TextFileName->text(), "holiday.part1-3");
}

TEST_F(FendrelDialog, ReturnFromTheCropDialogProposesAgain) {
    app::SourceFile = "/clips/holiday.mp4";
    app::CutCounter = 4;
    app::SourceHasVideo = true;
    dlg->show();
    dlg->TextFileName->setText("typed");
    QString nameWhileCropping;
    dlg->setCropDialogOpener(
        [&](FormVideoFormat& d) { nameWhileCropping = d.TextFileName->text(); });
    dlg->ItemCropVideo->setChecked(true);
    // Pressing the crop item's in-place button goes through the opener set above. Afterwards the
    // name is proposed again from the source and counter 4, replacing "typed".
    dlg->GridInplaceButton(dlg->ItemCropVideo);
    EXPECT_EQ(nameWhileCropping, "typed");
    EXPECT_EQ(dlg->TextFileName->text(), "holiday-4");
}

TEST_F(FendrelDialog, NameProposalEdgeCases) {
    // The only dot in "/clips.old/movie" is in a folder name, and activation then leaves the
    // previous name as it was.
    dlg->TextFileName->setText("previous");
    app::SourceFile = "/clips.old/movie";
    dlg->Activate();
    EXPECT_EQ(dlg->TextFileName->text(), "previous");

    // Characters the name filter drops are dropped from the proposal too: "we@ird:clip" loses "@"
    // and ":" and gives "weirdclip-1".
    app::SourceFile = "/clips/we@ird:clip.mp4";
    app::CutCounter = 1;
    dlg->Activate();
    EXPECT_EQ(dlg->TextFileName->text(), "weirdclip-1");
}

TEST_F(FendrelDialog, NameFilterOnTypedAndPastedText) {
    QLineEdit* name = dlg->TextFileName;
    name->clear();
    // Disallowed characters are dropped one by one as they are typed: "*" from "a*b", then "<",
    // ">", "|", the quotes and "?" from the second string.
    QTest::keyClicks(name, "a*b");
    EXPECT_EQ(name->text(), "ab");
    QTest::keyClicks(name, "<c>|\"d\"?");
    EXPECT_EQ(name->text(), "abcd");

    name->clear();
    // Pasted text is filtered the same way, and the cursor ends after the cleaned text, at 4 for
    // "xyzw".
    QApplication::clipboard()->setText("x:y\\z@w");
    QTest::keySequence(name, QKeySequence::Paste);
    EXPECT_EQ(name->text(), "xyzw");
    EXPECT_EQ(name->cursorPosition(), 4);

    // Text set by code is cleaned as well.
    name->setText("a/b/c");
    EXPECT_EQ(name->text(), "abc");
}

TEST_F(FendrelDialog, DimensionFilter) {
    Convert();
    dlg->SelectSize(15);  // Custom...
    ASSERT_TRUE(dlg->TextW->isEnabled());
    // On a loss of focus, odd values rise to the next even number and the result is held within
    // 16..5000. So 17 gives 18, 15 gives 16, an empty box gives 16, and a 12-digit number gives
    // 5000.
    struct Case {
        const char* typed;
        const char* result;
    } cases[] = {{"", "16"},       {"15", "16"},     {"17", "18"},
                 {"4999", "5000"}, {"5001", "5000"}, {"123456789012", "5000"}};
    for (QLineEdit* box : {dlg->TextW, dlg->TextH}) {
        for (const Case& c : cases) {
            box->setText(c.typed);
            // The focus-out event is sent directly, with the tab reason that stands for a real
            // loss of focus.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box, &out);
            EXPECT_EQ(box->text(), c.result) << box->objectName().toStdString() << " " << c.typed;
        }
        box->clear();
        // Typing keeps digits only, so "1a2-b.3" becomes "123"; Backspace still edits as usual.
        QTest::keyClicks(box, "1a2-b.3");
        EXPECT_EQ(box->text(), "123");
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "12");
    }
}

// Only a real loss of focus applies the rule: a context menu over the box does not,
// or an empty box would turn into "16" before the menu's Paste appends to it.
TEST_F(FendrelDialog, DimensionRuleWaitsForARealLossOfFocus) {
    Convert();
    dlg->SelectSize(15);  // Custom...
    // Every reason except PopupFocusReason applies the rule and turns an empty box into "16".
    const struct {
        Qt::FocusReason reason;
        const char* result;
    } cases[] = {{Qt::PopupFocusReason, ""},          {Qt::MouseFocusReason, "16"},
                 {Qt::TabFocusReason, "16"},          {Qt::BacktabFocusReason, "16"},
                 {Qt::ActiveWindowFocusReason, "16"}, {Qt::OtherFocusReason, "16"}};
    for (QLineEdit* box : {dlg->TextW, dlg->TextH}) {
        for (const auto& c : cases) {
            box->clear();
            QFocusEvent out(QEvent::FocusOut, c.reason);
            QCoreApplication::sendEvent(box, &out);
            EXPECT_EQ(box->text(), c.result) << box->objectName().toStdString() << " " << c.reason;
        }
        // The context menu's Paste then goes into the empty box as it was.
        box->clear();
        // The popup focus-out leaves the box empty. The pasted 720 is therefore the whole value,
        // and it stays unchanged through the real focus loss that follows.
        QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(box, &menu);
        QApplication::clipboard()->setText("720");
        box->paste();
        QFocusEvent away(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &away);
        EXPECT_EQ(box->text(), "720");
    }
}

TEST_F(FendrelDialog, SizeRule) {
    Convert();
    // Setting the index alone applies no size, so the test also emits activated, the signal a
    // user's pick sends.
    dlg->ComboSize->setCurrentIndex(11);
    emit dlg->ComboSize->activated(11);  // "800 x 600", as the user picks it
    EXPECT_EQ(dlg->TextW->text(), "800");
    EXPECT_EQ(dlg->TextH->text(), "600");
    EXPECT_FALSE(dlg->TextW->isEnabled());
    EXPECT_FALSE(dlg->TextH->isEnabled());

    // Switching to Custom... keeps the last preset's numbers and only enables the boxes.
    dlg->SelectSize(15);
    EXPECT_TRUE(dlg->TextW->isEnabled());
    EXPECT_TRUE(dlg->TextH->isEnabled());
    EXPECT_EQ(dlg->TextW->text(), "800");
    EXPECT_EQ(dlg->TextH->text(), "600");

    // Other presets fill the boxes: index 8 gives 720 x 480, and index 14 gives 1920 x 1080.
    dlg->SelectSize(8);
    EXPECT_EQ(dlg->TextW->text(), "720");
    EXPECT_EQ(dlg->TextH->text(), "480");
    dlg->SelectSize(14);
    EXPECT_EQ(dlg->TextW->text(), "1920");
    EXPECT_EQ(dlg->TextH->text(), "1080");

    // Index 0, "Auto", empties the boxes and disables them.
    dlg->SelectSize(0);
    EXPECT_TRUE(dlg->TextW->text().isEmpty());
    EXPECT_FALSE(dlg->TextW->isEnabled());
}

TEST_F(FendrelDialog, QualityChoicesResetTheirGridItems) {
    Convert();
    // Choose needs the exact caption. This device preset sets the audio bitrate to 160k, which
    // gives the reset below a value that is not Auto to start from.
    ASSERT_TRUE(Choose(*dlg, "Motorola Droid - MPEG4 Video"));
    ASSERT_EQ(dlg->ItemAudioBitrate->value(), "160k");
    dlg->ItemSampleRate->setValue("22050");
    dlg->ItemVideoBitrate->setValue("512k");

    // A change of audio quality resets the audio bitrate and sample rate to Auto and leaves the
    // video bitrate alone. A change of video quality then resets only the video bitrate.
    dlg->ComboAudioQ->setCurrentIndex(0);
    emit dlg->ComboAudioQ->activated(0);
    EXPECT_EQ(dlg->ItemAudioBitrate->value(), "Auto");
    EXPECT_EQ(dlg->ItemSampleRate->value(), "Auto");
    EXPECT_EQ(dlg->ItemVideoBitrate->value(), "512k");

    dlg->ComboVideoQ->setCurrentIndex(2);
    emit dlg->ComboVideoQ->activated(2);
    EXPECT_EQ(dlg->ItemVideoBitrate->value(), "Auto");
}

TEST_F(FendrelDialog, FolderBrowser) {
    QString offered;
    QString answer = "/media/disk/out";
    dlg->setFolderPicker([&](QWidget* owner, const QString& start) {
        EXPECT_EQ(owner, dlg.get());
        offered = start;
        return answer;
    });
    QTest::mouseClick(dlg->BtnBrowse, Qt::LeftButton);
    EXPECT_EQ(offered, "/home/user/Videos/");
    EXPECT_EQ(dlg->TextFolder->text(), "/media/disk/out");

    // An empty answer means the picker was cancelled, and the folder text stays as it was.
    answer.clear();  // cancelled
    QTest::mouseClick(dlg->BtnBrowse, Qt::LeftButton);
    EXPECT_EQ(dlg->TextFolder->text(), "/media/disk/out");
}

TEST_F(FendrelDialog, OkRunsTheHandlerThatIsSet) {
    int calls = 0;
    // This first click runs with no handler set and is not counted; only the click after
    // setAcceptHandler adds to calls.
    QTest::mouseClick(dlg->BtnOK, Qt::LeftButton);
    dlg->setAcceptHandler([&](FormVideoFormat& d) {
        EXPECT_EQ(&d, dlg.get());
        ++calls;
    });
    QTest::mouseClick(dlg->BtnOK, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
}

// --- Presets -----------------------------------------------------------------

TEST_F(FendrelDialog, GeneralVideoPresets) {
    Convert();
    // The kind "mpg2" goes with the extension "mpg"; the disc kinds in the row table also use
    // "mpg", so the kind, not the extension, tells the targets apart.
    ASSERT_TRUE(Choose(*dlg, "MPG - MPEG-2 Video (*.mpg)"));
    EXPECT_EQ(dlg->TargetKind, "mpg2");
    EXPECT_EQ(dlg->ItemFileExtension->value(), "mpg");
    EXPECT_EQ(dlg->ComboFormat->currentText(), "MPG - MPEG-2 Video (*.mpg)");
    EXPECT_EQ(dlg->ComboFormat->count(), 1);
    // This preset has no size, so the size combo stays at "Auto".
    EXPECT_EQ(dlg->ComboSize->currentIndex(), 0);

    // The VOB preset selects Custom... and fills in 720 x 480, which enables the boxes. It also
    // resets frame rate, both bitrates and channels.
    ASSERT_TRUE(Choose(*dlg, "VOB - DVD Video Object (*.vob)"));
    EXPECT_EQ(dlg->TargetKind, "vob");
    EXPECT_EQ(dlg->ComboSize->currentText(), "Custom...");
    EXPECT_EQ(dlg->TextW->text(), "720");
    EXPECT_EQ(dlg->TextH->text(), "480");
    EXPECT_TRUE(dlg->TextW->isEnabled());
    for (auto* item : {dlg->ItemFrameRate, dlg->ItemAudioBitrate, dlg->ItemVideoBitrate}) {
        EXPECT_EQ(item->value(), "Auto") << item->caption().toStdString();
    }
    EXPECT_EQ(dlg->ItemChannels->enumValue(), 0);

    // A preset without a size puts the size combo back to "Auto", empties and disables the boxes,
    // and returns both quality combos to "Normal".
    ASSERT_TRUE(Choose(*dlg, "MP4 - H264 Video (*.mp4)"));
    EXPECT_EQ(dlg->TargetKind, "mp4h264");
    EXPECT_EQ(dlg->ItemFileExtension->value(), "mp4");
    EXPECT_EQ(dlg->ComboSize->currentText(), "Auto");
    EXPECT_TRUE(dlg->TextW->text().isEmpty());
    EXPECT_FALSE(dlg->TextW->isEnabled());
    EXPECT_FALSE(dlg->TextH->isEnabled());
    EXPECT_EQ(dlg->ComboVideoQ->currentText(), "Normal");
    EXPECT_EQ(dlg->ComboAudioQ->currentText(), "Normal");
}

TEST_F(FendrelDialog, DevicePresets) {
    Convert();
    // The disc preset sets its kind, the "mpg" extension, 352 x 288 and 25 frames per second.
    // Channels stay at 0, which is shown as "Auto".
    ASSERT_TRUE(Choose(*dlg, "VCD PAL - MPEG-1 Video"));
    EXPECT_EQ(dlg->TargetKind, "pal-vcd");
    EXPECT_EQ(dlg->ItemFileExtension->value(), "mpg");
    EXPECT_EQ(dlg->ComboSize->currentText(), "Custom...");
    EXPECT_EQ(dlg->TextW->text(), "352");
    EXPECT_EQ(dlg->TextH->text(), "288");
    EXPECT_EQ(dlg->ItemFrameRate->value(), "25");
    EXPECT_EQ(dlg->ItemChannels->enumValue(), 0);
    EXPECT_EQ(dlg->ItemChannels->enumText(), "Auto");

    // The next preset has no size and no frame rate, so the 352 x 288 and 25 fps of the previous
    // preset are cleared; it does preset channels to 2.
    ASSERT_TRUE(Choose(*dlg, "Android - MPEG4 Video"));
    EXPECT_EQ(dlg->TargetKind, "mp4");
    EXPECT_EQ(dlg->ComboSize->currentText(), "Auto");
    EXPECT_TRUE(dlg->TextW->text().isEmpty());
    EXPECT_EQ(dlg->ItemFrameRate->value(), "Auto");
    EXPECT_EQ(dlg->ItemAudioBitrate->value(), "Auto");
    EXPECT_EQ(dlg->ItemChannels->enumValue(), 2);

    // A preset that sets no channels still resets the previous 2 back to 0.
    ASSERT_TRUE(Choose(*dlg, "BlackBerry - 3GP Video"));
    EXPECT_EQ(dlg->TargetKind, "3gp");
    EXPECT_EQ(dlg->ItemFileExtension->value(), "3gp");
    EXPECT_EQ(dlg->TextW->text(), "352");
    EXPECT_EQ(dlg->TextH->text(), "288");
    EXPECT_EQ(dlg->ItemFrameRate->value(), "15");
    EXPECT_EQ(dlg->ItemChannels->enumValue(), 0);  // no channels preset

    // Exact spacing of the captions reaches the combo.
    ASSERT_TRUE(Choose(*dlg, "BlackBerry Charm 7100  - MPEG4 Video"));
    // Captions reach the combo with their exact spacing, including the double space.
    EXPECT_EQ(dlg->ComboFormat->currentText(), "BlackBerry Charm 7100  - MPEG4 Video");
    EXPECT_EQ(dlg->TextW->text(), "240");
    EXPECT_EQ(dlg->TextH->text(), "260");
    ASSERT_TRUE(Choose(*dlg, "DVD NTSC - MPEG-2  Video"));
    EXPECT_EQ(dlg->TargetKind, "ntsc-dvd");
    EXPECT_EQ(dlg->ComboFormat->currentText(), "DVD NTSC - MPEG-2  Video");
}

TEST_F(FendrelDialog, AudioKindAfterADeviceAndBack) {
    Convert();
    ASSERT_TRUE(Choose(*dlg, "iPod - H264 Video"));
    // Remove-audio is checked under a video target so the switch to an audio kind can be shown to
    // clear it.
    dlg->ItemRemoveAudio->setChecked(true);
    // An audio kind hides the video category and the remove-audio item, clears the check, resets
    // size and frame rate, and disables every video control. Audio quality and the format combo
    // stay enabled.
    ASSERT_TRUE(Choose(*dlg, "MP3 - MPEG Layer-3 Audio (*.mp3)"));
    EXPECT_EQ(dlg->TargetKind, "mp3");
    EXPECT_TRUE(dlg->AudioOnlyTarget);
    EXPECT_EQ(dlg->ItemFileExtension->value(), "mp3");
    EXPECT_EQ(dlg->ComboSize->currentText(), "Auto");
    EXPECT_TRUE(dlg->CategoryVideo->isHidden());
    EXPECT_TRUE(dlg->ItemRemoveAudio->isHidden());
    EXPECT_FALSE(dlg->ItemRemoveAudio->isChecked());
    EXPECT_EQ(dlg->ItemFrameRate->value(), "Auto");
    for (QWidget* w : std::initializer_list<QWidget*>{dlg->ComboSize, dlg->TextW, dlg->TextH,
                                                      dlg->ComboVideoQ}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_TRUE(dlg->ComboAudioQ->isEnabled());
    EXPECT_TRUE(dlg->ComboFormat->isEnabled());

    // Guarded across the layouts.
    dlg->Option1->setChecked(true);
    // A round trip through stream copy must not re-enable the video controls while the target is
    // still audio-only.
    Convert();
    EXPECT_TRUE(dlg->CategoryVideo->isHidden());
    EXPECT_FALSE(dlg->ComboSize->isEnabled());
    EXPECT_FALSE(dlg->ComboVideoQ->isEnabled());

    // A video kind shows the category and item again and re-enables size and video quality. The
    // boxes stay disabled because the size is back at "Auto".
    ASSERT_TRUE(Choose(*dlg, "AVI - AVI Xvid Format (*.avi)"));
    EXPECT_FALSE(dlg->AudioOnlyTarget);
    EXPECT_FALSE(dlg->CategoryVideo->isHidden());
    EXPECT_FALSE(dlg->ItemRemoveAudio->isHidden());
    EXPECT_TRUE(dlg->ComboSize->isEnabled());
    EXPECT_TRUE(dlg->ComboVideoQ->isEnabled());
    EXPECT_FALSE(dlg->TextW->isEnabled());
    EXPECT_FALSE(dlg->TextH->isEnabled());
}

TEST_F(FendrelDialog, ChoosingTheSameCommandTwiceAppliesItAgain) {
    Convert();
    dlg->show();
    // The grid is opened so its in-place editors exist to be typed into and clicked.
    QTest::mouseClick(dlg->BtnMore, Qt::LeftButton);
    auto* grid = dlg->PropertyGrid1;
    const QString droid = "Motorola Droid - MPEG4 Video";
    ASSERT_TRUE(Choose(*dlg, droid));

    // Every value is changed through its grid editor, as a user would change it.
    TypeInto(grid, dlg->ItemVideoBitrate, "512k");
    TypeInto(grid, dlg->ItemFrameRate, "30");
    TypeInto(grid, dlg->ItemAspectRate, "16:9");
    TypeInto(grid, dlg->ItemAudioBitrate, "64k");
    TypeInto(grid, dlg->ItemSampleRate, "22050");
    dlg->ItemChannels->setEnumValue(1);
    ClickCheck(grid, dlg->ItemRemoveAudio);
    ASSERT_TRUE(dlg->ItemRemoveAudio->isChecked());
    // Checking remove-audio hides the audio bitrate item.
    ASSERT_TRUE(dlg->ItemAudioBitrate->isHidden());
    ClickCheck(grid, dlg->ItemCropVideo);
    TypeInto(grid, dlg->ItemCropLeft, "10");
    ClickCheck(grid, dlg->ItemVerticalFlip);
    TypeInto(grid, dlg->ItemRotate, "90");
    ASSERT_EQ(dlg->ItemFrameRate->value(), "30");
    ASSERT_EQ(dlg->ItemCropLeft->value(), "10");

    // Choosing the same preset again applies it in full: frame rate 23.97, audio bitrate 160k,
    // channels 2 and 480 x 320 come back, the other encoding values return to Auto, and
    // remove-audio is cleared.
    ASSERT_TRUE(Choose(*dlg, droid));
    EXPECT_EQ(dlg->ItemVideoBitrate->value(), "Auto");
    EXPECT_EQ(dlg->ItemFrameRate->value(), "23.97");
    EXPECT_EQ(dlg->ItemAspectRate->value(), "Auto");
    EXPECT_EQ(dlg->ItemAudioBitrate->value(), "160k");
    EXPECT_EQ(dlg->ItemSampleRate->value(), "Auto");
    EXPECT_EQ(dlg->ItemChannels->enumValue(), 2);
    EXPECT_FALSE(dlg->ItemRemoveAudio->isChecked());
    EXPECT_FALSE(dlg->ItemAudioBitrate->isHidden());
    EXPECT_EQ(dlg->TextW->text(), "480");
    EXPECT_EQ(dlg->TextH->text(), "320");
    // Crop, flips and rotation survive.
    EXPECT_TRUE(dlg->ItemCropVideo->isChecked());
    EXPECT_EQ(dlg->ItemCropLeft->value(), "10");
    EXPECT_TRUE(dlg->ItemVerticalFlip->isChecked());
    EXPECT_EQ(dlg->ItemRotate->value(), "90");
}

TEST_F(FendrelDialog, FormatMenuOpensAtTheCombosLowerLeftCorner) {
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->move(20, 20);
    Convert();
    // Switching to conversion centres the dialog vertically again, as the layout test shows, so it
    // is moved back to 20, 20 before the menu is opened.
    dlg->move(20, 20);
    QCoreApplication::processEvents();
    // Opening the combo's popup shows the format menu instead, placed at the combo's lower-left
    // corner in global coordinates.
    dlg->ComboFormat->showPopup();
    ASSERT_TRUE(dlg->FormatMenu->isVisible());
    EXPECT_EQ(dlg->FormatMenu->pos(),
              dlg->ComboFormat->mapToGlobal(QPoint(0, dlg->ComboFormat->height())));
    const QString before = dlg->TargetKind;
    dlg->FormatMenu->close();  // closed without a choice
    EXPECT_EQ(dlg->TargetKind, before);
    EXPECT_EQ(dlg->ComboFormat->currentText(), "MP4 - H264 Video (*.mp4)");
}

// --- The joining program's dialog -------------------------------------------

TEST(MarrowinDialog, StartUpAndOptionsChangeOnlyWhatIsEnabled) {
    // Marrowin starts with neither option checked, and already in its taller layout: 6405 twips,
    // 427 px, with the frame shown.
    FormVideoFormat dlg(OutputVariant::Marrowin);
    EXPECT_FALSE(dlg.Option1->isChecked());
    EXPECT_FALSE(dlg.Option2->isChecked());
    EXPECT_EQ(dlg.Option1->text(),
              "Direct stream copy. Keep original format. (All files must be same format)");
    EXPECT_EQ(dlg.size(), QSize(kCollapsedClientWidth, Px(6405)));
    EXPECT_FALSE(dlg.Frame1->isHidden());
    EXPECT_TRUE(dlg.ComboFormat->isEnabled());
    EXPECT_FALSE(dlg.TextW->isEnabled());
    EXPECT_EQ(dlg.BtnOK, nullptr);
    ASSERT_NE(dlg.BtnJoin, nullptr);
    EXPECT_EQ(dlg.BtnJoin->text(), "Join Now");
    EXPECT_EQ(dlg.BtnJoin->geometry(), QRect(Px(2880), Px(5820), Px(1455), Px(360)));
    EXPECT_EQ(dlg.TextFileName->geometry().topLeft(), QPoint(Px(1320), Px(4800)));
    EXPECT_TRUE(dlg.TextFileName->font().bold());
    EXPECT_EQ(dlg.TextFileName->text(), "Join");
    // The grid is 4020 twips, 268 px, tall in this variant.
    EXPECT_EQ(dlg.PropertyGrid1->height(), Px(4020));

    const QPoint place = dlg.pos();
    // Stream copy here disables the conversion controls and the frame but keeps the frame shown.
    // Size and position don't change when the options are toggled.
    dlg.Option1->setChecked(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{dlg.ComboFormat, dlg.ComboSize, dlg.ComboVideoQ,
                                         dlg.ComboAudioQ, dlg.BtnMore, dlg.Frame1}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_FALSE(dlg.Frame1->isHidden());
    EXPECT_EQ(dlg.size(), QSize(kCollapsedClientWidth, Px(6405)));
    dlg.Option2->setChecked(true);
    EXPECT_TRUE(dlg.ComboFormat->isEnabled());
    EXPECT_TRUE(dlg.BtnMore->isEnabled());
    EXPECT_EQ(dlg.size(), QSize(kCollapsedClientWidth, Px(6405)));
    EXPECT_EQ(dlg.pos(), place);
    QTest::mouseClick(dlg.BtnMore, Qt::LeftButton);
    EXPECT_EQ(dlg.width(), kWideClientWidth);
}

TEST(MarrowinDialog, ActivationUsesItsOwnProposer) {
    app::SourceFile = "/clips/cut.mp4";
    FormVideoFormat dlg(OutputVariant::Marrowin);
    // With no proposer set, activation leaves the default "Join" in place, even though a source
    // file is set.
    dlg.Activate();
    EXPECT_EQ(dlg.TextFileName->text(), "Join");  // no cut proposal here
    // The proposer's text passes through the name filter, so "Holiday-jo?in" becomes
    // "Holiday-join".
    dlg.setNameProposer([](FormVideoFormat& d) { d.TextFileName->setText("Holiday-jo?in"); });
    dlg.Activate();
    EXPECT_EQ(dlg.TextFileName->text(), "Holiday-join");
}

TEST(MarrowinDialog, AudioIdsChangeNothingAndResetLeavesControlsAlone) {
    FormVideoFormat dlg(OutputVariant::Marrowin);
    ASSERT_TRUE(Choose(dlg, "iPod - H264 Video"));
    EXPECT_EQ(dlg.TextW->text(), "320");
    // An audio id (1185) changes nothing in Marrowin: kind, size, extension and audio flag keep
    // the values of the previous device preset.
    dlg.FormatCommand("MP3 - MPEG Layer-3 Audio (*.mp3)", 1185);
    EXPECT_EQ(dlg.TargetKind, "mp4h264");
    EXPECT_EQ(dlg.TextW->text(), "320");
    EXPECT_EQ(dlg.ItemFileExtension->value(), "mp4");
    EXPECT_FALSE(dlg.AudioOnlyTarget);

    // Its reset does not enable the combos that the stream-copy option disabled.
    dlg.Option1->setChecked(true);
    dlg.FormatCommand("AVI - AVI Xvid Format (*.avi)", 1045);
    EXPECT_EQ(dlg.TargetKind, "avi");
    EXPECT_FALSE(dlg.ComboSize->isEnabled());
    EXPECT_FALSE(dlg.ComboVideoQ->isEnabled());
    // WebM is not in its menu, but its handler knows the id.
    EXPECT_EQ(FindCommand(dlg.FormatMenu, "WebM - WebM Video (*.webm)"), nullptr);
    dlg.FormatCommand("WebM - WebM Video (*.webm)", 1053);
    EXPECT_EQ(dlg.TargetKind, "webm");
}
