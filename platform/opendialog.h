#pragma once

// The open dialog of both programs: a file dialog with the program's filter
// list, starting in the last folder the user opened from.

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// Lets the user choose existing files (one, or several when `several`);
// gives the chosen full paths, none when the user cancelled.
QStringList ChooseExistingFiles(QWidget* owner, const QString& objectName,
                                const QStringList& nameFilters, const QString& startFolder,
                                bool several);

}  // namespace platform
