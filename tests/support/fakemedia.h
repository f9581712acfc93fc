#pragma once

// A scripted media component: each double answers what the test set and records
// every call in one shared log, so a test can check exact call sequences.

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "media/media.h"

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

class FakeDecoder : public media::Decoder {
  public:
    explicit FakeDecoder(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    bool openResult = true;
    int width = 320;
    int height = 240;
    int videoIndex = 0;
    int videoCount = 1;
    Int64Pair fileSize = Int64Pair::FromInt64(1024 * 1024);

    bool Open(const QString& path) override {
        log_->Add("Decoder.Open " + path);
        return openResult;
    }
    void Close() override { log_->Add("Decoder.Close"); }
    QString LastError() const override { return "decoder error"; }
    int VideoStreamIndex() const override { return videoIndex; }
    int AudioStreamIndex() const override { return 1; }
    int FrameWidth(int stream) const override { return stream == videoIndex ? width : -7; }
    int FrameHeight(int stream) const override { return stream == videoIndex ? height : -7; }
    QString VideoCodecName(int) const override { return "h264"; }
    QString AudioCodecName(int) const override { return "aac"; }
    int AudioChannels(int) const override { return 2; }
    int VideoStreamCount() const override { return videoCount; }
    Int64Pair FileSize() const override { return fileSize; }
    Int64Pair Duration() const override { return {}; }

  private:
    std::shared_ptr<CallLog> log_;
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
    void DropTask(int task) override { log_->Add(QString("Encoder.DropTask %1").arg(task)); }
    void Start() override { log_->Add("Encoder.Start"); }
    void Stop() override { log_->Add("Encoder.Stop"); }
    QString LastError() const override { return error; }
    // The lengths the caller expects, by task (kept here, not in the call log).
    void SetExpectedLength(int task, double seconds) override { expectedSeconds[task] = seconds; }
    QHash<int, double> expectedSeconds;
    // Why the last task failed: set by the test before it raises a failed end.
    media::TaskFailure LastFailure() const override { return failure; }
    media::TaskFailure failure = media::TaskFailure::Other;

    // Scripted events, as the real encoder raises them.
    void RaiseProgress(int64_t bytes, int64_t positionUs, int64_t totalUs) {
        emit Progress(Int64Pair::FromInt64(bytes), Int64Pair::FromInt64(positionUs),
                      Int64Pair::FromInt64(totalUs));
    }
    void RaiseFinished(int index, bool finished, bool failed, const QString& message = {}) {
        emit TaskFinished(index, finished, failed, message);
    }

  private:
    std::shared_ptr<CallLog> log_;
    int nextTask_ = 0;
};

// Behaves as the real player does where the windows can tell: Open raises
// media-opened before it returns, then 4 when there is video, and no position (the
// real one reports none while it opens paused); a failed Open leaves nothing open;
// seeks move the position only while a file is open; standing at the end counts as
// paused (play state 1), and toggling there plays again from the start. Positions
// and other states come only when the test raises them.
class FakePlayer : public media::Player {
  public:
    explicit FakePlayer(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    bool loaded = false;
    bool loadResult = true;
    bool openResult = true;
    QString error = "Cannot open this file";
    Int64Pair duration = Int64Pair::FromInt64(90250000);
    int width = 320;
    int height = 240;
    bool paused = true;
    bool loadedMedia = false;  // a file is open
    Int64Pair position;        // where the player stands
    bool mute = false;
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
        loadedMedia = false;
        position = {};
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
        emit MediaOpened(duration, width, height);
        if (width > 0) {
            emit StateChanged(4);
        }
        return true;
    }
    QString LastError() const override { return error; }
    void Close() override {
        log_->Add("Player.Close");
        loadedMedia = false;
    }
    void Pause() override {
        log_->Add("Pause");
        paused = true;
    }
    void Resume() override {
        log_->Add("Resume");
        paused = false;
    }
    void TogglePause() override {
        log_->Add("TogglePause");
        const bool wasPaused = IsPaused();
        if (wasPaused && AtEnd()) {
            position = {};
        }
        paused = !wasPaused;
    }
    void Play() override {
        log_->Add("Play");
        paused = false;
    }
    bool IsPaused() const override { return paused || AtEnd(); }
    int PlayState() const override {
        if (!loadedMedia) {
            return 0;
        }
        return AtEnd() ? 1 : paused ? 3 : 2;
    }
    void Seek(Int64Pair to, int flags, bool exact) override {
        log_->Add(QString("Seek %1 %2 %3").arg(PairText(to)).arg(flags).arg(exact));
        if (loadedMedia) {
            position =
                Int64Pair::FromInt64(std::clamp<int64_t>(to.ToInt64(), 0, duration.ToInt64()));
        }
    }
    bool AtEnd() const { return loadedMedia && position.ToInt64() >= duration.ToInt64(); }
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
    int Volume() const override { return 128; }
    void SetVolume(int) override {}
    bool Mute() const override { return mute; }
    void SetMute(bool m) override {
        log_->Add(QString("SetMute %1").arg(m));
        mute = m;
    }
    bool SaveFrame(const QString&) override { return false; }

    // Scripted events.
    void RaisePosition(int64_t us) { emit PositionChanged(Int64Pair::FromInt64(us)); }
    void RaiseState(int state) { emit StateChanged(state); }

  private:
    std::shared_ptr<CallLog> log_;
};

}  // namespace fakemedia
