// The completion notice over the progress dialog that waits for Close: real
// clicks of the X server reach the notice's link and close button, while the
// main window stays blocked by the dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include "common/programstate.h"
#include "fakemedia.h"
#include "jobdesktop.h"
#include "modalscript.h"
#include "output/formconverting.h"
#include "output/jobprogress.h"
#include "platform/popup.h"
#include "xdesktop.h"

namespace {

constexpr int kWait = 60000;  // generous bound for a loaded machine; not a speed limit

// Shown on the server and drawn there, so that it takes the server's input.
bool OnScreen(QWidget* w) {
    return w->isVisible() && w->windowHandle() != nullptr && w->windowHandle()->isExposed();
}

QPoint CentreOf(QWidget* w) {
    return w->mapToGlobal(w->rect().center());
}

struct Program {
    const char* name;
    output::JobVariant (*variant)();
    const char* finishedCaption;
};

output::JobVariant Cut() {
    return output::CutJobVariant();
}

output::JobVariant Join() {
    return output::JoinJobVariant(QIcon());
}

class NoticeOverProgress : public ::testing::Test, protected ControlledJobDesktop {
  protected:
    void SetUp() override {
        ASSERT_TRUE(input.Valid());
        app::JobCancelled = false;
        app::OutFolder = "/out/";
        encoder = std::make_unique<fakemedia::FakeEncoder>(log);
        main = std::make_unique<QWidget>();
        main->setWindowTitle("Main window");
        main->setGeometry(60, 60, 300, 200);
        mainButton = new QPushButton("Main", main.get());
        mainButton->setGeometry(20, 20, 120, 40);
        QObject::connect(mainButton, &QPushButton::clicked, [this] { ++mainClicks; });
        main->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return OnScreen(main.get()); }, kWait));
    }
    void TearDown() override {
        script.DropSteps();
        job.reset();
        main.reset();
    }

    // Runs a job under its progress dialog and plays `steps` once the dialog
    // waits modally; the dialog is closed afterwards should the steps leave it open.
    void RunJobWith(const std::function<void(output::FormConverting&)>& steps) {
        bool ran = false;
        script.On<output::FormConverting>([&](output::FormConverting& dialog) {
            ran = true;
            steps(dialog);
            if (job->Dialog() != nullptr) {
                job->Dialog()->CloseDialog();
            }
        });
        output::JobSpec spec;
        spec.inputs = {"/m/a.mp4"};
        spec.outputPath = "/out/a-1.mp4";
        spec.params = "-vcodec libx264";
        job->RunJob(spec);
        script.DropSteps();  // the step refers to this call's `steps`
        EXPECT_TRUE(ran);
    }

    ModalScript script;  // the test's modal windows
    std::shared_ptr<fakemedia::CallLog> log = std::make_shared<fakemedia::CallLog>();
    std::unique_ptr<fakemedia::FakeEncoder> encoder;
    std::unique_ptr<QWidget> main;
    QPushButton* mainButton = nullptr;
    int mainClicks = 0;
    std::unique_ptr<output::JobProgress> job;
    realinput::RealInput input;
};

const Program kPrograms[] = {
    {"cut", Cut, "File Saved!"},
    {"join", Join, "Join Finished!"},
};

TEST_F(NoticeOverProgress, TakesRealClicksWhileTheDialogWaitsForClose) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        openedFolders.clear();
        mainClicks = 0;
        job = std::make_unique<output::JobProgress>(program.variant(), *encoder, main.get(),
                                                    ControlledDesktop());
        platform::Popup& popup = job->Popup();
        RunJobWith([&](output::FormConverting& dialog) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return OnScreen(&dialog); }, kWait));
            EXPECT_TRUE(dialog.isModal());
            encoder->RaiseFinished(0, true, false);
            // Only the clicks may close the notice here, not its time on a slow machine.
            popup.HideTimer()->stop();
            ASSERT_EQ(dialog.windowTitle(), program.finishedCaption);
            ASSERT_TRUE(QTest::qWaitFor([&] { return OnScreen(&popup); }, kWait));

            // The link opens the output folder and closes the notice.
            input.ClickAt(popup.mapToGlobal(QPoint(110, 45)));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !popup.IsShown(); }, kWait));
            ASSERT_EQ(openedFolders.size(), 1);
            EXPECT_EQ(openedFolders[0], QUrl::fromLocalFile("/out/"));

            // Shown again: the close button only closes it. A click on the main
            // window before it is not taken: the dialog is still modal over it.
            job->ShowFinishedPopup();
            popup.HideTimer()->stop();
            ASSERT_TRUE(QTest::qWaitFor([&] { return OnScreen(&popup); }, kWait));
            input.ClickAt(CentreOf(mainButton));
            input.ClickAt(popup.mapToGlobal(QPoint(209, 11)));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !popup.IsShown(); }, kWait));
            EXPECT_EQ(openedFolders.size(), 1);
            EXPECT_EQ(mainClicks, 0);

            // The dialog's own button closes it.
            input.ClickAt(CentreOf(dialog.BtnStop));
            EXPECT_TRUE(QTest::qWaitFor([&] { return job->Dialog() == nullptr; }, kWait));
        });
        EXPECT_FALSE(popup.IsShown());
        job.reset();
    }
}

}  // namespace
