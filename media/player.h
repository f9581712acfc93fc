#pragma once

// The preview player on libmpv. mpv decodes and times the playback on its own
// threads; its software renderer draws each new picture on the GUI thread into
// a VideoWidget that fills the target widget. mpv's events are handed to the
// GUI thread, where this class turns them into the Player signals.

#include <QPointer>
#include <QSize>
#include <atomic>
#include <optional>

#include "media/media.h"
#include "media/videowidget.h"

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

namespace media {

struct MediaFacts;
struct StreamFacts;

class MpvPlayer final : public Player {
    Q_OBJECT
  public:
    explicit MpvPlayer(QObject* parent = nullptr);
    ~MpvPlayer() override;

    bool LibrariesLoaded() const override;
    bool LoadLibraries(const QString& folder) override;
    bool Open(const QString& path, QWidget* target, bool startPaused) override;
    QString LastError() const override;
    void Close() override;
    void Pause() override;
    void Resume() override;
    void TogglePause() override;
    void Play() override;
    bool IsPaused() const override;
    int PlayState() const override;
    void Seek(Int64Pair position, int flags, bool exact) override;
    int DisplayWidth() const override { return display_.width(); }
    int DisplayHeight() const override { return display_.height(); }
    void SetDisplayWidth(int w) override { display_.setWidth(w); }
    void SetDisplayHeight(int h) override { display_.setHeight(h); }
    int FrameWidth() const override { return frame_.width(); }
    int FrameHeight() const override { return frame_.height(); }
    void SetFrameWidth(int w) override { frame_.setWidth(w); }
    void SetFrameHeight(int h) override { frame_.setHeight(h); }
    void ApplySizes() override;
    QWidget* VideoWindow() const override;
    int Volume() const override { return volume_; }
    void SetVolume(int volume) override;
    bool Mute() const override;
    void SetMute(bool mute) override;
    bool SaveFrame(const QString& jpegPath) override;

    // The longest wait of Open for the file to load (the component's read
    // timeout of 10000 ms by default).
    void SetReadTimeout(int ms) { readTimeoutMs_ = ms; }

  private:
    // What the events of the file being opened have shown so far.
    struct OpenProgress {
        bool started = false;  // mpv began this file (its earlier file is done)
        int64_t entry = -1;    // mpv's playlist entry of this file
        bool loaded = false;
        bool restarted = false;  // first picture / audio ready
        bool failed = false;
        QString error;   // why it failed, as a short clause
        QString detail;  // mpv's last error message meanwhile
    };

    bool EnsureCore();
    void DestroyCore();
    void SetFlag(const char* name, bool value);
    bool GetFlag(const char* name, bool fallback) const;
    void Command(std::initializer_list<QByteArray> args);
    void StopMedia();
    bool StandsAtEnd() const;

    // The steps of Open.
    void HidePicture();
    void UseVideoWidgetIn(QWidget* target);
    void TurnPictureUpright(const StreamFacts* videoFacts);
    void SetSeekOffsetFor(const QString& path, const std::optional<MediaFacts>& facts);
    void StartLoading(const QString& path, bool startPaused);
    void AwaitFirstPicture();
    QSize LoadedFrameSize(const StreamFacts* videoFacts);
    Int64Pair LoadedLength(const std::optional<MediaFacts>& facts) const;
    void ShowLoadedFile(const std::optional<MediaFacts>& facts, QWidget* target, bool startPaused);

    static void OnWakeup(void* self);
    static void OnRenderUpdate(void* self);
    void DrainEvents();
    void HandleEvent(const mpv_event& event);
    void RenderFrame();
    void OnPauseChanged(bool paused);
    void OnEndChanged(bool atEnd);
    void EmitState(int state);

    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::atomic<bool> drainPosted_{false};
    std::atomic<bool> renderPosted_{false};
    std::atomic<bool> renderWanted_{false};

    QPointer<VideoWidget> video_;
    QString lastError_;
    int readTimeoutMs_ = 10000;

    bool opening_ = false;
    OpenProgress open_;
    bool loaded_ = false;
    bool hasVideo_ = false;
    int64_t entry_ = -1;  // mpv's playlist entry of the open file
    bool paused_ = false;
    bool atEnd_ = false;
    // Paused since the last seek: an end reached that way was not played to.
    bool seekWhilePaused_ = false;
    // Play at the end asked for the rewind to the start, which mpv has not done yet.
    bool rewinding_ = false;
    int emittedState_ = 0;
    FrameBuffer scratch_;  // render target while there is no video widget
    QSize source_;
    QSize display_;
    QSize frame_;
    int volume_ = 128;
    bool mute_ = false;
};

}  // namespace media
