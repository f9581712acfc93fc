#pragma once

// Presses Close on the job's progress dialog once its caption says the job
// ended ("File Saved!", "Join Finished!"), keeping what the dialog showed then
// (for tests that link kv_output).

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "output/formconverting.h"

class CloseProgressWhen {
  public:
    explicit CloseProgressWhen(const QString& caption) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, caption] {
            auto* d = qobject_cast<output::FormConverting*>(QApplication::activeModalWidget());
            if (d != nullptr && d->windowTitle() == caption) {
                captions << d->windowTitle();
                ++closed;
                bar = d->ProgressBar1->value();
                d->BtnStop->click();
            }
        });
        timer_.start();
    }
    QStringList captions;  // the caption each time it pressed Close
    int closed = 0;        // how often it pressed Close
    int bar = -1;          // the progress bar's value the last time

  private:
    QTimer timer_;
};
