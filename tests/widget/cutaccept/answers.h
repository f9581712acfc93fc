/*
 * A 5 ms timer, started in the constructor, looks at the active modal widget on each tick; each
 * new QMessageBox it finds is recorded in shown and answered with the next scripted button, or OK
 * once the script is used up. Ticks only come while an event loop runs, such as the one a box's
 * own exec() starts, so the scripted answers are used in the order the boxes appear.
 */
#pragma once

// Answers the modal message boxes a step opens, one scripted button each (OK
// when the script has run out), and records what each box showed.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <vector>

struct ShownBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

class Answers {
  public:
    explicit Answers(std::deque<QMessageBox::StandardButton> script = {})
        : script_(std::move(script)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Comparing with last_ records and answers each box once, even when it is still the
            // active modal widget on a later tick.
            if (box == nullptr || box == last_) {
                return;
            }
            last_ = box;
            ShownBox seen{box->icon(), box->windowTitle(), box->text(), box->standardButtons(),
                          QMessageBox::NoButton};
            // A box with no default button leaves defaultButton as NoButton.
            if (box->defaultButton() != nullptr) {
                seen.defaultButton = box->standardButton(box->defaultButton());
            }
            shown.push_back(seen);
            QMessageBox::StandardButton answer = QMessageBox::Ok;
            if (!script_.empty()) {
                answer = script_.front();
                script_.pop_front();
            }
            QAbstractButton* button = box->button(answer);
            if (button != nullptr) {
                button->click();
            } else {
                box->done(answer);
            }
        });
        timer_.start();
    }
    std::vector<ShownBox> shown;

  private:
    std::deque<QMessageBox::StandardButton> script_;
    QTimer timer_;
    QMessageBox* last_ = nullptr;
};
