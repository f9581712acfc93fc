/*
 * Turns the dialog's choices and the source facts into the encoder parameter string of a cut.
 * BuildCutJob either makes a stream-copy command from the cut start and length, or converts. A
 * conversion maps the kind, works out the size piece and target pixels, gathers the common
 * prefixes and the channel option, takes the kind's body from KindBody, then appends the filter
 * chain and the length. Problems with grid values are recorded in the job rather than ending the
 * build, so the caller can report them.
 */
#include "output/cutoptions.h"

#include <algorithm>
#include <cmath>

#include "common/routines.h"
#include "output/kindbodies.h"
#include "output/outputrules.h"
#include "output/targetkinds.h"

namespace output {

namespace {

// A crop margin: its number rounded to a whole one (ties to even); 0 when unreadable.
int64_t Margin(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    // Unreadable, infinite or larger than 1e9 gives 0, which also keeps the cast to int64_t in
    // range.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9) {
        return 0;
    }
    return static_cast<int64_t>(std::nearbyint(v));
}

// The rotation's angle; 0 when unreadable.
double Angle(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool WritesThreads(const QString& kind) {
    for (const char* k : {"f4v", "mkv", "mp4", "mp4h264"}) {
        if (kind == QLatin1String(k)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString SecondsText(double seconds) {
    if (!std::isfinite(seconds) || seconds == 0.0) {
        return QStringLiteral("0");
    }
    // Fifteen significant digits in fixed notation, then the trailing zeros go.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(seconds))));
    // Example: 12.5 has magnitude 1, so 13 decimals give "12.5000000000000", trimmed to "12.5".
    // The clamp keeps the decimal count from going negative for huge values or past 340 for tiny
    // ones.
    const int decimals = std::clamp(14 - magnitude, 0, 340);
    QString text = QString::number(seconds, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    if (text == QLatin1String("-0")) {
        return QStringLiteral("0");
    }
    return text;
}

AutoRate AutoVideoBitrate(const AutoRateInputs& in) {
    const double sourcePixels =
        static_cast<double>(in.sourceWidth) * static_cast<double>(in.sourceHeight);
    const double target = static_cast<double>(in.targetPixels);
    double rate = 0.0;
    if (in.sourceBitrate > 0) {
        // Example: a 1280x720 source at 2000 with a 640x360 target gives 0.25 × 2000 = 500, that
        // is "500k" when the quality is neither high nor low.
        if (target > sourcePixels) {
            rate = in.sourceBitrate;  // never scaled up
        } else if (sourcePixels > 0) {
            rate = std::nearbyint(target / sourcePixels * in.sourceBitrate);
        }
        // No source pixels and no target pixels: no rate to scale (0).
    } else {
        // Without a source bitrate, baseVideoBitrate is scaled by target / 76800: a 640x480 target
        // (307200) gives four times the base.
        rate = std::nearbyint(target / 76800.0 * in.baseVideoBitrate);
    }
    AutoRate out;
    // High multiplies by 1.5 and Low divides by it, each rounded; any other quality keeps the rate
    // and adds a fixed quantizer range instead.
    switch (in.videoQuality) {
        case kQualityHigh:
            rate = std::nearbyint(rate * 1.5);
            break;
        case kQualityLow:
            rate = std::nearbyint(rate / 1.5);
            break;
        default:
            out.quantizerOption = QStringLiteral(" -qmin 1 -qmax 31");
            break;
    }
    out.rate = QString::number(static_cast<long long>(rate)) + QLatin1Char('k');
    return out;
}

CropFilter BuildCropFilter(const OutputChoices& choices, const CutSource& source) {
    CropFilter out;
    const VideoEditChoices& e = choices.edit;
    if (!source.hasVideo || !e.cropVideo) {
        return out;
    }
    const int64_t w = source.width;
    const int64_t h = source.height;
    const int64_t top = Margin(e.cropTop);
    const int64_t bottom = Margin(e.cropBottom);
    const int64_t left = Margin(e.cropLeft);
    const int64_t right = Margin(e.cropRight);
    // Margins that eat the whole width or height flag a wrong crop: width 640 with left 400 and
    // right 300 leaves -60.
    if (!(w - left - right > 0) || !(h - top - bottom > 0)) {
        out.wrongCrop = true;
        return out;
    }
    // With all margins zero or negative there is no crop filter, and so no scale from it either.
    if (top <= 0 && bottom <= 0 && left <= 0 && right <= 0) {
        return out;
    }
    // The crop filter takes the output width and height, then the left and top offsets: 1920x1080
    // with 10 off each side gives crop=1900:1060:10:10.
    out.text = QStringLiteral("crop=%1:%2:%3:%4")
                   .arg(w - left - right)
                   .arg(h - top - bottom)
                   .arg(left)
                   .arg(top);
    if (choices.sizeIndex > 0) {
        out.text += QStringLiteral(",scale=") + choices.textW + QLatin1Char(':') + choices.textH;
    }
    return out;
}

QString BuildVideoFilters(const OutputChoices& choices, const CutSource& source, bool* wrongCrop) {
    // The flag is reset first, so an early return reports no wrong crop.
    if (wrongCrop != nullptr) {
        *wrongCrop = false;
    }
    if (!source.hasVideo || IsAudioOnlyKind(choices.targetKind)) {
        return {};
    }
    const CropFilter crop = BuildCropFilter(choices, source);
    if (wrongCrop != nullptr) {
        *wrongCrop = crop.wrongCrop;
    }
    QString chain = crop.text;
    if (choices.edit.verticalFlip) {
        chain += QStringLiteral(",vflip");
    }
    if (choices.edit.horizontalFlip) {
        chain += QStringLiteral(",hflip");
    }
    if (Angle(choices.edit.rotate) != 0.0) {
        chain += QStringLiteral(",rotate=") + choices.edit.rotate;
    }
    // Each later piece starts with a comma; the leading one is dropped when there was no crop
    // text.
    if (chain.startsWith(QLatin1Char(','))) {
        chain.remove(0, 1);
    }
    if (chain.isEmpty()) {
        return {};
    }
    return QStringLiteral(" -vf \"") + chain + QLatin1Char('"');
}

CutJob BuildCutJob(const OutputChoices& choices, const CutSource& source, int64_t targetPixels,
                   const QLocale& locale) {
    CutJob job;
    job.targetPixels = targetPixels;
    job.targetKind = choices.targetKind;

    if (choices.streamCopy) {
        // Nothing of the conversion settings enters a stream copy.
        job.streamCopy = true;
        job.outExt = GetExtension(source.sourceFile).toLower();
        job.jobParams = QStringLiteral("-vcodec copy -acodec copy -ss ") +
                        SecondsText(source.cutStart) + QStringLiteral(" -t ") +
                        SecondsText(source.cutLength);
        return job;
    }

    QString kind = choices.targetKind;
    if (kind == QLatin1String("mpg")) {
        kind = QStringLiteral("ntsc-vcd");
    } else if (kind == QLatin1String("mpg2")) {
        kind = QStringLiteral("ntsc-dvd");
    }
    job.targetKind = kind;

    // The size piece.
    QString size;
    if (!source.hasVideo) {
        size = QStringLiteral(" -vn ");
    } else {
        int64_t w = source.width;
        int64_t h = source.height;
        if (choices.sizeIndex != 0) {
            w = DimensionValue(choices.textW);
            h = DimensionValue(choices.textH);
        }
        size = SizePiece(w, h);
        // Target pixels come from the output size and replace the value passed in; PrepareCutJob
        // stores this back on the dialog.
        job.targetPixels = w * h;
        if (choices.edit.cropVideo) {
            // With a chosen size the crop filter does the scaling.
            size.clear();
        }
    }

    // The prefixes.
    Prefixes prefixes = CommonPrefixes(choices.grid, locale, job.problem);
    // An explicit channel count wins. Otherwise two channels are forced when the source count is
    // unknown or above two, and a mono or stereo source gets no option.
    if (choices.grid.channels != 0) {
        prefixes.channels = QStringLiteral("-ac %1 ").arg(choices.grid.channels);
    } else if (!source.audioChannels || *source.audioChannels > 2) {
        // The decoder could not tell, or more than two channels.
        prefixes.channels = QStringLiteral("-ac 2 ");
    }

    BodyInputs in;
    in.program = JobProgram::Cut;
    in.kind = kind;
    in.size = size;
    in.sizeIndex = choices.sizeIndex;
    in.videoQuality = choices.videoQuality;
    in.audioQuality = choices.audioQuality;
    in.grid = choices.grid;
    in.sourceBitrate = source.bitrate;
    in.sourceWidth = source.width;
    in.sourceHeight = source.height;
    const Body body = KindBody(in, job.targetPixels, prefixes, job.problem);
    job.quantizerOption = body.quantizer;

    const QString filters = BuildVideoFilters(choices, source, &job.wrongCrop);
    job.jobParams = prefixes.Joined() + body.text + filters + job.quantizerOption +
                    QStringLiteral(" -TimeLength ") + SecondsText(source.cutLength + 0.2);
    if (source.processorCount > 1 && WritesThreads(kind)) {
        job.jobParams += QStringLiteral(" -threads %1").arg(source.processorCount);
    }
    job.outExt = ExtensionOfKind(kind);
    return job;
}

}  // namespace output
