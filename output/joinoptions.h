#pragma once

// The joining program's side of the output settings: the rows of its file
// list as the join reads them, the smallest frame of the list, whether the
// files may be joined by stream copy, the proposed output name, and the join's
// option string. The kinds' bodies are the cut's (output/cutoptions.h).

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "output/cutoptions.h"

namespace output {

// One row of the joining program's file list, as the join reads it.
struct JoinRow {
    QString path;        // "File Name": full path of the file
    QString type;        // "Type": the upper-case extension ("MP4")
    QString videoSize;   // "Video Size": width, " X ", height ("640 X 480")
    QString videoCodec;  // "Video Codec"
    QString audioCodec;  // "Audio Codec"
    // Kept with the row, not shown: what a stream copy also needs to know.
    int sampleRate = 0;        // of the audio stream, Hz; 0 without audio
    bool startHidden = false;  // the file's edit list hides part of its start
};

// The smallest frame of the list: `pixels` the smallest width times height
// among the rows with a readable size (0 when none), `sizePiece` " -s WxH" of
// the first row with a frame strictly smaller than every readable row before
// it, or "" (also when the first readable row is already the smallest). Both
// are always written. Rows without a readable size, or with a width or height
// of 0, are passed over.
void SmallestListVideoSize(const std::vector<JoinRow>& rows, int32_t& pixels, QString& sizePiece);

// True when every row agrees with the one before it in type, video size,
// video codec and audio codec, compared without regard to case, and in audio
// sample rate, and no row's edit list hides part of its start (a stream copy
// would show what it hides). Fewer than two rows give true.
bool ListHasSameFormat(const std::vector<JoinRow>& rows);

// What keeps the rows from a stream copy, the first in list order, as one line
// naming the file or the two files and what differs ("a.mp4: 44100 Hz,
// b.mp4: 48000 Hz"); none when ListHasSameFormat gives true.
std::optional<QString> FirstFormatDifference(const std::vector<JoinRow>& rows);

// The proposed output name for a join whose first file is `firstPath`: its
// name without the last extension and "-join"; none when the path has no "."
// after its last "/" (the name box then keeps its text).
std::optional<QString> ProposeJoinName(const QString& firstPath);

struct JoinJob {
    bool notSameFormat = false;  // stream copy chosen, but the files differ: refuse it
    QString difference;          // with notSameFormat: FirstFormatDifference
    QString jobParams;
    QString outExt;
    int64_t targetPixels = 0;  // the dialog's output pixel count after the build
    GridProblem problem;       // set: a grid value cannot be used and jobParams is not usable
};

// Builds the join of `rows` in list order. `choices.streamCopy` is the
// stream-copy option; crop, flips and rotation are not read. `targetPixels` is
// the dialog's value from the join before.
JoinJob BuildJoinJob(const OutputChoices& choices, const std::vector<JoinRow>& rows,
                     int64_t targetPixels, const QLocale& locale = QLocale::system());

// The message and title for files that cannot be joined by stream copy.
inline constexpr char kNotSameFormatText[] =
    "To use the 'Direct copy stream' function, all video files must be same format";
inline constexpr char kNotSameFormatTitle[] = "Not same format";

}  // namespace output
