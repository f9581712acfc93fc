#pragma once

// The arithmetic and texts of Fendrel's main window, free of any widget.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "common/int64pair.h"
#include "common/routines.h"
#include "platform/design.h"

namespace fendrel {

inline constexpr char kProgramTitle[] = "Korvane Fendrel";
inline constexpr char kMarrowinTitle[] = "Korvane Marrowin";
inline constexpr char kMarrowinProgram[] = "marrowin";
extern const std::array<OpenFilter, 33> kOpenFilters;

// The filter list as name filters of the file dialog, in order:
// the label followed by its patterns in parentheses, separated by blanks.
QStringList OpenDialogNameFilters();

// Average bit rate in kbit/s: the size in KiB (bytes / 1024, rounded) * 8 / the duration,
// rounded; 0 when the duration is 0 or less. Kept within the 32-bit range.
int32_t ComputeSourceBitrate(const Int64Pair& fileSize, double durationSec);

// The timeline's Max for a duration: seconds * 10, rounded (halves to even), within 32 bits.
int32_t TimelineMax(double durationSec);

// The position in tenths of a second, cut toward zero, within 32 bits.
int32_t PositionTenths(double seconds);

// Panel 4: "" for a width of 0 or less, else "W x H".
QString FrameSizeText(int width, int height);

// The bottom pane's inner layout for a pane `paneWidthPx` pixels wide, in twips.
// Nothing when the timeline's width would be negative (then no step is applied).
struct PaneLayout {
    int sliderWidth;  // pane width - 400
    int cenLeft;      // the button group centred
    int sideLeft;     // the small buttons 100 twips from the right edge
};
std::optional<PaneLayout> LayoutPane(int paneWidthPx, int cenWidthTwips, int sideWidthTwips);

}  // namespace fendrel
