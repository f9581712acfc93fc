#pragma once

// Pure rules of the preview player: play-state numbers, the volume scale, seek
// modes, render sizes and the texts of a failed open. Kept apart from libmpv so
// they can be checked without a player.

#include <QSize>
#include <QString>
#include <cstdint>

#include "common/int64pair.h"

namespace media {

// Numbers of Player::PlayState() and Player::StateChanged().
// PlayState() gives 0 to 3. The windows refresh the picture after a seek when
// the state is 1 or 3: the player stands still there, so a seek alone would not
// be seen to move on; while playing (2) the seek shows by itself.
// StateChanged() carries 2 and 3 when playing starts or stops, 4 once a newly
// opened file's video is ready to be shown, and 5 when the end of the media is
// reached (the player then stands paused on the last frame, PlayState() 1).
namespace playstate {
constexpr int kClosed = 0;      // no media open
constexpr int kStopped = 1;     // media open, standing at its end
constexpr int kPlaying = 2;     // media open and advancing
constexpr int kPaused = 3;      // media open and paused
constexpr int kVideoReady = 4;  // event only: a new file's video window is ready
constexpr int kEnded = 5;       // event only: the end of the media was reached
}  // namespace playstate

// The play state for what the player knows about the open media.
int PlayStateFor(bool loaded, bool paused, bool atEnd);

// The component's volume (0 to 128) on mpv's scale (0 to 100); values outside
// 0..128 are held at the nearer end.
double MpvVolume(int volume);
int ClampVolume(int volume);

// mpv's seek mode: exact seeks decode up to the asked frame; otherwise mpv
// picks (precise for absolute targets on most files).
QString SeekMode(bool exact);

// Seconds as mpv reads them: C locale, enough digits for a microsecond.
QString SecondsText(const Int64Pair& position);

// Seconds from mpv as microseconds, rounded to the nearest (halves to even).
Int64Pair MicrosFromSeconds(double seconds);

// The size the picture is rendered at: the display size where it is positive
// in both directions, else the frame size, else the source size, else 1 x 1;
// each side held at most kMaxRenderSide. The picture keeps its display aspect
// inside it.
constexpr int kMaxRenderSide = 8192;
QSize RenderSize(QSize display, QSize frame, QSize source);

// A clear message for a path that cannot be opened before the player tries:
// "" when the path names a readable file.
QString PathProblem(const QString& path);

// The message for a file the player could not open: mpv's own log line of the
// failure where there is one (it is the more specific), else its error text.
QString OpenFailureText(const QString& path, const QString& mpvError, const QString& mpvDetail);

// mpv's audio drivers: `chosen` when given (the tests choose "null"), else the
// desktop's sound server and, where the machine has sound devices, ALSA. mpv
// falls back to no output when none of them opens, so playback never fails on
// a machine without sound (and ALSA does not complain on stderr there).
QString AudioOutputs(const QString& chosen, bool soundDevices);

// How much earlier than an exact seek's target mpv's demuxer is asked to
// seek in a file without a seek index, for a longest keyframe distance of
// `gap` seconds: that distance and a little more (the demuxer's landing
// point is not exact either), at least 1 s, at most 20 s.
double DemuxerOffsetFor(double gap);

// mpv's video filter that turns a picture stored with a rotation of
// `degrees` (clockwise: 0, 90, 180, 270) upright; "" when it needs no turn.
QString UprightFilter(int degrees);

}  // namespace media
