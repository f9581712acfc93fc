/*
 * Paints a push button with its icon centred above its caption. The style draws only the bare
 * frame, then the icon and text are placed by hand inside a rectangle inset four pixels, shifted
 * one pixel down and right while pressed.
 */
#include "platform/picturebutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace platform {

PictureButton::PictureButton(const QIcon& picture, const QString& text, QWidget* parent)
    : QPushButton(picture, text, parent) {}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    const QIcon picture = option.icon;
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);

    const QRect inner =
        rect().adjusted(4, 4, -4, -4).translated(isDown() ? QPoint(1, 1) : QPoint());
    const QFontMetrics metrics(font());
    const int textHeight = caption.isEmpty() ? 0 : metrics.height();
    const int gap = caption.isEmpty() ? 0 : 3;
    // Example: an 80 by 60 button, a 32-pixel icon size and a 16-pixel font give an inner area of
    // 72 by 52. Then side = min(32, 72, 33) = 32 and top = 4, so the caption starts at y = 39 and
    // is 16 pixels high.
    const int side = std::max(
        0, std::min({iconSize().width(), inner.width(), inner.height() - textHeight - gap}));
    const int top = inner.top() + (inner.height() - side - gap - textHeight) / 2;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    if (side > 0 && !picture.isNull()) {
        picture.paint(&p, QRect(inner.left() + (inner.width() - side) / 2, top, side, side),
                      Qt::AlignCenter, mode);
    }
    if (!caption.isEmpty()) {
        const QRect textRect(inner.left(), top + side + gap, inner.width(), textHeight);
        p.drawItemText(textRect, Qt::AlignCenter, palette(), isEnabled(), caption,
                       QPalette::ButtonText);
    }
}

}  // namespace platform
