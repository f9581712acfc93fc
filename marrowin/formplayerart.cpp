#include "marrowin/formplayerart.h"

#include <QPainter>
#include <QPainterPath>

namespace marrowin {

QImage SpeakerPicture(bool muted) {
    QImage image(20, 15, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The speaker: a small box and its cone, opening to the right.
    QPainterPath speaker;
    speaker.moveTo(2, 5);
    speaker.lineTo(5, 5);
    speaker.lineTo(9, 1.5);
    speaker.lineTo(9, 13.5);
    speaker.lineTo(5, 10);
    speaker.lineTo(2, 10);
    speaker.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(70, 70, 70));
    p.drawPath(speaker);

    p.setBrush(Qt::NoBrush);
    if (muted) {
        // A red cross where the sound would be.
        p.setPen(QPen(QColor(200, 30, 30), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 4.5), QPointF(18, 10.5));
        p.drawLine(QPointF(18, 4.5), QPointF(12, 10.5));
    } else {
        // Two sound waves.
        p.setPen(QPen(QColor(30, 90, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(7, 4, 6, 7), -50 * 16, 100 * 16);
        p.drawArc(QRectF(7, 1.5, 10, 12), -55 * 16, 110 * 16);
    }
    return image;
}

}  // namespace marrowin
