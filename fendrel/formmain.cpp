/*
 * Runs the cutting program's main window. It lays out the preview, timeline slider, buttons and
 * four status panels from twip measures, starts up settings and codec libraries in Load, and opens
 * files through the player and then the decoder. Player events keep vars_ and the panels current,
 * the slider's mouse events and a timer drive seeking, and Set Start and Set End keep the marked
 * segment in both tenths and player positions for the Cut command, which reads them through
 * Vars(). Settings are saved once, on the first close after a successful Load.
 */
#include "fendrel/formmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "common/programstate.h"
#include "common/routines.h"
#include "common/settings.h"
#include "fendrel/artwork.h"
#include "fendrel/mainlogic.h"
#include "platform/design.h"
#include "platform/enterkey.h"
#include "platform/formflash.h"
#include "platform/glyphbutton.h"
#include "platform/picturebutton.h"
#include "platform/playersizes.h"
#include "platform/skin.h"
#include "slider/kvslider.h"

namespace fendrel {

namespace {

// The glyph texts of the buttons; the pause button shows kPlayGlyph while paused, and
// OnMoreClicked decides by comparing the More button's text with kUpGlyph.
constexpr char kPlayGlyph[] = "4";
constexpr char kPauseGlyph[] = ";";
constexpr char kUpGlyph[] = "5";
constexpr char kDownGlyph[] = "6";

// Designed measures in twips.
constexpr int kClientWidth = 10815;
constexpr int kClientHeight = 6975;
constexpr int kPaneHeight = 1830;
// The centre button block's width, passed to LayoutPane along with the side buttons' width.
constexpr int kCenWidth = 7935;
constexpr int kSideWidth = 360;

// The wait cursor over the whole program until restored or out of scope.
class WaitCursor {
  public:
    // Qt keeps override cursors on a stack, so Restore pops only once: a manual Restore before a
    // message box followed by the destructor leaves any outer override in place.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { Restore(); }
    void Restore() {
        if (active_) {
            QApplication::restoreOverrideCursor();
            active_ = false;
        }
    }

  private:
    bool active_ = true;
};

void ShowMessage(QWidget* owner, QMessageBox::Icon icon, const QString& title,
                 const QString& text) {
    // Modal; the owner may be null, as LoadCodecLibraries passes it.
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace

// BuildControls runs before the player's signals are connected, because the handlers write into
// the slider and panels it creates.
FormMain::FormMain(MediaSet media, Desktop desktop, QWidget* parent)
    : QWidget(parent), media_(std::move(media)), desktop_(std::move(desktop)) {
    setObjectName("FormMain");
    setWindowTitle(kProgramTitle);
    setWindowIcon(artwork::ProgramIcon());
    setFont(platform::TahomaFont(9));
    resize(platform::TwipsToPixels(kClientWidth), platform::TwipsToPixels(kClientHeight));
    BuildControls();

    connect(media_.player.get(), &media::Player::MediaOpened, this, &FormMain::OnMediaOpened);
    connect(media_.player.get(), &media::Player::PositionChanged, this, &FormMain::OnPosition);
    connect(media_.player.get(), &media::Player::StateChanged, this, &FormMain::OnStateChanged);

    // The window previews the keys of all its controls.
    qApp->installEventFilter(this);
}

// The constructor installed this window as an application-wide event filter; it is removed here so
// the application holds no pointer to a destroyed window.
FormMain::~FormMain() {
    qApp->removeEventFilter(this);
}

void FormMain::BuildControls() {
    picPlayer_ = new QWidget(this);
    picPlayer_->setObjectName("PicPlayer");
    picPlayer_->setGeometry(platform::TwipsRect(120, 180, 4590, 3405));
    picPlayer_->setAutoFillBackground(true);
    QPalette black = picPlayer_->palette();
    black.setColor(QPalette::Window, Qt::black);
    picPlayer_->setPalette(black);

    picPane_ = new QWidget(this);
    picPane_->setObjectName("PicPane");
    picPane_->setGeometry(platform::TwipsRect(75, 4590, 10575, kPaneHeight));

    kvSlider1_ = new KvSlider(picPane_);
    kvSlider1_->setObjectName("KvSlider1");
    // The slider takes its starting properties from a stored instance before being placed; its
    // mouse signals feed the drag tracking below.
    slider::ApplyStoredInstance(*kvSlider1_, slider::FendrelFormMainKvSlider1());
    kvSlider1_->move(platform::TwipsToPixels(240), platform::TwipsToPixels(120));
    connect(kvSlider1_, &KvSlider::MouseDown, this, &FormMain::OnSliderMouseDown);
    connect(kvSlider1_, &KvSlider::MouseMove, this, &FormMain::OnSliderMouseMove);
    connect(kvSlider1_, &KvSlider::MouseUp, this, &FormMain::OnSliderMouseUp);

    picCen_ = new QWidget(picPane_);
    picCen_->setObjectName("PicCen");
    picCen_->setGeometry(platform::TwipsRect(825, 495, kCenWidth, 1290));

    // Builds one large picture button in the centre block at a twip left edge, with the shared
    // top, size and 32-pixel icon.
    const auto bigButton = [this](const char* name, const QIcon& picture, const QString& text,
                                  int left) {
        auto* button = new platform::PictureButton(picture, text, picCen_);
        button->setObjectName(name);
        button->setGeometry(platform::TwipsRect(left, 75, 1215, 1050));
        button->setIconSize(QSize(32, 32));
        return button;
    };
    btbOpen_ = bigButton("btbOpen", artwork::OpenPicture(), "Open", 210);
    btbOpen_->setFont(platform::TahomaFont(9, true));
    btbOpen_->setToolTip("Open video file [Ctrl+O]");
    btnCut_ = bigButton("btnCut", artwork::CutPicture(), "Cut", 4545);
    btnFendrel_ = bigButton("btnFendrel", artwork::JoinPicture(), "Join", 5880);

    frame2_ = new QGroupBox(picCen_);
    frame2_->setObjectName("Frame2");
    frame2_->setGeometry(platform::TwipsRect(1575, -15, 2850, 1155));

    btnPause_ = new platform::GlyphButton(kPlayGlyph, 15.75, frame2_);
    btnPause_->setObjectName("btnPause");
    btnPause_->setGeometry(platform::TwipsRect(150, 195, 765, 870));
    btnPause_->setToolTip("Play/Pause");

    const auto smallButton = [this](const char* name, const QIcon& picture, const char* tip,
                                    int left, int top) {
        auto* button = new QPushButton(picture, QString(), frame2_);
        button->setObjectName(name);
        button->setGeometry(platform::TwipsRect(left, top, 765, 405));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(tip);
        return button;
    };
    btnSetStart_ =
        smallButton("btnSetStart", artwork::SetStartPicture(), "Set the start frame", 1035, 195);
    btnSetEnd_ = smallButton("btnSetEnd", artwork::SetEndPicture(), "Set the end frame", 1920, 195);
    btnGoStart_ =
        smallButton("btnGoStart", artwork::GoStartPicture(), "Go to the start frame", 1035, 660);
    btnGoEnd_ = smallButton("btnGoEnd", artwork::GoEndPicture(), "Go to the end frame", 1920, 660);

    const auto sideButton = [this](const char* name, QPushButton* button, int top) {
        button->setObjectName(name);
        button->setFlat(true);
        button->setGeometry(platform::TwipsRect(45, top, kSideWidth, 285));
        return button;
    };
    btnHelp_ = sideButton("btnHelp", new QPushButton(artwork::HelpPicture(), "", picPane_), 825);
    btnHelp_->setToolTip("Help");
    btnAbout_ =
        sideButton("btnAbout", new QPushButton(artwork::AboutPicture(), "", picPane_), 1110);
    btnAbout_->setToolTip("About...");
    // Starts showing kDownGlyph with Help and About visible; OnMoreClicked flips both.
    btnMore_ = new platform::GlyphButton(kDownGlyph, 10.5, picPane_);
    sideButton("btnMore", btnMore_, 1395);

    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName("StatusBar1");
    // Panel widths in pixels; only the fourth stretches, taking the rest of the bar. SetPanel
    // numbers them 1 to 4.
    const int panelWidths[4] = {110, 150, 150, 90};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(statusBar1_);
        panels_[i]->setObjectName(QString("Panel%1").arg(i + 1));
        panels_[i]->setMinimumWidth(panelWidths[i]);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar1_->addWidget(panels_[i], i == 3 ? 1 : 0);
    }

    // The hidden picture of the completion notice's close button (54 x 18 pixels).
    auto* picBtn = new QLabel(this);
    picBtn->setObjectName("PicBtn");
    picBtn->resize(54, 18);
    picBtn->hide();

    timer1_ = platform::PictureSizeTimer(picPlayer_, Player(), this);
    timer1_->setObjectName("Timer1");
    timer1_->start();
    timerSlider_ = new QTimer(this);
    timerSlider_->setObjectName("TimerSlider");
    // While the thumb is dragged, OnTimerSlider updates the time text and seeks about three times
    // a second.
    timerSlider_->setInterval(330);
    connect(timerSlider_, &QTimer::timeout, this, &FormMain::OnTimerSlider);
    timerSlider_->start();

    connect(btbOpen_, &QPushButton::clicked, this, &FormMain::OpenFile);
    connect(btnPause_, &QPushButton::clicked, this, &FormMain::OnPauseClicked);
    connect(btnGoStart_, &QPushButton::clicked, this, [this] { OnGoTo(vars_.SelStartPos); });
    connect(btnGoEnd_, &QPushButton::clicked, this, [this] { OnGoTo(vars_.SelEndPos); });
    connect(btnSetStart_, &QPushButton::clicked, this, &FormMain::OnSetStart);
    connect(btnSetEnd_, &QPushButton::clicked, this, &FormMain::OnSetEnd);
    connect(btnCut_, &QPushButton::clicked, this, &FormMain::CutClicked);
    connect(btnFendrel_, &QPushButton::clicked, this, &FormMain::OnJoinClicked);
    connect(btnMore_, &QPushButton::clicked, this, &FormMain::OnMoreClicked);
    connect(btnHelp_, &QPushButton::clicked, this, &FormMain::OnHelpClicked);
    connect(btnAbout_, &QPushButton::clicked, this, &FormMain::OnAboutClicked);

    SetOpenStateEnabled(false);  // no file is open yet
}

// ---------------------------------------------------------------- start-up and shut-down

bool FormMain::Load() {
    // Cleared so the first open dialog is given no starting folder.
    app::LastOpenFolder = "";
    bool librariesFound = true;
    // On missing libraries Load returns false before loaded_ is set, so a later close saves no
    // settings.
    InitMain(&librariesFound);
    if (!librariesFound) {
        return false;
    }
    // FirstStartSetting was read at the end of InitMain; it is empty until a close has saved it,
    // and the help file then opens if present.
    if (app::FirstStartSetting.isEmpty()) {
        const QString help = app::AppFolder + "help.chm";
        if (QFile::exists(help)) {
            desktop_.openDocument(QUrl::fromLocalFile(help));
        }
    }
    SetSmallIcon(this);
    loaded_ = true;
    return true;
}

// The load routine runs only when the libraries are not loaded yet; a failure shows a critical
// message with no owner window and gives false.
bool FormMain::LoadCodecLibraries(bool loaded, const std::function<bool()>& load) {
    if (loaded || load()) {
        return true;
    }
    ShowMessage(nullptr, QMessageBox::Critical, kProgramTitle, "Video lib not found");
    return false;
}

void FormMain::InitMain(bool* librariesFound) {
    // The trailing slash lets names be appended directly, as with help.chm, skin.cjstyles and the
    // LibAV folder.
    app::AppFolder = WithTrailingSlash(desktop_.executableFolder);
    app::TempFolder = WithTrailingSlash(GetTempFolder());
    app::OutFolder = ReadSetting(kFendrelKey, "OutPath");
    app::ProcessorCount = GetProcessorCount();
    const QString libFolder = app::AppFolder + "LibAV";
    // Encoder libraries first, then the layout, then the player's; either failure stops start-up
    // before the panels, skin, Enter key handling and the More state are set up.
    if (!LoadCodecLibraries(Encoder().LibrariesLoaded(),
                            [&] { return Encoder().LoadLibraries(libFolder); })) {
        *librariesFound = false;
        return;
    }
    LayoutWindow();
    if (!LoadCodecLibraries(Player().LibrariesLoaded(),
                            [&] { return Player().LoadLibraries(libFolder); })) {
        *librariesFound = false;
        return;
    }
    ShowNoFilePanels();
    platform::ApplySkin(app::AppFolder + "skin.cjstyles");
    platform::InstallEnterKey();
    // A stored "No" hides Help and About: the More button still shows kDownGlyph, so OnMoreClicked
    // hides them and switches to kUpGlyph. Any other value, including "" on a first start, leaves
    // them shown and is saved back unchanged on close.
    vars_.ShowMoreState = ReadSetting(kFendrelKey, "ShowMoreBtn");
    if (vars_.ShowMoreState == "No") {
        OnMoreClicked();
    }
    app::FirstStartSetting = ReadSetting(kFendrelKey, "FirstStartSoftware");
}

void FormMain::closeEvent(QCloseEvent* event) {
    event->accept();
    // Accepted in every case; the saving runs once, and only after a successful Load.
    if (!loaded_ || unloaded_) {
        return;
    }
    // The player is closed before the encoder stops, then the settings are written.
    unloaded_ = true;
    // Query-unload: stop the media whatever the reason of the close.
    Player().Close();
    Encoder().Stop();
    // Unload: save the settings; the program then ends.
    WriteSetting(kFendrelKey, "OutPath", app::OutFolder);
    WriteSetting(kFendrelKey, "ShowMoreBtn", vars_.ShowMoreState);
    // Writing "N" marks that a start got this far, so the help file does not open automatically
    // again.
    if (app::FirstStartSetting.isEmpty()) {
        WriteSetting(kFendrelKey, "FirstStartSoftware", "N");
    }
    emit Unloaded();
}

bool FormMain::eventFilter(QObject* watched, QEvent* event) {
    // Only key releases of widgets inside this window count. Ctrl must be the only one of Shift,
    // Ctrl and Alt held, so Ctrl+Shift+O does nothing, and auto-repeated releases are skipped so
    // holding the keys opens one dialog.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const auto shift =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if ((widget == this || isAncestorOf(widget)) && key->key() == Qt::Key_O &&
            shift == Qt::ControlModifier && !key->isAutoRepeat()) {
            // Taken here, so that the release travelling up to the window opens once.
            OpenFile();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- layout

void FormMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutWindow();
}

// The status bar and pane keep their heights; their y positions follow the window's height.
// Example: a 500-pixel window with a 22-pixel bar and a 120-pixel pane puts the pane at 358 and
// makes the preview 358 high.
void FormMain::LayoutWindow() {
    const int statusHeight = statusBar1_->sizeHint().height();
    statusBar1_->setGeometry(0, height() - statusHeight, width(), statusHeight);

    // The pane sits on the bottom above the status bar, the preview fills what is above it.
    picPane_->setGeometry(0, height() - statusHeight - picPane_->height(), width(),
                          picPane_->height());
    // With no layout from LayoutPane the slider, centre block and side buttons keep their places;
    // a negative pane y, when the window is shorter than pane and bar, leaves the preview and side
    // buttons unchanged.
    if (const auto pane = LayoutPane(picPane_->width(), kCenWidth, kSideWidth)) {
        kvSlider1_->resize(platform::TwipsToPixels(pane->sliderWidth), kvSlider1_->height());
        kvSlider1_->Refresh();
        picCen_->move(platform::TwipsToPixels(pane->cenLeft), picCen_->y());
        if (picPane_->y() >= 0) {
            picPlayer_->setGeometry(0, 0, picPane_->width(), picPane_->y());
            for (QWidget* side : {static_cast<QWidget*>(btnHelp_), static_cast<QWidget*>(btnAbout_),
                                  static_cast<QWidget*>(btnMore_)}) {
                side->move(platform::TwipsToPixels(pane->sideLeft), side->y());
            }
        }
    }
    // The player is told the preview's size in every case and applies it.
    Player().SetDisplayWidth(picPlayer_->width());
    Player().SetDisplayHeight(picPlayer_->height());
    Player().ApplySizes();
}

// ---------------------------------------------------------------- open and probe

void FormMain::SetOpenStateEnabled(bool enabled) {
    // Open, Join, More, Help and About stay usable with no file open; only the controls that need
    // media follow the flag.
    kvSlider1_->SetEnabled(enabled);
    for (QWidget* w : {static_cast<QWidget*>(btnPause_), static_cast<QWidget*>(btnGoStart_),
                       static_cast<QWidget*>(btnGoEnd_), static_cast<QWidget*>(btnSetStart_),
                       static_cast<QWidget*>(btnSetEnd_), static_cast<QWidget*>(btnCut_)}) {
        w->setEnabled(enabled);
    }
}

void FormMain::OpenFile() {
    // Playback is paused before the dialog, and the button shows the play glyph to match.
    Player().Pause();
    btnPause_->setText(kPlayGlyph);
    const QString path = desktop_.chooseOpenFile(this, app::LastOpenFolder);
    // An empty path means nothing was chosen: the open file, marks and folder stay as they were.
    if (path.isEmpty()) {
        return;
    }
    WaitCursor wait;
    app::LastOpenFolder = FolderOfPath(path);

    // The player raises its media-opened event before Open returns: the timeline's Max
    // and the duration belong to the new file from here on.
    int openedWidth = 0;
    int openedHeight = 0;
    // The lambda captures the two locals by reference, so it must be disconnected before they go
    // out of scope; it runs alongside OnMediaOpened, which fills vars_ for the new file.
    const auto opened = connect(media_.player.get(), &media::Player::MediaOpened, this,
                                [&](Int64Pair, int w, int h) {
                                    openedWidth = w;
                                    openedHeight = h;
                                });
    const bool playerOpened = Player().Open(path, picPlayer_, true);
    disconnect(opened);
    if (!playerOpened) {
        // The wait cursor is dropped before the message so the box does not show it. Afterwards no
        // file counts as open: empty title and source, disabled controls, a zeroed band and
        // forgotten marks.
        wait.Restore();
        ShowMessage(this, QMessageBox::NoIcon, kProgramTitle, Player().LastError());
        setWindowTitle("");
        app::SourceFile = "";
        SetOpenStateEnabled(false);
        picPlayer_->update();
        kvSlider1_->SetValue(0);
        kvSlider1_->SetSelLength(0);
        kvSlider1_->SetSelStart(0);
        ForgetFile();
        return;
    }

    // Frame size comes from the decoder's video stream when it opens the file.
    if (Decoder().Open(path)) {
        app::SourceWidth = Decoder().FrameWidth(Decoder().VideoStreamIndex());
        app::SourceHeight = Decoder().FrameHeight(Decoder().VideoStreamIndex());
        app::SourceHasVideo = Decoder().VideoStreamCount() > 0;
    } else {
        // The decoder cannot read what the player plays: take the frame size and the
        // presence of video from what the player reported (a width of 0: no video).
        app::SourceWidth = std::max(openedWidth, 0);
        app::SourceHeight = std::max(openedHeight, 0);
        app::SourceHasVideo = openedWidth > 0;
    }
    // Uses the duration that OnMediaOpened stored during Open.
    app::SourceBitrate = ComputeSourceBitrate(Decoder().FileSize(), vars_.MediaDurationSec);

    setWindowTitle(path + " - " + kProgramTitle);
    app::SourceFile = path;
    SetOpenStateEnabled(true);
    kvSlider1_->SetValue(0);
    kvSlider1_->SetSelStart(0);
    // The band covers the whole timeline and the cut counter starts again at 1.
    kvSlider1_->SetSelLength(kvSlider1_->Max());
    app::CutCounter = 1;
}

// ---------------------------------------------------------------- player events

void FormMain::OnMediaOpened(Int64Pair duration, int width, int height) {
    // The player reports no position while it opens paused: the new file starts at 0,
    // not where the previous one stood.
    vars_.PlayPos = Int64Pair{};
    // The duration is kept both as the player's pair and in seconds. Example: 12.34 s gives
    // SliderMaxTenths 123.4, which also becomes the end mark and the segment length.
    vars_.MediaDuration = duration;
    vars_.MediaDurationSec = Int64ToSeconds(duration);
    vars_.DurationText = FormatTime(vars_.MediaDurationSec);
    kvSlider1_->SetMax(TimelineMax(vars_.MediaDurationSec));
    SetPanel(1, "00:00:00");
    SetPanel(2, "Start: 00:00:00");
    SetPanel(3, "End: " + vars_.DurationText);
    SetPanel(4, FrameSizeText(width, height));
    vars_.SliderMaxTenths = vars_.MediaDurationSec * 10;
    vars_.SelStartTenths = 0;
    vars_.SelEndTenths = vars_.SliderMaxTenths;
    vars_.SelLengthTenths = vars_.SliderMaxTenths;
    vars_.SelStartPos = Int64Pair{};
    vars_.SelEndPos = vars_.MediaDuration;
}

void FormMain::OnPosition(Int64Pair position) {
    vars_.PlayPos = position;
    // PlayPos is stored whatever its value, but a position of 0 or below, or a duration of 0 or
    // below, changes neither slider nor time text.
    if (!PairIsPositive(position.low, position.high) || !Int64IsPositive(vars_.MediaDuration)) {
        return;
    }
    const int32_t t = PositionTenths(Int64ToSeconds(position));
    // While the user drags, the thumb stays where the mouse put it; the time text still follows
    // the player.
    if (!vars_.SliderDragging) {
        kvSlider1_->SetValue(t);
    }
    SetPanel(1, FormatTime(t / 10.0));
}

void FormMain::OnStateChanged(int state) {
    // In state 4 a stay-on-top window drops that flag; changing a window flag hides the widget, so
    // show() brings it back. The video window is then repainted at once.
    if (state == 4) {
        if (windowFlags() & Qt::WindowStaysOnTopHint) {
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
            show();
        }
        if (QWidget* video = Player().VideoWindow()) {
            video->repaint();
        }
    } else if (state == 5) {
        // In state 5 the player goes back to 0 and pauses, and slider and button are reset to
        // match.
        Player().Seek(Int64Pair{}, 4, true);
        Player().Pause();
        kvSlider1_->SetValue(0);
        btnPause_->setText(kPlayGlyph);
    }
}

// ---------------------------------------------------------------- transport

void FormMain::OnPauseClicked() {
    Player().TogglePause();
    // The glyph is chosen from the player's state after the toggle: paused shows the play glyph.
    btnPause_->setText(Player().IsPaused() ? kPlayGlyph : kPauseGlyph);
}

// The lambdas pass the mark's position as it stands at the click.
void FormMain::OnGoTo(Int64Pair position) {
    WaitCursor wait;
    Player().Pause();
    Player().Seek(position, 0, false);
    RefreshFrame();
}

void FormMain::RefreshFrame() {
    // Our player draws the frame of a paused seek by itself, so the frame at the
    // new position shows without playing a moment (which lets no sound through,
    // does not move the picture past the target and, at the very end of the
    // media, does not run into its end and rewind to the start).
    Player().Pause();
    btnPause_->setText(kPlayGlyph);
}

void FormMain::OnSliderMouseDown(short button, short, float, float) {
    // Only button 1 arms the drag; a move with it held then marks dragging.
    if (button == 1) {
        vars_.SliderMouseDown = true;
    }
}

void FormMain::OnSliderMouseMove(short button, short, float, float) {
    if (button == 1 && vars_.SliderMouseDown) {
        vars_.SliderDragging = true;
    }
}

void FormMain::OnSliderMouseUp(short button, short, float x, float) {
    // Dragging ends on any button's release, which stops the timer's seeks; the mouse-down flag
    // clears only for button 1.
    vars_.SliderDragging = false;
    if (button != 1) {
        return;
    }
    vars_.SliderMouseDown = false;
    WaitCursor wait;
    // The seek goes where the control puts the thumb for this release, so that the
    // thumb, the time text and the picture agree.
    kvSlider1_->SetValue(kvSlider1_->ValueAtRelease(x));
    SeekToSliderValue();
    RefreshFrame();
}

// A failed SeekPosition leaves the player where it is. Example: a duration pair holding 60,000,000
// µs, value 300 and Max 600 give 60,000,000 × 300 / 10,000 / 600 = 3,000, read back as a pair
// holding 30,000,000 µs, halfway.
void FormMain::SeekToSliderValue() {
    if (const auto position =
            SeekPosition(vars_.MediaDuration, kvSlider1_->Value(), kvSlider1_->Max())) {
        Player().Seek(*position, 0, true);
    }
}

void FormMain::OnTimerSlider() {
    // The timer does nothing unless the thumb is being dragged.
    if (!vars_.SliderDragging) {
        return;
    }
    SetPanel(1, FormatTime(kvSlider1_->Value() / 10.0));
    SeekToSliderValue();
}

// ---------------------------------------------------------------- marks

void FormMain::OnSetStart() {
    const int32_t value = kvSlider1_->Value();
    // The start is kept twice: in tenths from the slider for the band and panel, and as the
    // player's current position for the cut itself.
    vars_.SelStartTenths = value;
    SetPanel(2, "Start: " + FormatTime(vars_.SelStartTenths / 10));
    vars_.SelStartPos = vars_.PlayPos;
    // Example: end 123.4 and start 50 give a length of 73.4; the band is rounded to 73.
    vars_.SelLengthTenths = vars_.SelEndTenths - vars_.SelStartTenths;
    kvSlider1_->SetSelStart(value);
    if (vars_.SelLengthTenths > 0) {
        btnCut_->setEnabled(true);
        // The band ends at the timeline's end at the most: the rounded length of a
        // segment that reaches a duration's half tenth would pass it and hide the band.
        const auto length = static_cast<int32_t>(std::nearbyint(vars_.SelLengthTenths));
        kvSlider1_->SetSelLength(std::min(length, kvSlider1_->Max() - value));
    } else {
        // A start at or past the end collapses the segment to one point, disables Cut and moves
        // the end mark there too.
        btnCut_->setEnabled(false);
        kvSlider1_->SetSelLength(0);
        vars_.SelStartTenths = value;
        vars_.SelEndTenths = value;
        CollapseOtherMark(&vars_.SelEndPos, 3, "End: ", value);
    }
}

void FormMain::OnSetEnd() {
    const int32_t value = kvSlider1_->Value();
    vars_.SelEndTenths = value;
    SetPanel(3, "End: " + FormatTime(vars_.SelEndTenths / 10));
    vars_.SelLengthTenths = vars_.SelEndTenths - vars_.SelStartTenths;
    vars_.SelEndPos = vars_.PlayPos;
    // The band starts at the start mark, so its rounded length is set without the clamp Set Start
    // applies.
    if (vars_.SelLengthTenths > 0) {
        btnCut_->setEnabled(true);
        kvSlider1_->SetSelLength(static_cast<int32_t>(std::nearbyint(vars_.SelLengthTenths)));
    } else {
        // At or before the start: the segment collapses onto the end value, the band's start and
        // the start mark move there, and Cut is disabled.
        btnCut_->setEnabled(false);
        kvSlider1_->SetSelLength(0);
        vars_.SelStartTenths = value;
        vars_.SelEndTenths = value;
        kvSlider1_->SetSelStart(static_cast<int32_t>(vars_.SelStartTenths));
        CollapseOtherMark(&vars_.SelStartPos, 2, "Start: ", value);
    }
}

void FormMain::CollapseOtherMark(Int64Pair* otherPos, int panel, const QString& caption,
                                 int32_t value) {
    // Both marks stand where the segment collapsed: a later mark then counts from here,
    // and the job starts where the band does.
    *otherPos = vars_.PlayPos;
    // Panel 2 or 3 shows the collapse point; value is in tenths, so 73 shows 00:00:07.3.
    SetPanel(panel, caption + FormatTime(value / 10.0));
}

// ---------------------------------------------------------------- side buttons, Join

void FormMain::OnMoreClicked() {
    // True when the button shows kUpGlyph, that is when Help and About are hidden; the click shows
    // them and keeps "Yes", or hides them and keeps "No".
    const bool show = btnMore_->text() == kUpGlyph;
    btnMore_->setText(show ? kDownGlyph : kUpGlyph);
    btnHelp_->setVisible(show);
    btnAbout_->setVisible(show);
    vars_.ShowMoreState = show ? "Yes" : "No";
}

void FormMain::OnHelpClicked() {
    const QString help = app::AppFolder + "help.chm";
    if (QFile::exists(help)) {
        desktop_.openDocument(QUrl::fromLocalFile(help));
    }
}

void FormMain::OnAboutClicked() {
    // Modal about box, deleted by Qt when it closes.
    AboutVariant variant{kProgramTitle, "Version 9.0",
                         DrawAboutPicture(kProgramTitle, QColor(236, 128, 30)), true};
    auto* box = new FormFlash(variant, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    SetSmallIcon(box);
    box->exec();
}

void FormMain::OnJoinClicked() {
    // A running joining program is only brought forward; otherwise it is started from the program
    // folder, and a failed start shows an error.
    if (desktop_.bringMarrowinForward()) {
        return;
    }
    if (!desktop_.startProgram(app::AppFolder + kMarrowinProgram)) {
        ShowMessage(this, QMessageBox::Critical, "Error",
                    "Can not start Marrowin Please reinstall this software.");
    }
}

// ---------------------------------------------------------------- status bar

void FormMain::ShowNoFilePanels() {
    // Panel captions without values, as shown before a file opens or after a failed open.
    SetPanel(1, "");
    SetPanel(2, "Start: ");
    SetPanel(3, "End: ");
    SetPanel(4, "");
}

void FormMain::ForgetFile() {
    // Nothing of a file that is no longer open stays: not on show, not in the marks.
    vars_.MediaDuration = Int64Pair{};
    // Only vars_ and the panels are reset here; the caller resets the slider and the source path.
    vars_.MediaDurationSec = 0;
    vars_.DurationText.clear();
    vars_.SliderMaxTenths = 0;
    vars_.PlayPos = Int64Pair{};
    vars_.SelStartTenths = 0;
    vars_.SelEndTenths = 0;
    vars_.SelLengthTenths = 0;
    vars_.SelStartPos = Int64Pair{};
    vars_.SelEndPos = Int64Pair{};
    ShowNoFilePanels();
}

void FormMain::SetPanel(int panel, const QString& text) {
    // Panel numbers run 1 to 4 and map to the 0-based array.
    panels_[panel - 1]->setText(text);
}

QString FormMain::PanelText(int panel) const {
    return panels_[panel - 1]->text();
}

}  // namespace fendrel
