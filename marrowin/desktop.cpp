/*
 * Supplies Marrowin's real desktop services and media: a dialog for several existing files, the
 * executable's folder, opening URLs through the desktop, an immediate exit, and a decoder and
 * encoder without a player.
 */
#include <QCoreApplication>
#include <QDesktopServices>
#include <cstdlib>

#include "marrowin/formmain.h"
#include "platform/opendialog.h"

namespace marrowin {

QStringList ChooseFiles(QWidget* owner, const QString& startFolder) {
    return platform::ChooseExistingFiles(owner, "AddFilesDialog", AddDialogNameFilters(),
                                         startFolder, true);
}

Desktop Desktop::Real() {
    Desktop d;
    d.executableFolder = QCoreApplication::applicationDirPath();
    d.chooseFiles = ChooseFiles;
    d.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // _Exit ends the process with status 0 without running exit handlers or static destructors.
    d.endProcess = [] { std::_Exit(0); };
    return d;
}

MediaSet MediaSet::Real() {
    MediaSet m;
    m.decoder = media::CreateDecoder();
    m.encoder = media::CreateEncoder();
    return m;
}

}  // namespace marrowin
