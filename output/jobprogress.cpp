/*
 * Follows an encoder job and shows its progress and end. RunJob runs a FormConverting dialog for
 * one job spec, while the encoder's Progress and TaskFinished signals update that dialog through
 * dialog_, feed the taskbar progress and, on success, show a completion popup. The arithmetic for
 * elapsed and remaining time, estimated size and bar value lives in free functions that need no
 * widgets. JobVariant holds each program's texts, time formatter and layout values, and JobDesktop
 * bundles the folder opener, alert sound, clock and locale so they can be swapped. JobStartTime is
 * zero until the first progress report and is reset to zero at a successful end.
 */
#include "output/jobprogress.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <chrono>
#include <cmath>

#include "common/programstate.h"
#include "common/routines.h"
#include "output/formconverting.h"
#include "platform/alertsound.h"
#include "platform/popup.h"
#include "platform/taskbarprogress.h"

namespace output {

namespace {

// Item ids of the completion popup.
constexpr int kPopupCloseId = 2;
constexpr int kPopupLinkId = 3;
constexpr int kPopupWidth = 220;
constexpr int kPopupHeight = 70;
constexpr int kPopupShowMs = 5000;

// A rectangle given as left, top, right, bottom.
QRect Ltrb(int left, int top, int right, int bottom) {
    // Converts corners to width and height: Ltrb(20, 30, 200, 100) is a 180 by 70 rectangle at
    // (20, 30).
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace

// ---------------------------------------------------------------- pure arithmetic

QString EstimatedSizeText(double bytes, const QLocale& locale) {
    // Works on a copy with OmitGroupSeparator cleared, so group separators always appear, and
    // gives megabytes with one decimal: 1572864 bytes gives "1.5 MB".
    QLocale l = locale;
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(bytes / 1024.0 / 1024.0, 'f', 1) + " MB";
}

// Floors and then clamps to 0..100: 0.4567 gives 45 and 1.2 gives 100. A negative fraction or NaN
// fails the `>= 0` test and gives 0.
int ProgressBarValue(double fraction) {
    const double percent = std::floor(fraction * 100.0);
    if (!(percent >= 0)) {
        return 0;
    }
    return percent >= 100 ? 100 : static_cast<int>(percent);
}

// Remaining time and size are extrapolated from the fraction done. With 30 s elapsed at a fraction
// of 0.25, the total is 120 s and 90 s remain; 10 MB written at 0.25 estimates 40 MB. A negative
// total still gives texts but no bar value.
std::optional<ProgressView> ComputeProgress(double elapsedSeconds, Int64Pair bytesWritten,
                                            Int64Pair position, Int64Pair total,
                                            QString (*formatTime)(double), const QLocale& locale) {
    const double totalSeconds = Int64ToSeconds(total);
    const double positionSeconds = Int64ToSeconds(position);
    if (totalSeconds == 0) {
        return std::nullopt;  // the fraction cannot be had
    }
    const double fraction = positionSeconds / totalSeconds;
    if (fraction == 0) {
        return std::nullopt;  // the remaining time cannot be had
    }
    ProgressView view;
    view.elapsed = formatTime(elapsedSeconds);
    view.remaining = formatTime(elapsedSeconds / fraction - elapsedSeconds);
    view.size = EstimatedSizeText(static_cast<double>(bytesWritten.ToInt64()) / fraction, locale);
    if (totalSeconds > 0) {
        view.bar = ProgressBarValue(fraction);
    }
    return view;
}

// ---------------------------------------------------------------- variants and messages

QString OpenFailureText(const QString& path, const QString& error) {
    return "Can not open file: \n" + path + "\n\nError: \n" + error;
}

// An empty encoder reason adds no blank line.
QString CutOutputFailureText(const QString& outputPath, const QString& error) {
    // The encoder's reason stands on a line of its own between the two.
    const QString reason = error.isEmpty() ? QString() : error + "\n";
    return "Cannot save '" + outputPath + "'\n" + reason +
           "Please try to convert it to another format.";
}

// The output path is not part of the joining program's message.
QString JoinOutputFailureText(const QString&, const QString& error) {
    return "Cannot convert.\nError: " + error + "\nPlease try to convert it to another format";
}

// Fields not set here keep the defaults declared in JobVariant.
JobVariant CutJobVariant() {
    JobVariant v;
    v.programTitle = "Korvane Fendrel";
    v.desktopId = "fendrel";
    v.finishedCaption = "File Saved!";
    v.popupLinkText = "File Saved. Click here to open the output folder";
    v.formatTime = FormatTime;
    v.outputFailureText = CutOutputFailureText;
    return v;
}

// Unlike the cutting variant, this one does not use its own taskbar button or take the owner's
// icon, does not preset the bar for a stream copy, and sets its own bar width and control
// positions in twips.
JobVariant JoinJobVariant(const QIcon& icon) {
    JobVariant v;
    v.programTitle = "Korvane Marrowin";
    v.desktopId = "marrowin";
    v.finishedCaption = "Join Finished!";
    v.popupLinkText = "Join Finished. Click here to open the output folder";
    v.formatTime = FormatDuration;
    v.outputFailureText = JoinOutputFailureText;
    v.ownTaskbarButton = false;
    v.takeOwnerIcon = false;
    v.icon = icon;
    v.presetStreamCopyBar = false;
    v.barWidthTwips = 4050;
    v.groupBoxTwips = QPoint(180, 570);
    v.stopButtonTwips = QPoint(1478, 2370);
    return v;
}

JobDesktop JobDesktop::Real() {
    JobDesktop d;
    d.openFolder = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    d.playAlert = platform::PlayAlertSound;
    // Seconds as a double from the monotonic clock; only differences between readings are used.
    d.clock = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    d.locale = [] { return QLocale::system(); };
    return d;
}

QPixmap PopupCloseButtonStrip() {
    // Three 18-pixel frames side by side, each with the same cross: the first has no box, and the
    // other two sit on filled rounded boxes of different colours. ShowFinishedPopup passes the
    // frame count 3 with it.
    QPixmap strip(54, 18);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor backs[3] = {QColor(0, 0, 0, 0), QColor(255, 230, 160), QColor(240, 190, 90)};
    for (int i = 0; i < 3; ++i) {
        const QRectF box(i * 18 + 1.5, 1.5, 15, 15);
        if (i > 0) {
            p.setPen(QColor(150, 120, 60));
            p.setBrush(backs[i]);
            p.drawRoundedRect(box, 2, 2);
        }
        p.setPen(QPen(QColor(70, 70, 70), 1.6));
        const QPointF c = box.center();
        p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
        p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
    }
    return strip;
}

// ---------------------------------------------------------------- the handlers

JobProgress::JobProgress(JobVariant variant, media::Encoder& encoder, QWidget* mainWindow,
                         JobDesktop desktop)
    : variant_(std::move(variant)),
      encoder_(encoder),
      mainWindow_(mainWindow),
      desktop_(std::move(desktop)),
      taskbar_(std::make_unique<platform::TaskbarProgress>(variant_.desktopId)),
      popup_(std::make_unique<platform::Popup>()) {
    connect(&encoder_, &media::Encoder::Progress, this, &JobProgress::OnProgress);
    connect(&encoder_, &media::Encoder::TaskFinished, this, &JobProgress::OnTaskFinished);
    connect(popup_.get(), &platform::Popup::ItemClick, this, &JobProgress::OnPopupItemClick);
}

JobProgress::~JobProgress() = default;

JobOutcome JobProgress::RunJob(const JobSpec& spec) {
    // The dialog lives only for the call, and Run returns the job's outcome.
    FormConverting dialog(*this, spec, mainWindow_);
    return dialog.Run();
}

void JobProgress::OnProgress(Int64Pair bytesWritten, Int64Pair position, Int64Pair total) {
    // Reports that arrive after a cancel no longer touch the display.
    if (app::JobCancelled) {
        return;
    }
    const double now = Now();
    // Elapsed time counts from the first progress report, not from RunJob.
    if (JobStartTime == 0) {
        JobStartTime = now;
    }
    const auto view = ComputeProgress(now - JobStartTime, bytesWritten, position, total,
                                      variant_.formatTime, desktop_.locale());
    // Reports with a zero total or zero position leave the previous texts in place.
    if (!view) {
        return;
    }
    ElapsedText = view->elapsed;
    RemainingText = view->remaining;
    SizeText = view->size;
    FormConverting* dialog = dialog_;
    if (dialog != nullptr) {
        dialog->Text1->setText(ElapsedText);
        dialog->Text2->setText(RemainingText);
        dialog->Text3->setText(SizeText);
    }
    if (view->bar) {
        if (dialog != nullptr) {
            dialog->ProgressBar1->setValue(*view->bar);
            // The taskbar gets the bar's own value after setValue, so both show the same number.
            taskbar_->SetValue(dialog->ProgressBar1->value());
        }
    }
}

void JobProgress::OnTaskFinished(int index, bool finished, bool error, const QString& message) {
    // An end that reports an error too is a failure: the file is not announced.
    if (index >= 0 && finished && !error) {
        if (FormConverting* dialog = dialog_) {
            dialog->ProgressBar1->setValue(100);
            dialog->setWindowTitle(variant_.finishedCaption);
            dialog->BtnStop->setText("Close");
            dialog->BringForward();
        }
        if (desktop_.playAlert) {
            desktop_.playAlert();
        }
        if (FormConverting* dialog = dialog_) {
            dialog->Text2->setText("00:00:00");
        }
        JobStartTime = 0;
        taskbar_->SetState(0);
        ShowFinishedPopup();
    }
    if (error) {
        // A stream copy whose output is not what was asked for (no picture,
        // much too long, sound and picture apart): only a conversion can help.
        const bool unfaithfulCopy = dialog_ != nullptr && dialog_->StreamCopy() &&
                                    encoder_.LastFailure() == media::TaskFailure::UnfaithfulOutput;
        // The warning is modal over the progress dialog while it exists, and over the main window
        // otherwise.
        QWidget* owner = dialog_ != nullptr ? static_cast<QWidget*>(dialog_) : mainWindow_.data();
        QMessageBox box(QMessageBox::Warning, variant_.programTitle, message, QMessageBox::Ok,
                        owner);
        box.exec();
        taskbar_->SetState(0);
        if (FormConverting* dialog = dialog_) {
            // An unfaithful stream copy returns its own outcome so that the caller can offer a
            // conversion.
            dialog->CloseDialog(unfaithfulCopy ? JobOutcome::UnfaithfulCopy : JobOutcome::Closed);
        }
    }
}

void JobProgress::ShowFinishedPopup() {
    platform::Popup& popup = *popup_;
    // Clearing first stops a later job's popup from stacking items on the previous ones.
    popup.RemoveAllItems();

    platform::PopupItem* back = popup.AddItem(Ltrb(0, 0, 220, 70), QString());
    back->SetColors(QColor(255, 255, 225), QColor(0, 0, 0));

    platform::PopupItem* link = popup.AddItem(Ltrb(20, 30, 200, 100), variant_.popupLinkText);
    link->SetTextFormat(platform::kTextCenter | platform::kTextWordBreak);
    link->SetId(kPopupLinkId);

    platform::PopupItem* title = popup.AddItem(Ltrb(5, 0, 170, 25), variant_.programTitle);
    title->SetTextFormat(platform::kTextVCenter | platform::kTextSingleLine);
    title->SetBold(true);
    title->SetHyperlink(false);

    platform::PopupItem* close = popup.AddItem(Ltrb(200, 2, 218, 20), QString());
    close->SetIcons(PopupCloseButtonStrip(), 3);
    close->SetId(kPopupCloseId);

    popup.SetPopupSize(QSize(kPopupWidth, kPopupHeight));
    popup.SetShowDelay(kPopupShowMs);
    popup.Show();
}

void JobProgress::OnPopupItemClick(platform::PopupItem* item) {
    if (item == nullptr) {
        return;
    }
    const int id = item->Id();
    // Id 1 closes the popup just as the close button does; the link closes it and then opens
    // app::OutFolder as a local-file URL when an opener is set.
    if (id == kPopupCloseId || id == 1) {
        popup_->Close();
    } else if (id == kPopupLinkId) {
        popup_->Close();
        if (desktop_.openFolder) {
            desktop_.openFolder(QUrl::fromLocalFile(app::OutFolder));
        }
    }
}

}  // namespace output
