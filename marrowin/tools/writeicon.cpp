// Writes the program icon as a PNG for the desktop entry: writeicon <file> <side>.

#include <QGuiApplication>
#include <QImage>

#include "marrowin/artwork.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QImage image = marrowin::artwork::ProgramImage(QString(argv[2]).toInt());
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
