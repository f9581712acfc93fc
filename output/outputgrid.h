#pragma once

// The advanced settings of the output dialog, kept in a property grid: the
// items, how they are built, and the rules that keep edited values well formed.

#include <QLocale>

#include "output/outputvariant.h"
#include "platform/propertygrid.h"

namespace output {

inline constexpr int kIdRemoveAudio = 100;
inline constexpr int kIdCropVideo = 101;
inline constexpr int kIdCropTop = 1011;
inline constexpr int kIdCropBottom = 1012;
inline constexpr int kIdCropLeft = 1013;
inline constexpr int kIdCropRight = 1014;

// The grid's categories and items. The joining program's grid has no crop,
// flip or rotate items: those stay null there.
struct OutputGridItems {
    platform::PropertyGridItem* CategoryOutputFile = nullptr;
    platform::PropertyGridItem* CategoryVideo = nullptr;
    platform::PropertyGridItem* CategoryAudio = nullptr;
    platform::PropertyGridItem* ItemFileExtension = nullptr;
    platform::PropertyGridItem* ItemVideoBitrate = nullptr;
    platform::PropertyGridItem* ItemFrameRate = nullptr;
    platform::PropertyGridItem* ItemAspectRate = nullptr;
    platform::PropertyGridItem* ItemCropVideo = nullptr;
    platform::PropertyGridItem* ItemCropTop = nullptr;
    platform::PropertyGridItem* ItemCropBottom = nullptr;
    platform::PropertyGridItem* ItemCropLeft = nullptr;
    platform::PropertyGridItem* ItemCropRight = nullptr;
    platform::PropertyGridItem* ItemVerticalFlip = nullptr;
    platform::PropertyGridItem* ItemHorizontalFlip = nullptr;
    platform::PropertyGridItem* ItemRotate = nullptr;
    platform::PropertyGridItem* ItemAudioBitrate = nullptr;
    platform::PropertyGridItem* ItemSampleRate = nullptr;
    platform::PropertyGridItem* ItemChannels = nullptr;
    platform::PropertyGridItem* ItemRemoveAudio = nullptr;
};

// Creates the categories and items in `grid` (once, when the dialog loads).
OutputGridItems BuildPropertyGrid(platform::PropertyGrid& grid, OutputVariant variant);

// The rules run after the user changed `item`: Remove Audio hides the audio
// items, Crop Video unlocks the margins, values are trimmed, emptied values get
// their default, margins become absolute, rotation stays in range, and then
// every typed value is validated.
void GridValueChanged(const OutputGridItems& items, platform::PropertyGridItem* item,
                      OutputVariant variant, const QLocale& locale = QLocale::system());

// Puts each malformed typed value (bit rates, sample rate, frame rate, aspect)
// back to "Auto".
void ValidateGridValues(const OutputGridItems& items, const QLocale& locale = QLocale::system());

}  // namespace output
