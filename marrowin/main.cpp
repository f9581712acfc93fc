#include <QApplication>
#include <QScreen>

#include "marrowin/artwork.h"
#include "marrowin/formmain.h"
#include "platform/singleinstance.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(marrowin::kProgramTitle);
    QApplication::setDesktopFileName("marrowin");
    QApplication::setWindowIcon(marrowin::artwork::ProgramIcon());

    marrowin::FormMain window(marrowin::MediaSet::Real(), marrowin::Desktop::Real());
    if (!window.Load()) {
        return 1;
    }
    // The cutting program's Join button asks this socket to bring the window forward.
    platform::SingleInstanceServer instance(marrowin::kProgramTitle);
    instance.SetWindow(&window);
    instance.Listen();

    // Centred on the screen, then shown; closing the window ends the program.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    QObject::connect(&window, &marrowin::FormMain::Unloaded, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
