#pragma once

// Shared steps of the crop dialog's tests: a player double that writes a
// snapshot as the real player does, and mouse events on the picture.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <ostream>

#include "fakemedia.h"

// Readable test failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace croptest {

// Writes a JPEG of the frame at `frame` size, as the real player's SaveFrame
// does, or writes nothing and gives false when `fails`.
class SnapshotPlayer : public fakemedia::FakePlayer {
  public:
    SnapshotPlayer() : FakePlayer(std::make_shared<fakemedia::CallLog>()) {}
    QSize frame{320, 240};
    bool fails = false;
    QStringList saved;

    bool SaveFrame(const QString& jpegPath) override {
        saved << jpegPath;
        if (fails) {
            return false;
        }
        QImage picture(frame, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                picture.setPixel(
                    x, y, qRgb(40 + x * 150 / frame.width(), 60, 40 + y * 150 / frame.height()));
            }
        }
        return picture.save(jpegPath, "JPEG");
    }
};

inline void Send(QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButton button,
                 Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The pointer moves over `w` with no button down.
inline void Hover(QWidget* w, QPointF p) {
    Send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}

// A drag with the left button as a hand does it: over the start, press, two
// moves, release.
inline void Drag(QWidget* w, QPointF from, QPointF to) {
    Hover(w, from);
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

}  // namespace croptest
