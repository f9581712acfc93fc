#pragma once

// Presses Close on the job's progress dialog each time its caption says the job
// ended ("File Saved!", "Join Finished!"), keeping what the dialog showed then
// (for tests that link kv_output).

#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <memory>

#include "modalscript.h"
#include "output/formconverting.h"

struct ClosedProgress {
    QStringList captions;  // the caption each time Close was pressed
    int closed = 0;        // how often Close was pressed
    int bar = -1;          // the progress bar's value the last time
};

// A watch of `script`; what it saw stays readable after the script has ended.
inline std::shared_ptr<const ClosedProgress> CloseProgressWhen(ModalScript& script,
                                                               const QString& caption) {
    auto seen = std::make_shared<ClosedProgress>();
    script.Watch<output::FormConverting>([seen, caption](output::FormConverting& d) {
        if (d.windowTitle() != caption) {
            return;
        }
        seen->captions << d.windowTitle();
        ++seen->closed;
        seen->bar = d.ProgressBar1->value();
        d.BtnStop->click();
    });
    return seen;
}
