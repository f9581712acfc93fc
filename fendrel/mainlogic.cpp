/*
 * Pure helpers for the main window, with no widget state: the open-dialog filter table, the source
 * bitrate, timeline and position values in tenths of a second, the frame-size caption and the pane
 * layout in twips. Every integer result passes through ClampToInt32, so out-of-range or NaN inputs
 * become bounded values instead of undefined casts.
 */
#include "fendrel/mainlogic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fendrel {

namespace {

// NaN maps to 0 and other values saturate at the int32 limits, so 3e9 gives 2147483647; the cast
// then drops any fraction toward zero.
int32_t ClampToInt32(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(v, kMin, kMax));
}

}  // namespace

// The order is the order the dialog lists them, so the combined media entry comes first and "All
// Files" last.
const std::array<OpenFilter, 33> kOpenFilters = {{
    {"All Supported Media Files",
     "*.3gp;*.3g2;*.3gpp;*,3g;*.k3g;*,3gp2;*.amv;*.avi;*.flv;*.f4v;*.mkv;*.mpg;*.mpeg;*.mpe;"
     "*.m1v;*.m2v;*.m2t;*.tod;*.mp4;*.m4v;*.rm;*.rmvb;*.mov;*.qt;*.dat;*.vob;*.wmv;*.asf;"
     "*.webm;*.dpg;*.dv;*.mp2;*.mp3;*.wma;*.wav;*.ogg;*.aac;*.ac3;*.aif;*.aiff;*.flac;*.m4a;"
     "*.ra;*.ape;*.mmf;*.m4r;*.wv"},
    {"All Supported Audio Files",
     "*.mp2;*.mp3;*.wma;*.wav;*.ogg;*.aac;*.ac3;*.aif;*.aiff;*.flac;*.m4a;*.ra;*.ape;*.mmf;"
     "*.m4r;*.wv"},
    {"All Supported Video Files",
     "*.3gp;*.3g2;*.3gpp;*,3g;*.k3g;*,3gp2;*.amv;*.avi;*.flv;*.f4v;*.mkv;*.mpg;*.mpeg;*.mpe;"
     "*.m1v;*.m2v;*.m2t;*.tod;*.mp4;*.m4v;*.rm;*.rmvb;*.mov;*.qt;*.dat;*.vob;*.wmv;*.asf;"
     "*.webm;*.dpg;*.dv"},
    {"Audio - Advanced Audio Coding Files (*.aac)", "*.aac"},
    {"Audio - Audio InterChange File Format (*.aif;*.aiff)", "*.aif;*.aiff"},
    {"Audio - Audio Coding 3 (*.ac3)", "*.ac3"},
    {"Audio - Free Lossless Audio Codec (*.flac)", "*.flac"},
    {"Audio - Monkey's Audio (*.ape)", "*.ape"},
    {"Audio - MPEG Layer-2 Audio (*.mp2)", "*.mp2"},
    {"Audio - MPEG Layer-3 Audio (*.mp3)", "*.mp3"},
    {"Audio - MPEG-4 Audio (*.m4a,*.m4r)", "*.m4a;*.m4r"},
    {"Audio - Ogg Vorbis Audio (*.ogg)", "*.ogg"},
    {"Audio - Real Audio (*.ra)", "*.ra"},
    {"Audio - Waveform Audio (*.wav)", "*.wav"},
    {"Audio - Windows Media Audio (*.wma)", "*.wma"},
    {"Audio - WavPack Audio (*.wv)", "*.wv"},
    {"Audio - Yamaha Synthetic Music Mobile Application Format (*.mmf)", "*.mmf"},
    {"Video - 3GPP files(*.3gp,*.3g2,*.3gpp;*,3g,*.k3g,*,3gp2)",
     "*.3gp;*.3g2;*.3gpp;*,3g;*.k3g;*,3gp2"},
    {"Video - AMV files (*.amv)", "*.amv"},
    {"Video - AVI Files (*.avi)", "*.avi"},
    {"Video - Digital Video Files (*.dv)", "*.dv"},
    {"Video - DVD Video Files (*.vob)", "*.vob"},
    {"Video - Flash Video (*.flv,*.f4v)", "*.flv;*.f4v"},
    {"Video - Matroska Video (*.mkv)", "*.mkv"},
    {"Video - MPEG Files (*.mpg,*.mpeg,*.mpe,*.m1v,*.m2v,*.m2t,*.tod)",
     "*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.m2t;*.tod"},
    {"Video - MPEG-4 files(*.mp4,*.m4v)", "*.mp4;*.m4v"},
    {"Video - NDS DPG Files (*.dpg)", "*.dpg"},
    {"Video - QuickTime Files (*.mov,*.qt)", "*.mov;*.qt"},
    {"Video - RealMedia file (*.rm,*.rmvb)", "*.rm;*.rmvb"},
    {"Video - VCD Movie Files (*.dat)", "*.dat"},
    {"Video - WebM Video Files (*.webm)", "*.webm"},
    {"Video - Windows Media Video Files (*.wmv,*.asf)", "*.wmv;*.asf"},
    {"All Files (*.*)", "*.*"},
}};

QStringList OpenDialogNameFilters() {
    return DialogNameFilters(kOpenFilters.data(), kOpenFilters.size());
}

// Returns kilobits per second, built from the file's byte count rounded to whole KiB: 1,048,576
// bytes is 1024 KiB, and over 8 seconds that gives 1024 * 8 / 8 = 1024.
int32_t ComputeSourceBitrate(const Int64Pair& fileSize, double durationSec) {
    // The byte count / 1024, from the exact count (seconds times a million would not be).
    const double kib = std::nearbyint(static_cast<double>(fileSize.ToInt64()) / 1024.0);
    // The negated test also catches NaN, so a zero, negative or unknown duration yields 0 instead
    // of dividing.
    if (!(durationSec > 0)) {
        return 0;
    }
    return ClampToInt32(std::nearbyint(kib * 8.0 / durationSec));
}

// Rounds to the nearest tenth: 12.34 s becomes 123.4, then 123.
int32_t TimelineMax(double durationSec) {
    return ClampToInt32(std::nearbyint(durationSec * 10));
}

// Truncates rather than rounds, so 1.99 s is tenth 19 and a position never reads past the tenth it
// has reached.
int32_t PositionTenths(double seconds) {
    return ClampToInt32(std::trunc(seconds * 10));
}

// A zero or negative width means no picture, giving an empty caption; 640 and 480 give "640 x
// 480".
QString FrameSizeText(int width, int height) {
    return width <= 0 ? QString() : QString("%1 x %2").arg(width).arg(height);
}

// With a 6000-twip pane, a 2000-twip centre control and a 1500-twip side control, this gives a
// slider width of 5600, a centring offset of 2000 and a side edge at 4400; a pane under 400 twips
// gives no layout.
std::optional<PaneLayout> LayoutPane(int paneWidthPx, int cenWidthTwips, int sideWidthTwips) {
    const int paneTwips = paneWidthPx * platform::kTwipsPerPixel;
    const int sliderWidth = paneTwips - 400;
    if (sliderWidth < 0) {
        return std::nullopt;
    }
    return PaneLayout{sliderWidth, (paneTwips - cenWidthTwips) / 2,
                      paneTwips - sideWidthTwips - 100};
}

}  // namespace fendrel
