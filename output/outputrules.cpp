/*
 * Pure string rules behind the output dialog: file-name filtering and the proposed cut name,
 * reading and clamping the width and height boxes, parsing size entries, and checking or
 * correcting the grid's typed values. Numbers are read in the C locale, so results do not depend
 * on the system, except in IsNumberText, which tries the given locale first. LeadingNumber is the
 * shared reader for dimensions and size entries, while WholeNumber and NumberText serve the margin
 * and rotation rules. No state is kept between calls.
 */
#include "output/outputrules.h"

#include <cmath>
#include <cstring>

namespace output {

namespace {

// ASCII only, so other Unicode digits do not count.
bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The number `text` holds as a whole, in the C locale; none when it holds more.
std::optional<double> WholeNumber(const QString& text) {
    bool ok = false;
    // The text is trimmed first; anything after the number, as in "12px", fails, as do infinity
    // and NaN.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

QString NumberText(double v) {
    // Whole values under 1e15 print as integers, so 1234567 stays "1234567"; other values use 15
    // significant digits.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        return QString::number(static_cast<long long>(v));
    }
    return QString::number(v, 'g', 15);
}

}  // namespace

bool IsForbiddenNameChar(QChar c) {
    // Only non-NUL ASCII is looked up, since strchr would match the terminator for NUL.
    return c.unicode() < 128 && c.unicode() != 0 &&
           std::strchr(kForbiddenNameChars, c.toLatin1()) != nullptr;
}

QString FilterFileName(const QString& text) {
    QString out = text;
    for (const char* p = kForbiddenNameChars; *p != '\0'; ++p) {
        out.remove(QLatin1Char(*p));
    }
    return out;
}

// Example: "/videos/clip.final.mp4" with counter 3 gives "clip.final-3". Only "/" separates
// folders, so a path without one gives none.
std::optional<QString> ProposeCutName(const QString& sourceFile, int counter) {
    const qsizetype slash = sourceFile.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = sourceFile.lastIndexOf(QLatin1Char('.'));
    if (slash < 0 || dot < 0 || dot < slash) {
        return std::nullopt;
    }
    return sourceFile.mid(slash + 1, dot - slash - 1) + QLatin1Char('-') + QString::number(counter);
}

double LeadingNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        ++i;
    }
    const qsizetype digitsStart = i;
    while (i < n && IsAsciiDigit(t[i])) {
        ++i;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsAsciiDigit(t[i])) {
            ++i;
        }
    }
    // A lone sign or a lone "." reads as 0. An exponent counts only when digits follow, so "2e"
    // reads as 2 and "1.5e3x" as 1500.
    if (i == digitsStart || (i == digitsStart + 1 && t[digitsStart] == QLatin1Char('.'))) {
        return 0;
    }
    qsizetype end = i;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-'))) {
            ++j;
        }
        const qsizetype expStart = j;
        while (j < n && IsAsciiDigit(t[j])) {
            ++j;
        }
        if (j > expStart) {
            end = j;
        }
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t.left(end), &ok);
    if (ok) {
        return v;
    }
    // Out of range for a double: only the sign matters to the callers.
    return t.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
}

QString NormalizeDimension(const QString& text) {
    // Examples: "abc" reads 0 and becomes 16, "17.4" rounds to 17 and becomes 18, "9999" caps at
    // 5000. An infinite reading lands on 16 or 5000 by sign.
    const double v = std::nearbyint(LeadingNumber(text));
    long n;
    if (!(v >= 16)) {
        n = 16;
    } else if (v > 5000) {
        n = 5000;
    } else {
        n = static_cast<long>(v);
    }
    if (n % 2 != 0) {
        n += 1;
    }
    return QString::number(n);
}

std::optional<std::pair<int, int>> ParseSizeEntry(const QString& entry) {
    // For "720 x 480 (NTSC)" the match is at 3: "720 " gives 720 and "480 (NTSC)" gives 480. A
    // reading beyond ±1e9 becomes 0.
    const qsizetype x = entry.indexOf(QLatin1String(" x "), 0, Qt::CaseInsensitive);
    if (x < 0) {
        return std::nullopt;
    }
    auto leading = [](const QString& t) {
        const double v = LeadingNumber(t);
        return v > 1e9 || v < -1e9 ? 0 : static_cast<int>(v);
    };
    return std::make_pair(leading(entry.left(x + 1)), leading(entry.mid(x + 3)));
}

bool IsDigitsOnly(const QString& value) {
    for (QChar c : value) {
        if (!IsAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

bool IsBitrateText(const QString& value) {
    if (IsDigitsOnly(value)) {
        return true;
    }
    return value.endsWith(QLatin1Char('k'), Qt::CaseInsensitive) && IsDigitsOnly(value.chopped(1));
}

bool IsAspectText(const QString& value) {
    // Split at the first colon, so "16:9" passes but "16:9:1" fails on its right part.
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return false;
    }
    return IsDigitsOnly(value.left(colon)) && IsDigitsOnly(value.mid(colon + 1));
}

bool IsNumberText(const QString& value, const QLocale& locale) {
    const QString t = value.trimmed();
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (!ok) {
        // The point form, as the format menu itself writes frame rates, is a
        // number under every locale.
        v = QLocale::c().toDouble(t, &ok);
    }
    return ok && std::isfinite(v);
}

QString AbsoluteMargin(const QString& value) {
    const auto v = WholeNumber(value);
    // "-8" becomes "8" and "2.5" stays "2.5"; a text that is no number comes back as given.
    return v ? NumberText(std::fabs(*v)) : value;
}

QString RotationInRange(const QString& value) {
    const auto v = WholeNumber(value);
    // An in-range value is returned as typed, so "-270" stays, while "271" or "abc" gives "0".
    if (!v || *v < -270 || *v > 270) {
        return QStringLiteral("0");
    }
    return value;
}

}  // namespace output
