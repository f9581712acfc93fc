#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>

#include "fendrel/formmain.h"
#include "fendrel/mainlogic.h"
#include "platform/singleinstance.h"

namespace fendrel {

QString ChooseOpenFile(QWidget* owner, const QString& startFolder) {
    QFileDialog dialog(owner);
    dialog.setObjectName("OpenDialog");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(OpenDialogNameFilters());
    if (!startFolder.isEmpty()) {
        dialog.setDirectory(startFolder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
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
