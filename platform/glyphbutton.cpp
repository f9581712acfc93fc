/*
 * Paints a push button whose text is a one-character code. It draws the plain button frame with
 * the text and icon removed, then fills a vector symbol chosen by GlyphForCode in the button-text
 * colour. The text stays the code, so reading or setting it changes which symbol appears, and any
 * other text leaves the button blank.
 */
#include "platform/glyphbutton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace platform {

Glyph GlyphForCode(const QString& code) {
    if (code == "4") {
        return Glyph::Play;
    }
    if (code == ";") {
        return Glyph::Pause;
    }
    if (code == "5") {
        return Glyph::Up;
    }
    if (code == "6") {
        return Glyph::Down;
    }
    return Glyph::None;
}

GlyphButton::GlyphButton(const QString& code, double pointSize, QWidget* parent)
    : QPushButton(code, parent), pointSize_(pointSize) {}

namespace {

// The symbol inside a square of side `s` centred on `c`.
QPainterPath SymbolPath(Glyph glyph, QPointF c, double s) {
    // Example with s = 10 at c = (20, 20): the play triangle runs (16, 15), (25, 20), (16, 25).
    // Each pause bar is 3.2 wide and 10 high, at x = 15.75 and x = 21.05. The up and down
    // triangles are 10 wide and 6 high.
    QPainterPath path;
    const double h = s / 2;
    switch (glyph) {
        case Glyph::Play:
            path.moveTo(c.x() - h * 0.8, c.y() - h);
            path.lineTo(c.x() + h, c.y());
            path.lineTo(c.x() - h * 0.8, c.y() + h);
            path.closeSubpath();
            break;
        case Glyph::Pause: {
            const double bar = s * 0.32;
            path.addRect(QRectF(c.x() - h * 0.85, c.y() - h, bar, s));
            path.addRect(QRectF(c.x() + h * 0.85 - bar, c.y() - h, bar, s));
            break;
        }
        case Glyph::Up:
            path.moveTo(c.x() - h, c.y() + h * 0.6);
            path.lineTo(c.x() + h, c.y() + h * 0.6);
            path.lineTo(c.x(), c.y() - h * 0.6);
            path.closeSubpath();
            break;
        case Glyph::Down:
            path.moveTo(c.x() - h, c.y() - h * 0.6);
            path.lineTo(c.x() + h, c.y() - h * 0.6);
            path.lineTo(c.x(), c.y() + h * 0.6);
            path.closeSubpath();
            break;
        case Glyph::None:
            break;
    }
    return path;
}

}  // namespace

void GlyphButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);

    const Glyph glyph = GlyphForCode(text());
    if (glyph == Glyph::None) {
        return;
    }
    // A symbol font draws its glyphs about 0.7 of the point size high, in pixels at 96 dpi.
    const double fontPixels = pointSize_ * 96.0 / 72.0;
    // Example: a 12-point size gives 16 pixels and a side of 11.2. On a 24 by 24 button the 60%
    // limit is 14.4, so 11.2 is kept, while a 16 by 16 button caps it at 9.6.
    const double side = std::min({fontPixels * 0.7, width() * 0.6, height() * 0.6});
    QPointF centre = QRectF(rect()).center();
    // A pressed button shifts the symbol one pixel down and right, like a sunk caption.
    if (isDown()) {
        centre += QPointF(1, 1);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawPath(SymbolPath(glyph, centre, side));
}

}  // namespace platform
