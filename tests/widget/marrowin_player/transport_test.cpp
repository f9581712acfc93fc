// The player's events and the play/pause button: slider units, the time text, the
// end of the media and the video window's repaint.

#include "fixture.h"

namespace {

using Transport = PlayerWindowFixture;

// Max is the media's whole seconds times ten, with a half rounded to the even second. 10.6 s gives
// 110, 10.4 s gives 100 and 90.5 s gives 900, while 91.5 s gives 920 and 0.4 s gives 0.
TEST_F(Transport, DurationSetsTheSliderInWholeSecondsTimesTen) {
    struct Case {
        int64_t durationUs;
        int32_t max;
    };
    const Case cases[] = {
        {10600000, 110},                   // 10.6 s
        {10400000, 100}, {90500000, 900},  // a half goes to the even second
        {91500000, 920}, {400000, 0},     {252000000, 2520},
    };
    for (const Case& c : cases) {
        player->duration = Int64Pair::FromInt64(c.durationUs);
        ASSERT_TRUE(RunOpen([&] {
            EXPECT_EQ(Position()->Max(), c.max) << c.durationUs;
            // The window also keeps the duration it read from the player, unchanged.
            EXPECT_EQ(form->Vars().MediaDuration, Int64Pair::FromInt64(c.durationUs));
        }));
    }
}

// The value is the position's whole seconds times ten, under the same half-to-even rule: 2.5 s
// gives 20 and 3.5 s gives 40. The text pairs those seconds with the row's duration text passed to
// RunOpen ("00:00:11"), not with the player's 10.6 s.
TEST_F(Transport, PositionsMoveTheThumbTheBandAndTheTimeText) {
    player->duration = Int64Pair::FromInt64(10600000);
    ASSERT_TRUE(RunOpen(
        [&] {
            struct Case {
                int64_t positionUs;
                int32_t value;
                const char* text;
            };
            // At 12 s the value would be 120, but the slider caps it at its Max of 110, while the
            // text still shows 12 seconds.
            const Case cases[] = {
                {10400000, 100, "00:00:10/00:00:11"},  // 10.4 s
                {2500000, 20, "00:00:02/00:00:11"},    // a half goes to the even second
                {3500000, 40, "00:00:04/00:00:11"},   {400000, 0, "00:00:00/00:00:11"},
                {12000000, 110, "00:00:12/00:00:11"},  // past Max: the slider holds it
            };
            for (const Case& c : cases) {
                player->RaisePosition(c.positionUs);
                EXPECT_EQ(Position()->Value(), c.value) << c.positionUs;
                EXPECT_EQ(Position()->SelLength(), c.value) << c.positionUs;
                EXPECT_EQ(TimeText(), c.text) << c.positionUs;
            }
            // A position of 0 or below changes nothing.
            player->RaisePosition(0);
            player->RaisePosition(-5000000);
            EXPECT_EQ(Position()->Value(), 110);
            EXPECT_EQ(TimeText(), "00:00:12/00:00:11");
        },
        kPath, "00:00:11"));
}

// 65.4 s is 65 whole seconds, shown as 00:01:05, and 3725 s is shown as 01:02:05. The hours field
// fills even though the right-hand side stays the row's 00:04:12.
TEST_F(Transport, TimeTextCountsWholeSecondsOfTheRowsDuration) {
    player->duration = Int64Pair::FromInt64(252000000);
    ASSERT_TRUE(RunOpen([&] {
        player->RaisePosition(65400000);
        EXPECT_EQ(TimeText(), "00:01:05/00:04:12");
        player->RaisePosition(3725000000);
        EXPECT_EQ(TimeText(), "01:02:05/00:04:12");
    }));
}

// An empty duration leaves no slider scale to map into, so positions move neither the thumb nor
// the text.
TEST_F(Transport, WithoutADurationPositionsChangeNothing) {
    player->duration = Int64Pair{};
    ASSERT_TRUE(RunOpen([&] {
        player->RaisePosition(5000000);
        EXPECT_EQ(Position()->Value(), 0);
        EXPECT_EQ(TimeText(), "00:00:00/00:00:00");
    }));
}

// The end event seeks to 0 with the flags shown, pauses, resets thumb and band, and shows the play
// glyph "4". The time text is not reset and keeps the 11 s of the last position.
TEST_F(Transport, EndOfMediaRewindsPausesAndShowsPlay) {
    player->duration = Int64Pair::FromInt64(10600000);
    ASSERT_TRUE(RunOpen([&] {
        player->RaisePosition(10600000);
        ASSERT_EQ(Position()->Value(), 110);
        log->calls.clear();
        player->RaiseEnd();
        EXPECT_EQ(log->calls, (QStringList{"Seek 0 4 0", "Pause"}));
        EXPECT_EQ(Position()->Value(), 0);
        EXPECT_EQ(Position()->SelLength(), 0);
        EXPECT_EQ(PauseButton()->text(), "4");
        EXPECT_EQ(TimeText(), "00:00:11/00:04:12");  // keeps its last value
        // Other states change nothing.
        log->calls.clear();
        // Only the end event and state 4 act; states 0, 1, 2, 3 and 6 log no call and leave the
        // glyph as it is.
        for (int state : {0, 1, 2, 3, 6}) {
            player->RaiseState(state);
        }
        EXPECT_TRUE(log->calls.isEmpty());
        EXPECT_EQ(PauseButton()->text(), "4");
    }));
}

// State 4 repaints the player's video window at once. A paint-counting event filter on a child
// widget registered as the player's video observes the repaint.
TEST_F(Transport, VideoReadyRepaintsTheVideoWindow) {
    ASSERT_TRUE(RunOpen([&] {
        int paints = 0;
        QWidget video(Child<QWidget>("PicPlayer"));
        video.resize(50, 40);
        video.show();
        struct PaintCounter : QObject {
            int* count;
            explicit PaintCounter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                *count += e->type() == QEvent::Paint ? 1 : 0;
                return false;
            }
        } counter(&paints);
        video.installEventFilter(&counter);
        player->video = &video;
        // Flushes the paints queued by show() before the counter is reset, so only the repaint
        // from state 4 is counted.
        QApplication::processEvents();
        paints = 0;
        player->RaiseState(4);
        EXPECT_EQ(paints, 1);  // at once, before any event runs
        // With no video window, state 4 must simply do nothing and leave the window open.
        player->video = nullptr;
        player->RaiseState(4);  // no video window: nothing to repaint
        EXPECT_TRUE(form->isVisible());
    }));
}

// Each click sends one TogglePause, and the glyph follows the player's paused flag: "4" when
// paused, ";" when playing.
TEST_F(Transport, PauseButtonShowsTheGlyphOfThePlayersAnswer) {
    ASSERT_TRUE(RunOpen([&] {
        log->calls.clear();
        PauseButton()->click();
        EXPECT_TRUE(player->paused);
        EXPECT_EQ(PauseButton()->text(), "4");
        PauseButton()->click();
        EXPECT_FALSE(player->paused);
        EXPECT_EQ(PauseButton()->text(), ";");
        EXPECT_EQ(log->calls, (QStringList{"TogglePause", "TogglePause"}));
    }));
}

}  // namespace
