#include "platform/formflash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "platform/design.h"

namespace {
using platform::kTwipsPerPixel;
using platform::TahomaFont;
constexpr int kDesignedTimerMs = 2000;
}  // namespace

// Draws at a fixed 416 by 228 pixels, the size AboutVariant's picture is described as. The
// gradient runs corner to corner from the lighter colour at the top left, and fillRect covers the
// whole pixmap, so no pixel keeps the new QPixmap's uninitialised content.
QPixmap DrawAboutPicture(const QString& productName, const QColor& accent) {
    QPixmap pixmap(416, 228);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 416, 228);
    back.setColorAt(0, QColor(24, 34, 56));
    back.setColorAt(1, QColor(8, 12, 22));
    p.fillRect(pixmap.rect(), back);
    // A film strip across the picture.
    p.fillRect(QRect(0, 92, 416, 44), accent.darker(160));
    p.setBrush(QColor(8, 12, 22));
    p.setPen(Qt::NoPen);
    // Holes every 18 pixels from x = 6 give 23 pairs, the last at x = 402 ending at 411. Each pair
    // has one hole at the top and one at the bottom of the strip, filled with the gradient's end
    // colour.
    for (int x = 6; x < 416; x += 18) {
        p.drawRoundedRect(QRect(x, 96, 9, 6), 1.5, 1.5);
        p.drawRoundedRect(QRect(x, 126, 9, 6), 1.5, 1.5);
    }
    QFont name("Tahoma");
    name.setPixelSize(30);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 40, 380, 44), Qt::AlignLeft | Qt::AlignVCenter, productName);
    p.setPen(accent);
    QFont maker("Tahoma");
    maker.setPixelSize(13);
    p.setFont(maker);
    p.drawText(QRect(26, 150, 380, 20), Qt::AlignLeft | Qt::AlignVCenter, "Korvane Software");
    return pixmap;
}

FormFlash::FormFlash(const AboutVariant& variant, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(variant.picture),
      labelVer_(new QLabel(variant.version, this)),
      labelCopyright_(new QLabel("Copyright \u00A9 Korvane Software. All rights reserved.", this)),
      timer1_(new QTimer(this)) {
    setObjectName("FormFlash");
    setFont(TahomaFont(8.25, false));
    setFixedSize(6240 / kTwipsPerPixel, 3420 / kTwipsPerPixel);

    labelVer_->setObjectName("LabelVer");
    labelVer_->move(5235 / kTwipsPerPixel, 180 / kTwipsPerPixel);
    labelCopyright_->setObjectName("LabelCopyright");
    labelCopyright_->setFont(TahomaFont(8.25, true));
    labelCopyright_->move(420 / kTwipsPerPixel, 2715 / kTwipsPerPixel);
    // Transparent label backgrounds let the picture painted in paintEvent show through. adjustSize
    // comes after the style sheet so each label is sized to its text as it will finally look.
    for (QLabel* label : {labelVer_, labelCopyright_}) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setStyleSheet("background: transparent; color: white;");
        label->adjustSize();
    }
    timer1_->setInterval(kDesignedTimerMs);

    // Load: caption, top-most at the centre of the screen, ten seconds to live, icon.
    setWindowTitle(variant.title);
    // With no owner the primary screen is used; if no screen is found, the box keeps its default
    // position.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    timer1_->stop();
    timer1_->setInterval(kAutoCloseMs);
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, &QDialog::accept);
    timer1_->start();
    // The small icon of a box that takes the owner's icon is its owner's business
    // (the shared routines sit above this layer).
    if (variant.takeOwnerIcon && owner) {
        setWindowIcon(owner->windowIcon());
    }
}

void FormFlash::mousePressEvent(QMouseEvent* event) {
    event->accept();
    accept();
}

void FormFlash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Stretches the picture to the dialog's rect, so a picture of another size is scaled to fit.
    p.drawPixmap(rect(), picture_);
}
