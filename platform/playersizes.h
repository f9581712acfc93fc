#pragma once

// The preview's size rule: the player's display and frame sizes follow the
// picture box that shows the video, one size per tick of a timer.

#include <QObject>
#include <QTimer>
#include <QWidget>

namespace platform {

struct PlayerSizes {
    int displayWidth = 0;
    int displayHeight = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool operator==(const PlayerSizes&) const = default;
};

// The first of the four sizes that differs from what it should follow is set;
// nothing changes (and false is given) when all four follow already.
bool FollowPictureSize(int pictureWidth, int pictureHeight, PlayerSizes& sizes);

// One tick of the rule on a player (the media player, or anything with its four
// sizes, their setters and ApplySizes): the one size the rule changes is set on
// the player, which then applies its sizes. When all four follow already,
// nothing is set and nothing applied.
template <typename SizedPlayer>
void FollowPicture(const QWidget& picture, SizedPlayer& player) {
    PlayerSizes sizes{player.DisplayWidth(), player.DisplayHeight(), player.FrameWidth(),
                      player.FrameHeight()};
    const PlayerSizes before = sizes;
    if (!FollowPictureSize(picture.width(), picture.height(), sizes)) {
        return;
    }
    if (sizes.displayWidth != before.displayWidth) {
        player.SetDisplayWidth(sizes.displayWidth);
    } else if (sizes.displayHeight != before.displayHeight) {
        player.SetDisplayHeight(sizes.displayHeight);
    } else if (sizes.frameWidth != before.frameWidth) {
        player.SetFrameWidth(sizes.frameWidth);
    } else {
        player.SetFrameHeight(sizes.frameHeight);
    }
    player.ApplySizes();
}

// The timer of the rule: every 1000 ms one tick from `picture` to `player`. It
// is a child of `owner` and is not started; it stops following when `picture`
// is destroyed.
template <typename SizedPlayer>
QTimer* PictureSizeTimer(QWidget* picture, SizedPlayer& player, QObject* owner) {
    auto* timer = new QTimer(owner);
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, picture,
                     [picture, &player] { FollowPicture(*picture, player); });
    return timer;
}

}  // namespace platform
