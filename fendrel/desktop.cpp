/*
 * Builds the real set of desktop services the main window uses: choosing one existing file through
 * the platform's open dialog, opening a document by URL, bringing the joining program forward, and
 * starting a program detached with no arguments. ChooseOpenFile asks for a single file and gives
 * "" when nothing was chosen.
 */
#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>

#include "fendrel/formmain.h"
#include "fendrel/mainlogic.h"
#include "platform/opendialog.h"
#include "platform/singleinstance.h"

namespace fendrel {

QString ChooseOpenFile(QWidget* owner, const QString& startFolder) {
    const QStringList chosen = platform::ChooseExistingFiles(
        owner, "OpenDialog", OpenDialogNameFilters(), startFolder, false);
    return chosen.isEmpty() ? QString() : chosen.first();
}

Desktop Desktop::Real() {
    Desktop d;
    d.executableFolder = QCoreApplication::applicationDirPath();
    d.chooseOpenFile = ChooseOpenFile;
    d.openDocument = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    d.bringMarrowinForward = [] { return platform::BringRunningInstanceForward(kMarrowinTitle); };
    d.startProgram = [](const QString& program) { return QProcess::startDetached(program, {}); };
    return d;
}

}  // namespace fendrel
