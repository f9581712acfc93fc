/*
 * Runs a modal open dialog that accepts only existing files, one or several, and returns their
 * full paths. It returns an empty list when the dialog is not accepted.
 */
#include "platform/opendialog.h"

#include <QFileDialog>

namespace platform {

QStringList ChooseExistingFiles(QWidget* owner, const QString& objectName,
                                const QStringList& nameFilters, const QString& startFolder,
                                bool several) {
    QFileDialog dialog(owner);
    dialog.setObjectName(objectName);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(nameFilters);
    // An empty folder leaves the dialog's own start directory in place.
    if (!startFolder.isEmpty()) {
        dialog.setDirectory(startFolder);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

}  // namespace platform
