#pragma once

// Fendrel's main window: the preview, the timeline with the marked segment, the
// transport and mark buttons, the status panels and the side buttons. Load runs
// the start-up; closing the window stops the media and saves the settings.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/int64pair.h"
#include "media/media.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class QUrl;

namespace platform {
class GlyphButton;
}

namespace fendrel {

class KvSlider;

// The media component, handed in so that tests can script it.
struct MediaSet {
    std::unique_ptr<media::Decoder> decoder;
    std::unique_ptr<media::Encoder> encoder;
    std::unique_ptr<media::Player> player;

    static MediaSet Real();
};

// What the window asks of the desktop. Each member has a working default.
struct Desktop {
    QString executableFolder;  // the folder of the running executable
    // The open dialog: gives the chosen path, or "" when cancelled.
    std::function<QString(QWidget* owner, const QString& startFolder)> chooseOpenFile;
    std::function<bool(const QUrl&)> openDocument;
    // Asks a running joining program to come forward; false when none runs.
    std::function<bool()> bringMarrowinForward;
    // Starts a program file without arguments; false when it cannot start.
    std::function<bool(const QString& program)> startProgram;

    static Desktop Real();
};

// The open dialog: one existing file, the filter list in order with its first entry
// chosen, starting in `startFolder` ("" lets the dialog choose). "" when cancelled.
QString ChooseOpenFile(QWidget* owner, const QString& startFolder);

// The window's own variables (the marks, the transport and the side-button state).
struct FormMainVars {
    Int64Pair MediaDuration;
    double MediaDurationSec = 0;
    QString DurationText;
    double SliderMaxTenths = 0;
    Int64Pair PlayPos;
    bool SliderMouseDown = false;
    bool SliderDragging = false;
    double SelStartTenths = 0;
    double SelEndTenths = 0;
    double SelLengthTenths = 0;
    Int64Pair SelStartPos;
    Int64Pair SelEndPos;
    QString ShowMoreState;
};

class FormMain : public QWidget {
    Q_OBJECT
  public:
    FormMain(MediaSet media, Desktop desktop, QWidget* parent = nullptr);
    ~FormMain() override;

    // The start-up before the window is first shown. False when the codec libraries
    // cannot be had: "Video lib not found" was shown and the program is to end.
    bool Load();

    const FormMainVars& Vars() const { return vars_; }
    QString PanelText(int panel) const;  // 1 to 4

    media::Decoder& Decoder() { return *media_.decoder; }
    media::Encoder& Encoder() { return *media_.encoder; }
    media::Player& Player() { return *media_.player; }

    // The open-file command (button, Ctrl+O).
    void OpenFile();

    // Shows the frame at the player's position without letting sound through.
    void RefreshFrame();

  signals:
    // The window has unloaded: the settings are saved and the program is to end.
    void Unloaded();
    // The Cut button was clicked (the cut job hangs on this).
    void CutClicked();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    void InitMain(bool* librariesFound);
    bool LoadCodecLibraries(bool loaded, const std::function<bool()>& load);
    void LayoutWindow();
    void SetOpenStateEnabled(bool enabled);
    void SetPanel(int panel, const QString& text);
    void ShowNoFilePanels();
    // After a failed open: the closed file's facts are gone from the window.
    void ForgetFile();

    // Player events.
    void OnMediaOpened(Int64Pair duration, int width, int height);
    void OnPosition(Int64Pair position);
    void OnStateChanged(int state);

    // Buttons.
    void OnPauseClicked();
    void OnGoTo(Int64Pair position);
    void OnSetStart();
    void OnSetEnd();
    void CollapseOtherMark(Int64Pair* otherPos, int panel, const QString& caption, int32_t value);
    void OnMoreClicked();
    void OnHelpClicked();
    void OnAboutClicked();
    void OnJoinClicked();

    // Timeline and timers.
    void OnSliderMouseDown(short button, short shift, float x, float y);
    void OnSliderMouseMove(short button, short shift, float x, float y);
    void OnSliderMouseUp(short button, short shift, float x, float y);
    void OnTimerSlider();
    void SeekToSliderValue();

    MediaSet media_;
    Desktop desktop_;
    FormMainVars vars_;
    bool loaded_ = false;
    bool unloaded_ = false;

    QWidget* picPlayer_ = nullptr;
    QWidget* picPane_ = nullptr;
    KvSlider* kvSlider1_ = nullptr;
    QWidget* picCen_ = nullptr;
    QPushButton* btbOpen_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    platform::GlyphButton* btnPause_ = nullptr;
    QPushButton* btnSetStart_ = nullptr;
    QPushButton* btnSetEnd_ = nullptr;
    QPushButton* btnGoStart_ = nullptr;
    QPushButton* btnGoEnd_ = nullptr;
    QPushButton* btnCut_ = nullptr;
    QPushButton* btnFendrel_ = nullptr;
    QPushButton* btnHelp_ = nullptr;
    QPushButton* btnAbout_ = nullptr;
    platform::GlyphButton* btnMore_ = nullptr;
    QStatusBar* statusBar1_ = nullptr;
    QLabel* panels_[4] = {};
    QTimer* timer1_ = nullptr;
    QTimer* timerSlider_ = nullptr;
};

}  // namespace fendrel
