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

// The player double with a file open whose frame, a ramp from dark to red left
// to right and to blue top to bottom, SaveFrame writes as a JPEG of the frame
// size, as the real player does; nothing when `fails`.
class SnapshotPlayer : public fakemedia::FakePlayer {
  public:
    SnapshotPlayer() : FakePlayer(std::make_shared<fakemedia::CallLog>()) { OpenAt({320, 240}); }
    bool fails = false;
    QStringList saved;

    // Opens a file whose frame is `frame`.
    void OpenAt(QSize frame) {
        width = frame.width();
        height = frame.height();
        Open("/clips/holiday.mp4", nullptr, true);
    }
    bool SaveFrame(const QString& jpegPath) override {
        saved << jpegPath;
        return FakePlayer::SaveFrame(jpegPath);
    }

  protected:
    bool WriteFrame(const QString& jpegPath) override {
        if (fails) {
            return false;
        }
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                picture.setPixel(x, y, qRgb(40 + x * 150 / width, 60, 40 + y * 150 / height));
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
