/*
 * Pure rules of the preview player, free of libmpv: each function maps the player's flags,
 * volumes, times, sizes and messages to the numbers and texts mpv and the windows use. None keeps
 * state, so they can be called in any order.
 */
#include "media/player_logic.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace media {

int PlayStateFor(bool loaded, bool paused, bool atEnd) {
    if (!loaded) {
        return playstate::kClosed;
    }
    // The end takes precedence over pause, so a paused player standing at its end reports kStopped
    // rather than kPaused.
    if (atEnd) {
        return playstate::kStopped;
    }
    return paused ? playstate::kPaused : playstate::kPlaying;
}

int ClampVolume(int volume) {
    return std::clamp(volume, 0, 128);
}

// The result is linear on the clamped value: 64 gives 64 * 100 / 128 = 50.0, and 200 is first held
// at 128, giving 100.0.
double MpvVolume(int volume) {
    return ClampVolume(volume) * 100.0 / 128.0;
}

QString SeekMode(bool exact) {
    return exact ? QStringLiteral("absolute+exact") : "absolute";
}

QString SecondsText(const Int64Pair& position) {
    const int64_t us = position.ToInt64();
    // Whole seconds and a six-digit fraction, so no rounding through a double.
    const bool negative = us < 0;
    // Adding 1 before negating and 1 after keeps INT64_MIN from overflowing, since its negation
    // does not fit in int64_t.
    const uint64_t magnitude =
        negative ? static_cast<uint64_t>(-(us + 1)) + 1 : static_cast<uint64_t>(us);
    // For example, -1500000 µs gives "-1" for the whole seconds and "500000" for the fraction, so
    // the text is "-1.500000"; 42 µs gives "0.000042".
    return QStringLiteral("%1%2.%3")
        .arg(negative ? "-" : "")
        .arg(magnitude / 1000000)
        .arg(magnitude % 1000000, 6, 10, QChar('0'));
}

Int64Pair MicrosFromSeconds(double seconds) {
    if (!std::isfinite(seconds)) {
        return {};
    }
    const double us = std::nearbyint(seconds * 1e6);
    // The value must stay inside int64_t's range of about ±9.22e18 for the cast to be defined;
    // beyond it, as for NaN or infinity, an empty Int64Pair is returned.
    if (us >= 9.2e18 || us <= -9.2e18) {
        return {};
    }
    return Int64Pair::FromInt64(static_cast<int64_t>(us));
}

QSize RenderSize(QSize display, QSize frame, QSize source) {
    // The first size positive in both directions wins, so a 0 x 720 display size falls through to
    // the frame size.
    for (const QSize& s : {display, frame, source}) {
        if (s.width() > 0 && s.height() > 0) {
            return {std::min(s.width(), kMaxRenderSide), std::min(s.height(), kMaxRenderSide)};
        }
    }
    return {1, 1};
}

QString PathProblem(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("No file name was given.");
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        return QStringLiteral("The file \"%1\" was not found.").arg(path);
    }
    if (!info.isFile()) {
        return QStringLiteral("\"%1\" is not a file.").arg(path);
    }
    if (!info.isReadable()) {
        return QStringLiteral("The file \"%1\" cannot be read.").arg(path);
    }
    return {};
}

QString OpenFailureText(const QString& path, const QString& mpvError, const QString& mpvDetail) {
    // Trailing dots are stripped so the template's own final "." is not doubled.
    QString reason = mpvDetail.trimmed().isEmpty() ? mpvError.trimmed() : mpvDetail.trimmed();
    while (reason.endsWith('.')) {
        reason.chop(1);
    }
    if (reason.isEmpty()) {
        reason = QStringLiteral("unknown error");
    }
    return QStringLiteral("The file \"%1\" cannot be played: %2.").arg(path, reason);
}

QString AudioOutputs(const QString& chosen, bool soundDevices) {
    if (!chosen.trimmed().isEmpty()) {
        return chosen.trimmed();
    }
    return soundDevices ? QStringLiteral("pulse,alsa") : QStringLiteral("pulse");
}

double DemuxerOffsetFor(double gap) {
    if (!std::isfinite(gap)) {
        return 20.0;
    }
    // A 2 s gap gives 2 * 1.25 + 0.5 = 3.0 s, a 0 s gap is raised to 1.0 s, and a 30 s gap is
    // capped at 20 s.
    return std::clamp(gap * 1.25 + 0.5, 1.0, 20.0);
}

QString UprightFilter(int degrees) {
    switch (degrees) {
        case 90:
            return QStringLiteral("lavfi=[transpose=clock]");
        case 180:
            return QStringLiteral("lavfi=[hflip,vflip]");
        case 270:
            return QStringLiteral("lavfi=[transpose=cclock]");
        default:
            return {};
    }
}

}  // namespace media
