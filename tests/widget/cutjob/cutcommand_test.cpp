// The Cut button: the marked segment, the output settings, the job under the
// progress dialog, the retry after a refused output and the name counter.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "../fendrel/fixture.h"
#include "common/programstate.h"
#include "fendrel/cutcommand.h"
#include "modalscript.h"
#include "output/formconverting.h"
#include "output/formcrop.h"
#include "output/formvideoformat.h"
#include "platform/popup.h"
#include "platform/propertygrid.h"

namespace {

using output::FormConverting;
using output::FormVideoFormat;

// The CutCommand gets a prepare function that writes the job as the OK handler does, counts calls
// in prepared, hides the dialog and always reports success, so these tests see the Cut flow
// without the real checks.
class Cut : public FendrelFixture {
  protected:
    void SetUp() override {
        FendrelFixture::SetUp();
        ASSERT_TRUE(outDir.isValid());
        Loaded();
        OpenFile("/m/holiday.mp4", 90250000);
        // The job's desktop is fixed: opening a folder succeeds, no sound, a clock stuck at 1.0
        // and the C locale, so nothing depends on the machine.
        output::JobDesktop desktop;
        desktop.openFolder = [](const QUrl&) { return true; };
        desktop.playAlert = [] {};
        desktop.clock = [] { return 1.0; };
        desktop.locale = [] { return QLocale::c(); };
        cut = std::make_unique<fendrel::CutCommand>(
            *form,
            [this](FormVideoFormat& dialog, const media::Decoder&) {
                ++prepared;
                // What the OK handler stores, as a stream copy or a conversion.
                app::OutFolder = outDir.path() + "/";
                app::OutName = dialog.TextFileName->text();
                app::StreamCopyJob = dialog.Option1->isChecked();
                // The extension tells from the output path which kind ran: "mp4" for a stream
                // copy, "avi" for a conversion.
                app::OutExt = app::StreamCopyJob ? "mp4" : "avi";
                app::JobParams = app::StreamCopyJob ? "-vcodec copy -acodec copy -ss 1 -t 2"
                                                    : "-vcodec libxvid -TimeLength 2.2";
                app::JobCancelled = false;
                dialog.hide();
                return true;
            },
            desktop);
    }
    void TearDown() override {
        // cut is released before the fixture's teardown, the reverse of SetUp's order.
        cut.reset();
        FendrelFixture::TearDown();
    }
    void ClickCut() { Child<QPushButton>("btnCut")->click(); }

    QTemporaryDir outDir;
    std::unique_ptr<fendrel::CutCommand> cut;
    int prepared = 0;
};

TEST_F(Cut, TakesTheMarksPausesAndShowsTheSettings) {
    struct Case {
        int64_t startUs;
        double expectStart;
    };
    // A start at 12.3 s, one at zero and a negative one, which is taken as 0.
    for (const Case& c : {Case{12300000, 12.3}, Case{0, 0}, Case{-400000, 0}}) {
        player->RaisePosition(c.startUs);
        Child<QPushButton>("btnSetStart")->click();
        // The pause button's text is set to ";" first, so a "4" afterwards shows that Cut changed
        // it.
        form->findChild<QPushButton*>("btnPause")->setText(";");
        log->calls.clear();
        bool shown = false;
        // Each round's settings are cancelled; shown records whether they opened modal.
        script.On<FormVideoFormat>([&](FormVideoFormat& d) {
            shown = d.isModal() || d.windowModality() != Qt::NonModal;
            d.BtnCancel->click();
        });
        ClickCut();
        EXPECT_TRUE(shown);
        EXPECT_EQ(log->calls.value(0), "Pause");
        EXPECT_EQ(form->findChild<QPushButton*>("btnPause")->text(), "4");
        EXPECT_DOUBLE_EQ(app::CutStart, c.expectStart) << c.startUs;
        EXPECT_DOUBLE_EQ(app::CutLength, form->Vars().SelLengthTenths / 10);
        EXPECT_EQ(app::CutCounter, 1);  // cancelled: no job, no new number
    }
    EXPECT_EQ(prepared, 0);
    // The dialog is created once and kept.
    EXPECT_EQ(form->findChildren<FormVideoFormat*>().size(), 1);
}

TEST_F(Cut, OkRunsTheJobAndRaisesTheCounterAfterwards) {
    player->RaisePosition(12300000);
    Child<QPushButton>("btnSetStart")->click();
    int counterWhileRunning = 0;
    script.On<FormVideoFormat>([&](FormVideoFormat& d) {
        EXPECT_EQ(d.TextFileName->text(), "holiday-1");
        d.Option2->setChecked(true);
        d.BtnOK->click();
    });
    // The counter is read while the progress dialog is up, to show it rises only after the job
    // ends.
    script.On<FormConverting>([&](FormConverting& d) {
        counterWhileRunning = app::CutCounter;
        encoder->RaiseFinished(0, true, false);
        d.BtnStop->click();
    });
    ClickCut();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(counterWhileRunning, 1);
    EXPECT_EQ(app::CutCounter, 2);
    const QString out = outDir.path() + "/holiday-1.avi";
    EXPECT_TRUE(log->calls.contains("Encoder.AddInput /m/holiday.mp4 [-TimeStart 12.3]"));
    EXPECT_TRUE(
        log->calls.contains("Encoder.SetOutput 0 " + out + " [-vcodec libxvid -TimeLength 2.2]"));
    cut->Job().Popup().Close();

    // The next Cut proposes the next name.
    script.On<FormVideoFormat>([&](FormVideoFormat& d) {
        EXPECT_EQ(d.TextFileName->text(), "holiday-2");
        d.BtnCancel->click();
    });
    ClickCut();
    EXPECT_TRUE(script.Done());
}

TEST_F(Cut, RefusedOutputReopensTheSettingsWithConversion) {
    // A result of -1 makes the encoder refuse the output, so Encoder.Start is never called and one
    // error message comes.
    encoder->setOutputResult = -1;
    bool conversionSelected = false;
    QString proposedAgain;
    script.On<FormVideoFormat>([&](FormVideoFormat& d) {
        d.Option1->setChecked(true);  // stream copy
        d.BtnOK->click();
    });
    // Answers that error; the next settings step then sees conversion selected and the same name
    // proposed again.
    script.Answer();
    script.On<FormVideoFormat>([&](FormVideoFormat& d) {
        conversionSelected = d.Option2->isChecked() && d.BtnMore->isEnabled();
        proposedAgain = d.TextFileName->text();
        d.BtnCancel->click();
    });
    ClickCut();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, "Cannot save '" + outDir.path() +
                                       "/holiday-1.mp4'\nencoder error\nPlease try to convert "
                                       "it to another format.");
    EXPECT_TRUE(conversionSelected);
    EXPECT_EQ(proposedAgain, "holiday-1");
    EXPECT_EQ(app::CutCounter, 2);  // the refused job counts once its settings closed
    EXPECT_EQ(log->Count("Encoder.Start"), 0);
}

TEST_F(Cut, CropButtonsOfTheSettingsOpenTheCropDialog) {
    app::SourceHasVideo = true;
    FormVideoFormat& settings = cut->Settings();
    bool opened = false;
    script.On<output::FormCrop>([&](output::FormCrop& crop) {
        opened = true;
        crop.btnCancel->click();
    });
    // A click on the crop item's button in the grid opens FormCrop, which the script cancels.
    QTest::mouseClick(settings.PropertyGrid1->inplaceButtonOf(settings.ItemCropVideo),
                      Qt::LeftButton);
    EXPECT_TRUE(opened);
}

// A job that ran and failed ends in its message. When it was a stream copy
// whose output is not what was asked for (no picture that decodes, much too
// long, sound and picture apart), the settings open again with conversion
// selected, as for a refused output; other failures end at the main window.
TEST_F(Cut, FailedJobReopensTheSettingsOnlyForAnUnfaithfulCopy) {
    const QString noPicture = "The output holds no picture that can be decoded";
    const QString tooLong = "The output is 16.8 s long instead of 9.6 s";
    const QString apart = "The output's sound is 21.8 s long and its picture 20.0 s";
    struct Case {
        bool streamCopy;
        media::TaskFailure failure;
        QString message;
        bool reopens;
    };
    // CutCounter rises by one in every case, whether the settings reopened or not.
    int counter = app::CutCounter;
    for (const Case& c : {Case{true, media::TaskFailure::UnfaithfulOutput, noPicture, true},
                          Case{true, media::TaskFailure::UnfaithfulOutput, tooLong, true},
                          Case{true, media::TaskFailure::UnfaithfulOutput, apart, true},
                          Case{false, media::TaskFailure::UnfaithfulOutput, tooLong, false},
                          Case{true, media::TaskFailure::Other, noPicture, false}}) {
        SCOPED_TRACE(QString("stream copy %1, failure %2, %3")
                         .arg(c.streamCopy)
                         .arg(static_cast<int>(c.failure))
                         .arg(c.message)
                         .toStdString());
        script.seen.clear();
        QString caption;
        bool reopened = false;
        script.On<FormVideoFormat>([&](FormVideoFormat& d) {
            (c.streamCopy ? d.Option1 : d.Option2)->setChecked(true);
            d.BtnOK->click();
        });
        script.On<FormConverting>([&](FormConverting& d) {
            // The job ends failed with the case's message and failure kind, while caption records
            // the progress dialog's title.
            encoder->RaiseFinished(0, false, true, c.message, c.failure);
            caption = d.windowTitle();
        });
        script.Answer();
        script.On<FormVideoFormat>([&](FormVideoFormat& d) {
            reopened = d.Option2->isChecked();
            d.BtnCancel->click();
        });
        ClickCut();
        // Done() holds only when the second settings step also ran, that is when the settings
        // reopened.
        EXPECT_EQ(script.Done(), c.reopens);
        script.DropSteps();  // the settings that did not open again take no step of a later case
        EXPECT_EQ(reopened, c.reopens);
        EXPECT_EQ(caption, "Please wait...");
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].text, c.message);
        EXPECT_EQ(script.seen[0].title, "Korvane Fendrel");
        EXPECT_EQ(app::CutCounter, ++counter);
        // Whatever the case, the settings end closed.
        EXPECT_FALSE(cut->Settings().isVisible());
    }
}

// The job expects the marked length, as the marks give it when OK is pressed.
TEST_F(Cut, JobExpectsTheMarkedLength) {
    player->RaisePosition(12300000);
    Child<QPushButton>("btnSetStart")->click();
    script.On<FormVideoFormat>([&](FormVideoFormat& d) { d.BtnOK->click(); });
    script.On<FormConverting>([&](FormConverting& d) { d.BtnStop->click(); });
    ClickCut();
    EXPECT_TRUE(script.Done());
    // 77.95 is 90.25 - 12.3: with no end mark, the length runs from the 12.3 s start to the end
    // given by OpenFile's 90250000, in the same microseconds that RaisePosition uses.
    EXPECT_DOUBLE_EQ(encoder->expectedSeconds.value(0), 77.95);
}

}  // namespace
