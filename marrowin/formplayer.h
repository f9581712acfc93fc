#pragma once

// Marrowin's preview window: plays one file of the list modally, with a play and
// pause button, a position slider, a mute switch, a volume slider and the time
// text. The player draws into the black area above the bottom bar; closing the
// window closes the media. Nothing of it reaches the join.

#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>

#include "common/int64pair.h"
#include "media/media.h"
#include "slider/kvslider.h"

class QLabel;
class QTimer;

namespace platform {
class GlyphButton;
}

namespace marrowin {

// The window's own variables; they live while the window is loaded.
struct FormPlayerVars {
    Int64Pair MediaDuration;  // microseconds, from the media-opened event
    QString DurationText;     // the list row's Duration text, the time text's right half
    bool SliderMouseDown = false;
};

class FormPlayer : public QDialog {
    Q_OBJECT
  public:
    // `player` serves every opening of the window; `owner` is Marrowin's main window.
    FormPlayer(media::Player& player, QWidget* owner);
    ~FormPlayer() override;

    // Loads the window for the list row of `path` whose Duration column reads
    // `durationText`, starts playing at once and runs modally until the window is
    // closed; the media is closed then. When the player's libraries cannot be
    // loaded, "Video lib not found" is shown and the exit hook ends the program.
    void PlayFile(const QString& path, const QString& durationText);

    // What ends the program when the player's libraries are missing (by default
    // std::exit with the given code). A hook that returns leaves PlayFile at once.
    void SetExitHook(std::function<void(int code)> hook) { exitHook_ = std::move(hook); }

    const FormPlayerVars& Vars() const { return vars_; }

    // Closes the media on every way the window closes.
    void done(int result) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    bool Load(const QString& path, const QString& durationText);
    void ResetDesignValues();
    void LayoutWindow();

    // Player events.
    void OnMediaOpened(Int64Pair duration, int width, int height);
    void OnPosition(Int64Pair position);
    void OnStateChanged(int state);

    // Controls.
    void OnPauseClicked();
    void OnSliderMouseDown(short button, short shift, float x, float y);
    void OnSliderMouseUp(short button, short shift, float x, float y);
    void OnVolumeMouseUp(short button, short shift, float x, float y);
    void OnMuteClicked();
    void ShowMutePicture(const QImage& picture);

    media::Player& player_;
    std::function<void(int)> exitHook_;
    FormPlayerVars vars_;
    QList<QMetaObject::Connection> playerConnections_;

    QWidget* picPlayer_ = nullptr;
    QWidget* picture2_ = nullptr;
    platform::GlyphButton* btnPause_ = nullptr;
    QLabel* picMute_ = nullptr;
    QLabel* label1_ = nullptr;
    KvSlider* kvSlider1_ = nullptr;
    KvSlider1* kvSliderVol_ = nullptr;
    QTimer* timer1_ = nullptr;
    QImage image1_;  // the muted speaker
    QImage image2_;  // the sounding speaker
};

}  // namespace marrowin
