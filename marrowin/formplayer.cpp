/*
 * Plays one media file in a modal dialog made of a black picture area, a bottom bar holding the
 * pause button, the mute picture and the time text, and two sliders laid over the bar. PlayFile
 * calls Load, which resets every control to its designed state, connects the player's signals and
 * opens the file; PlayFile then centres the window and runs exec. done() undoes all of this on
 * every way the window closes. Player events move the position slider and time text, and the
 * slider, volume and mute handlers drive the player in turn.
 */
#include "marrowin/formplayer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <cstdlib>

#include "common/programstate.h"
#include "common/routines.h"
#include "marrowin/formplayer_logic.h"
#include "marrowin/formplayerart.h"
#include "marrowin/marrowinlogic.h"
#include "platform/design.h"
#include "platform/glyphbutton.h"
#include "platform/playersizes.h"
#include "platform/waitms.h"

namespace marrowin {

namespace {

constexpr char kPlayGlyph[] = "4";
constexpr char kPauseGlyph[] = ";";
constexpr char kDesignTimeText[] = "00:00:00/00:00:00";

// Designed measures in twips.
constexpr int kClientWidth = 7740;
constexpr int kClientHeight = 5205;
constexpr int kBarHeight = 480;

// Auto-fill is needed for the palette's Window colour to be painted at all; without it the child
// widget paints no background.
void SetBlack(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
}

}  // namespace

// The default exit hook ends the process. If a hook set by SetExitHook returns, Load returns false
// and PlayFile skips exec.
FormPlayer::FormPlayer(media::Player& player, QWidget* owner)
    : QDialog(owner), player_(player), exitHook_([](int code) { std::exit(code); }) {
    setObjectName("FormPlayer");
    setWindowTitle("Form1");
    setWindowIcon(QApplication::windowIcon());
    setFont(platform::TahomaFont(9));
    setModal(true);
    resize(platform::TwipsToPixels(kClientWidth), platform::TwipsToPixels(kClientHeight));
    // This runs after the resize above, so BuildControls places the bar from the designed client
    // width and height.
    BuildControls();
}

// done() clears this list on each close, so anything left here comes from a dialog destroyed after
// a Load without done() having run.
FormPlayer::~FormPlayer() {
    for (const auto& connection : playerConnections_) {
        disconnect(connection);
    }
}

void FormPlayer::BuildControls() {
    picPlayer_ = new QWidget(this);
    picPlayer_->setObjectName("PicPlayer");
    picPlayer_->setGeometry(platform::TwipsRect(585, 525, 3450, 2415));
    SetBlack(picPlayer_);

    picture2_ = new QWidget(this);
    picture2_->setObjectName("Picture2");
    picture2_->setGeometry(0, height() - platform::TwipsToPixels(kBarHeight), width(),
                           platform::TwipsToPixels(kBarHeight));
    picture2_->setAutoFillBackground(true);

    btnPause_ = new platform::GlyphButton(kPauseGlyph, 10.5, picture2_);
    btnPause_->setObjectName("btnPause");
    btnPause_->setGeometry(platform::TwipsRect(180, 60, 435, 375));
    btnPause_->setAutoDefault(false);

    // image1_ is the muted speaker and image2_ the sounding one; the mute picture starts as
    // sounding, which matches Load's SetMute(false).
    image1_ = SpeakerPicture(true);
    image2_ = SpeakerPicture(false);
    picMute_ = new QLabel(picture2_);
    picMute_->setObjectName("PicMute");
    SetBlack(picMute_);
    picMute_->move(platform::TwipsRect(4365, 135, 0, 0).topLeft());
    ShowMutePicture(image2_);
    // A QLabel has no click signal, so eventFilter turns mouse releases on it into mute clicks.
    picMute_->installEventFilter(this);

    label1_ = new QLabel(kDesignTimeText, picture2_);
    label1_->setObjectName("Label1");
    label1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1_->move(platform::TwipsRect(4695, 135, 0, 0).topLeft());
    label1_->adjustSize();

    // The sliders lie on the window, over the bar.
    kvSlider1_ = new KvSlider(this);
    kvSlider1_->setObjectName("KvSlider1");
    kvSlider1_->move(platform::TwipsRect(750, 3765, 0, 0).topLeft());
    kvSliderVol_ = new KvSlider1(this);
    kvSliderVol_->setObjectName("KvSliderVol");
    kvSliderVol_->move(platform::TwipsRect(4395, 3720, 0, 0).topLeft());
    // ResetDesignValues writes to every control, so it must run only after all of them exist.
    ResetDesignValues();

    connect(btnPause_, &QPushButton::clicked, this, &FormPlayer::OnPauseClicked);
    connect(kvSlider1_, &KvSlider::MouseDown, this, &FormPlayer::OnSliderMouseDown);
    connect(kvSlider1_, &KvSlider::MouseUp, this, &FormPlayer::OnSliderMouseUp);
    // After a click the selection length is set to the value, as every other change of the
    // sliders' values here does.
    connect(kvSlider1_, &KvSlider::Click, this,
            [this] { kvSlider1_->SetSelLength(kvSlider1_->Value()); });
    connect(kvSliderVol_, &KvSlider1::MouseUp, this, &FormPlayer::OnVolumeMouseUp);
    connect(kvSliderVol_, &KvSlider1::Click, this,
            [this] { kvSliderVol_->SetSelLength(kvSliderVol_->Value()); });

    // Load starts it and done stops it, so it runs only while a file is open.
    timer1_ = platform::PictureSizeTimer(picPlayer_, player_, this);
    timer1_->setObjectName("Timer1");
}

// The controls as designed: every opening starts from them, as a window loaded anew.
void FormPlayer::ResetDesignValues() {
    // Clearing the variables drops the previous file's duration, duration text and mouse-down
    // flag.
    vars_ = FormPlayerVars{};
    setWindowTitle("Form1");
    btnPause_->setText(kPauseGlyph);
    label1_->setText(kDesignTimeText);
    label1_->adjustSize();
    ShowMutePicture(image2_);
    // The sliders are reset from their stored instances rather than left as the previous opening
    // set them.
    slider::ApplyStoredInstance(*kvSlider1_, slider::MarrowinFormPlayerKvSlider1());
    slider::ApplyStoredInstance(*kvSliderVol_, slider::MarrowinFormPlayerKvSliderVol());
    resize(platform::TwipsToPixels(kClientWidth), platform::TwipsToPixels(kClientHeight));
    picPlayer_->setGeometry(platform::TwipsRect(585, 525, 3450, 2415));
}

// ---------------------------------------------------------------- load, show and close

void FormPlayer::PlayFile(const QString& path, const QString& durationText) {
    // Load returns false only when the libraries could not be loaded and the exit hook returned,
    // so the dialog is then not shown.
    if (!Load(path, durationText)) {
        return;
    }
    // Centred on the screen at each show.
    if (const QScreen* screen =
            parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // exec blocks until done() runs, and done closes the media before exec returns.
    exec();
}

bool FormPlayer::Load(const QString& path, const QString& durationText) {
    // Resetting first restores the designed client size, so the bar and the picture area below are
    // placed from that size and not from the size the last opening left.
    ResetDesignValues();
    // The bar is aligned to the bottom, the picture box to the top (full width).
    const int barHeight = platform::TwipsToPixels(kBarHeight);
    picture2_->setGeometry(0, height() - barHeight, width(), barHeight);
    picPlayer_->setGeometry(0, 0, width(), picPlayer_->height());
    // A new window's player has its designed volume and sound.
    player_.SetVolume(128);
    player_.SetMute(false);

    // These are connected before Open, so the events the opening produces reach this window. The
    // handles are kept so that done() removes exactly these connections.
    playerConnections_ = {
        connect(&player_, &media::Player::MediaOpened, this, &FormPlayer::OnMediaOpened),
        connect(&player_, &media::Player::PositionChanged, this, &FormPlayer::OnPosition),
        connect(&player_, &media::Player::StateChanged, this, &FormPlayer::OnStateChanged),
    };
    timer1_->start();

    setWindowTitle(path);
    vars_.DurationText = durationText;

    // LoadLibraries is tried only while LibrariesLoaded is false, so later openings skip it.
    if (!player_.LibrariesLoaded() && !player_.LoadLibraries(app::AppFolder + "LibAV")) {
        QMessageBox box(QMessageBox::Critical, kProgramTitle, "Video lib not found",
                        QMessageBox::Ok, parentWidget());
        box.exec();
        // done() closes the player, stops the timer and drops the connections made above, all
        // before the exit hook runs.
        done(QDialog::Rejected);
        exitHook_(EXIT_FAILURE);
        return false;
    }

    // A failed open only shows the player's error text. Load still returns true, and the dialog
    // opens with nothing playing.
    if (!player_.Open(path, picPlayer_, false)) {
        QMessageBox box(QMessageBox::NoIcon, kProgramTitle, player_.LastError(), QMessageBox::Ok,
                        parentWidget());
        box.exec();
    }

    ShowMutePicture(image2_);
    SetSmallIcon(this);
    return true;
}

// A QDialog ends in done() on accept, on reject and on the close box alike, so the media is closed
// and the signals dropped however the window goes away.
void FormPlayer::done(int result) {
    player_.Close();
    timer1_->stop();
    for (const auto& connection : playerConnections_) {
        disconnect(connection);
    }
    playerConnections_.clear();
    // If this flag stayed set after a close, OnPosition would keep the thumb from moving.
    vars_.SliderMouseDown = false;
    unsetCursor();
    QDialog::done(result);
}

// The window has no cancel button: Escape closes nothing.
void FormPlayer::keyPressEvent(QKeyEvent* event) {
    // QDialog's default handling would reject and close the window on Escape. Only a bare Escape
    // is swallowed, and Escape with a modifier still goes on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- layout and display size

void FormPlayer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutWindow();
}

// Showing the window lays it out as well, also when its size has not changed.
void FormPlayer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A resize event alone would miss a reopening, because the window size is usually unchanged
    // between openings.
    LayoutWindow();
}

void FormPlayer::LayoutWindow() {
    // The label's width is its text width after adjustSize, and the mute width is the current
    // picture's width. Example: client width 516, label 100, volume slider 120, mute 20 and pause
    // right edge 41 give labelLeft 406, volume x 276, muteLeft 251, position x 51 and a position
    // width of 190.
    const PlayerLayout layout = LayOutPlayer(
        {size(), platform::TwipsToPixels(kBarHeight), label1_->width(), kvSliderVol_->width(),
         picMute_->width(), btnPause_->x() + btnPause_->width()});
    picture2_->setGeometry(layout.bar);
    picPlayer_->setGeometry(layout.picPlayer);
    label1_->move(layout.labelLeft, label1_->y());
    kvSliderVol_->move(layout.volumePos);
    picMute_->move(layout.muteLeft, picMute_->y());
    kvSlider1_->move(layout.positionPos);
    if (!layout.positionWidth) {
        return;  // too small a window: the slider keeps its width
    }
    kvSlider1_->resize(*layout.positionWidth, kvSlider1_->height());
    kvSlider1_->Refresh();
}

// ---------------------------------------------------------------- player events

void FormPlayer::OnMediaOpened(Int64Pair duration, int, int) {
    // The duration is stored even when no Max can be set, because OnPosition and the seek on
    // release both use it.
    vars_.MediaDuration = duration;
    // Max is the whole seconds times ten: a duration of 125.6 s rounds to 126 and gives 1260. A
    // result past 32 bits leaves Max unchanged.
    if (const auto max = PositionSliderMax(duration)) {
        kvSlider1_->SetMax(*max);
    }
}

void FormPlayer::OnPosition(Int64Pair position) {
    // Positions are ignored until a positive duration is known, and also while the position itself
    // is not positive.
    if (!PairIsPositive(position.low, position.high) || !Int64IsPositive(vars_.MediaDuration)) {
        return;
    }
    const auto seconds = WholeSeconds(position);
    if (!seconds) {
        return;
    }
    // While the flag is set, the thumb stays where the user drags it, but the time text still
    // follows the player. The bound keeps seconds times ten within int32; for example, 65.4 s
    // rounds to 65 and puts the thumb at 650.
    if (!vars_.SliderMouseDown && *seconds <= INT32_MAX / 10) {
        kvSlider1_->SetValue(*seconds * 10);
    }
    // The selection length follows the thumb even when the thumb was not moved.
    kvSlider1_->SetSelLength(kvSlider1_->Value());
    label1_->setText(FormatDuration(*seconds) + "/" + vars_.DurationText);
    label1_->adjustSize();
}

void FormPlayer::OnStateChanged(int state) {
    if (state == 4) {
        // Changing a window flag hides a visible widget in Qt, so show() brings the dialog back
        // after the stays-on-top flag is cleared.
        if (windowFlags() & Qt::WindowStaysOnTopHint) {
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
            show();
        }
        if (QWidget* video = player_.VideoWindow()) {
            video->repaint();
        }
    } else if (state == 5) {
        // On state 5 the player goes back to the start and pauses. The slider shows zero and the
        // button shows the play glyph.
        player_.Seek(Int64Pair{}, 4, false);
        player_.Pause();
        kvSlider1_->SetValue(0);
        kvSlider1_->SetSelLength(0);
        btnPause_->setText(kPlayGlyph);
    }
}

// ---------------------------------------------------------------- controls

void FormPlayer::OnPauseClicked() {
    player_.TogglePause();
    // The glyph is taken from the player's paused state after the toggle rather than flipped, so
    // the button and the player cannot disagree.
    btnPause_->setText(player_.IsPaused() ? kPlayGlyph : kPauseGlyph);
}

void FormPlayer::OnSliderMouseDown(short button, short, float, float) {
    // Only button 1 sets the flag that keeps OnPosition from moving the thumb during a drag.
    if (button == 1) {
        vars_.SliderMouseDown = true;
    }
}

void FormPlayer::OnSliderMouseUp(short button, short, float x, float) {
    if (button != 1) {
        return;
    }
    // The flag is cleared before the seek, so position events after it move the thumb again.
    vars_.SliderMouseDown = false;
    setCursor(Qt::WaitCursor);
    // The seek goes where the control puts the thumb for this release, so that the
    // thumb, the time text and the picture agree.
    kvSlider1_->SetValue(kvSlider1_->ValueAtRelease(x));
    // The target is duration * value / max. For example, a 120 s duration with value 300 of max
    // 1200 gives 30 s, and a max of 0 gives the start.
    const Int64Pair target =
        SliderSeekTarget(vars_.MediaDuration, kvSlider1_->Value(), kvSlider1_->Max());
    player_.Seek(target, 0, false);
    const int state = player_.PlayState();
    // In states 3 and 1 the player is resumed, paused and given 50 ms to show a frame. The second
    // seek then puts the position back on the target after that short resume.
    if (state == 3 || state == 1) {
        // Standing still: bring the frame at the target onto the screen.
        player_.Resume();
        player_.Pause();
        platform::WaitMs(50);
        player_.Seek(target, 0, false);
    }
    unsetCursor();
    kvSlider1_->SetSelLength(kvSlider1_->Value());
}

void FormPlayer::OnVolumeMouseUp(short button, short, float x, float) {
    if (button != 1) {
        return;
    }
    setCursor(Qt::WaitCursor);
    kvSliderVol_->SetValue(kvSliderVol_->ValueAtRelease(x));
    const int32_t volume = kvSliderVol_->Value();
    // A value out of range stays on the slider but leaves the player's volume as it was.
    if (volume >= 0 && volume <= 255) {  // the player takes a byte
        player_.SetVolume(volume);
    }
    unsetCursor();
    kvSliderVol_->SetSelLength(kvSliderVol_->Value());
}

void FormPlayer::OnMuteClicked() {
    if (player_.Mute()) {
        player_.SetMute(false);
        ShowMutePicture(image2_);
    } else {
        player_.SetMute(true);
        ShowMutePicture(image1_);
    }
}

void FormPlayer::ShowMutePicture(const QImage& picture) {
    picMute_->setPixmap(QPixmap::fromImage(picture));
    // Sizing the label to its picture matters, because LayoutWindow reads this width to place the
    // mute picture.
    picMute_->resize(picture.size());  // sized to its picture
}

// A click on the mute picture: the left button pressed and released over it.
bool FormPlayer::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release that ends inside the picture's rectangle counts as a click, and
    // it is consumed. Every other event goes on to QDialog.
    if (watched == picMute_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            picMute_->rect().contains(mouse->position().toPoint())) {
            OnMuteClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace marrowin
