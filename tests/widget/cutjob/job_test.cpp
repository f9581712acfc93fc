// The progress dialog and the job handlers on scripted encoder events: the
// start of the job, progress, the completion notice, failures and Stop.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "jobfixture.h"

namespace {

using output::FormConverting;
using output::JobOutcome;

class Job : public JobFixture {};

// Runs a conversion up to the dialog and checks the encoder calls and their order. It then presses
// Esc and checks that RunJob reports Closed, marks the job cancelled, stops the encoder, hides the
// taskbar layer and leaves no dialog behind.
TEST_F(Job, StartsTheConversionAndEscStopsIt) {
    Make();
    bool seen = false;
    script.On<FormConverting>([&](FormConverting& d) {
        seen = true;
        EXPECT_EQ(d.windowTitle(), "Please wait...");
        EXPECT_EQ(d.BtnStop->text(), "Cancel");
        EXPECT_EQ(d.ProgressBar1->value(), 0);
        // The first input carries firstInputOptions and the output carries params, each in
        // brackets, after a ClearTasks and before Start.
        EXPECT_EQ(EncoderCalls(), (QStringList{"Encoder.ClearTasks",
                                               "Encoder.AddInput /m/a b.mp4 [-TimeStart 12.5]",
                                               "Encoder.SetOutput 0 /out/a b-1.mp4 [-vcodec "
                                               "libx264 -TimeLength 10.2]",
                                               "Encoder.Start"}));
        EXPECT_EQ(job->Dialog(), &d);
        // Cleared so that the Encoder.Stop count below only sees calls made after the dialog
        // opened.
        log->calls.clear();
        // Esc reaches the dialog from the control that has the focus.
        d.Text1->setFocus();
        QTest::keyClick(d.Text1, Qt::Key_Escape);
    });
    // RunJob waits in the dialog's modal loop while the queued step runs, and returns once the
    // dialog is gone.
    EXPECT_EQ(job->RunJob(Conversion()), JobOutcome::Closed);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(app::JobCancelled);
    EXPECT_GE(log->Count("Encoder.Stop"), 1);
    EXPECT_FALSE(job->TaskbarManager().Visible());
    EXPECT_EQ(job->Dialog(), nullptr);
}

// Only the cut variant with a stream copy opens with the bar at 35. A cut conversion and a join
// stream copy both open at 0.
TEST_F(Job, StreamCopyOpensWithTheBarAt35) {
    struct Case {
        output::JobVariant variant;
        output::JobSpec spec;
        int bar;
    };
    const Case cases[] = {{output::CutJobVariant(), StreamCopy(), 35},
                          {output::CutJobVariant(), Conversion(), 0},
                          {output::JoinJobVariant(QIcon()), StreamCopy(), 0}};
    for (const Case& c : cases) {
        // Make builds a new job on each pass, but the fixture keeps one log and one encoder, so
        // the log collects the calls of all three passes.
        Make(c.variant);
        int bar = -1;
        script.On<FormConverting>([&](FormConverting& d) {
            bar = d.ProgressBar1->value();
            d.BtnStop->click();
        });
        job->RunJob(c.spec);
        EXPECT_EQ(bar, c.bar) << c.variant.programTitle.toStdString();
    }
    // The stream copy reads the whole source: no input options.
    EXPECT_TRUE(log->calls.contains("Encoder.AddInput /m/a b.mkv []"));
}

// The fake clock now drives the elapsed time. Each step raises one progress event and then checks
// the three texts, the bar and the taskbar layer.
TEST_F(Job, ProgressEventsWriteTheDialogAndTheTaskbar) {
    Make();
    struct Step {
        const char* what;
        double now;
        int64_t bytes, positionUs, totalUs;
        const char *elapsed, *remaining, *size;
        int bar;
        int taskbar;  // -1: not shown
    };
    // The clock starts at 100. At 104, "a quarter" gives 4 s elapsed and a fraction of 2.5/10 =
    // 0.25, so 4/0.25 − 4 = 12 s remain and 1,048,576/0.25 bytes = 4.0 MB. "total below 0" cannot
    // set the bar, so the bar and taskbar keep the 100 of the step before.
    const Step steps[] = {
        // The first event starts the clock even when it cannot be shown.
        {"position 0", 100, 0, 0, 10000000, "", "", "", 0, -1},
        {"total 0", 101, 5000, 5000000, 0, "", "", "", 0, -1},
        {"a quarter", 104, 1048576, 2500000, 10000000, "00:00:04.0", "00:00:12.0", "4.0 MB", 25,
         25},
        {"half", 110, 300000000, 5000000, 10000000, "00:00:10.0", "00:00:10.0", "572.2 MB", 50, 50},
        {"half of a big one", 112, 1610612736, 5000000, 10000000, "00:00:12.0", "00:00:12.0",
         "3,072.0 MB", 50, 50},
        {"beyond the total", 120, 1258291, 12000000, 10000000, "00:00:20.0", "00:00:00.0", "1.0 MB",
         100, 100},
        {"total below 0", 121, 1048576, 5000000, -10000000, "00:00:21.0", "00:00:00.0", "-2.0 MB",
         100, 100},
    };
    script.On<FormConverting>([&](FormConverting& d) {
        for (const Step& s : steps) {
            // The handler reads this clock, so it is set before each event is raised.
            now = s.now;
            encoder->RaiseProgress(s.bytes, s.positionUs, s.totalUs);
            EXPECT_EQ(d.Text1->text(), s.elapsed) << s.what;
            EXPECT_EQ(d.Text2->text(), s.remaining) << s.what;
            EXPECT_EQ(d.Text3->text(), s.size) << s.what;
            EXPECT_EQ(d.ProgressBar1->value(), s.bar) << s.what;
            // The taskbar layer stays hidden until the first event that can be shown.
            EXPECT_EQ(job->TaskbarManager().Visible(), s.taskbar >= 0) << s.what;
            if (s.taskbar >= 0) {
                EXPECT_EQ(job->TaskbarManager().Value(), s.taskbar) << s.what;
            }
        }
        // The start time is the clock of the first event, 100, even though that event showed
        // nothing.
        EXPECT_DOUBLE_EQ(job->JobStartTime, 100);
        d.BtnStop->click();
    });
    job->RunJob(Conversion());
    // The first update sent carries 0.25, so the two events that could not be shown sent none. The
    // last update, after Stop, hides the progress.
    ASSERT_FALSE(taskbarUpdates.empty());
    EXPECT_EQ(taskbarUpdates.front().appUri, "application://fendrel.desktop");
    EXPECT_DOUBLE_EQ(taskbarUpdates.front().properties["progress"].toDouble(), 0.25);
    EXPECT_FALSE(taskbarUpdates.back().properties["progress-visible"].toBool());
}

// A clean end switches the dialog to its finished state, shows the popup, raises one alert and
// hides the taskbar. The dialog then stays open until Close is pressed.
TEST_F(Job, SuccessfulEndAnnouncesTheFileAndWaitsForClose) {
    Make();
    script.On<FormConverting>([&](FormConverting& d) {
        now = 50;
        // The event at 50 starts the clock, and the one at 52 gives the 00:00:02.0 checked below.
        encoder->RaiseProgress(1048576, 2500000, 10000000);
        now = 52;
        encoder->RaiseProgress(2097152, 5000000, 10000000);
        // Index 0, finished and no error is the one combination here that is announced as a
        // success.
        encoder->RaiseFinished(0, true, false);
        EXPECT_EQ(d.windowTitle(), "File Saved!");
        EXPECT_EQ(d.BtnStop->text(), "Close");
        EXPECT_EQ(d.ProgressBar1->value(), 100);
        // After the end, the remaining time is written without tenths of a second.
        EXPECT_EQ(d.Text2->text(), "00:00:00");
        EXPECT_EQ(d.Text1->text(), "00:00:02.0");
        EXPECT_EQ(alerts, 1);
        EXPECT_TRUE(job->Popup().IsShown());
        EXPECT_FALSE(job->TaskbarManager().Visible());
        // The end resets the start time to 0.
        EXPECT_EQ(job->JobStartTime, 0);
        EXPECT_FALSE(app::JobCancelled);
    });
    // The dialog stays open, modal, until its button is pressed.
    bool stillOpen = false;
    // Queued as a second step, it runs only after the first has returned and the dialog is again
    // the active modal window.
    script.On<FormConverting>([&](FormConverting& d) {
        stillOpen = d.isVisible() && d.BtnStop->text() == "Close";
        d.BtnStop->click();
    });
    EXPECT_EQ(job->RunJob(Conversion()), JobOutcome::Closed);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(app::JobCancelled);  // Close counts as Stop
    // The popup outlives RunJob, so it is closed here.
    job->Popup().Close();
}

// None of these ends changes the caption, shows the popup or raises an alert. Index −1 with
// finished, and an end that is neither finished nor an error, leave the dialog open. Every end
// with an error shows a warning and closes the dialog.
TEST_F(Job, EndEventsThatAnnounceNothing) {
    struct Case {
        const char* what;
        int index;
        bool finished, error;
        bool message;  // a message box is shown
        bool closes;   // the dialog closes
    };
    const Case cases[] = {
        {"index -1", -1, true, false, false, false},
        {"not finished, no error", 0, false, false, false, false},
        {"failed", 0, false, true, true, true},
        {"failed at index -1", -1, false, true, true, true},
        // An end that reports an error as well is a failure, never "File Saved!".
        {"finished and error", 0, true, true, true, true},
    };
    for (const Case& c : cases) {
        Make();
        // The script lives in the fixture across passes, so what the previous pass saw is cleared.
        script.seen.clear();
        bool closed = false;
        QString caption;
        bool popup = false;
        script.On<FormConverting>([&](FormConverting& d) {
            encoder->RaiseProgress(1048576, 2500000, 10000000);
            if (c.message) {
                // Queued before the end event, because the warning is a modal box that waits
                // inside RaiseFinished until a later tick of the script answers it.
                script.Answer();
            }
            encoder->RaiseFinished(c.index, c.finished, c.error, "Conversion failed: boom");
            caption = d.windowTitle();
            popup = job->Popup().IsShown();
            closed = d.IsClosed();
            // Only a dialog that is still open needs Stop for RunJob to return.
            if (!closed) {
                d.BtnStop->click();
            }
        });
        job->RunJob(Conversion());
        EXPECT_TRUE(script.Done()) << c.what;
        EXPECT_EQ(caption, "Please wait...") << c.what;
        EXPECT_FALSE(popup) << c.what;
        EXPECT_EQ(alerts, 0) << c.what;
        EXPECT_EQ(closed, c.closes) << c.what;
        ASSERT_EQ(script.seen.size(), c.message ? 1u : 0u) << c.what;
        if (c.message) {
            EXPECT_EQ(script.seen[0].text, "Conversion failed: boom");
            EXPECT_EQ(script.seen[0].title, "Korvane Fendrel");
            EXPECT_EQ(script.seen[0].icon, QMessageBox::Warning);
            EXPECT_FALSE(job->TaskbarManager().Visible());
        }
    }
}

// After Stop, an event that is still delivered must leave the size text as it was.
TEST_F(Job, StopIgnoresTheEventsStillQueued) {
    Make();
    script.On<FormConverting>([&](FormConverting& d) {
        encoder->RaiseProgress(1048576, 2500000, 10000000);
        d.BtnStop->click();
        const QString before = job->SizeText;
        encoder->RaiseProgress(9999999, 7500000, 10000000);
        EXPECT_EQ(job->SizeText, before);
    });
    job->RunJob(Conversion());
    EXPECT_FALSE(job->TaskbarManager().Visible());
}

// Closing the window by its close box is handled like Stop: Closed outcome, encoder stopped, job
// cancelled, taskbar hidden.
TEST_F(Job, TheCloseBoxStopsTheJob) {
    Make();
    script.On<FormConverting>([&](FormConverting& d) {
        log->calls.clear();
        d.close();
    });
    EXPECT_EQ(job->RunJob(Conversion()), JobOutcome::Closed);
    EXPECT_GE(log->Count("Encoder.Stop"), 1);
    EXPECT_TRUE(app::JobCancelled);
    EXPECT_FALSE(job->TaskbarManager().Visible());
}

TEST_F(Job, InputThatCannotBeOpened) {
    Make();
    // Opening this path fails with the encoder's error text, so RunJob gives up before any
    // SetOutput or Start.
    encoder->badInputs = {"/m/a b.mp4"};
    encoder->error = "No such file or directory";
    // Queued before RunJob, because the error box appears before any progress dialog.
    script.Answer();
    EXPECT_EQ(job->RunJob(Conversion()), JobOutcome::OpenFailed);
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text,
              "Can not open file: \n/m/a b.mp4\n\nError: \nNo such file or directory");
    EXPECT_EQ(script.seen[0].title, "Korvane Fendrel");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(log->Count("Encoder.Start"), 0);
    EXPECT_FALSE(log->calls.join('\n').contains("SetOutput"));
}

TEST_F(Job, OutputThatCannotBeSetUp) {
    Make();
    // A result of −1 makes setting the output fail. The task added for the input is then dropped,
    // and the encoder never starts.
    encoder->setOutputResult = -1;
    script.Answer();
    EXPECT_EQ(job->RunJob(Conversion()), JobOutcome::OutputFailed);
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text,
              "Cannot save '/out/a b-1.mp4'\nencoder error\nPlease try to convert it to another "
              "format.");
    EXPECT_EQ(script.seen[0].title, "Error");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(log->calls.contains("Encoder.DropTask 0"));
    EXPECT_EQ(log->Count("Encoder.Start"), 0);
}

// The join's variant of the same dialog and handlers.
TEST_F(Job, JoinAddsOnceAndAppendsInListOrderUntilAFileFails) {
    // The first input is added and each later one is appended to task 0 in list order. /j/3.mp4
    // fails, so /j/4 and /j/5 are never tried and the encoder is stopped.
    Make(output::JoinJobVariant(QIcon()));
    output::JobSpec spec;
    spec.inputs = {"/j/1.mp4", "/j/2.mp4", "/j/3.mp4", "/j/4.mp4", "/j/5.mp4"};
    spec.outputPath = "/out/1-join.mp4";
    spec.params = "-vcodec copy -acodec copy -join";
    encoder->badInputs = {"/j/3.mp4"};
    script.Answer();
    EXPECT_EQ(job->RunJob(spec), JobOutcome::OpenFailed);
    EXPECT_EQ(EncoderCalls(), (QStringList{"Encoder.ClearTasks", "Encoder.AddInput /j/1.mp4 []",
                                           "Encoder.AppendInput 0 /j/2.mp4",
                                           "Encoder.AppendInput 0 /j/3.mp4", "Encoder.Stop"}));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, "Can not open file: \n/j/3.mp4\n\nError: \nencoder error");
    // The join's messages carry another title than the cut's.
    EXPECT_EQ(script.seen[0].title, "Korvane Marrowin");
}

TEST_F(Job, JoinOutputFailureMessage) {
    Make(output::JoinJobVariant(QIcon()));
    output::JobSpec spec;
    spec.inputs = {"/j/1.mp4", "/j/2.mp4"};
    spec.outputPath = "/out/1-join.mp4";
    encoder->setOutputResult = -1;
    // The join words its output failure differently from the cut and quotes this error text.
    encoder->error = "Unknown encoder 'libfaac'";
    script.Answer();
    EXPECT_EQ(job->RunJob(spec), JobOutcome::OutputFailed);
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text,
              "Cannot convert.\nError: Unknown encoder 'libfaac'\nPlease try to convert it to "
              "another format");
    EXPECT_EQ(script.seen[0].title, "Error");
    EXPECT_TRUE(log->calls.contains("Encoder.DropTask 0"));
}

TEST_F(Job, JoinShowsWholeSecondsAndJoinFinished) {
    Make(output::JoinJobVariant(QIcon()));
    output::JobSpec spec;
    spec.inputs = {"/j/1.mp4", "/j/2.mp4"};
    spec.outputPath = "/out/1-join.mp4";
    script.On<FormConverting>([&](FormConverting& d) {
        EXPECT_EQ(d.ProgressBar1->width(), 270);  // 4050 twips
        // The event at 10 starts the clock. At 14.9, 4.9 s have elapsed, shown as 00:00:04, and
        // 4.9/0.25 − 4.9 = 14.7 s remain, shown as 00:00:14: whole seconds, cut off rather than
        // rounded.
        now = 10;
        encoder->RaiseProgress(1048576, 1000000, 10000000);
        now = 14.9;
        encoder->RaiseProgress(1048576, 2500000, 10000000);
        EXPECT_EQ(d.Text1->text(), "00:00:04");
        EXPECT_EQ(d.Text2->text(), "00:00:14");
        encoder->RaiseFinished(0, true, false);
        EXPECT_EQ(d.windowTitle(), "Join Finished!");
        EXPECT_EQ(d.Text2->text(), "00:00:00");
        d.BtnStop->click();
    });
    job->RunJob(spec);
    // The join's popup also has four items, with its own link text and title.
    ASSERT_EQ(job->Popup().Items().size(), 4u);
    EXPECT_EQ(job->Popup().Items()[1]->Text(),
              "Join Finished. Click here to open the output folder");
    EXPECT_EQ(job->Popup().Items()[2]->Text(), "Korvane Marrowin");
    job->Popup().Close();
}

}  // namespace

namespace {

// Both dialogs share their size, modality, labels and read-only centred fields. Their bar, group
// and button geometry differ by a few pixels, and only the cut dialog is made without a parent
// widget.
TEST_F(Job, DialogAsDesignedForEachProgram) {
    struct Case {
        output::JobVariant variant;
        bool ownsTaskbarButton;
        QRect bar, group, stop;
    };
    const Case cases[] = {
        {output::CutJobVariant(), true, QRect(12, 12, 268, 21), QRect(12, 37, 268, 108),
         QRect(99, 156, 97, 27)},
        {output::JoinJobVariant(QIcon()), false, QRect(12, 12, 270, 21), QRect(12, 38, 268, 108),
         QRect(99, 158, 97, 27)},
    };
    for (const Case& c : cases) {
        Make(c.variant);
        const std::string what = c.variant.programTitle.toStdString();
        script.On<FormConverting>([&](FormConverting& d) {
            EXPECT_EQ(d.size(), QSize(294, 197)) << what;
            // A dialog without an owning window gets a taskbar button of its own.
            EXPECT_EQ(d.parentWidget() == nullptr, c.ownsTaskbarButton) << what;
            EXPECT_EQ(d.windowModality(), Qt::ApplicationModal) << what;
            // Neither a minimise nor a maximise button is offered.
            EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) << what;
            EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) << what;
            EXPECT_EQ(d.ProgressBar1->geometry(), c.bar) << what;
            EXPECT_EQ(d.GroupBox1->geometry(), c.group) << what;
            EXPECT_EQ(d.BtnStop->geometry(), c.stop) << what;
            EXPECT_EQ(d.Label3->text(), "Time Elapsed: ");
            EXPECT_EQ(d.Label4->text(), "Remaining Time:");
            EXPECT_EQ(d.Label5->text(), "Estimated Size: ");
            EXPECT_TRUE(d.Label3->font().bold());
            for (QLineEdit* t : {d.Text1, d.Text2, d.Text3}) {
                EXPECT_TRUE(t->isReadOnly());
                EXPECT_EQ(t->alignment(), Qt::AlignCenter);
            }
            d.BtnStop->click();
        });
        job->RunJob(Conversion());
        EXPECT_TRUE(script.Done()) << what;
    }
}

}  // namespace
