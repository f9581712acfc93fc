#include "common/routines.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cmath>

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QDir::setCurrent(path);
}

namespace {

// Hours, minutes and seconds of a whole count of seconds, each at least two digits.
QString ClockText(int64_t t) {
    const auto two = [](int64_t n) { return QString::number(n).rightJustified(2, '0'); };
    if (t < 60) {
        return "00:00:" + two(t);
    }
    int64_t m = t / 60;
    const int64_t s = t % 60;
    int64_t h = 0;
    if (m >= 60) {
        h = m / 60;
        m %= 60;
    }
    return two(h) + ":" + two(m) + ":" + two(s);
}

}  // namespace

QString FormatTime(double seconds) {
    // Any time below zero, also one whose whole seconds cut to 0, shows zero.
    if (!(seconds >= 0)) {
        return "00:00:00.0";
    }
    // The tenths digit comes from the plain decimal writing of the number,
    // cut rather than rounded, and never from the system's regional settings.
    const QString plain = QString::number(seconds, 'g', 15);
    QString tenths = ".0";
    if (!plain.contains('e')) {
        const qsizetype dot = plain.indexOf('.');
        if (dot >= 0 && dot + 1 < plain.size()) {
            tenths = QString(".") + plain[dot + 1];
        }
    } else {
        // Very small or very large magnitudes: write them out in fixed notation.
        const QString fixed = QString::number(seconds, 'f', 15);
        const qsizetype dot = fixed.indexOf('.');
        if (dot >= 0 && dot + 1 < fixed.size()) {
            tenths = QString(".") + fixed[dot + 1];
        }
    }
    const double whole = std::trunc(seconds);
    constexpr double kLargest = 9.0e18;  // beyond any media length; keeps the cast defined
    return ClockText(static_cast<int64_t>(std::min(whole, kLargest))) + tenths;
}

QString FormatDuration(double seconds) {
    if (!(seconds > 0)) {
        return "00:00:00";
    }
    constexpr double kLargest = 9.0e18;
    return ClockText(static_cast<int64_t>(std::min(std::trunc(seconds), kLargest)));
}

QString GetExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf('.');
    const qsizetype slash = path.lastIndexOf('/');
    if (dot < 0 || slash > dot) {
        return {};
    }
    return path.mid(dot + 1).toUpper();
}

double BytesToMB(int32_t bytes) {
    return static_cast<double>(bytes) / 1024.0 / 1024.0;
}

double BytesToMB(double bytes) {
    return bytes / 1024.0 / 1024.0;
}

int32_t GetProcessorCount() {
    const int n = QThread::idealThreadCount();
    return n > 0 ? n : 1;
}

void SetSmallIcon(QWidget* window) {
    if (window) {
        window->setWindowIcon(QApplication::windowIcon());
    }
}

QString GetTempFolder() {
    return QDir::tempPath();
}

QString WithTrailingSlash(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

QString FolderOfPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QStringList DialogNameFilters(const OpenFilter* filters, std::size_t count) {
    QStringList names;
    for (std::size_t i = 0; i < count; ++i) {
        // The dialog reads the patterns from the last parentheses, separated by blanks.
        const QString patterns = QString::fromLatin1(filters[i].patterns).replace(';', ' ');
        names << QString("%1 (%2)").arg(QString::fromUtf8(filters[i].label), patterns);
    }
    return names;
}
