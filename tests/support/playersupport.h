#pragma once

// What the end-to-end tests of the real player share: the player loaded with
// no audio device, a widget to show it in, what its signals brought, and
// pictures compared with the frames ffmpeg decodes.

#include <gtest/gtest.h>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "common/int64pair.h"
#include "media/media.h"

namespace testsupport {

// The position or length in seconds.
double Seconds(Int64Pair p);

// Mean absolute difference per channel (0..255) of two pictures brought to
// `at`; 255 when one of them is missing.
double PictureDifference(const QImage& a, const QImage& b, QSize at = QSize(80, 60),
                         Qt::TransformationMode mode = Qt::SmoothTransformation);

// Creates the real player with no audio device (KV_PLAYER_AO=null) and a
// generous read limit into `player`; gives whether its libraries loaded.
bool CreateSilentPlayer(std::unique_ptr<media::Player>& player);

// Lets the real player wait up to kSlowReadMs for a file to load: on a loaded
// machine the product's limit of 10 s is too short for tests that are not about
// it (one test checks that limit itself).
constexpr int kSlowReadMs = 120000;
void AllowSlowLoading(media::Player& player);

// A shown widget of 320 x 240 for the player to draw into.
std::unique_ptr<QWidget> ShowPlayerTarget(const QString& styleSheet = QString());

// The picture the player's video window shows; null when it has none.
QImage Shown(const media::Player& player);

// What the player's signals brought, in order.
struct PlayerRecorder {
    struct Opened {
        Int64Pair duration;
        int width = 0;
        int height = 0;
    };
    std::vector<Opened> opened;
    std::vector<Int64Pair> positions;
    std::vector<int> states;

    void Attach(media::Player& player);
    void Clear();
    bool Saw(int state) const;
};

// For each test a shown target and the real player without sound, whose
// signals are recorded; both end with the test.
class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target_ = ShowPlayerTarget();
        ASSERT_TRUE(CreateSilentPlayer(player_));
        rec_.Attach(*player_);
    }
    void TearDown() override {
        player_.reset();
        target_.reset();
    }

    std::unique_ptr<QWidget> target_;
    std::unique_ptr<media::Player> player_;
    PlayerRecorder rec_;
};

}  // namespace testsupport
