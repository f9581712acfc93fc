#pragma once

// The one way the tests act on modal windows and popup menus. A script belongs to
// its test: a member of the fixture or a local of the test body, one per test.
// Its timer and every action it has put off end with it, so nothing it does
// outlives the test.
//
// Steps act in turn: each waits until a window of its kind is the active modal
// window (or the active popup menu), acts on it once and is done. Watches act on
// a window of their kind each time it is found active while the next step is not
// for it. A message box that neither takes is answered with OK. Every message box
// answered is kept in `seen`. A script told to FailUnexpected instead fails the
// test on any modal window that neither takes, and closes it: a test that
// awaits a window then ends with a failure where the program showed another
// one (a refusal, the settings again) instead of waiting for ever.
//
// Each action runs from a zero timer of its own, so it may wait in a modal window
// of its own that a later step answers; no other action starts before it has.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

// What a message box showed when it was answered.
struct SeenMessage {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// The message of a job whose output fell much short of the `seconds` ("12.0")
// the program knew, titled `title`, as the only one shown.
inline void ExpectOutputTooShort(const std::vector<SeenMessage>& seen, const QString& title,
                                 const QString& seconds) {
    ASSERT_EQ(seen.size(), 1u);
    const QString pattern = "The output is only [0-9.]+ s long instead of " +
                            QRegularExpression::escape(seconds) + " s: .+";
    EXPECT_TRUE(QRegularExpression("^" + pattern + "$").match(seen[0].text).hasMatch())
        << seen[0].text.toStdString();
    EXPECT_EQ(seen[0].title, title);
}

class ModalScript {
  public:
    ModalScript() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { Tick(); });
        timer_.start();
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // The next step: acts on a modal window (or popup menu) of type T.
    template <class T>
    void On(std::function<void(T&)> act) {
        steps_.push_back(HandlerFor<T>(std::move(act)));
    }
    // The next step: answers a message box with `button`.
    void Answer(QMessageBox::StandardButton button = QMessageBox::Ok) {
        On<QMessageBox>([this, button](QMessageBox& box) { Reply(box, button); });
    }
    // Acts on a window of type T whenever it is the active one.
    template <class T>
    void Watch(std::function<void(T&)> act) {
        watches_.push_back(HandlerFor<T>(std::move(act)));
    }
    // Drops the steps and watches not yet run, and an action put off (message
    // boxes are still answered): a fixture that keeps a script calls it first in
    // its TearDown, so that no step of an ended test body runs.
    void DropSteps() {
        steps_.clear();
        watches_.clear();
        ++generation_;
        acting_ = false;
    }

    // From now on a modal window (or popup menu) that neither the next step nor
    // a watch takes fails the test and is closed: a message box is answered
    // with OK (and kept in `seen`), a dialog rejected, another window closed.
    void FailUnexpected() { failUnexpected_ = true; }

    bool Done() const { return steps_.empty(); }
    size_t StepsLeft() const { return steps_.size(); }

    std::vector<SeenMessage> seen;

  private:
    struct Handler {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };
    template <class T>
    static Handler HandlerFor(std::function<void(T&)> act) {
        return {[](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                [act = std::move(act)](QWidget* w) { act(*qobject_cast<T*>(w)); }};
    }

    void Tick() {
        if (acting_) {
            return;  // an action put off has not started yet
        }
        QWidget* window = QApplication::activePopupWidget();
        if (window == nullptr) {
            window = QApplication::activeModalWidget();
        }
        if (window == nullptr || !window->isVisible()) {
            return;
        }
        Handler handler;
        bool step = false;
        if (!steps_.empty() && steps_.front().matches(window)) {
            handler = steps_.front();
            steps_.pop_front();
            step = true;
        } else if (const Handler* watch = WatchFor(window)) {
            handler = *watch;
        } else if (failUnexpected_) {
            handler.act = [this](QWidget* w) { CloseUnexpected(*w); };
        } else if (qobject_cast<QMessageBox*>(window) != nullptr) {
            handler.act = [this](QWidget* w) {
                Reply(*qobject_cast<QMessageBox*>(w), QMessageBox::Ok);
            };
        } else {
            return;
        }
        acting_ = true;
        QTimer::singleShot(
            0, &context_,
            [this, handler, step, generation = generation_, target = QPointer<QWidget>(window)] {
                if (generation != generation_) {
                    return;  // dropped
                }
                acting_ = false;
                if (target && target->isVisible()) {
                    handler.act(target);
                } else if (step) {
                    steps_.push_front(handler);  // the window went first: wait for the next one
                }
            });
    }
    const Handler* WatchFor(QWidget* window) const {
        for (const Handler& w : watches_) {
            if (w.matches(window)) {
                return &w;
            }
        }
        return nullptr;
    }
    void CloseUnexpected(QWidget& window) {
        const char* kind = window.metaObject()->className();
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            ADD_FAILURE() << "Unexpected message box '" << box->windowTitle().toStdString()
                          << "': " << box->text().toStdString();
            Reply(*box, QMessageBox::Ok);
        } else if (auto* dialog = qobject_cast<QDialog*>(&window)) {
            ADD_FAILURE() << "Unexpected " << kind << " '" << window.windowTitle().toStdString()
                          << "' (" << steps_.size() << " steps left): rejected";
            dialog->reject();
        } else {
            ADD_FAILURE() << "Unexpected " << kind << " '" << window.windowTitle().toStdString()
                          << "' (" << steps_.size() << " steps left): closed";
            window.close();
        }
    }
    void Reply(QMessageBox& box, QMessageBox::StandardButton button) {
        SeenMessage m{box.icon(), box.windowTitle(), box.text(), box.standardButtons(),
                      QMessageBox::NoButton};
        if (box.defaultButton() != nullptr) {
            m.defaultButton = box.standardButton(box.defaultButton());
        }
        seen.push_back(m);
        if (QAbstractButton* b = box.button(button)) {
            b->click();
        } else {
            box.done(button);
        }
    }

    // Declared first, ended last: the timer's connection and the actions put off
    // go with it.
    QObject context_;
    QTimer timer_;
    std::deque<Handler> steps_;
    std::vector<Handler> watches_;
    bool acting_ = false;
    bool failUnexpected_ = false;
    int generation_ = 0;  // counts DropSteps: actions put off before it do not run
};
