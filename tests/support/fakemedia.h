#pragma once

// A scripted media component: each double answers what the test set and records
// every call in one shared log, so a test can check exact call sequences.

#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "media/media.h"
#include "media/player_logic.h"

namespace fakemedia {

struct CallLog {
    QStringList calls;
    void Add(const QString& call) { calls << call; }
    qsizetype Count(const QString& call) const { return calls.count(call); }
    // The calls whose text starts with `prefix` ("Encoder."), in order.
    QStringList Starting(const QString& prefix) const {
        QStringList out;
        for (const QString& c : calls) {
            if (c.startsWith(prefix)) {
                out << c;
            }
        }
        return out;
    }
};

inline QString PairText(Int64Pair p) {
    return QString::number(p.ToInt64());
}

// Answers as the real decoder does: what the test set, for the file the last Open
// read. Before any open, after a failed one and after Close it knows nothing: no
// streams (-1), no sizes, channels, sample rate or file size (0), no codecs, no
// hidden start. A stream index of
// the other kind has no size, codec or channels either.
class FakeDecoder : public media::Decoder {
  public:
    explicit FakeDecoder(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    bool openResult = true;
    QString error = "decoder error";  // the last error after a failed open
    int width = 320;
    int height = 240;
    int videoIndex = 0;  // -1: no video stream
    int audioIndex = 1;  // -1: no audio stream
    int videoCount = 1;
    int channels = 2;
    int sampleRate = 44100;
    bool startHidden = false;  // the file's edit list hides part of its start
    QString videoCodec = "h264";
    QString audioCodec = "aac";
    Int64Pair fileSize = Int64Pair::FromInt64(1024 * 1024);
    Int64Pair duration;

    bool Open(const QString& path) override {
        log_->Add("Decoder.Open " + path);
        open_ = openResult;
        lastError_ = open_ ? QString() : error;
        return open_;
    }
    void Close() override {
        log_->Add("Decoder.Close");
        open_ = false;
    }
    QString LastError() const override { return lastError_; }
    int VideoStreamIndex() const override { return open_ ? videoIndex : -1; }
    int AudioStreamIndex() const override { return open_ ? audioIndex : -1; }
    int FrameWidth(int stream) const override { return IsVideo(stream) ? width : 0; }
    int FrameHeight(int stream) const override { return IsVideo(stream) ? height : 0; }
    QString VideoCodecName(int stream) const override {
        return IsVideo(stream) ? videoCodec : QString();
    }
    QString AudioCodecName(int stream) const override {
        return IsAudio(stream) ? audioCodec : QString();
    }
    int AudioChannels(int stream) const override { return IsAudio(stream) ? channels : 0; }
    int AudioSampleRate(int stream) const override { return IsAudio(stream) ? sampleRate : 0; }
    int VideoStreamCount() const override { return open_ ? videoCount : 0; }
    Int64Pair FileSize() const override { return open_ ? fileSize : Int64Pair{}; }
    Int64Pair Duration() const override { return open_ ? duration : Int64Pair{}; }
    bool StartHidden() const override { return open_ && startHidden; }

  protected:
    bool IsOpen() const { return open_; }

  private:
    bool IsVideo(int stream) const { return open_ && stream >= 0 && stream == videoIndex; }
    bool IsAudio(int stream) const { return open_ && stream >= 0 && stream == audioIndex; }

    std::shared_ptr<CallLog> log_;
    bool open_ = false;
    QString lastError_;
};

class FakeEncoder : public media::Encoder {
  public:
    explicit FakeEncoder(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    bool loaded = false;
    bool loadResult = true;
    // Scripted results: an input path listed in `badInputs` cannot be opened;
    // `setOutputResult` below 0 refuses the output. `error` is the last error text.
    QStringList badInputs;
    int setOutputResult = 0;
    QString error = "encoder error";

    bool LibrariesLoaded() const override { return loaded; }
    bool LoadLibraries(const QString& folder) override {
        log_->Add("Encoder.LoadLibraries " + folder);
        loaded = loadResult;
        return loadResult;
    }
    void ClearTasks() override {
        log_->Add("Encoder.ClearTasks");
        nextTask_ = 0;
        expectedSeconds.clear();
    }
    int AddInput(const QString& path, const QString& options) override {
        log_->Add(QString("Encoder.AddInput %1 [%2]").arg(path, options));
        return badInputs.contains(path) ? -1 : nextTask_++;
    }
    int AppendInput(int task, const QString& path) override {
        log_->Add(QString("Encoder.AppendInput %1 %2").arg(task).arg(path));
        return badInputs.contains(path) ? -1 : task;
    }
    int SetOutput(int task, const QString& path, const QString& options) override {
        log_->Add(QString("Encoder.SetOutput %1 %2 [%3]").arg(task).arg(path, options));
        return setOutputResult < 0 ? setOutputResult : task;
    }
    void DropTask(int task) override {
        log_->Add(QString("Encoder.DropTask %1").arg(task));
        expectedSeconds.remove(task);
    }
    void Start() override { log_->Add("Encoder.Start"); }
    void Stop() override { log_->Add("Encoder.Stop"); }
    QString LastError() const override { return error; }
    // The lengths the caller expects, by task (kept here, not in the call log),
    // as the real encoder keeps them: none below 0, gone with their task.
    void SetExpectedLength(int task, double seconds) override {
        expectedSeconds[task] = std::max(0.0, seconds);
    }
    QHash<int, double> expectedSeconds;
    // Why the last task that ended failed: what RaiseFinished gave.
    media::TaskFailure LastFailure() const override { return lastFailure_; }

    // Scripted events, as the real encoder raises them.
    void RaiseProgress(int64_t bytes, int64_t positionUs, int64_t totalUs) {
        emit Progress(Int64Pair::FromInt64(bytes), Int64Pair::FromInt64(positionUs),
                      Int64Pair::FromInt64(totalUs));
    }
    // A failed end carries why it failed (`failure`); any other end has Other.
    void RaiseFinished(int index, bool finished, bool failed, const QString& message = {},
                       media::TaskFailure failure = media::TaskFailure::Other) {
        lastFailure_ = failed ? failure : media::TaskFailure::Other;
        emit TaskFinished(index, finished, failed, message);
    }

  private:
    std::shared_ptr<CallLog> log_;
    int nextTask_ = 0;
    media::TaskFailure lastFailure_ = media::TaskFailure::Other;
};

// Behaves as the real player does where the windows can tell:
// - Open raises media-opened before it returns (a width of 0 without video), then
//   4 when there is video, and no position; a failed Open leaves nothing open.
// - Pause, Resume, Play and TogglePause set the pause flag at once; the play state
//   that follows (2 or 3) comes later, once, while a file is open and not at its end.
// - Seek moves only while a file is open (below 0 to 0, past the last frame to it)
//   and reports the position later; it leaves the end (the state comes later).
// - The end is mpv's end flag, set by RaiseEnd as playing to the end does (raising
//   5 unless the player was paused by a seek since); TogglePause takes standing
//   within the last frame as the end as well and then plays again from the start.
// - PlayState: 0 with nothing open, 1 at the end, else 3 paused or 2 playing.
// - SaveFrame refuses without an open video; SetVolume keeps the volume (0 to 128).
// Other positions and states come only when the test raises them.
class FakePlayer : public media::Player {
  public:
    explicit FakePlayer(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    bool loaded = false;
    bool loadResult = true;
    bool openResult = true;
    QString error = "Cannot open this file";
    Int64Pair duration = Int64Pair::FromInt64(90250000);
    int width = 320;  // the file's frame size; 0: no video
    int height = 240;
    double frameRate = 25;     // the open file's
    bool paused = true;        // mpv's pause flag
    bool loadedMedia = false;  // a file is open
    bool endReached = false;   // mpv's end flag
    Int64Pair position;        // where the player stands
    bool mute = false;
    int volume = 128;
    int displayWidth = 0, displayHeight = 0, frameWidth = 0, frameHeight = 0;
    QWidget* openTarget = nullptr;
    QWidget* video = nullptr;

    bool LibrariesLoaded() const override { return loaded; }
    bool LoadLibraries(const QString& folder) override {
        log_->Add("Player.LoadLibraries " + folder);
        loaded = loadResult;
        return loadResult;
    }
    bool Open(const QString& path, QWidget* target, bool startPaused) override {
        log_->Add(QString("Player.Open %1 %2").arg(path).arg(startPaused));
        openTarget = target;
        StopMedia();
        if (!openResult) {
            return false;
        }
        loadedMedia = true;
        paused = startPaused;
        // As the real player: the frame is the stored size, the display the target's.
        frameWidth = width;
        frameHeight = height;
        displayWidth = target ? target->width() : width;
        displayHeight = target ? target->height() : height;
        emittedState_ = media::PlayStateFor(true, paused, false);
        emit MediaOpened(duration, width, height);
        if (width > 0) {
            emit StateChanged(media::playstate::kVideoReady);
        }
        return true;
    }
    QString LastError() const override { return error; }
    void Close() override {
        log_->Add("Player.Close");
        StopMedia();
    }
    void Pause() override {
        log_->Add("Pause");
        SetPaused(true);
    }
    void Resume() override {
        log_->Add("Resume");
        seekWhilePaused_ = false;
        SetPaused(false);
    }
    void TogglePause() override {
        log_->Add("TogglePause");
        if (IsPaused()) {
            if (StandsAtEnd()) {
                MoveTo({});
                rewinding_ = endReached;
            }
            seekWhilePaused_ = false;
            SetPaused(false);
        } else {
            SetPaused(true);
        }
    }
    void Play() override {
        log_->Add("Play");
        seekWhilePaused_ = false;
        SetPaused(false);
    }
    bool IsPaused() const override { return paused || (loadedMedia && !rewinding_ && endReached); }
    int PlayState() const override { return media::PlayStateFor(loadedMedia, paused, endReached); }
    void Seek(Int64Pair to, int flags, bool exact) override {
        log_->Add(QString("Seek %1 %2 %3").arg(PairText(to)).arg(flags).arg(exact));
        if (!loadedMedia) {
            return;
        }
        if (paused) {
            seekWhilePaused_ = true;
        }
        MoveTo(to);
    }
    int DisplayWidth() const override { return displayWidth; }
    int DisplayHeight() const override { return displayHeight; }
    void SetDisplayWidth(int w) override { displayWidth = w; }
    void SetDisplayHeight(int h) override { displayHeight = h; }
    int FrameWidth() const override { return frameWidth; }
    int FrameHeight() const override { return frameHeight; }
    void SetFrameWidth(int w) override { frameWidth = w; }
    void SetFrameHeight(int h) override { frameHeight = h; }
    void ApplySizes() override { log_->Add("ApplySizes"); }
    QWidget* VideoWindow() const override { return video; }
    int Volume() const override { return volume; }
    void SetVolume(int v) override {
        log_->Add(QString("SetVolume %1").arg(v));
        volume = media::ClampVolume(v);
    }
    bool Mute() const override { return mute; }
    void SetMute(bool m) override {
        log_->Add(QString("SetMute %1").arg(m));
        mute = m;
    }
    // Writes a plain JPEG of the file's frame size; a double that shows a
    // picture writes its own in WriteFrame.
    bool SaveFrame(const QString& jpegPath) override {
        if (!loadedMedia || width <= 0) {
            error = "There is no video frame to save.";
            return false;
        }
        return WriteFrame(jpegPath);
    }

    // Scripted events.
    void RaisePosition(int64_t us) { emit PositionChanged(Int64Pair::FromInt64(us)); }
    void RaiseState(int state) { emit StateChanged(state); }
    // Playing reached the end: mpv's end flag is set and its state comes now.
    void RaiseEnd() {
        position = LastFrame();
        if (endReached || !loadedMedia) {
            endReached = true;
            return;
        }
        endReached = true;
        if (!seekWhilePaused_) {
            EmitState(media::playstate::kEnded);
        } else {
            emittedState_ = media::playstate::kStopped;
        }
    }

  protected:
    virtual bool WriteFrame(const QString& jpegPath) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        return picture.save(jpegPath, "JPEG");
    }

  private:
    void StopMedia() {
        loadedMedia = false;
        endReached = false;
        seekWhilePaused_ = false;
        rewinding_ = false;
        emittedState_ = media::playstate::kClosed;
        position = {};
    }
    // The start of the last frame: where a seek past it lands.
    Int64Pair LastFrame() const {
        const int64_t frame =
            width > 0 && frameRate > 0 ? static_cast<int64_t>(std::llround(1e6 / frameRate)) : 0;
        return Int64Pair::FromInt64(std::max<int64_t>(duration.ToInt64() - frame, 0));
    }
    bool StandsAtEnd() const {
        return loadedMedia && (endReached || position.ToInt64() >= LastFrame().ToInt64() - 1000);
    }
    void MoveTo(Int64Pair to) {
        position =
            Int64Pair::FromInt64(std::clamp<int64_t>(to.ToInt64(), 0, LastFrame().ToInt64()));
        const Int64Pair landed = position;
        Later([this, landed] {
            if (loadedMedia) {
                emit PositionChanged(landed);
            }
        });
        if (endReached) {
            // mpv leaves its end on a seek, and says so later.
            Later([this] {
                if (endReached) {
                    endReached = false;
                    rewinding_ = false;
                    AfterPauseOrEndChanged();
                }
            });
        }
    }
    void SetPaused(bool p) {
        if (paused == p) {
            return;
        }
        paused = p;
        Later([this] { AfterPauseOrEndChanged(); });
    }
    void AfterPauseOrEndChanged() {
        if (loadedMedia && !endReached) {
            EmitState(paused ? media::playstate::kPaused : media::playstate::kPlaying);
        }
    }
    void EmitState(int state) {
        if (state != emittedState_) {
            emittedState_ = state;
            emit StateChanged(state);
        }
    }
    // As mpv's events reach the real player: after the call has returned.
    void Later(std::function<void()> event) {
        QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
    }

    std::shared_ptr<CallLog> log_;
    int emittedState_ = media::playstate::kClosed;
    bool seekWhilePaused_ = false;
    bool rewinding_ = false;
};

}  // namespace fakemedia
