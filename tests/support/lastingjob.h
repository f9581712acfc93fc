#pragma once

// Acting on a job through its windows while it runs (for tests that link
// kv_output): the settings of a job that lasts (testsupport::LastingJobOptions),
// and a watch that acts once the job's ffmpeg runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <memory>

#include "modalscript.h"
#include "output/formconverting.h"
#include "output/formvideoformat.h"
#include "testsupport.h"

// Picks the large picture size of a job that lasts from the size list, as a
// user does; with H.264 ("mp4h264") the job converts as LastingJobOptions says.
inline void PickLastingJobSize(output::FormVideoFormat& d) {
    const int size = d.ComboSize->findText(
        QString("%1 x %2").arg(testsupport::kLastingJobWidth).arg(testsupport::kLastingJobHeight));
    ASSERT_GE(size, 0);
    d.ComboSize->setCurrentIndex(size);
    emit d.ComboSize->activated(size);
}

struct ActedInTheMiddle {
    int running = -1;    // how many ffmpeg ran when the test acted; -1: it never did
    QStringList closed;  // the captions of the job's ends, each closed
};

// A watch of `script`: acts on the progress dialog once, as soon as the job's
// ffmpeg runs (a live child of the test, testsupport::RunningFfmpeg), and
// presses Close whenever the dialog shows the job's end. What it saw stays
// readable after the script has ended.
inline std::shared_ptr<const ActedInTheMiddle> ActWhileFfmpegRuns(
    ModalScript& script, std::function<void(output::FormConverting&)> act) {
    auto seen = std::make_shared<ActedInTheMiddle>();
    script.Watch<output::FormConverting>([seen, act](output::FormConverting& d) {
        if (d.BtnStop->text() == "Close") {
            seen->closed << d.windowTitle();
            d.BtnStop->click();
        } else if (seen->running < 0 && !testsupport::RunningFfmpeg(::getpid()).isEmpty()) {
            seen->running = testsupport::ChildProcesses("ffmpeg");
            act(d);
        }
    });
    return seen;
}
