#pragma once

// The pictures of the main window's buttons and the program icon, drawn in code.

#include <QIcon>

namespace fendrel::artwork {

QIcon ProgramIcon();
QIcon OpenPicture();
QIcon CutPicture();
QIcon JoinPicture();
QIcon SetStartPicture();
QIcon SetEndPicture();
QIcon GoStartPicture();
QIcon GoEndPicture();
QIcon HelpPicture();
QIcon AboutPicture();

}  // namespace fendrel::artwork
