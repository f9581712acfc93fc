#pragma once

// The encoder option string of a cut, built from the output settings and the
// facts of the source without touching a widget, and the pieces that the
// joining program's builder shares with it: the table of kinds, the automatic
// video bit rate, the prefixes and the checks of the grid's typed values.

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace output {

// Indexes of the quality combos.
inline constexpr int kQualityHigh = 0;
inline constexpr int kQualityNormal = 1;
inline constexpr int kQualityLow = 2;

// The grid's settings as the builders read them: texts as they stand in the
// items, "Auto" for the automatic choice.
struct GridChoices {
    QString videoBitrate = QStringLiteral("Auto");
    QString frameRate = QStringLiteral("Auto");
    QString aspectRate = QStringLiteral("Auto");
    QString audioBitrate = QStringLiteral("Auto");
    QString sampleRate = QStringLiteral("Auto");
    int channels = 0;  // 0 Auto, 1, 2
    bool removeAudio = false;
};

// Crop, flips and rotation (the cutting program's grid only).
struct VideoEditChoices {
    bool cropVideo = false;
    QString cropTop = QStringLiteral("0");  // margins in source pixels
    QString cropBottom = QStringLiteral("0");
    QString cropLeft = QStringLiteral("0");
    QString cropRight = QStringLiteral("0");
    bool verticalFlip = false;
    bool horizontalFlip = false;
    QString rotate = QStringLiteral("0");  // degrees clockwise
};

// Everything the user chose in the output settings dialog.
struct OutputChoices {
    bool streamCopy = false;  // "Keep original format" selected
    QString targetKind = QStringLiteral("mp4h264");
    int sizeIndex = 0;  // 0 "Auto"; above 0: the size in textW x textH
    QString textW;
    QString textH;
    int videoQuality = kQualityNormal;
    int audioQuality = kQualityNormal;
    GridChoices grid;
    VideoEditChoices edit;
};

// The facts of the opened source and the marked segment.
struct CutSource {
    QString sourceFile;
    int width = 0;
    int height = 0;
    bool hasVideo = false;
    int bitrate = 0;  // kbit/s; 0 when unknown
    double cutStart = 0.0;
    double cutLength = 0.0;
    int processorCount = 1;
    // Channels of the source's audio stream as the decoder gave them; none
    // when the decoder could not tell (no audio stream, no source open).
    // Read only when Channels is on Auto.
    std::optional<int> audioChannels;
};

// A grid item whose typed value the encoder could not read.
enum class GridField { None, VideoBitrate, FrameRate, AspectRate, AudioBitrate, SampleRate };

struct GridProblem {
    GridField field = GridField::None;
    QString message;  // what to tell the user; empty when all values are usable
    explicit operator bool() const { return field != GridField::None; }
};

struct CutJob {
    QString jobParams;
    QString outExt;
    bool streamCopy = false;
    QString targetKind;  // the kind written: "mpg" is served as "ntsc-vcd", "mpg2" as "ntsc-dvd"
    int64_t targetPixels = 0;  // the dialog's output pixel count after the build
    QString quantizerOption;   // " -qmin 1 -qmax 31" or ""
    bool wrongCrop = false;    // the crop margins left no picture: tell "Wrong crop settings"
    GridProblem problem;       // set: a grid value cannot be used and jobParams is not usable
};

// Builds the cut. `targetPixels` is the dialog's value from the job before
// (kept when the source has no video). Frame rates are read in `locale` as the
// grid accepted them and written with a decimal point.
CutJob BuildCutJob(const OutputChoices& choices, const CutSource& source, int64_t targetPixels,
                   const QLocale& locale = QLocale::system());

// The automatic video bit rate.
struct AutoRateInputs {
    int64_t targetPixels = 0;
    int baseVideoBitrate = 512;  // kbit/s at 320 x 240
    int videoQuality = kQualityNormal;
    int sourceBitrate = 0;  // kbit/s; 0 or less: scaled from the base (always so for a join)
    int sourceWidth = 0;
    int sourceHeight = 0;
};

struct AutoRate {
    QString rate;             // "2048k"
    QString quantizerOption;  // " -qmin 1 -qmax 31" at Normal quality, else ""
};

AutoRate AutoVideoBitrate(const AutoRateInputs& in);

// The crop filter ("crop=w:h:x:y", with ",scale=W:H" at a chosen size) or "".
struct CropFilter {
    QString text;
    bool wrongCrop = false;  // margins that leave no picture; text is then ""
};
CropFilter BuildCropFilter(const OutputChoices& choices, const CutSource& source);

// The video filter piece: "" or " -vf \"chain\"". `wrongCrop` (when given) is
// set when the crop margins left no picture.
QString BuildVideoFilters(const OutputChoices& choices, const CutSource& source,
                          bool* wrongCrop = nullptr);

// Seconds as the option string writes them: a decimal point whatever the
// locale, at most 15 significant digits, no trailing zeros, never an exponent
// (12.5, 12.7, 12, 0.25).
QString SecondsText(double seconds);

}  // namespace output
