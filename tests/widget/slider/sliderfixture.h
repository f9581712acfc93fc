#pragma once

// Shared pieces of the slider widget tests: a shown host window with one slider,
// an event recorder connected the way a host window connects, and pixel checks.

#include <gtest/gtest.h>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "slider/kvslider.h"

namespace slider::test {

// Every event a host sees, with Value (and for mouse moves ThumbX) at that moment.
class Recorder {
  public:
    explicit Recorder(KvSliderBase* s) : s_(s) {
        QObject::connect(s, &KvSliderBase::Click, s, [this] { Add("Click"); });
        QObject::connect(s, &KvSliderBase::DblClick, s, [this] { Add("DblClick"); });
        QObject::connect(s, &KvSliderBase::Paint, s, [this] { Add("Paint"); });
        QObject::connect(s, &KvSliderBase::Resize, s, [this] { Add("Resize"); });
        QObject::connect(s, &KvSliderBase::MouseDown, s,
                         [this](short b, short sh, float, float) { Mouse("MouseDown", b, sh); });
        QObject::connect(s, &KvSliderBase::MouseMove, s,
                         [this](short b, short sh, float, float) { Mouse("MouseMove", b, sh); });
        QObject::connect(s, &KvSliderBase::MouseUp, s,
                         [this](short b, short sh, float, float) { Mouse("MouseUp", b, sh); });
        QObject::connect(s, &KvSliderBase::KeyDown, s, [this](short k, short sh) {
            Add("KeyDown " + std::to_string(k) + "/" + std::to_string(sh));
        });
        QObject::connect(s, &KvSliderBase::KeyPress, s,
                         [this](short a) { Add("KeyPress " + std::to_string(a)); });
        QObject::connect(s, &KvSliderBase::KeyUp, s, [this](short k, short sh) {
            Add("KeyUp " + std::to_string(k) + "/" + std::to_string(sh));
        });
    }

    std::vector<std::string> events;
    // Events without the paintings.
    std::vector<std::string> WithoutPaint() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e.rfind("Paint", 0) != 0) {
                out.push_back(e);
            }
        }
        return out;
    }
    void Clear() { events.clear(); }

  private:
    void Add(const std::string& name) {
        events.push_back(name + " v=" + std::to_string(s_->Value()));
    }
    void Mouse(const char* name, short b, short shift) {
        std::string e = std::string(name) + " b=" + std::to_string(b);
        if (shift != 0) {
            e += " s=" + std::to_string(shift);
        }
        e += " v=" + std::to_string(s_->Value());
        if (std::string(name) == "MouseMove") {
            e += " thumb=" + std::to_string(s_->ThumbX());
        }
        events.push_back(e);
    }
    KvSliderBase* s_;
};

// A shown host window holding one slider of type T at `pixels`.
template <typename T>
struct Hosted {
    explicit Hosted(QSize pixels) {
        host = std::make_unique<QWidget>();
        host->resize(pixels.width() + 40, pixels.height() + 40);
        slider = new T(host.get());
        slider->setGeometry(20, 20, pixels.width(), pixels.height());
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        QCoreApplication::processEvents();
    }
    // The control's picture as the window system would show it.
    QImage Shot() const { return slider->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The control rendered at a device pixel ratio of 2.
    QImage Shot2x() const {
        QImage img(slider->size() * 2, QImage::Format_RGB32);
        img.setDevicePixelRatio(2);
        img.fill(Qt::magenta);
        slider->render(&img);
        return img;
    }
    std::unique_ptr<QWidget> host;
    T* slider = nullptr;
};

inline QColor At(const QImage& img, int x, int y) {
    return QColor(img.pixel(x, y));
}

inline bool IsOrange(QColor c) {
    return c.red() >= 200 && c.green() >= 90 && c.green() <= 200 && c.blue() <= 90;
}
inline bool IsBlue(QColor c) {
    return c.blue() >= 120 && c.blue() >= c.red() + 60;
}
inline bool IsDarkGrey(QColor c) {
    return c.red() <= 100 && c.green() <= 100 && c.blue() <= 100 &&
           std::abs(c.red() - c.blue()) < 12 && std::abs(c.red() - c.green()) < 12;
}
inline bool IsGrey(QColor c) {
    return std::abs(c.red() - c.blue()) < 12 && std::abs(c.red() - c.green()) < 12;
}

// Pixels matching `pred` in columns [x0, x1) and rows [y0, y1), clipped to the image.
template <typename Pred>
int Count(const QImage& img, int x0, int x1, int y0, int y1, Pred pred) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x) {
            n += pred(At(img, x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The leftmost column of row y matching `pred`, -1 when none.
template <typename Pred>
int FirstColumn(const QImage& img, int y, Pred pred) {
    for (int x = 0; x < img.width(); ++x) {
        if (pred(At(img, x, y))) {
            return x;
        }
    }
    return -1;
}

// Twips to a pixel column (cut).
inline int Px(double twips) {
    return static_cast<int>(twips / 15.0);
}

}  // namespace slider::test
