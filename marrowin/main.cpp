#include <QApplication>
#include <QScreen>
#include <memory>

#include "common/programstate.h"
#include "marrowin/artwork.h"
#include "marrowin/formmain.h"
#include "marrowin/formplayer.h"
#include "marrowin/joincommand.h"
#include "marrowin/playcommand.h"
#include "media/media.h"
#include "media/outputfile.h"
#include "output/joinaccept.h"
#include "platform/singleinstance.h"
#include "platform/terminationsignals.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(marrowin::kProgramTitle);
    QApplication::setDesktopFileName("marrowin");
    QApplication::setWindowIcon(marrowin::artwork::ProgramIcon());
    // Asked to end (SIGTERM, SIGHUP when its terminal closes, SIGINT), the
    // program closes its windows as the user would: a running job stops and
    // leaves nothing behind.
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::Received, &platform::EndProgram);

    marrowin::FormMain window(marrowin::MediaSet::Real(), marrowin::Desktop::Real());
    if (!window.Load()) {
        return 1;
    }
    // What a job left in the output folder when the program was killed.
    media::RemoveStaleTemporaries(app::OutFolder);
    // Join Files: the output settings and the join job.
    marrowin::JoinCommand join(window, output::PrepareJoinJob, output::JobDesktop::Real(),
                               marrowin::artwork::ProgramIcon());
    // Play: one player and one preview window serve the whole run.
    const std::unique_ptr<media::Player> player = media::CreatePlayer();
    marrowin::FormPlayer preview(*player, &window);
    marrowin::ConnectPlayCommand(window, preview);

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
