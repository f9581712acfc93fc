#pragma once

// Answers the modal windows of a test in turn: each step waits until a modal
// window of its kind is the active one, acts on it and is done. The steps run
// from a timer, so they act while the code under test waits in a modal loop.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

#include "messagebox.h"

class ModalScript {
  public:
    ModalScript() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }

    // A step acts on a modal window of type T once it is the active modal window.
    template <class T>
    void On(std::function<void(T&)> act) {
        steps_.push_back({[](QWidget* modal) { return qobject_cast<T*>(modal) != nullptr; },
                          [act](QWidget* modal) { act(*qobject_cast<T*>(modal)); }});
    }
    // Answers the next message box with `button`, keeping what it showed.
    void Answer(QMessageBox::StandardButton button = QMessageBox::Ok) {
        On<QMessageBox>([this, button](QMessageBox& box) {
            seen.push_back({true, box.icon(), box.windowTitle(), box.text()});
            defaults.push_back(box.defaultButton() != nullptr
                                   ? box.standardButton(box.defaultButton())
                                   : QMessageBox::NoButton);
            box.done(button);
        });
    }
    bool Done() const { return steps_.empty(); }

    std::vector<SeenMessage> seen;
    std::vector<QMessageBox::StandardButton> defaults;

  private:
    void Tick() {
        if (steps_.empty()) {
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || !steps_.front().matches(modal)) {
            return;
        }
        // Taken off first, and run from a timer of its own: an action may wait in a
        // modal window of its own that a later step answers from this timer.
        const Step step = steps_.front();
        steps_.pop_front();
        QTimer::singleShot(0, modal, [act = step.act, modal] { act(modal); });
    }

    QTimer timer_;
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };
    std::deque<Step> steps_;
};
