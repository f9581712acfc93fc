#pragma once

// What the job benchmarks share: running a job through its windows as the user does,
// timed from the button that starts it to the encoder's finished event.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class QPushButton;

namespace media {
class Encoder;
}
namespace output {
class FormVideoFormat;
}

namespace benchsupport {

// Drives jobs of one encoder through their windows. Made before the command that makes
// the job's windows, it hears the encoder's finished event before they do.
class JobDriver : public QObject {
  public:
    explicit JobDriver(media::Encoder& encoder);

    // Fills in the output settings and gives the button that starts the job.
    using Settings = std::function<QPushButton*(output::FormVideoFormat& settings)>;

    // Runs `command`, which shows the output settings and then runs the job: answers
    // the settings with `settings` and presses the button it gives, which starts the
    // clock; the finished event stops it. Every message box is answered and its text
    // kept; settings that come back are cancelled. After the end it presses the
    // progress dialog's Close. It answers windows as they show (nothing polls), so
    // nothing of it runs while the job does. True with the seconds from the button to
    // the finished event when the job ended well; otherwise false with `error` set.
    bool Run(const std::function<void()>& command, const Settings& settings, double* seconds,
             QString* error);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void AnswerSettings(output::FormVideoFormat& settings);
    void Close();

    Settings settings_;
    bool answered_ = false;
    QElapsedTimer clock_;
    double seconds_ = -1;
    bool ok_ = false;
    QString message_;
};

}  // namespace benchsupport
