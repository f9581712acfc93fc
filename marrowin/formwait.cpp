/*
 * Shows a fixed-size window with one centred line of text, placed in the middle of the owner's
 * screen or of the primary screen. closeEvent refuses every close request until CloseByProgram
 * sets its flag, so only that call closes the window. Because of WA_DeleteOnClose the widget then
 * deletes itself, and the caller must not use it afterwards.
 */
#include "marrowin/formwait.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "common/routines.h"
#include "platform/design.h"

namespace marrowin {

namespace {
// Designed measures in twips.
constexpr int kClientWidth = 4410;
constexpr int kClientHeight = 915;
}  // namespace

FormWait::FormWait(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      label3_(new QLabel("Reading files, please wait...", this)) {
    setObjectName("FormWait");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Please wait...");
    setFont(platform::TahomaFont(9));
    setFixedSize(platform::TwipsToPixels(kClientWidth), platform::TwipsToPixels(kClientHeight));
    label3_->setObjectName("Label3");
    label3_->setAlignment(Qt::AlignCenter);
    label3_->setGeometry(platform::TwipsRect(360, 300, 3660, 285));
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    SetSmallIcon(this);
}

void FormWait::CloseByProgram() {
    // The flag must be set before close(), because close() calls closeEvent at once and reads the
    // flag there.
    closingByProgram_ = true;
    close();
}

void FormWait::closeEvent(QCloseEvent* event) {
    // The close box, the window menu and Alt+F4 do nothing.
    if (!closingByProgram_) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace marrowin
