/*
 * Moves a player's sizes one step per call toward a picture's size: display width, then display
 * height, then frame width and frame height copied from the display. A 320 by 240 picture with all
 * sizes zero needs four calls, and a fifth returns false.
 */
#include "platform/playersizes.h"

namespace platform {

bool FollowPictureSize(int pictureWidth, int pictureHeight, PlayerSizes& sizes) {
    if (pictureWidth != sizes.displayWidth) {
        sizes.displayWidth = pictureWidth;
    } else if (pictureHeight != sizes.displayHeight) {
        sizes.displayHeight = pictureHeight;
    } else if (sizes.displayWidth != sizes.frameWidth) {
        sizes.frameWidth = sizes.displayWidth;
    } else if (sizes.displayHeight != sizes.frameHeight) {
        sizes.frameHeight = sizes.displayHeight;
    } else {
        return false;
    }
    return true;
}

}  // namespace platform
