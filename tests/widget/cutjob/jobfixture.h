/*
 * Test fixture that wires a JobProgress to a fake encoder, an owner window and a controlled
 * desktop. The encoder writes to one shared call log. The fixture also collects the taskbar
 * updates that would otherwise be sent. A test calls Make to build the job, for the cut or the
 * join variant, then queues steps on script before calling RunJob, which waits in the dialog's
 * modal loop while the steps act. Conversion and StreamCopy supply the two job specs that the
 * tests reuse.
 */
#pragma once

// The job handlers and the progress dialog on the scripted encoder, with a
// clock, a locale and a desktop that the test controls.

#include <gtest/gtest.h>
#include <QLocale>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "common/programstate.h"
#include "fakemedia.h"
#include "jobdesktop.h"
#include "modalscript.h"
#include "output/formconverting.h"
#include "output/jobprogress.h"
#include "platform/popup.h"
#include "platform/taskbarprogress.h"

class JobFixture : public ::testing::Test, protected ControlledJobDesktop {
  protected:
    void SetUp() override {
        // The log is made before the encoder because the encoder writes to it. Both last the whole
        // test, across any number of Make calls.
        log = std::make_shared<fakemedia::CallLog>();
        encoder = std::make_unique<fakemedia::FakeEncoder>(log);
        owner = std::make_unique<QWidget>();
        owner->setWindowTitle("Korvane Fendrel");
        // This program-wide state is reset for each test, since tests check JobCancelled and the
        // popup opens OutFolder.
        app::JobCancelled = false;
        app::OutFolder = "/out/";
    }
    void TearDown() override {
        // Leftover steps are dropped first so that none acts on a window about to be destroyed.
        // The job then goes before the owner widget it was given.
        script.DropSteps();
        job.reset();
        owner.reset();
    }

    output::JobProgress& Make(const output::JobVariant& variant = output::CutJobVariant()) {
        job = std::make_unique<output::JobProgress>(variant, *encoder, owner.get(),
                                                    ControlledDesktop());
        // Updates are pushed into taskbarUpdates instead of being sent, so tests can read the
        // first and last of them.
        job->TaskbarManager().SetSender(
            [this](const platform::LauncherEntryUpdate& u) { taskbarUpdates.push_back(u); });
        return *job;
    }
    // The paths hold a space, and the encoder calls checked in the tests show it kept whole.
    static output::JobSpec Conversion() {
        output::JobSpec spec;
        spec.inputs = {"/m/a b.mp4"};
        spec.firstInputOptions = "-TimeStart 12.5";
        spec.outputPath = "/out/a b-1.mp4";
        spec.params = "-vcodec libx264 -TimeLength 10.2";
        return spec;
    }
    static output::JobSpec StreamCopy() {
        output::JobSpec spec;
        spec.inputs = {"/m/a b.mkv"};
        spec.outputPath = "/out/a b-1.mkv";
        spec.params = "-vcodec copy -acodec copy -ss 3.25 -t 12.5";
        // StreamCopy sets no firstInputOptions, so its input is added with empty brackets.
        spec.streamCopy = true;
        return spec;
    }
    QStringList EncoderCalls() const { return log->Starting("Encoder."); }

    ModalScript script;  // the test's modal windows
    std::shared_ptr<fakemedia::CallLog> log;
    std::unique_ptr<fakemedia::FakeEncoder> encoder;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<output::JobProgress> job;
    std::vector<platform::LauncherEntryUpdate> taskbarUpdates;
};
