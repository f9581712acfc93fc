#include "platform/alertsound.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

void PlayAlertSound() {
    // libcanberra's player plays the sound theme's event by name and returns at once.
    const QString player = QStandardPaths::findExecutable("canberra-gtk-play");
    if (!player.isEmpty() &&
        QProcess::startDetached(player, {"--id=dialog-warning", "--description=Korvane"})) {
        return;
    }
    QApplication::beep();
}

}  // namespace platform
