#pragma once

// Small shared routines used by the windows and the jobs of both programs.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

class QWidget;

// Makes `path` the current directory; true when that worked (it then stays changed).
bool FolderExists(const QString& path);

// Seconds as "00:00:00.0"; the tenths digit is cut, not rounded; below 0 gives "00:00:00.0".
QString FormatTime(double seconds);

// Whole seconds as "00:00:00" (cut toward zero); 0 or less gives "00:00:00".
QString FormatDuration(double seconds);

// The text after the last "." of the name part, in upper case; "" when there is none.
QString GetExtension(const QString& path);

// bytes / 1024 / 1024. The 32-bit form is the cutting program's, the double form
// the joining program's (it passes sizes from 2 GiB on).
double BytesToMB(int32_t bytes);
double BytesToMB(double bytes);

// Number of processors, at least 1.
int32_t GetProcessorCount();

// Gives the window the program's small icon.
void SetSmallIcon(QWidget* window);

// The system's temporary folder as the system gives it ("" when it gives none).
QString GetTempFolder();

// `folder` with a "/" at its end, unless it already ends in one ("" gives "/").
QString WithTrailingSlash(const QString& folder);

// The path up to and including its last "/"; "" when it has none.
QString FolderOfPath(const QString& path);

// One entry of an open dialog's filter list.
struct OpenFilter {
    const char* label;
    const char* patterns;  // separated by ";"
};

// A filter list as name filters of the file dialog, in order: the label
// followed by its patterns in parentheses, separated by blanks.
QStringList DialogNameFilters(const OpenFilter* filters, std::size_t count);
