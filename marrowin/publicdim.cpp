/*
 * Reads a file's size and colours a list's alternate rows through Qt. Neither routine keeps state
 * between calls.
 */
#include "marrowin/publicdim.h"

#include <QFileInfo>
#include <QPalette>
#include <QTreeWidget>

#include "slider/olecolor.h"

namespace marrowin {

double GetFileSizeBytes(const QString& path) {
    const QFileInfo info(path);
    // A search with ordinary attributes lists neither folders nor hidden files.
    if (path.isEmpty() || !info.exists() || !info.isFile() || info.isHidden()) {
        return 0;
    }
    const qint64 size = info.size();
    return size < 0 ? -1 : static_cast<double>(size);
}

void SetListViewRowColors(QTreeWidget* list, uint32_t first, uint32_t second) {
    // A null or empty list returns before the palette is touched, so its colours stay as they
    // were.
    if (list == nullptr || list->topLevelItemCount() == 0) {
        return;
    }
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, slider::OleColorToColor(first));
    palette.setColor(QPalette::AlternateBase, slider::OleColorToColor(second));
    list->setPalette(palette);
    list->setAlternatingRowColors(true);
}

}  // namespace marrowin
