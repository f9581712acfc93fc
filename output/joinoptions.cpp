/*
 * Reads the joining program's file list for the join: the smallest readable frame, the first
 * difference that rules out a stream copy, the proposed output name and the full option string.
 * BuildJoinJob ties them together. A stream copy goes through FirstFormatDifference and copies
 * both streams. A conversion takes its size from the typed boxes or from SmallestListVideoSize,
 * then hands its prefixes to the shared kind bodies.
 */
#include "output/joinoptions.h"

#include <cmath>
#include <limits>

#include "common/routines.h"
#include "output/kindbodies.h"
#include "output/targetkinds.h"

namespace output {

namespace {

// A side of a "W X H" text as a 32-bit integer; none when it is no number.
std::optional<int64_t> SizeSide(const QString& text) {
    bool ok = false;
    // The C locale fixes the decimal point whatever the system locale; trimming lets "640 " and "
    // 480" from "640 X 480" parse.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    // Rounded, kept within int32 range, then widened so the caller's width times height cannot
    // overflow.
    const double r = std::nearbyint(v);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int64_t>(r);
}

bool SameText(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString FileName(const QString& path) {
    // Without a slash lastIndexOf gives -1, so the whole path is the name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

void SmallestListVideoSize(const std::vector<JoinRow>& rows, int32_t& pixels, QString& sizePiece) {
    int64_t minimum = 0;  // 0: no minimum yet
    sizePiece.clear();
    for (const JoinRow& row : rows) {
        const QString& text = row.videoSize;
        // Case-insensitive, so the list's " X " separator is found as well as a lower-case x.
        const qsizetype x = text.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
        if (x < 0) {
            continue;
        }
        const auto w = SizeSide(text.left(x));
        const auto h = SizeSide(text.mid(x + 1));
        // A row without a readable frame (a file without video shows 0 X 0)
        // must never make the join's size 0 by 0.
        if (!w || !h || *w <= 0 || *h <= 0) {
            continue;
        }
        const int64_t area = *w * *h;
        // Skipped because `pixels` is 32-bit.
        if (area > std::numeric_limits<int32_t>::max()) {
            continue;
        }
        // The first readable row sets the minimum without a piece; only a strictly smaller later
        // row writes one. 640x480 then 320x240 gives 76800 and " -s 320x240"; the reverse order
        // gives 76800 and "".
        if (minimum == 0) {
            minimum = area;
        }
        if (area < minimum) {
            minimum = area;
            sizePiece = SizePiece(*w, *h);
        }
    }
    // Stays 0 when no row had a readable frame.
    pixels = static_cast<int32_t>(minimum);
}

bool ListHasSameFormat(const std::vector<JoinRow>& rows) {
    return !FirstFormatDifference(rows);
}

std::optional<QString> FirstFormatDifference(const std::vector<JoinRow>& rows) {
    // This returns before any startHidden check, so a single row is never reported.
    if (rows.size() < 2) {
        return std::nullopt;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const JoinRow& b = rows[i];
        // Checked on each row, the first included, before it is compared with the row above.
        if (b.startHidden) {
            return FileName(b.path) +
                   QStringLiteral(": its edit list hides pictures or sound before its start");
        }
        if (i == 0) {
            continue;
        }
        const JoinRow& a = rows[i - 1];
        // Both files with what each has, "none" for nothing.
        auto differ = [&a, &b](const QString& x, const QString& y, const QString& unit) {
            auto value = [&unit](const QString& v) {
                return v.isEmpty() ? QStringLiteral("none") : v + unit;
            };
            return FileName(a.path) + ": " + value(x) + ", " + FileName(b.path) + ": " + value(y);
        };
        // The fields are checked in this order, and only the first one that differs is named.
        if (!SameText(a.type, b.type)) {
            return differ(a.type, b.type, {});
        }
        if (!SameText(a.videoSize, b.videoSize)) {
            return differ(a.videoSize, b.videoSize, {});
        }
        if (!SameText(a.videoCodec, b.videoCodec)) {
            return differ(a.videoCodec, b.videoCodec, {});
        }
        if (!SameText(a.audioCodec, b.audioCodec)) {
            return differ(a.audioCodec, b.audioCodec, {});
        }
        if (a.sampleRate != b.sampleRate) {
            // A rate of 0 becomes empty and so shows as "none", as in "a.mp4: 44100 Hz, b.mp4:
            // none".
            auto rate = [](int hz) { return hz > 0 ? QString::number(hz) : QString(); };
            return differ(rate(a.sampleRate), rate(b.sampleRate), QStringLiteral(" Hz"));
        }
    }
    return std::nullopt;
}

std::optional<QString> ProposeJoinName(const QString& firstPath) {
    const qsizetype slash = firstPath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = firstPath.lastIndexOf(QLatin1Char('.'));
    // `dot < slash` rejects a dot that only occurs in a folder name. "/v/clip.mp4" gives slash 2
    // and dot 7, so mid(3, 4) gives "clip-join".
    if (dot < 0 || dot < slash) {
        return std::nullopt;
    }
    return firstPath.mid(slash + 1, dot - slash - 1) + QStringLiteral("-join");
}

JoinJob BuildJoinJob(const OutputChoices& choices, const std::vector<JoinRow>& rows,
                     int64_t targetPixels, const QLocale& locale) {
    JoinJob job;
    job.targetPixels = targetPixels;
    // A stream copy returns before any grid value is read, so `problem` stays unset and
    // `targetPixels` keeps the dialog's value.
    if (choices.streamCopy) {
        if (const auto difference = FirstFormatDifference(rows)) {
            job.notSameFormat = true;
            job.difference = *difference;
            return job;
        }
        // Nothing of the conversion settings enters a stream copy.
        job.jobParams = QStringLiteral("-vcodec copy -acodec copy -join");
        // The output takes the first file's extension, lower-cased.
        job.outExt = rows.empty() ? QString() : GetExtension(rows.front().path).toLower();
        return job;
    }

    QString size;
    // A size index above 0 uses the typed width and height; 0 uses the list's smallest frame,
    // whose piece may be empty.
    if (choices.sizeIndex > 0) {
        const int64_t w = DimensionValue(choices.textW);
        const int64_t h = DimensionValue(choices.textH);
        size = SizePiece(w, h);
        job.targetPixels = w * h;
    } else {
        int32_t pixels = 0;
        SmallestListVideoSize(rows, pixels, size);
        job.targetPixels = pixels;
    }

    // CommonPrefixes may set `job.problem` first; later reports keep it, so the first bad grid
    // value is the one named.
    Prefixes prefixes = CommonPrefixes(choices.grid, locale, job.problem);
    // The join always sends a channel count, 2 when the grid's is 0.
    prefixes.channels = choices.grid.channels != 0
                            ? QStringLiteral("-ac %1 ").arg(choices.grid.channels)
                            : QStringLiteral("-ac 2 ");

    BodyInputs in;
    in.program = JobProgram::Join;
    in.kind = choices.targetKind;
    in.size = size;
    in.sizeIndex = choices.sizeIndex;
    in.videoQuality = choices.videoQuality;
    in.audioQuality = choices.audioQuality;
    in.grid = choices.grid;
    // KindBody may change `targetPixels` (3gp) and the frame-rate prefix (mov, mp4), so it must
    // run before Joined().
    const Body body = KindBody(in, job.targetPixels, prefixes, job.problem);
    job.jobParams = prefixes.Joined() + body.text + QStringLiteral(" -join");
    job.outExt = ExtensionOfKind(choices.targetKind);
    return job;
}

}  // namespace output
