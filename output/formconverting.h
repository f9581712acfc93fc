#pragma once

// The progress dialog "Please wait...": opening it hands the job to the encoder
// and starts it; the main window's job handlers (JobProgress) write the progress
// into it; its button stops the job ("Cancel") or, after a successful end,
// closes the dialog ("Close"). Esc and the close box act as the button. It is
// created for each job and destroyed when it closes. Both programs use it.

#include <QDialog>

#include "output/jobprogress.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace output {

class FormConverting : public QDialog {
    Q_OBJECT
  public:
    FormConverting(JobProgress& job, JobSpec spec, QWidget* owner);
    ~FormConverting() override;

    // Load: starts the job, then waits modally until the dialog closes. When the
    // start fails the dialog closes before it is ever shown.
    JobOutcome Run();

    // The button's click: stops the job (JobCancelled), hides the taskbar
    // progress and closes the dialog.
    void StopClick();
    // Closes the dialog (its query-unload stops the encoder); a second call does nothing.
    void CloseDialog(JobOutcome outcome = JobOutcome::Closed);
    bool IsClosed() const { return closed_; }
    // The job copies the streams unchanged.
    bool StreamCopy() const { return spec_.streamCopy; }

    // The form extender's switch at a successful end: the dialog comes forward
    // and asks for the user's attention.
    void BringForward();

    // Controls, named as designed.
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text1 = nullptr;  // time elapsed
    QLabel* Label4 = nullptr;
    QLineEdit* Text2 = nullptr;  // remaining time
    QLabel* Label5 = nullptr;
    QLineEdit* Text3 = nullptr;  // estimated size
    QPushButton* BtnStop = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void Load();
    void StartJob();
    void QueryUnload();

    JobProgress& job_;
    JobSpec spec_;
    QWidget* owner_;
    bool closed_ = false;
    JobOutcome outcome_ = JobOutcome::Closed;
};

}  // namespace output
