/*
 * Loads a style sheet file as UTF-8 text onto the whole application; an unopenable file changes
 * nothing.
 */
#include "platform/skin.h"

#include <QApplication>
#include <QFile>

namespace platform {

bool ApplySkin(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

}  // namespace platform
