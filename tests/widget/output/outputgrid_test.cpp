/*
 * Exercises the property grid of the output-format dialog, mostly in its Fendrel variant and once
 * in its Marrowin variant. Each test types text into an item's editor through TypeInto or clicks a
 * check box or button, then reads back the value left once the dialog's own handlers have run. The
 * global app::SourceHasVideo is shared by the dialog and the tests, so the fixture resets it every
 * time. The locale test runs this same executable again as a child process, and an environment
 * variable tells the child which text to type.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QToolButton>
#include <clocale>

#include "commalocale.h"
#include "common/programstate.h"
#include "dialogtesthelpers.h"
#include "modalscript.h"

using namespace output;
using namespace dialogtest;
using platform::PropertyGridItem;

namespace {

class GridTest : public ::testing::Test {
  protected:
    // app::SourceHasVideo is process-wide and the crop-button test sets it to true, so each test
    // starts from false. The dialog is prepared in the same order the Marrowin test uses: Option2
    // checked, MoreClick, show, and only then PropertyGrid1 is read.
    void SetUp() override {
        app::SourceHasVideo = false;
        dlg = std::make_unique<FormVideoFormat>(OutputVariant::Fendrel);
        dlg->Option2->setChecked(true);
        dlg->MoreClick();
        dlg->show();
        grid = dlg->PropertyGrid1;
    }
    // The edit-on-destroy test resets dlg itself; resetting an empty unique_ptr again here does
    // nothing.
    void TearDown() override { dlg.reset(); }

    void Type(PropertyGridItem* item, const QString& text) { TypeInto(grid, item, text); }

    std::unique_ptr<FormVideoFormat> dlg;
    platform::PropertyGrid* grid = nullptr;
};

}  // namespace

// The item ids follow a pattern: each crop side is its parent's id times ten plus its position, so
// 101 gives 1011 to 1014. The side items start read-only with "0" until Crop Video is checked.
// Crop Video has an inplace button and Rotate has none.
TEST_F(GridTest, BuiltWithCaptionsDescriptionsIdsAndValues) {
    const auto& cats = grid->categories();
    ASSERT_EQ(cats.size(), 3u);
    EXPECT_EQ(cats[0]->caption(), "Output File");
    EXPECT_EQ(cats[1]->caption(), "Video Settings");
    EXPECT_EQ(cats[2]->caption(), "Audio Settings");
    auto captions = [](PropertyGridItem* parent) {
        QStringList out;
        for (PropertyGridItem* c : parent->children()) {
            out << c->caption();
        }
        return out;
    };
    EXPECT_EQ(captions(cats[0]), QStringList{"Filename Extension"});
    EXPECT_EQ(captions(cats[1]),
              (QStringList{"Video Bitrate", "Frame Rate (FPS)", "Aspect Rate", "Crop Video",
                           "Vertically Flip", "Horizontally Flip", "Rotate"}));
    EXPECT_EQ(captions(dlg->ItemCropVideo), (QStringList{"Top", "Bottom", "Left", "Right"}));
    EXPECT_EQ(captions(cats[2]),
              (QStringList{"Audio Bitrate", "Sample Rate", "Channels", "Remove Audio"}));

    EXPECT_EQ(dlg->ItemRemoveAudio->id(), 100);
    EXPECT_EQ(dlg->ItemCropVideo->id(), 101);
    EXPECT_EQ(dlg->ItemCropTop->id(), 1011);
    EXPECT_EQ(dlg->ItemCropBottom->id(), 1012);
    EXPECT_EQ(dlg->ItemCropLeft->id(), 1013);
    EXPECT_EQ(dlg->ItemCropRight->id(), 1014);
    for (PropertyGridItem* side :
         {dlg->ItemCropTop, dlg->ItemCropBottom, dlg->ItemCropLeft, dlg->ItemCropRight}) {
        EXPECT_TRUE(side->isReadOnly());
        EXPECT_EQ(side->value(), "0");
        EXPECT_EQ(side->flags(), 3);
    }
    EXPECT_EQ(dlg->ItemVideoBitrate->values().size(), 24);
    EXPECT_EQ(dlg->ItemVideoBitrate->values().last().text, "4000k");
    EXPECT_EQ(dlg->ItemFrameRate->values().size(), 12);
    EXPECT_EQ(dlg->ItemAudioBitrate->values().size(), 15);
    EXPECT_EQ(dlg->ItemSampleRate->values().size(), 8);
    EXPECT_EQ(dlg->ItemRotate->values().size(), 2);
    EXPECT_EQ(dlg->ItemChannels->enumText(), "Auto");
    EXPECT_EQ(dlg->ItemRotate->description(),
              "Rotate the video xx degrees clockwise. Valid number is from -270 to 270");
    EXPECT_EQ(dlg->ItemAudioBitrate->description(), "Set the audio bitrate in bps(Bit Per Second)");
    EXPECT_TRUE(dlg->ItemCropTop->description().isEmpty());
    EXPECT_TRUE(dlg->ItemCropVideo->checkBoxStyle());
    EXPECT_NE(grid->inplaceButtonOf(dlg->ItemCropVideo), nullptr);
    EXPECT_EQ(grid->inplaceButtonOf(dlg->ItemRotate), nullptr);
}

// Leading and trailing spaces are removed, and an emptied item falls back to its own default:
// "Auto" for frame rate, "0" for rotate and crop margins. A crop margin keeps only its magnitude,
// so "-20" is stored as "20".
TEST_F(GridTest, TypedValuesAreTrimmedAndEmptiedOnesGetTheirDefaults) {
    Type(dlg->ItemAudioBitrate, " 256k ");
    EXPECT_EQ(dlg->ItemAudioBitrate->value(), "256k");
    Type(dlg->ItemFrameRate, "");
    EXPECT_EQ(dlg->ItemFrameRate->value(), "Auto");
    Type(dlg->ItemRotate, "");
    EXPECT_EQ(dlg->ItemRotate->value(), "0");

    // The crop sides refuse edits while read-only, so Crop Video must be checked before they can
    // be typed into.
    ClickCheck(grid, dlg->ItemCropVideo);
    Type(dlg->ItemCropLeft, "");
    EXPECT_EQ(dlg->ItemCropLeft->value(), "0");
    Type(dlg->ItemCropTop, "-20");
    EXPECT_EQ(dlg->ItemCropTop->value(), "20");
    Type(dlg->ItemCropBottom, " 7 ");
    EXPECT_EQ(dlg->ItemCropBottom->value(), "7");
}

// A value outside the range is reset to "0", not clamped to the limit: "300" and "-300" both give
// "0". The limits themselves, 270 and -270, are kept.
TEST_F(GridTest, RotationStaysWithinItsRange) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"300", "0"}, {"-300", "0"}, {"270", "270"}, {"-270", "-270"}, {"-90", "-90"}};
    for (const Case& c : cases) {
        Type(dlg->ItemRotate, c.typed);
        EXPECT_EQ(dlg->ItemRotate->value(), c.stored) << c.typed;
    }
}

// Worked cases of the dialog's rules. The bitrate suffix "K" is accepted but "M" is not. "44.1k"
// fails for sample rate. Lowercase "auto" is normalised to "Auto". An aspect value may have an
// empty part after one colon ("16:") but not two colons ("4:3:2").
TEST_F(GridTest, MalformedValuesBecomeAuto) {
    Type(dlg->ItemVideoBitrate, "2M");
    EXPECT_EQ(dlg->ItemVideoBitrate->value(), "Auto");
    Type(dlg->ItemSampleRate, "44.1k");
    EXPECT_EQ(dlg->ItemSampleRate->value(), "Auto");
    Type(dlg->ItemAspectRate, "wide");
    EXPECT_EQ(dlg->ItemAspectRate->value(), "Auto");
    Type(dlg->ItemAspectRate, "4:3:2");
    EXPECT_EQ(dlg->ItemAspectRate->value(), "Auto");
    Type(dlg->ItemAudioBitrate, "auto");
    EXPECT_EQ(dlg->ItemAudioBitrate->value(), "Auto");

    Type(dlg->ItemVideoBitrate, "128K");
    EXPECT_EQ(dlg->ItemVideoBitrate->value(), "128K");
    Type(dlg->ItemAspectRate, "16:");
    EXPECT_EQ(dlg->ItemAspectRate->value(), "16:");
    Type(dlg->ItemSampleRate, "44100");
    EXPECT_EQ(dlg->ItemSampleRate->value(), "44100");
}

// The system locale is read once per process: the typed check runs in a child of
// this test program under the locale it needs, whatever the locale of the run.
constexpr char kTypedUnderLocale[] = "KV_GRID_TYPED_UNDER_LOCALE";

// The child is this same executable, limited by gtest_filter to the locale test and given the text
// to type through the environment. Its output is forwarded into this run's log. The function
// returns -1 if the child does not finish or crashes, and otherwise its exit code, which gtest
// sets to 0 only when the child's checks pass. waitForFinished(-1) waits with no timeout.
int RunThisTestUnder(QProcessEnvironment env, const QString& typed) {
    QProcess child;
    env.insert(kTypedUnderLocale, typed);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=GridTest.FrameRateFollowsTheSystemLocale"});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return child.exitCode();
}

// In the parent, the test launches a child under a decimal-point locale and, when one can be set
// up, a child under a decimal-comma locale. It then checks ValidateGridValues directly with
// explicit QLocale values, so the rule is tested whatever the run's own locale is.
TEST_F(GridTest, FrameRateFollowsTheSystemLocale) {
    if (const QString typed = qEnvironmentVariable(kTypedUnderLocale); !typed.isEmpty()) {
        // The child: a rate typed with the system's decimal separator stays.
        ASSERT_TRUE(typed.contains(QLocale::system().decimalPoint())) << typed.toStdString();
        // The C library runs under the same locale.
        ASSERT_EQ(QString(std::localeconv()->decimal_point), QLocale::system().decimalPoint());
        Type(dlg->ItemFrameRate, typed);
        EXPECT_EQ(dlg->ItemFrameRate->value(), typed);
        return;
    }
    // LC_ALL overrides every other locale variable in the child, so both Qt and the C library see
    // en_US.
    QProcessEnvironment point = QProcessEnvironment::systemEnvironment();
    point.insert("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(RunThisTestUnder(point, "25.5"), 0) << "en_US.UTF-8";
    QProcessEnvironment comma = QProcessEnvironment::systemEnvironment();
    QString noComma;
    // The comma child runs only when PutCommaLocale succeeds. Otherwise noComma holds the text
    // used in the skip message at the end.
    if (testsupport::PutCommaLocale(comma, &noComma)) {
        EXPECT_EQ(RunThisTestUnder(comma, "25,5"), 0) << testsupport::kCommaLocale;
    }
    // The rule itself, under both kinds of locale.
    OutputGridItems& items = *dlg;
    dlg->ItemFrameRate->setValue("25.5");
    ValidateGridValues(items, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(dlg->ItemFrameRate->value(), "25.5");
    dlg->ItemFrameRate->setValue("25,5");
    ValidateGridValues(items, QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(dlg->ItemFrameRate->value(), "25,5");
    dlg->ItemFrameRate->setValue("fast");
    ValidateGridValues(items, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(dlg->ItemFrameRate->value(), "Auto");
    // The skip comes last so the parent's checks above still run and count before the test is
    // marked skipped.
    if (!noComma.isEmpty()) {
        GTEST_SKIP() << "the run under a decimal comma: " << noComma.toStdString();
    }
}

// setValue raises no valueChanged, so the four bad values stay unchecked until a real edit. That
// edit, to video bitrate, turns all four into "Auto", which shows each edit re-validates every
// typed item, not just the edited one.
TEST_F(GridTest, EveryEditRechecksAllTypedValues) {
    dlg->ItemAudioBitrate->setValue("1.5M");
    dlg->ItemSampleRate->setValue("x");
    dlg->ItemFrameRate->setValue("fast");
    dlg->ItemAspectRate->setValue("a:b");
    Type(dlg->ItemVideoBitrate, "512k");
    EXPECT_EQ(dlg->ItemVideoBitrate->value(), "512k");
    for (PropertyGridItem* item :
         {dlg->ItemAudioBitrate, dlg->ItemSampleRate, dlg->ItemFrameRate, dlg->ItemAspectRate}) {
        EXPECT_EQ(item->value(), "Auto") << item->caption().toStdString();
    }
}

// Hiding the audio items does not clear them: "96k" is still there when Remove Audio is unchecked.
TEST_F(GridTest, RemoveAudioHidesAndShowsTheAudioItems) {
    Type(dlg->ItemAudioBitrate, "96k");
    ClickCheck(grid, dlg->ItemRemoveAudio);
    ASSERT_TRUE(dlg->ItemRemoveAudio->isChecked());
    for (PropertyGridItem* item : {dlg->ItemAudioBitrate, dlg->ItemSampleRate, dlg->ItemChannels}) {
        EXPECT_TRUE(item->isHidden()) << item->caption().toStdString();
    }
    ClickCheck(grid, dlg->ItemRemoveAudio);
    for (PropertyGridItem* item : {dlg->ItemAudioBitrate, dlg->ItemSampleRate, dlg->ItemChannels}) {
        EXPECT_FALSE(item->isHidden()) << item->caption().toStdString();
    }
    EXPECT_EQ(dlg->ItemAudioBitrate->value(), "96k");
}

// Checking Crop Video makes the sides editable, expands the item and selects Top. Unchecking it
// makes them read-only again and collapses it, but the margin already typed is kept across both
// toggles.
TEST_F(GridTest, CropVideoUnlocksTheMarginsAndKeepsThem) {
    Type(dlg->ItemCropTop, "5");  // read-only: refused
    EXPECT_EQ(dlg->ItemCropTop->value(), "0");
    EXPECT_FALSE(dlg->ItemCropVideo->isExpanded());

    ClickCheck(grid, dlg->ItemCropVideo);
    ASSERT_TRUE(dlg->ItemCropVideo->isChecked());
    for (PropertyGridItem* side :
         {dlg->ItemCropTop, dlg->ItemCropBottom, dlg->ItemCropLeft, dlg->ItemCropRight}) {
        EXPECT_FALSE(side->isReadOnly()) << side->caption().toStdString();
    }
    EXPECT_EQ(grid->selectedItem(), dlg->ItemCropTop);
    EXPECT_TRUE(dlg->ItemCropVideo->isExpanded());
    Type(dlg->ItemCropTop, "5");
    EXPECT_EQ(dlg->ItemCropTop->value(), "5");

    ClickCheck(grid, dlg->ItemCropVideo);
    EXPECT_TRUE(dlg->ItemCropTop->isReadOnly());
    EXPECT_FALSE(dlg->ItemCropVideo->isExpanded());
    EXPECT_EQ(dlg->ItemCropTop->value(), "5");
    ClickCheck(grid, dlg->ItemCropVideo);
    EXPECT_EQ(dlg->ItemCropTop->value(), "5");
}

// The ModalScript records every message box instead of blocking. The replaced opener counts
// crop-dialog requests. With no video, the buttons of Crop Video, Top and Right each show one
// information box and never reach the opener. Once SourceHasVideo is true, Left's button reaches
// the opener with no message box.
TEST_F(GridTest, CropButtonsWithoutVideoSayThereIsNoVideo) {
    ModalScript script;
    int opened = 0;
    dlg->setCropDialogOpener([&](FormVideoFormat&) { ++opened; });
    ClickCheck(grid, dlg->ItemCropVideo);
    for (PropertyGridItem* item : {dlg->ItemCropVideo, dlg->ItemCropTop, dlg->ItemCropRight}) {
        QWidget* button = grid->inplaceButtonOf(item);
        ASSERT_NE(button, nullptr);
        script.seen.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(script.seen.size(), 1u) << item->caption().toStdString();
        EXPECT_EQ(script.seen[0].text, "There is no video");
        EXPECT_EQ(script.seen[0].title, "Error");
        EXPECT_EQ(script.seen[0].icon, QMessageBox::Information);
    }
    EXPECT_EQ(opened, 0);

    app::SourceHasVideo = true;
    script.seen.clear();
    QTest::mouseClick(grid->inplaceButtonOf(dlg->ItemCropLeft), Qt::LeftButton);
    EXPECT_TRUE(script.seen.empty());
    EXPECT_EQ(opened, 1);
}

TEST_F(GridTest, AnEditLeftOpenWhenTheDialogIsDestroyedReachesNoHandler) {
    // Hiding the dialog as it is destroyed takes the focus from an editor that still
    // holds typed text, and the grid then reports the edit; the dialog is gone by then.
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    // The text is typed without Return, so the editor still holds an uncommitted " 12 " when the
    // dialog goes away.
    QLineEdit* edit = LineEditOf(grid, dlg->ItemVideoBitrate);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, " 12 ");
    // Connected after the dialog's own handler, so it sees what that handler left.
    QStringList reported;
    // This lambda, connected after the dialog's own handler, sees the value that handler left
    // behind.
    QObject::connect(grid, &platform::PropertyGrid::valueChanged,
                     [&](PropertyGridItem* item) { reported << item->value(); });
    dlg.reset();
    // The untrimmed " 12 " shows the dialog's trimming handler did not run for the edit reported
    // during destruction.
    EXPECT_EQ(reported, QStringList{" 12 "}) << "the dialog's handler ran while it was destroyed";
}

// The Marrowin variant has no crop, flip or rotate items, so ItemCropTop is null and the video
// category has three children. The same trimming and Auto rules apply. Choosing the "HD - MOV
// Video" command unchecks Remove Audio, shows the audio items again and sets the audio bitrate to
// "192k".
TEST(MarrowinGrid, ReducedGridAndRules) {
    FormVideoFormat dlg(OutputVariant::Marrowin);
    platform::PropertyGrid* grid = dlg.PropertyGrid1;
    dlg.Option2->setChecked(true);
    dlg.MoreClick();
    dlg.show();
    for (const char* gone :
         {"Crop Video", "Top", "Vertically Flip", "Horizontally Flip", "Rotate"}) {
        EXPECT_EQ(grid->findItem(gone), nullptr) << gone;
    }
    EXPECT_EQ(dlg.ItemCropTop, nullptr);
    EXPECT_EQ(dlg.ItemChannels->flags(), 0);
    EXPECT_EQ(dlg.CategoryVideo->children().size(), 3u);

    TypeInto(grid, dlg.ItemVideoBitrate, "");
    EXPECT_EQ(dlg.ItemVideoBitrate->value(), "Auto");
    TypeInto(grid, dlg.ItemAudioBitrate, " 128k ");
    EXPECT_EQ(dlg.ItemAudioBitrate->value(), "128k");
    TypeInto(grid, dlg.ItemSampleRate, "44.1k");
    EXPECT_EQ(dlg.ItemSampleRate->value(), "Auto");
    ClickCheck(grid, dlg.ItemRemoveAudio);
    EXPECT_TRUE(dlg.ItemAudioBitrate->isHidden());

    // A format command shows the audio items again and unchecks Remove Audio.
    ASSERT_TRUE(Choose(dlg, "HD - MOV Video"));
    EXPECT_FALSE(dlg.ItemRemoveAudio->isChecked());
    EXPECT_FALSE(dlg.ItemAudioBitrate->isHidden());
    EXPECT_EQ(dlg.ItemAudioBitrate->value(), "192k");
}
