#pragma once

// The narrow interfaces through which the windows use the media component:
// a decoder that reports the facts of a file, an encoder that runs jobs on the
// ffmpeg program, and a player that previews a file in a widget. Forms hold
// these interfaces, so tests can script exact event sequences with a double.
// All calls are made on the GUI thread, and every signal is emitted there.
//
// Frame size. Everywhere a frame size appears (MediaOpened's width and height,
// Decoder::FrameWidth/FrameHeight, Player::FrameWidth/FrameHeight after an
// open, the JPEG SaveFrame writes) it is the stored picture's pixel size as
// ffmpeg's filters see it: the coded width x height of the video stream, the
// sample aspect ratio NOT applied (an anamorphic 720 x 576 16:9 source is
// 720 x 576), with width and height swapped when the stream carries a 90 or
// 270 degree rotation (ffmpeg turns the picture upright before the user's
// filters, so crop margins count in the upright picture). Odd sizes stay odd
// (321 x 239). Only the preview shows the picture at its display aspect; it
// shows it upright as well.

#include <QObject>
#include <QString>
#include <memory>

#include "common/int64pair.h"

class QWidget;

namespace media {

class Decoder {
  public:
    virtual ~Decoder() = default;
    virtual bool Open(const QString& path) = 0;  // true when the file could be read
    virtual void Close() = 0;
    virtual QString LastError() const = 0;
    virtual int VideoStreamIndex() const = 0;      // -1 when there is none
    virtual int AudioStreamIndex() const = 0;      // -1 when there is none
    virtual int FrameWidth(int stream) const = 0;  // the frame size above
    virtual int FrameHeight(int stream) const = 0;
    virtual QString VideoCodecName(int stream) const = 0;
    virtual QString AudioCodecName(int stream) const = 0;
    virtual int AudioChannels(int stream) const = 0;
    virtual int AudioSampleRate(int stream) const = 0;  // Hz; 0 when unknown
    virtual int VideoStreamCount() const = 0;
    virtual Int64Pair FileSize() const = 0;  // bytes
    virtual Int64Pair Duration() const = 0;  // microseconds; measured where the header lacks it
    // True when the container's edit list hides, before the file's start,
    // whole pictures of the video stream, or more than a tenth of a second of
    // the audio stream and more than an encoder's priming: a player starts
    // later than what is stored, a stream-copy join of such files does not. It
    // shows the hidden pictures; the hidden sound it plays in the pause the
    // part before leaves after its sound (a copy cut on a keyframe hides less
    // than that), and more than fits there it squeezes, so the sound after
    // the join runs late.
    virtual bool StartHidden() const = 0;
};

// Why a task failed, where the caller can offer a way out.
enum class TaskFailure {
    Other,
    // ffmpeg ended well, but its output does not render what was asked for in
    // a way the writing itself causes, not the source: no picture that decodes
    // although an input has video, much longer than asked, or sound and picture
    // of clearly different lengths. After a stream copy a conversion may help.
    UnfaithfulOutput,
};

class Encoder : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    virtual bool LibrariesLoaded() const = 0;
    virtual bool LoadLibraries(const QString& folder) = 0;
    virtual void ClearTasks() = 0;
    // New task with its first input; inputOptions is "" or "-TimeStart <seconds>".
    // Gives the task index, below 0 when the input cannot be opened.
    virtual int AddInput(const QString& path, const QString& inputOptions) = 0;
    virtual int AppendInput(int task, const QString& path) = 0;  // below 0 = failure
    virtual int SetOutput(int task, const QString& path, const QString& options) = 0;
    virtual void DropTask(int task) = 0;
    // The length in seconds the task's output should have as the caller knew it
    // when the job started (the marked length of a cut, the sum of the listed
    // lengths of a join); the task fails when its output falls much short of it.
    // Not called: the length the inputs give when they are added is expected.
    virtual void SetExpectedLength(int task, double seconds) {
        (void)task;
        (void)seconds;
    }
    virtual void Start() = 0;  // returns at once; the job reports by signals
    virtual void Stop() = 0;   // ends the running job; no partial output remains
    virtual QString LastError() const = 0;
    // Why the last task that ended failed; read when TaskFinished reports an error.
    virtual TaskFailure LastFailure() const { return TaskFailure::Other; }

  signals:
    void Progress(Int64Pair bytesWritten, Int64Pair position, Int64Pair total);
    void TaskFinished(int index, bool finished, bool error, const QString& message);
};

class Player : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    virtual bool LibrariesLoaded() const = 0;
    virtual bool LoadLibraries(const QString& folder) = 0;
    // Opens `path` into `target`; MediaOpened is emitted before this returns,
    // with the file's length (as the decoder gives it) and its frame size.
    virtual bool Open(const QString& path, QWidget* target, bool startPaused) = 0;
    virtual QString LastError() const = 0;
    virtual void Close() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void TogglePause() = 0;
    virtual void Play() = 0;
    virtual bool IsPaused() const = 0;
    virtual int PlayState() const = 0;
    // flags 4: the rewind at the end of the stream; exact: seek to the exact frame.
    virtual void Seek(Int64Pair position, int flags, bool exact) = 0;
    virtual int DisplayWidth() const = 0;
    virtual int DisplayHeight() const = 0;
    virtual void SetDisplayWidth(int w) = 0;
    virtual void SetDisplayHeight(int h) = 0;
    // The frame size above after an open; the windows may set it (they copy
    // the display size into it). The picture is drawn to fit the display size.
    virtual int FrameWidth() const = 0;
    virtual int FrameHeight() const = 0;
    virtual void SetFrameWidth(int w) = 0;
    virtual void SetFrameHeight(int h) = 0;
    virtual void ApplySizes() = 0;
    virtual QWidget* VideoWindow() const = 0;  // nullptr when there is none
    virtual int Volume() const = 0;            // 0 to 128
    virtual void SetVolume(int volume) = 0;
    virtual bool Mute() const = 0;
    virtual void SetMute(bool mute) = 0;
    // Writes the current frame, upright, as a JPEG of the frame size above (the
    // stored pixels, not the display aspect); true when written.
    virtual bool SaveFrame(const QString& jpegPath) = 0;

  signals:
    void MediaOpened(Int64Pair duration, int width, int height);
    void PositionChanged(Int64Pair position);
    void StateChanged(int state);  // 5: end of the stream
};

// The real component, on libavformat, the ffmpeg program and libmpv.
std::unique_ptr<Decoder> CreateDecoder();
std::unique_ptr<Encoder> CreateEncoder(QObject* parent = nullptr);
std::unique_ptr<Player> CreatePlayer(QObject* parent = nullptr);

}  // namespace media
