#pragma once

// Marrowin's shared routines of the main window and the file list.

#include <QString>
#include <cstdint>

class QTreeWidget;

namespace marrowin {

// Size of a file in bytes; 0 when no ordinary file of that name is found (missing,
// a folder, or hidden), -1 when its size cannot be read.
double GetFileSizeBytes(const QString& path);

// Alternating row colours of a report list: odd rows `first`, even rows `second`
// (colours written &HBBGGRR). Nothing happens for a list without rows.
void SetListViewRowColors(QTreeWidget* list, uint32_t first, uint32_t second);

}  // namespace marrowin
