#pragma once

// Marrowin's preview window on the scripted player. The window runs modally, so a
// test hands its steps to RunOpen, which performs them while the window is open
// and closes it afterwards.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/programstate.h"
#include "fakemedia.h"
#include "marrowin/formplayer.h"
#include "messagebox.h"
#include "slider/kvslider.h"

// The scripted player with what the preview window needs beyond the shared double:
// the play states of the real component (2 playing, 3 paused, or one set by the
// test) and a volume that is kept and logged.
class ScriptedPlayer : public fakemedia::FakePlayer {
  public:
    explicit ScriptedPlayer(std::shared_ptr<fakemedia::CallLog> log)
        : FakePlayer(log), log_(std::move(log)) {}
    int playState = -1;  // below 0: from the pause state, as the real player
    int volume = 128;

    int PlayState() const override {
        if (playState >= 0) {
            return playState;
        }
        return paused ? 3 : 2;
    }
    int Volume() const override { return volume; }
    void SetVolume(int v) override {
        log_->Add(QString("SetVolume %1").arg(v));
        volume = v;
    }

  private:
    std::shared_ptr<fakemedia::CallLog> log_;
};

class PlayerWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        app::AppFolder = "/opt/korvane/";
        log = std::make_shared<fakemedia::CallLog>();
        player = std::make_unique<ScriptedPlayer>(log);
        player->loaded = true;
        owner = std::make_unique<QWidget>();
        form = std::make_unique<marrowin::FormPlayer>(*player, owner.get());
        form->SetExitHook([this](int code) { exitCodes.push_back(code); });
    }
    void TearDown() override {
        form.reset();
        owner.reset();
        player.reset();
        app::AppFolder.clear();
    }

    // Plays `path` (its list row showing `duration`) and runs `steps` while the
    // window is open; the window is closed after them. False when the window never
    // opened.
    bool RunOpen(const std::function<void()>& steps, const QString& path = kPath,
                 const QString& duration = "00:04:12") {
        bool ran = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!ran && form->isVisible() && QApplication::activeModalWidget() == form.get()) {
                ran = true;
                poll.stop();
                steps();
                form->close();
            }
        });
        poll.start();
        form->PlayFile(path, duration);
        return ran;
    }

    template <class T>
    T* Child(const char* name) const {
        T* child = form->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    marrowin::KvSlider* Position() const { return Child<marrowin::KvSlider>("KvSlider1"); }
    marrowin::KvSlider1* Volume() const { return Child<marrowin::KvSlider1>("KvSliderVol"); }
    QPushButton* PauseButton() const { return Child<QPushButton>("btnPause"); }
    QString TimeText() const { return Child<QLabel>("Label1")->text(); }
    QImage MutePicture() const { return Child<QLabel>("PicMute")->pixmap().toImage(); }

    // A mouse event on a slider at a pixel position (fractions allowed).
    static void Mouse(QWidget* target, QEvent::Type type, double x, Qt::MouseButton button,
                      Qt::MouseButtons held) {
        const QPointF pos(x, 5);
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void LeftClick(QWidget* target, double x) {
        Mouse(target, QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton);
        Mouse(target, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
    }

    QStringList Calls(const QString& prefix) const {
        QStringList out;
        for (const QString& c : log->calls) {
            if (c.startsWith(prefix)) {
                out << c;
            }
        }
        return out;
    }

    static constexpr char kPath[] = "/home/ann/Videos/Beach day 2019.mp4";

    std::shared_ptr<fakemedia::CallLog> log;
    std::unique_ptr<ScriptedPlayer> player;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<marrowin::FormPlayer> form;
    std::vector<int> exitCodes;
};
