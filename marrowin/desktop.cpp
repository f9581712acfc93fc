#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <cstdlib>

#include "marrowin/formmain.h"

namespace marrowin {

QStringList ChooseFiles(QWidget* owner, const QString& startFolder) {
    QFileDialog dialog(owner);
    dialog.setObjectName("AddFilesDialog");
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(AddDialogNameFilters());
    if (!startFolder.isEmpty()) {
        dialog.setDirectory(startFolder);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

Desktop Desktop::Real() {
    Desktop d;
    d.executableFolder = QCoreApplication::applicationDirPath();
    d.chooseFiles = ChooseFiles;
    d.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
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
