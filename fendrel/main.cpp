#include <QApplication>
#include <QScreen>

#include "common/programstate.h"
#include "fendrel/artwork.h"
#include "fendrel/cutcommand.h"
#include "fendrel/formmain.h"
#include "fendrel/mainlogic.h"
#include "media/outputfile.h"
#include "platform/terminationsignals.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(fendrel::kProgramTitle);
    QApplication::setWindowIcon(fendrel::artwork::ProgramIcon());
    QGuiApplication::setDesktopFileName("fendrel");  // the taskbar progress names this entry
    // Asked to end (SIGTERM, SIGHUP when its terminal closes, SIGINT), the
    // program closes its windows as the user would: a running job stops and
    // leaves nothing behind.
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::Received, &platform::EndProgram);

    fendrel::FormMain window(fendrel::MediaSet::Real(), fendrel::Desktop::Real());
    if (!window.Load()) {
        return 1;
    }
    // What a job left in the output folder when the program was killed.
    media::RemoveStaleTemporaries(app::OutFolder);
    fendrel::CutCommand cut(window);
    // Centred on the screen, then shown; closing the window ends the program.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    QObject::connect(&window, &fendrel::FormMain::Unloaded, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
