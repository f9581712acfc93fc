/*
 * Drives a job through its dialogs by watching Show events across the whole application while
 * `command` runs. The settings dialog is filled in and its start button pressed, which starts the
 * clock, and message boxes are accepted with the first text kept. The encoder's TaskFinished stops
 * the clock and, on success, later presses the progress dialog's button. Run reads what these
 * handlers left once `command` returns.
 */
#include "jobdriver.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "media/media.h"
#include "output/formconverting.h"
#include "output/formvideoformat.h"

namespace benchsupport {

JobDriver::JobDriver(media::Encoder& encoder) {
    connect(&encoder, &media::Encoder::TaskFinished, this,
            [this](int, bool finished, bool error, const QString& message) {
                // Measured from the moment AnswerSettings started the clock.
                seconds_ = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
                ok_ = finished && !error;
                message_ = message;
                if (ok_) {
                    // The progress dialog offers Close once this event is through.
                    QTimer::singleShot(0, this, &JobDriver::Close);
                }
            });
}

bool JobDriver::Run(const std::function<void()>& command, const Settings& settings, double* seconds,
                    QString* error) {
    settings_ = settings;
    answered_ = false;
    // -1 means no finished event arrived, which tells "did not run" apart from "failed".
    seconds_ = -1;
    ok_ = false;
    message_.clear();
    // The filter is installed only while `command` runs, so other windows are left alone.
    qApp->installEventFilter(this);
    command();
    qApp->removeEventFilter(this);
    *seconds = seconds_;
    if (seconds_ < 0) {
        *error = "the job did not run: " + message_;
    } else if (!ok_) {
        *error = "the job failed: " + message_;
    }
    return seconds_ >= 0 && ok_;
}

bool JobDriver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) {
        return false;
    }
    // Each is answered once its own event loop runs.
    if (auto* dialog = qobject_cast<output::FormVideoFormat*>(watched)) {
        QTimer::singleShot(0, dialog, [this, dialog] { AnswerSettings(*dialog); });
    } else if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        // Only the first box's text is kept, so later boxes do not overwrite the cause.
        if (message_.isEmpty()) {
            message_ = box->text();
        }
        QTimer::singleShot(0, box, &QMessageBox::accept);
    }
    return false;
}

void JobDriver::AnswerSettings(output::FormVideoFormat& settings) {
    if (answered_) {
        // A second showing means the job sent the settings back.
        settings.reject();  // the job refused them: cancel rather than try again
        return;
    }
    answered_ = true;
    QPushButton* start = settings_(settings);
    // Started just before the click, so the work the click starts is all counted.
    clock_.start();
    start->click();  // the dialog hides; the job runs once this answer returns
}

void JobDriver::Close() {
    if (auto* progress = qobject_cast<output::FormConverting*>(QApplication::activeModalWidget())) {
        progress->BtnStop->click();
    }
}

}  // namespace benchsupport
