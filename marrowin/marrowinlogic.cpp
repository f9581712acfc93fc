/*
 * Turns file facts into the texts of the main window's list and status bar, and reads what the
 * add-files dialog returns. Each formatting routine takes its locale as an argument, so the caller
 * decides which separators and grouping appear. None of these routines keeps state.
 */
#include "marrowin/marrowinlogic.h"

#include <cmath>

#include "common/routines.h"

namespace marrowin {

// The combined list comes first, one entry per family follows, and the catch-all comes last.
// Patterns within an entry are separated by semicolons.
const std::array<OpenFilter, 17> kAddFilters = {{
    {"All Supported Video Files",
     "*.3gp;*.3g2;*.3gpp;*,3g;*.k3g;*,3gp2;*.amv;*.avi;*.flv;*.f4v;*.mkv;*.mpg;*.mpeg;*.mpe;"
     "*.m1v;*.m2v;*.m2t;*.tod;*.mp4;*.m4v;*.rm;*.rmvb;*.mov;*.qt;*.dat;*.vob;*.wmv;*.asf;"
     "*.webm;*.dpg;*.dv"},
    {"3GPP files(*.3gp,*.3g2,*.3gpp;*,3g,*.k3g,*,3gp2)", "*.3gp;*.3g2;*.3gpp;*,3g;*.k3g;*,3gp2"},
    {"AMV files (*.amv)", "*.amv"},
    {"AVI Files (*.avi)", "*.avi"},
    {"Digital Video Files (*.dv)", "*.dv"},
    {"DVD Video Files (*.vob)", "*.vob"},
    {"Flash Video (*.flv,*.f4v)", "*.flv;*.f4v"},
    {"Matroska Video (*.mkv)", "*.mkv"},
    {"MPEG Files (*.mpg,*.mpeg,*.mpe,*.m1v,*.m2v,*.m2t,*.tod)",
     "*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.m2t;*.tod"},
    {"MPEG-4 files(*.mp4,*.m4v)", "*.mp4;*.m4v"},
    {"NDS DPG Files (*.dpg)", "*.dpg"},
    {"QuickTime Files (*.mov,*.qt)", "*.mov;*.qt"},
    {"RealMedia file (*.rm,*.rmvb)", "*.rm;*.rmvb"},
    {"VCD Movie Files (*.dat)", "*.dat"},
    {"WebM Video Files (*.webm)", "*.webm"},
    {"Windows Media Video Files (*.wmv,*.asf)", "*.wmv;*.asf"},
    {"All Files (*.*)", "*.*"},
}};

QStringList AddDialogNameFilters() {
    return DialogNameFilters(kAddFilters.data(), kAddFilters.size());
}

DialogChoice ReadDialogChoice(const QStringList& chosen) {
    DialogChoice choice;
    // No names gives an empty folder and no paths.
    if (chosen.isEmpty()) {
        return choice;
    }
    if (chosen.size() == 1) {
        choice.folder = FolderOfPath(chosen.first());
        choice.paths = chosen;
        return choice;
    }
    // Several names always come from one folder, which already ends in "/" (a root
    // folder gets no second one).
    choice.folder = FolderOfPath(chosen.first());
    choice.paths = chosen;
    return choice;
}

QString FormatSizeMB(double bytes, const QLocale& locale) {
    const double mb = BytesToMB(bytes);
    // One decimal, halves away from zero (std::round), then the locale's groups and sign.
    double tenths = std::round(mb * 10.0) / 10.0;
    // -0.0 compares equal to 0, so a value such as -0.04 MB, which rounds to -0.0, is stored as
    // plain 0 here.
    if (tenths == 0) {
        tenths = 0;  // no "-0.0"
    }
    QLocale grouped = locale;
    // Clearing OmitGroupSeparator keeps the thousands groups even when the given locale has them
    // switched off.
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(tenths, 'f', 1) + " MB";
}

namespace {

// The first character of a format that is not a field letter, a blank or a quote.
QChar FirstSeparator(const QString& format, QChar fallback) {
    // For example, "dd.MM.yyyy" yields '.' and "h:mm AP" yields ':'.
    for (const QChar c : format) {
        if (!c.isLetter() && c != ' ' && c != '\'') {
            return c;
        }
    }
    return fallback;
}

}  // namespace

QChar DateSeparator(const QLocale& locale) {
    return FirstSeparator(locale.dateFormat(QLocale::ShortFormat), '/');
}

QChar TimeSeparator(const QLocale& locale) {
    return FirstSeparator(locale.timeFormat(QLocale::ShortFormat), ':');
}

QString FormatModified(const QDateTime& time, const QLocale& locale) {
    const QDate d = time.date();
    const QTime t = time.time();
    const QChar ds = DateSeparator(locale);
    const QChar ts = TimeSeparator(locale);
    const auto two = [](int n) { return QString::number(n).rightJustified(2, '0'); };
    // Only the separators come from the locale. The order is always year, month, day with a
    // 24-hour clock, and the year is zero-padded to four digits.
    return QString::number(d.year()).rightJustified(4, '0') + ds + two(d.month()) + ds +
           two(d.day()) + ' ' + two(t.hour()) + ts + two(t.minute()) + ts + two(t.second());
}

QString FormatVideoSize(int width, int height) {
    return QString("%1 X %2").arg(width).arg(height);
}

bool IsSupportedFile(const QString& path) {
    // Only the part after the last "/" is searched, so a dot in a folder name never counts.
    // "clip.AVI" passes after toLower; "clip" fails.
    const QString name = path.mid(path.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0) {
        return false;
    }
    // This list is narrower than kAddFilters, so some files the dialog offers are rejected here.
    static const QStringList kSupported = {"avi", "mpg", "mpeg", "mov", "qt", "wmv"};
    return kSupported.contains(name.mid(dot + 1).toLower());
}

QString FilesPaneText(int count) {
    return "Total Files: " + QString::number(count);
}

QString DurationPaneText(double seconds) {
    return "Total Duration: " + FormatDuration(seconds);
}

}  // namespace marrowin
