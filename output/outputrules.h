#pragma once

// Pure rules of the output settings dialog: the output name, the frame size
// boxes and the well-formedness of the grid's typed values.

#include <QLocale>
#include <QString>
#include <optional>
#include <utility>

namespace output {

// The characters a file name may not hold, in the order they are removed.
inline constexpr char kForbiddenNameChars[] = "*/:?<>|\\@\"";

bool IsForbiddenNameChar(QChar c);

// `text` without any of the forbidden characters.
QString FilterFileName(const QString& text);

// The proposed output name for a cut of `sourceFile`: its name without the
// last extension, "-" and the counter. None when the path has no "." after its
// last "/" (the box then keeps its text).
std::optional<QString> ProposeCutName(const QString& sourceFile, int counter);

// The text of a width or height box once it loses the focus: its leading
// number rounded to an integer, held between 16 and 5000 and made even.
QString NormalizeDimension(const QString& text);

// The leading number of `text` (blanks, sign, digits, decimal point, exponent),
// 0 when it starts with none; the way a typed number is read.
double LeadingNumber(const QString& text);

// Width and height of a size entry such as "720 x 480 (NTSC)"; none without " x ".
std::optional<std::pair<int, int>> ParseSizeEntry(const QString& entry);

// Rules for the grid's typed values.
bool IsBitrateText(const QString& value);  // digits, optionally ending in k or K
bool IsDigitsOnly(const QString& value);   // 0-9 only
bool IsAspectText(const QString& value);   // digits around one ":"
bool IsNumberText(const QString& value, const QLocale& locale);  // a number to the locale

// A crop margin as its absolute value; a text that is no number stays.
QString AbsoluteMargin(const QString& value);

// A rotation outside -270..270, or no number at all, becomes "0".
QString RotationInRange(const QString& value);

}  // namespace output
