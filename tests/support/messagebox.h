#pragma once

// Answers every modal message box with OK and records what it showed.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

struct SeenMessage {
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
};

class MessageBoxAnswerer {
  public:
    MessageBoxAnswerer() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            SeenMessage m{true, box->icon(), box->windowTitle(), box->text()};
            seen.push_back(m);
            texts << m.text;
            icons << m.icon;
            box->done(QMessageBox::Ok);
        });
        timer_.start();
    }
    std::vector<SeenMessage> seen;
    QStringList texts;               // the texts of `seen`
    QList<QMessageBox::Icon> icons;  // and their icons

  private:
    QTimer timer_;
};
