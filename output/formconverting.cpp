/*
 * Shows the progress dialog for one encoder job and starts that job. The layout is in twips, and
 * the job's variant sets the bar width, the group box and button positions, the icon and the
 * owner. Run calls Load, which registers the dialog with the JobProgress and hands the inputs and
 * output to the encoder. Run waits modally only if the start has not already closed the dialog.
 * The button, Esc, the close box and reject all go through StopClick into CloseDialog, which
 * records the outcome once, stops the encoder and ends the wait.
 */
#include "output/formconverting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "common/programstate.h"
#include "common/routines.h"
#include "platform/design.h"
#include "platform/taskbarprogress.h"

namespace output {

namespace {

// The fixed client size in twips, converted to pixels when the dialog is built.
constexpr int kClientWidth = 4410;
constexpr int kClientHeight = 2955;
// The bar's starting value for a stream-copy job, used only when the variant asks for it.
constexpr int kStreamCopyBarStart = 35;

QLineEdit* ReadOnlyText(QWidget* parent, const char* name, int top) {
    auto* text = new QLineEdit(parent);
    text->setObjectName(name);
    text->setGeometry(platform::TwipsRect(1800, top, 2040, 330));
    text->setAlignment(Qt::AlignCenter);
    text->setReadOnly(true);
    return text;
}

QLabel* BoldLabel(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setFont(platform::TahomaFont(9, true));
    label->move(platform::TwipsToPixels(180), platform::TwipsToPixels(top));
    label->adjustSize();
    return label;
}

}  // namespace

FormConverting::FormConverting(JobProgress& job, JobSpec spec, QWidget* owner)
    // A dialog with a taskbar button of its own has no owner window for the
    // window system; it is still modal over the whole program.
    : QDialog(job.Variant().ownTaskbarButton ? nullptr : owner),
      job_(job),
      spec_(std::move(spec)),
      owner_(owner) {
    const JobVariant& v = job_.Variant();
    setObjectName("FormConverting");
    setWindowTitle("Please wait...");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    setFont(platform::TahomaFont(9));
    setFixedSize(platform::TwipsToPixels(kClientWidth), platform::TwipsToPixels(kClientHeight));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(platform::TwipsRect(180, 180, v.barWidthTwips, 315));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(
        platform::TwipsRect(v.groupBoxTwips.x(), v.groupBoxTwips.y(), 4020, 1620));
    Label3 = BoldLabel(GroupBox1, "Label3", "Time Elapsed: ", 330);
    Text1 = ReadOnlyText(GroupBox1, "Text1", 255);
    Label4 = BoldLabel(GroupBox1, "Label4", "Remaining Time:", 750);
    Text2 = ReadOnlyText(GroupBox1, "Text2", 675);
    Label5 = BoldLabel(GroupBox1, "Label5", "Estimated Size: ", 1185);
    Text3 = ReadOnlyText(GroupBox1, "Text3", 1110);

    BtnStop = new QPushButton("Cancel", this);
    BtnStop->setObjectName("BtnStop");
    BtnStop->setGeometry(
        platform::TwipsRect(v.stopButtonTwips.x(), v.stopButtonTwips.y(), 1455, 405));
    BtnStop->setAutoDefault(false);
    connect(BtnStop, &QPushButton::clicked, this, &FormConverting::StopClick);

    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

FormConverting::~FormConverting() {
    // The pointer is cleared only if it still names this dialog, so a dialog registered later is
    // left alone.
    if (job_.Dialog() == this) {
        job_.SetDialog(nullptr);
    }
}

JobOutcome FormConverting::Run() {
    Load();
    // A failed start closes the dialog inside Load, and exec would then show a dialog that is
    // already finished, so it is skipped.
    if (!closed_) {
        exec();
    }
    // From here on the job's handlers no longer write into this dialog.
    job_.SetDialog(nullptr);
    return outcome_;
}

void FormConverting::Load() {
    const JobVariant& v = job_.Variant();
    if (spec_.streamCopy && v.presetStreamCopyBar) {
        ProgressBar1->setValue(kStreamCopyBarStart);
    }
    if (v.takeOwnerIcon && owner_ != nullptr) {
        setWindowIcon(owner_->window()->windowIcon());
    } else if (!v.icon.isNull()) {
        setWindowIcon(v.icon);
    }
    SetSmallIcon(this);
    // The dialog is registered before the encoder starts, so the first progress report already
    // finds it.
    job_.SetDialog(this);
    StartJob();
}

void FormConverting::StartJob() {
    media::Encoder& encoder = job_.Encoder();
    const JobVariant& v = job_.Variant();
    // Every input failure goes through this: a message with the encoder's last error, then a close
    // with OpenFailed.
    const auto openFailed = [&](const QString& path) {
        QMessageBox box(QMessageBox::Critical, v.programTitle,
                        OpenFailureText(path, encoder.LastError()), QMessageBox::Ok, owner_);
        box.exec();
        CloseDialog(JobOutcome::OpenFailed);
    };

    job_.JobStartTime = 0;
    encoder.ClearTasks();
    // An empty input list is reported as an open failure with an empty path.
    if (spec_.inputs.isEmpty()) {
        openFailed(QString());
        return;
    }
    // The first input creates the task with its own options; the later inputs are appended to the
    // same task. A negative result means failure.
    const int task = encoder.AddInput(spec_.inputs.first(), spec_.firstInputOptions);
    if (task < 0) {
        openFailed(spec_.inputs.first());
        return;
    }
    for (qsizetype i = 1; i < spec_.inputs.size(); ++i) {
        if (encoder.AppendInput(task, spec_.inputs[i]) < 0) {
            openFailed(spec_.inputs[i]);
            return;
        }
    }
    if (encoder.SetOutput(task, spec_.outputPath, spec_.params) < 0) {
        // On an output failure the task is dropped before the message is shown and the dialog
        // closed with OutputFailed.
        encoder.DropTask(task);
        QMessageBox box(QMessageBox::Critical, "Error",
                        v.outputFailureText(spec_.outputPath, encoder.LastError()), QMessageBox::Ok,
                        owner_);
        box.exec();
        CloseDialog(JobOutcome::OutputFailed);
        return;
    }
    // The expected length is passed on only when positive, so zero or a negative value leaves it
    // unset.
    if (spec_.expectedSeconds > 0) {
        encoder.SetExpectedLength(task, spec_.expectedSeconds);
    }
    encoder.Start();
    QCoreApplication::processEvents();
}

void FormConverting::StopClick() {
    // The global cancel flag is set before the encoder is stopped.
    app::JobCancelled = true;
    job_.Encoder().Stop();
    // State 0 hides the taskbar progress.
    job_.TaskbarManager().SetState(0);
    CloseDialog();
}

void FormConverting::QueryUnload() {
    job_.Encoder().Stop();
}

void FormConverting::CloseDialog(JobOutcome outcome) {
    // Only the first call counts, so a later StopClick after an OpenFailed close keeps OpenFailed
    // as the outcome.
    if (closed_) {
        return;
    }
    closed_ = true;
    outcome_ = outcome;
    QueryUnload();
    job_.SetDialog(nullptr);
    // The dialog's result is always Rejected; Run reports what happened through outcome_.
    done(QDialog::Rejected);
}

void FormConverting::BringForward() {
    // Flags are not changed here: that would hide the dialog and end its modal wait.
    raise();
    activateWindow();
    QApplication::alert(this);
}

void FormConverting::keyPressEvent(QKeyEvent* event) {
    // Only a plain Esc is caught; Esc with any modifier goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BtnStop->click();  // Esc presses the dialog's cancel button
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormConverting::closeEvent(QCloseEvent* event) {
    // The close box stops the job as the button does.
    event->accept();
    if (!closed_) {
        StopClick();
    }
}

void FormConverting::reject() {
    // QDialog's own reject would close without stopping the job; here it stops the job, unless the
    // dialog is already closed.
    if (!closed_) {
        StopClick();
    }
}

}  // namespace output
