// Enter on push buttons: the focused push button takes it in a main window as
// in a dialog; in a dialog where no push button has the focus it presses the
// dialog's OK, except inside the property grid, whose editors finish their
// value with it. Esc keeps its meaning.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "../crop/crophelpers.h"
#include "common/programstate.h"
#include "enterhelpers.h"
#include "fakemedia.h"
#include "jobdesktop.h"
#include "modalscript.h"
#include "output/formconverting.h"
#include "output/formcrop.h"
#include "output/formvideoformat.h"
#include "output/jobprogress.h"
#include "platform/enterkey.h"
#include "platform/popup.h"
#include "platform/propertygrid.h"

using entertest::Press;
using entertest::ShowActive;

namespace {

// A main window (no dialog) with two buttons and a text box.
struct PlainWindow {
    // Buttons and text box are children of this window, so they are destroyed with it; each case
    // builds a fresh window, so the click counters start at zero.
    QWidget window;
    QPushButton* first = new QPushButton("Open", &window);
    QPushButton* second = new QPushButton("Cut", &window);
    QLineEdit* text = new QLineEdit(&window);
    int firstClicks = 0;
    int secondClicks = 0;

    PlainWindow() {
        first->setGeometry(10, 10, 80, 30);
        second->setGeometry(100, 10, 80, 30);
        text->setGeometry(10, 50, 170, 24);
        QObject::connect(first, &QPushButton::clicked, [this] { ++firstClicks; });
        QObject::connect(second, &QPushButton::clicked, [this] { ++secondClicks; });
    }
};

}  // namespace

// Each case shows a new window, focuses its first button, sends one key press, optionally some
// auto-repeated presses, then the release, and counts the clicks on both buttons.
TEST(EnterKey, PressesTheFocusedPushButtonOfAnyWindow) {
    platform::InstallEnterKey();
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool enabled;
        int repeats;  // presses the keyboard repeats while the key is held down
        int firstClicks;
    };
    // Return and the keypad's Enter click once, as Space does; Ctrl+Return and a disabled button
    // give no click; Return held with three auto-repeats still clicks only once.
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true, 0, 1},
        {"Enter of the keypad", Qt::Key_Enter, Qt::KeypadModifier, true, 0, 1},
        {"Space, as ever", Qt::Key_Space, Qt::NoModifier, true, 0, 1},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, true, 0, 0},
        {"a disabled button", Qt::Key_Return, Qt::NoModifier, false, 0, 0},
        {"Return held down", Qt::Key_Return, Qt::NoModifier, true, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlainWindow w;
        ASSERT_TRUE(ShowActive(&w.window));
        w.first->setFocus();
        w.first->setEnabled(c.enabled);
        QTest::keyPress(w.first, c.key, c.modifiers);
        for (int i = 0; i < c.repeats; ++i) {
            // The last argument marks the press as an auto-repeat, as the keyboard sends while a
            // key stays down.
            QKeyEvent repeated(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
            QApplication::sendEvent(w.first, &repeated);
        }
        QTest::keyRelease(w.first, c.key, c.modifiers);
        EXPECT_EQ(w.firstClicks, c.firstClicks);
        // The second button must never be clicked: the key goes only to the button with the focus.
        EXPECT_EQ(w.secondClicks, 0);
    }

    // The focus in the text box: Enter presses no button of a main window.
    PlainWindow w;
    ASSERT_TRUE(ShowActive(&w.window));
    w.text->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(w.firstClicks + w.secondClicks, 0);

    // Installed twice, it still presses once.
    platform::InstallEnterKey();
    // The second button is used here so its count starts at zero after the earlier checks on the
    // first.
    w.second->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(w.secondClicks, 1);
}

// ------------------------------------------------------------ Output Settings

namespace {

// The Fendrel variant accepts with BtnOK; any other variant accepts with BtnJoin.
QWidget* AcceptButton(output::FormVideoFormat& d) {
    return d.variant() == output::OutputVariant::Fendrel ? d.BtnOK : d.BtnJoin;
}

}  // namespace

// Runs every case for both variants: each builds a new dialog whose accept handler and folder
// picker only count their calls, focuses one control and presses one key.
TEST(EnterKey, OutputSettingsTakeItOnTheFocusedButtonElseOnOK) {
    platform::InstallEnterKey();
    app::SourceFile = "/clips/holiday.mp4";
    struct Case {
        const char* what;
        std::function<QWidget*(output::FormVideoFormat&)> focus;
        Qt::Key key;
        int accepts;
        bool shown;  // still shown afterwards
        int browses;
    };
    // Enter on the accept button, the file name or a drop-down accepts once; Cancel hides the
    // dialog without accepting; the keypad's Enter on Browse opens the picker once; the grid's
    // editor keeps Enter for its value; Esc hides without accepting.
    const Case cases[] = {
        {"OK or Join Now", AcceptButton, Qt::Key_Return, 1, true, 0},
        {"Cancel", [](output::FormVideoFormat& d) -> QWidget* { return d.BtnCancel; },
         Qt::Key_Return, 0, false, 0},
        {"Browse...", [](output::FormVideoFormat& d) -> QWidget* { return d.BtnBrowse; },
         Qt::Key_Enter, 0, true, 1},
        {"the file name", [](output::FormVideoFormat& d) -> QWidget* { return d.TextFileName; },
         Qt::Key_Return, 1, true, 0},
        {"a drop-down", [](output::FormVideoFormat& d) -> QWidget* { return d.ComboAudioQ; },
         Qt::Key_Return, 1, true, 0},
        {"a value in the grid",
         [](output::FormVideoFormat& d) -> QWidget* {
             // MoreClick runs before the editor is looked up; the target is then checked to be
             // non-null before it takes the focus.
             d.MoreClick();
             return d.PropertyGrid1->editorOf(d.ItemVideoBitrate);
         },
         Qt::Key_Return, 0, true, 0},
        {"Esc anywhere", [](output::FormVideoFormat& d) -> QWidget* { return d.TextFileName; },
         Qt::Key_Escape, 0, false, 0},
    };
    for (const output::OutputVariant variant :
         {output::OutputVariant::Fendrel, output::OutputVariant::Marrowin}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(variant == output::OutputVariant::Fendrel ? "cut" : "join");
            output::FormVideoFormat dlg(variant);
            int accepts = 0;
            int browses = 0;
            dlg.setAcceptHandler([&](output::FormVideoFormat&) { ++accepts; });
            dlg.setFolderPicker([&](QWidget*, const QString&) {
                ++browses;
                return QString();
            });
            ASSERT_TRUE(ShowActive(&dlg));
            // Every case starts from the same Option2Click state before the focus moves.
            dlg.Option2Click();
            QWidget* target = c.focus(dlg);
            ASSERT_NE(target, nullptr);
            target->setFocus();
            // Press sends the key to the focused widget, so the focus must really be on the target
            // for the case to test what it names.
            ASSERT_TRUE(target->hasFocus());
            Press(c.key);
            EXPECT_EQ(accepts, c.accepts);
            // Only Cancel and Esc leave the dialog hidden.
            EXPECT_EQ(dlg.isVisible(), c.shown);
            EXPECT_EQ(browses, c.browses);
        }
    }
}

// No focus is set: Return straight after the dialog shows must go to its accept button and call
// the accept handler once.
TEST(EnterKey, OutputSettingsOpenWithEnterOnTheirAcceptButton) {
    platform::InstallEnterKey();
    app::SourceFile = "/clips/holiday.mp4";
    output::FormVideoFormat dlg(output::OutputVariant::Fendrel);
    int accepts = 0;
    dlg.setAcceptHandler([&](output::FormVideoFormat&) { ++accepts; });
    ASSERT_TRUE(ShowActive(&dlg));
    Press(Qt::Key_Return);
    EXPECT_EQ(accepts, 1);
}

// ------------------------------------------------------------ Crop

TEST(EnterKey, CropDialogTakesItOnTheFocusedButtonElseOnOK) {
    platform::InstallEnterKey();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // The trailing slash is kept, so the folder can be joined with a file name directly.
    app::TempFolder = temp.path() + "/";
    app::SourceWidth = 320;
    app::SourceHeight = 240;
    croptest::SnapshotPlayer player;
    // The owner dialog holds the crop fields that the crop dialog reads and, on OK, writes back.
    output::FormVideoFormat owner(output::OutputVariant::Fendrel);
    struct Case {
        const char* what;
        std::function<QWidget*(output::FormCrop&)> focus;
        Qt::Key key;
        int result;
    };
    // A null focus function leaves the focus wherever the dialog puts it when it opens.
    const Case cases[] = {
        {"as it opens", nullptr, Qt::Key_Return, QDialog::Accepted},
        {"OK", [](output::FormCrop& d) -> QWidget* { return d.btnOK; }, Qt::Key_Return,
         QDialog::Accepted},
        {"Cancel", [](output::FormCrop& d) -> QWidget* { return d.btnCancel; }, Qt::Key_Return,
         QDialog::Rejected},
        {"the snapshot", [](output::FormCrop& d) -> QWidget* { return d.Resizer1; }, Qt::Key_Return,
         QDialog::Accepted},
        {"Esc", [](output::FormCrop& d) -> QWidget* { return d.Resizer1; }, Qt::Key_Escape,
         QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset to 10 for each case, since every accepted case writes 20 into it.
        owner.ItemCropLeft->setValue("10");
        output::FormCrop crop(owner, player);
        // -1 is neither Accepted nor Rejected, so a key that set no result fails the check.
        crop.setResult(-1);
        ASSERT_TRUE(ShowActive(&crop));
        if (c.focus) {
            QWidget* target = c.focus(crop);
            target->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), target);
        }
        // A drag that OK would write: the left margin becomes 20.
        croptest::Drag(crop.Picture1, QPointF(20, 0), QPointF(320, 240));
        Press(c.key);
        EXPECT_EQ(crop.result(), c.result);
        EXPECT_FALSE(crop.isVisible());
        // Only an accepted dialog writes the dragged margin; a rejected one leaves the 10 set
        // before it opened.
        EXPECT_EQ(owner.ItemCropLeft->value(), c.result == QDialog::Accepted ? "20" : "10");
    }
}

// ------------------------------------------------------------ Progress dialog

namespace {

// Each test owns an owner window, a fake encoder that logs into a shared call log, and the
// controlled desktop from ControlledJobDesktop.
class ProgressEnter : public ::testing::Test, protected ControlledJobDesktop {
  protected:
    void SetUp() override {
        platform::InstallEnterKey();
        // JobCancelled is a program-wide flag, cleared so an earlier test cannot make the check
        // pass.
        app::JobCancelled = false;
        app::OutFolder = "/out/";
        owner.setWindowTitle("Korvane Fendrel");
    }

    std::shared_ptr<fakemedia::CallLog> log = std::make_shared<fakemedia::CallLog>();
    fakemedia::FakeEncoder encoder{log};
    QWidget owner;
};

}  // namespace

// For each case a job runs; its modal progress dialog meets a scripted step that focuses BtnStop
// and presses Return, and a second step that closes the dialog if Enter left it open.
TEST_F(ProgressEnter, EnterOnTheFocusedButtonStopsOrCloses) {
    struct Case {
        const char* what;
        bool finished;
    };
    const Case cases[] = {
        {"Cancel while the job runs", false},
        {"Close after \"File Saved!\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::JobCancelled = false;
        output::JobProgress job(output::CutJobVariant(), encoder, &owner, ControlledDesktop());
        ModalScript script;
        bool closedByEnter = false;
        script.On<output::FormConverting>([&](output::FormConverting& dialog) {
            if (c.finished) {
                // In the finished case the encoder double reports the end and the popup is closed
                // first, so Enter lands on the dialog's finished state.
                encoder.RaiseFinished(0, true, false);
                job.Popup().Close();
            }
            dialog.activateWindow();
            // If the dialog cannot become active the step returns early; closedByEnter then stays
            // false and the test fails.
            if (!QTest::qWaitForWindowActive(&dialog)) {
                return;
            }
            dialog.BtnStop->setFocus();
            Press(Qt::Key_Return);
            // A null Dialog() after the key means Enter itself closed the dialog.
            closedByEnter = job.Dialog() == nullptr;
        });
        // Should Enter leave the dialog open, the test still ends.
        script.On<output::FormConverting>([](output::FormConverting& d) { d.CloseDialog(); });
        output::JobSpec spec;
        spec.inputs = {"/m/a.mp4"};
        spec.outputPath = "/out/a-1.mp4";
        job.RunJob(spec);
        EXPECT_TRUE(closedByEnter);
        // Both a stop during the run and a close after the save are expected to leave the
        // cancelled flag set.
        EXPECT_TRUE(app::JobCancelled);
    }
}
