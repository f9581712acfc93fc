// Enter in the programs' own windows: each program's start-up gives it to the
// whole application, so that a button reached with Tab takes it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "../fendrel/fixture.h"
#include "../marrowin/fixture.h"
#include "../marrowin_player/fixture.h"
#include "enterhelpers.h"
#include "modalscript.h"
#include "platform/formflash.h"

using entertest::Press;
using entertest::ShowActive;

namespace {

// Empty subclasses give each program's tests their own suite name over the shared fixture.
class FendrelEnter : public FendrelFixture {};
class MarrowinEnter : public MarrowinFixture {};
class PreviewEnter : public PlayerWindowFixture {};

}  // namespace

// The Enter key handler is removed before Loaded(), so only the program's own start-up can restore
// it; Tab is pressed at most 20 times until btbOpen has the focus.
TEST_F(FendrelEnter, TabToOpenThenEnterAsksForAFile) {
    entertest::RemoveEnterKey();
    Loaded();
    ASSERT_TRUE(ShowActive(form.get()));
    auto* open = Child<QPushButton>("btbOpen");
    for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != open; ++tabs) {
        Press(Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), open);
    Press(Qt::Key_Return);
    // chooseOpenFile records its start folder, so one entry means Return on the button asked for a
    // file once.
    EXPECT_EQ(dialogStarts.size(), 1);

    // About through its button, with the keypad's Enter.
    bool aboutShown = false;
    // The scripted step records that the About box opened and closes it so the key press returns.
    script.On<FormFlash>([&](FormFlash& box) {
        aboutShown = true;
        box.close();
    });
    Child<QPushButton>("btnAbout")->setFocus();
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(aboutShown);
}

// The button lives in a window unrelated to the program, which shows that the start-up gave Enter
// handling to the whole application.
TEST_F(MarrowinEnter, TheStartUpGivesEnterToPushButtons) {
    entertest::RemoveEnterKey();
    Loaded();
    QWidget window;
    auto* button = new QPushButton("Join Now", &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    ASSERT_TRUE(ShowActive(&window));
    button->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PreviewEnter, EnterOnPauseTogglesPlaying) {
    platform::InstallEnterKey();
    bool wasPaused = false;
    bool toggled = false;
    // The checks run in the callback given to RunOpen; if the window cannot become active, toggled
    // stays false and the test fails.
    ASSERT_TRUE(RunOpen([&] {
        QPushButton* pause = PauseButton();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) {
            return;
        }
        pause->setFocus();
        wasPaused = player->IsPaused();
        Press(Qt::Key_Return);
        toggled = player->IsPaused() != wasPaused;
    }));
    EXPECT_TRUE(toggled);
}
