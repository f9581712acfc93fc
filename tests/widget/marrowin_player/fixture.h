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
#include <functional>
#include <memory>

#include "common/programstate.h"
#include "fakemedia.h"
#include "marrowin/formplayer.h"
#include "modalscript.h"
#include "slider/kvslider.h"

class PlayerWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        app::AppFolder = "/opt/korvane/";
        log = std::make_shared<fakemedia::CallLog>();
        player = std::make_unique<fakemedia::FakePlayer>(log);
        player->loaded = true;
        owner = std::make_unique<QWidget>();
        form = std::make_unique<marrowin::FormPlayer>(*player, owner.get());
        form->SetExitHook([this](int code) { exitCodes.push_back(code); });
    }
    void TearDown() override {
        script.DropSteps();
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
        script.On<marrowin::FormPlayer>([&](marrowin::FormPlayer& window) {
            ran = true;
            steps();
            window.close();
        });
        form->PlayFile(path, duration);
        script.DropSteps();  // the step refers to this call's `steps`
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

    ModalScript script;
    std::shared_ptr<fakemedia::CallLog> log;
    std::unique_ptr<fakemedia::FakePlayer> player;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<marrowin::FormPlayer> form;
    std::vector<int> exitCodes;
};
