#pragma once

// The running job as the main window sees it: the encoder's progress and
// task-finished events written into the progress dialog and the taskbar
// button, the completion notice (caption, sound, popup) and the popup's item
// click. Both programs use it; `JobVariant` holds what differs between them.
// The arithmetic of a progress event is a set of pure functions below.

#include <QIcon>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "common/int64pair.h"
#include "media/media.h"

namespace platform {
class Popup;
class PopupItem;
class TaskbarProgress;
}  // namespace platform

namespace output {

class FormConverting;

// ---------------------------------------------------------------- pure arithmetic

// The estimated size: bytes / 1024 / 1024 with the locale's "#,##0.0" and " MB"
// (1536.44 MiB gives "1,536.4 MB" under an English locale).
QString EstimatedSizeText(double bytes, const QLocale& locale);

// The progress bar's value for a fraction done: the whole percent below it,
// kept within 0 to 100.
int ProgressBarValue(double fraction);

// What one progress event shows. Nothing when the event cannot be shown: a
// total of 0 or a position of 0 (nothing to divide by), then every text, the
// bar and the taskbar keep their last values.
struct ProgressView {
    QString elapsed;
    QString remaining;
    QString size;
    std::optional<int> bar;  // only when the total is above 0
};
std::optional<ProgressView> ComputeProgress(double elapsedSeconds, Int64Pair bytesWritten,
                                            Int64Pair position, Int64Pair total,
                                            QString (*formatTime)(double), const QLocale& locale);

// ---------------------------------------------------------------- the program's variant

struct JobVariant {
    QString programTitle;                     // failure messages, the popup's title item
    QString desktopId;                        // desktop entry of the taskbar progress ("fendrel")
    QString finishedCaption;                  // the dialog's caption after a successful end
    QString popupLinkText;                    // the popup's link
    QString (*formatTime)(double) = nullptr;  // elapsed and remaining time
    // The output cannot be set up: the message for the output path and the
    // encoder's last error text (titled "Error", critical icon).
    QString (*outputFailureText)(const QString& outputPath, const QString& error) = nullptr;

    // The progress dialog.
    bool ownTaskbarButton = true;     // a button of its own on the taskbar
    bool takeOwnerIcon = true;        // the owner's icon, else `icon`
    QIcon icon;                       // the dialog's own icon
    bool presetStreamCopyBar = true;  // a stream copy opens with the bar at 35
    int barWidthTwips = 4020;
    QPoint groupBoxTwips{180, 555};
    QPoint stopButtonTwips{1485, 2340};
};

// Fendrel's cut: tenths of seconds, "File Saved!", the save-failure text and a
// dialog with the owner's icon and its own taskbar button.
JobVariant CutJobVariant();
// Marrowin's join: whole seconds, "Join Finished!", "Cannot convert." and the
// dialog's own design.
JobVariant JoinJobVariant(const QIcon& icon);

// The open-failure message for an input that cannot be added or appended.
QString OpenFailureText(const QString& path, const QString& error);
// The two output-failure messages; both carry the encoder's reason.
QString CutOutputFailureText(const QString& outputPath, const QString& error);
QString JoinOutputFailureText(const QString& outputPath, const QString& error);

// ---------------------------------------------------------------- one job

// What the progress dialog hands the encoder.
struct JobSpec {
    QStringList inputs;         // the first starts the task, the others are appended in order
    QString firstInputOptions;  // "" or "-TimeStart <seconds>"
    QString outputPath;
    QString params;           // the option string
    bool streamCopy = false;  // the cut's bar starts at 35
    // The output's length in seconds as the program knows it when the job
    // starts: the marked length of a cut, the sum of the listed lengths of a
    // join (0: unknown). A much shorter output fails the job.
    double expectedSeconds = 0.0;
};

// How the progress dialog ended.
enum class JobOutcome {
    Closed,        // the job ran: it finished, failed, or was stopped
    OpenFailed,    // an input could not be added or appended
    OutputFailed,  // the output could not be set up
    // A stream copy ran, but its output is not what was asked for (no picture
    // that decodes, much too long, sound and picture apart): only a conversion
    // can give a right file.
    UnfaithfulCopy,
};

// What the job asks of the desktop; each member has a working default.
struct JobDesktop {
    std::function<bool(const QUrl&)> openFolder;  // shell open of the output folder
    std::function<void()> playAlert;              // the alert sound, not waited for
    std::function<double()> clock;                // a steady clock in seconds
    std::function<QLocale()> locale;              // the system locale

    static JobDesktop Real();
};

class JobProgress : public QObject {
    Q_OBJECT
  public:
    // Handles `encoder`'s events for as long as it lives. `mainWindow` owns the
    // progress dialogs and the messages.
    JobProgress(JobVariant variant, media::Encoder& encoder, QWidget* mainWindow,
                JobDesktop desktop = JobDesktop::Real());
    ~JobProgress() override;

    // Runs one job under a new progress dialog, modal over the main window, and
    // returns when the dialog has closed (it is then destroyed).
    JobOutcome RunJob(const JobSpec& spec);

    // The main window's job variables.
    double JobStartTime = 0;  // clock at the job's first progress event; 0 = none yet
    QString ElapsedText;
    QString RemainingText;
    QString SizeText;

    // Handlers of the encoder's events and of the popup.
    void OnProgress(Int64Pair bytesWritten, Int64Pair position, Int64Pair total);
    void OnTaskFinished(int index, bool finished, bool error, const QString& message);
    void ShowFinishedPopup();
    void OnPopupItemClick(platform::PopupItem* item);

    const JobVariant& Variant() const { return variant_; }
    media::Encoder& Encoder() { return encoder_; }
    platform::TaskbarProgress& TaskbarManager() { return *taskbar_; }
    platform::Popup& Popup() { return *popup_; }
    // The open progress dialog, or null.
    FormConverting* Dialog() const { return dialog_; }
    double Now() const { return desktop_.clock(); }

  private:
    friend class FormConverting;
    void SetDialog(FormConverting* dialog) { dialog_ = dialog; }

    JobVariant variant_;
    media::Encoder& encoder_;
    QPointer<QWidget> mainWindow_;
    JobDesktop desktop_;
    std::unique_ptr<platform::TaskbarProgress> taskbar_;
    std::unique_ptr<platform::Popup> popup_;
    FormConverting* dialog_ = nullptr;  // cleared by the dialog when it closes
};

// The popup close button's pictures: three 18 x 18 images side by side
// (normal, under the mouse, pressed).
QPixmap PopupCloseButtonStrip();

}  // namespace output
