// The preview size timer both programs' preview windows run: one size of the
// player follows the picture box per tick, and the player applies it.

#include <gtest/gtest.h>
#include <QTimer>
#include <QWidget>
#include <array>

#include "platform/playersizes.h"

namespace {

// A player with the four sizes that counts how often it applies them.
class SizedPlayer {
  public:
    int DisplayWidth() const { return sizes[0]; }
    int DisplayHeight() const { return sizes[1]; }
    int FrameWidth() const { return sizes[2]; }
    int FrameHeight() const { return sizes[3]; }
    void SetDisplayWidth(int w) { sizes[0] = w; }
    void SetDisplayHeight(int h) { sizes[1] = h; }
    void SetFrameWidth(int w) { sizes[2] = w; }
    void SetFrameHeight(int h) { sizes[3] = h; }
    void ApplySizes() { ++applies; }

    std::array<int, 4> sizes{1, 2, 3, 4};  // display width, height; frame width, height
    int applies = 0;
};

void Tick(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout");
}

TEST(PictureSizeTimer, EachTickSetsOneSizeAndAppliesItOnce) {
    SizedPlayer player;
    QWidget window;
    auto* picture = new QWidget(&window);
    picture->resize(320, 240);
    QTimer* timer = platform::PictureSizeTimer(picture, player, &window);
    EXPECT_EQ(timer->parent(), &window);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());

    struct Step {
        QSize picture;
        std::array<int, 4> sizes;
        int applies;
    };
    const Step steps[] = {
        {{320, 240}, {320, 2, 3, 4}, 1},       {{320, 240}, {320, 240, 3, 4}, 2},
        {{320, 240}, {320, 240, 320, 4}, 3},   {{320, 240}, {320, 240, 320, 240}, 4},
        {{320, 240}, {320, 240, 320, 240}, 4},  // all follow: nothing applied
        {{200, 240}, {200, 240, 320, 240}, 5},  // a narrower picture is followed again
        {{200, 240}, {200, 240, 200, 240}, 6}, {{200, 240}, {200, 240, 200, 240}, 6},
    };
    for (const Step& s : steps) {
        picture->resize(s.picture);
        Tick(timer);
        EXPECT_EQ(player.sizes, s.sizes) << s.applies;
        EXPECT_EQ(player.applies, s.applies);
    }

    // Without its picture box the timer follows nothing.
    delete picture;
    player.sizes = {1, 2, 3, 4};
    Tick(timer);
    EXPECT_EQ(player.sizes, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(player.applies, 6);
}

}  // namespace
