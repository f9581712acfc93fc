#include "jobdriver.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "media/media.h"
#include "output/formconverting.h"
#include "output/formvideoformat.h"

namespace benchsupport {

JobDriver::JobDriver(media::Encoder& encoder) {
    QObject::connect(&encoder, &media::Encoder::TaskFinished,
                     [this](int, bool finished, bool error, const QString& message) {
                         seconds_ = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
                         ok_ = finished && !error;
                         message_ = message;
                         endStep_.start();  // the windows show the end once this event is through
                     });
    settingsStep_.setInterval(2);
    QObject::connect(&settingsStep_, &QTimer::timeout, [this] { AnswerSettings(); });
    endStep_.setInterval(10);
    QObject::connect(&endStep_, &QTimer::timeout, [this] { AnswerEnd(); });
}

bool JobDriver::Run(const std::function<void()>& command, const Settings& settings, double* seconds,
                    QString* error) {
    settings_ = settings;
    seconds_ = -1;
    ok_ = false;
    message_.clear();
    settingsStep_.start();
    command();
    settingsStep_.stop();
    endStep_.stop();
    *seconds = seconds_;
    if (seconds_ < 0) {
        *error = "the job did not run: " + message_;
    } else if (!ok_) {
        *error = "the job failed: " + message_;
    }
    return seconds_ >= 0 && ok_;
}

void JobDriver::AnswerSettings() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* settings = qobject_cast<output::FormVideoFormat*>(modal)) {
        settingsStep_.stop();
        QPushButton* start = settings_(*settings);
        clock_.start();
        start->click();  // the dialog hides; the job runs once this step returns
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        message_ = box->text();  // the command refused before the settings
        box->accept();
    }
}

void JobDriver::AnswerEnd() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->accept();  // the job's windows then close the progress dialog
        endStep_.stop();
    } else if (auto* progress = qobject_cast<output::FormConverting*>(modal)) {
        if (progress->BtnStop->text() == "Close") {
            progress->BtnStop->click();
            endStep_.stop();
        }
    } else {
        endStep_.stop();  // the windows closed by themselves
    }
}

}  // namespace benchsupport
