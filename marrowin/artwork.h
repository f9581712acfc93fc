#pragma once

// Marrowin's pictures drawn in code: the program icon, the tool bar's icons and
// the About picture.

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace marrowin::artwork {

// The program icon at `side` pixels (also written to the program folder as
// marrowin.png for the desktop entry).
QImage ProgramImage(int side);
QIcon ProgramIcon();

QIcon AddPicture();
QIcon RemovePicture();
QIcon PlayPicture();
QIcon UpPicture();
QIcon DownPicture();
QIcon JoinPicture();

// The About box's picture (416 x 228).
QPixmap AboutPicture();

}  // namespace marrowin::artwork
