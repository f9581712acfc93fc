#pragma once

// Answers every modal message box with OK and records what it showed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <vector>

struct SeenMessage {
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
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
