#pragma once

// The texts, command ids and arithmetic of Marrowin's main window and file list,
// free of any widget.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "common/routines.h"

namespace marrowin {

inline constexpr char kProgramTitle[] = "Korvane Marrowin";
inline constexpr char kVersionText[] = "Version 5.0";
// The maker's home page, opened by the Website command.
inline constexpr char kWebsiteAddress[] = "https://www.example.com/";

// Command ids of the menus, the tool bar, the context menu and the key bindings.
enum CommandId : int {
    ID_FILE = 1020,
    ID_ADDFILES = 1021,
    ID_EXIT = 1022,
    ID_LIST = 1023,
    ID_SELECTALL = 1024,
    ID_INVERTSELECTION = 1025,
    ID_CLEARALL = 1026,
    ID_REMOVESELECTEDFILES = 1027,
    ID_HELP = 1031,
    ID_ABOUT = 1032,
    ID_WEBSITE = 1034,
    IDR_TOOBAR = 1037,
    ID_JOINTB = 1038,
    ID_UP = 1039,
    ID_DOWN = 1040,
    ID_PLAY = 1042,
    ID_HELPCONTENTS = 1043,
    IDR_LIST = 1044,
};

// Status bar pane ids.
inline constexpr int kPaneFilesId = 101;
inline constexpr int kPaneDurationId = 102;

// The file list's columns: the row's text (the full path) and its seven sub-items.
enum Column : int {
    ColFileName = 0,
    ColType = 1,
    ColDuration = 2,
    ColVideoSize = 3,
    ColFileSize = 4,
    ColModified = 5,
    ColVideoCodec = 6,
    ColAudioCodec = 7,
};
inline constexpr int kColumnCount = 8;

extern const std::array<OpenFilter, 17> kAddFilters;

// The filter list as name filters of the file dialog, in order: the label followed
// by its patterns in parentheses, separated by blanks.
QStringList AddDialogNameFilters();

// What the add-files dialog delivered, as the list reads it: the folder that
// LastOpenFolder becomes and the full paths in the dialog's order. One file: the
// folder is the path up to its last "/"; several (all in one folder): that folder
// with a closing "/".
struct DialogChoice {
    QString folder;
    QStringList paths;
};
DialogChoice ReadDialogChoice(const QStringList& chosen);

// The size column: bytes / 1024 / 1024 with the picture "#,##0.0" of `locale`
// (groups, one decimal rounded half away from zero) and " MB".
QString FormatSizeMB(double bytes, const QLocale& locale);

// The locale's date and time separators (the first one its short formats use).
QChar DateSeparator(const QLocale& locale);
QChar TimeSeparator(const QLocale& locale);

// The modified column: "YYYY/MM/DD hh:mm:ss" with the locale's separators, 24-hour.
QString FormatModified(const QDateTime& time, const QLocale& locale);

// "1280 X 720".
QString FormatVideoSize(int width, int height);

// True when the extension after the last dot, in lower case, is avi, mpg, mpeg,
// mov, qt or wmv.
bool IsSupportedFile(const QString& path);

// The status bar texts.
QString FilesPaneText(int count);
QString DurationPaneText(double seconds);

}  // namespace marrowin
