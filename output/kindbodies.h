#pragma once

// The pieces of a conversion's option string that the cut and the join build
// alike: the table of kinds with their bodies and defaults, the prefixes taken
// from the grid, and the checks that keep the grid's typed values in the form
// the encoder reads.

#include <QLocale>
#include <QString>
#include <cstdint>

#include "output/cutoptions.h"

namespace output {

enum class JobProgram { Cut, Join };

struct Prefixes {
    QString removeAudio;
    QString frameRate;
    QString aspect;
    QString channels;
    QString Joined() const { return removeAudio + frameRate + aspect + channels; }
};

// The remove-audio, frame-rate and aspect prefixes (the channels prefix is the
// program's own). A frame rate typed to the locale is written with a decimal
// point; a value the encoder cannot read is reported in `problem`.
Prefixes CommonPrefixes(const GridChoices& grid, const QLocale& locale, GridProblem& problem);

struct BodyInputs {
    JobProgram program = JobProgram::Cut;
    QString kind;  // the cut passes "mpg" and "mpg2" already as "ntsc-vcd" and "ntsc-dvd"
    QString size;  // the size piece so far
    int sizeIndex = 0;
    int videoQuality = kQualityNormal;
    int audioQuality = kQualityNormal;
    GridChoices grid;
    int sourceBitrate = 0;  // the cut's source; the join has none
    int sourceWidth = 0;
    int sourceHeight = 0;
};

struct Body {
    bool known = false;  // the program writes this kind
    QString text;        // ends with the size piece for video kinds
    QString quantizer;   // the automatic rate's quantizer option (the cut's only)
};

// The kind's body after its rules: 3gp's fixed size at "Auto" (which sets
// `targetPixels`), the frame rate of mov and mp4 (which sets
// `prefixes.frameRate`), rm's cap, vob's rates by quality, the automatic rates
// and the audio defaults.
Body KindBody(const BodyInputs& in, int64_t& targetPixels, Prefixes& prefixes,
              GridProblem& problem);

// The x264 preset: the cut always "libx264-veryfast", the join by quality.
QString PresetName(JobProgram program, int videoQuality);

// The whole-number value of a width or height box (its leading number).
int DimensionValue(const QString& text);

// The size piece " -s WxH".
QString SizePiece(int64_t width, int64_t height);

}  // namespace output
