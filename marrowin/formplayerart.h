#pragma once

// The two speaker pictures of the preview window's mute switch (20 x 15 pixels).

#include <QImage>

namespace marrowin {

// The sounding speaker (sound on) or the muted one.
QImage SpeakerPicture(bool muted);

}  // namespace marrowin
