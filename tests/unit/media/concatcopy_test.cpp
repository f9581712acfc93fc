// Which hidden starts ffmpeg's stream-copy join spoils: hidden pictures always,
// hidden sound from a tenth of a second on, never an encoder's priming.

#include <gtest/gtest.h>

#include "media/decoder.h"

namespace {

// The cases fix the sound limit: more samples than the larger of 2112 and a tenth of the sample
// rate spoil. So the limit is 2112 at 8 and 16 kHz, 2205 at 22.05 kHz, 4410 at 44.1 kHz and 4800
// at 48 kHz, while an unknown rate, given as 0, keeps 2112. Keyframe cuts of 3584 or 4096 samples
// stay under the limit at 44.1 and 48 kHz. Any hidden picture spoils, whatever the sound.
TEST(ConcatCopySpoils, FromHiddenPicturesOrATenthOfASecondOfHiddenSound) {
    const struct {
        const char* what;
        int64_t pictures;
        int64_t samples;
        int sampleRate;
        bool spoils;
    } cases[] = {
        {"nothing hidden", 0, 0, 48000, false},
        {"a picture, no sound", 1, 0, 0, true},
        {"pictures of a trim without sound", 33, 0, 0, true},
        {"a picture and the priming", 1, 1024, 44100, true},
        {"pictures and a second of sound", 33, 44032, 44100, true},
        {"ffmpeg's priming", 0, 1024, 44100, false},
        {"another encoder's priming", 0, 2112, 48000, false},
        {"ffmpeg's priming at 8 kHz (0.128 s)", 0, 1024, 8000, false},
        {"the longest priming at 8 kHz (0.264 s)", 0, 2112, 8000, false},
        {"just over the priming at 8 kHz", 0, 2113, 8000, true},
        {"just over the priming at 16 kHz (0.132 s)", 0, 2113, 16000, true},
        {"keyframe cut at 30 fps, 48 kHz", 0, 3584, 48000, false},
        {"keyframe cut at 25 fps, 44.1 kHz", 0, 4096, 44100, false},
        {"keyframe cut at 24 fps, 48 kHz", 0, 4096, 48000, false},
        {"0.1 s at 48 kHz", 0, 4800, 48000, false},
        {"just over 0.1 s at 48 kHz", 0, 4801, 48000, true},
        {"0.1 s at 44.1 kHz", 0, 4410, 44100, false},
        {"just over 0.1 s at 44.1 kHz", 0, 4411, 44100, true},
        {"0.1 s at 22.05 kHz", 0, 2205, 22050, false},
        {"just over 0.1 s at 22.05 kHz", 0, 2206, 22050, true},
        {"five AAC frames at 48 kHz (0.107 s)", 0, 5120, 48000, true},
        {"0.1 s at 96 kHz", 0, 9600, 96000, false},
        {"just over 0.1 s at 96 kHz", 0, 9601, 96000, true},
        {"more than the priming at an unknown rate", 0, 2113, 0, true},
        {"the priming at an unknown rate", 0, 2112, 0, false},
        {"a second at 44.1 kHz", 0, 44032, 44100, true},
    };
    // Each row's description and numbers go into the failure message, so a failing row names
    // itself.
    for (const auto& c : cases) {
        EXPECT_EQ(media::ConcatCopySpoils(c.pictures, c.samples, c.sampleRate), c.spoils)
            << c.what << ": " << c.pictures << " pictures, " << c.samples << " samples at "
            << c.sampleRate << " Hz";
    }
}

}  // namespace
