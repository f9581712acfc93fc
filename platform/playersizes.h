#pragma once

// The preview's size rule: the player's display and frame sizes follow the
// picture box that shows the video, one size per tick of a timer.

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

}  // namespace platform
