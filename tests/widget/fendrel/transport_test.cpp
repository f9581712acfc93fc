// Preview and transport: the player's events, the play/pause and go-to buttons,
// seeking on the timeline and the two timers.

#include <QPushButton>
#include <QTimer>

#include "fixture.h"
#include "testsupport.h"

namespace {

using Transport = FendrelFixture;

// RefreshFrame logs a single Pause, as checked in RefreshFramePausesWithoutPlayingAndKeepsTheMute;
// expected call lists append it after a seek.
const QStringList kRefreshFrame = {"Pause"};

// Emitting timeout by name runs the timer's slot at once, without waiting for its interval.
void Tick(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout");
}

// Positions are in millionths of a second here: 12345678 is 12.35 s, which is 123 tenths when cut,
// and the text shows 00:00:12.3.
TEST_F(Transport, PositionReportsMoveThumbAndTimeText) {
    Loaded();
    OpenFile();
    player->RaisePosition(12345678);
    EXPECT_EQ(Slider()->Value(), 123);  // tenths, cut
    EXPECT_EQ(form->PanelText(1), "00:00:12.3");
    EXPECT_EQ(form->Vars().PlayPos, Int64Pair::FromInt64(12345678));
}

// Without a duration, only PlayPos is kept. With a file open, a position of exactly 0 resets
// PlayPos but leaves the thumb at 400 and the text at 40.0. A negative position leaves the thumb
// alone as well.
TEST_F(Transport, PositionOfExactlyZeroOrWithoutDurationOnlyKeepsThePosition) {
    Loaded();
    player->RaisePosition(5000000);  // no file yet: no duration
    EXPECT_EQ(form->Vars().PlayPos, Int64Pair::FromInt64(5000000));
    EXPECT_EQ(Slider()->Value(), 0);
    EXPECT_EQ(form->PanelText(1), "");

    OpenFile();
    player->RaisePosition(40000000);
    player->RaisePosition(0);
    EXPECT_EQ(form->Vars().PlayPos, Int64Pair{});
    EXPECT_EQ(Slider()->Value(), 400);
    EXPECT_EQ(form->PanelText(1), "00:00:40.0");
    player->RaisePosition(-20);
    EXPECT_EQ(Slider()->Value(), 400);
}

// At the end of the media, the player seeks to 0 and pauses. The thumb returns to 0 and the button
// shows the play glyph "4", but the time text keeps the last position, 90.2 s. States 0 to 3 and 6
// log nothing.
TEST_F(Transport, EndOfMediaRewindsAndPausesAndKeepsTheTimeText) {
    Loaded();
    OpenFile();
    Child<QPushButton>("btnPause")->click();
    player->RaisePosition(90200000);
    log->calls.clear();
    player->RaiseEnd();
    EXPECT_EQ(log->calls, (QStringList{"Seek 0 4 1", "Pause"}));
    EXPECT_EQ(Slider()->Value(), 0);
    EXPECT_EQ(Child<QPushButton>("btnPause")->text(), "4");
    EXPECT_EQ(form->PanelText(1), "00:01:30.2");
    // Other states change nothing.
    log->calls.clear();
    for (int state : {0, 1, 2, 3, 6}) {
        player->RaiseState(state);
    }
    EXPECT_TRUE(log->calls.isEmpty());
}

// Counts the paintings it receives.
class PaintCounter : public QWidget {
  public:
    int paints = 0;

  protected:
    // Counts each paint event without drawing anything.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Qt hides a visible window when its flags change, so the window must be shown again after the
// stays-on-top flag is cleared. The paint count rising by one with no event processing means the
// video was repainted synchronously.
TEST_F(Transport, StateFourTakesTheWindowOffTopAndRepaintsTheVideoAtOnce) {
    Loaded();
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    form->show();
    PaintCounter video;
    video.resize(40, 30);
    video.show();
    // Pending paints are flushed first, so the baseline count includes the first showing.
    QApplication::processEvents();
    player->video = &video;
    const int before = video.paints;
    player->RaiseState(4);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(video.paints, before + 1);  // painted at once, not only asked for
    // Without a video window only the window's band changes.
    player->video = nullptr;
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    form->show();
    player->RaiseState(4);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Each click toggles the player once. Playing shows ";" and paused shows "4".
TEST_F(Transport, PauseButtonShowsTheGlyphOfThePlayersState) {
    Loaded();
    OpenFile();
    auto* pause = Child<QPushButton>("btnPause");
    pause->click();
    EXPECT_FALSE(player->paused);
    EXPECT_EQ(pause->text(), ";");
    pause->click();
    EXPECT_TRUE(player->paused);
    EXPECT_EQ(pause->text(), "4");
    EXPECT_EQ(log->Count("TogglePause"), 2);
}

// Each go-to pauses, seeks to 0 or to the full 90.25 s (90250000), then refreshes the frame, which
// leaves the play glyph showing.
TEST_F(Transport, GoToButtonsRightAfterAnOpenGoToZeroAndTheEnd) {
    Loaded();
    OpenFile();
    log->calls.clear();
    Child<QPushButton>("btnGoEnd")->click();
    EXPECT_EQ(log->calls, (QStringList{"Pause", "Seek 90250000 0 0"} + kRefreshFrame));
    log->calls.clear();
    Child<QPushButton>("btnGoStart")->click();
    EXPECT_EQ(log->calls, (QStringList{"Pause", "Seek 0 0 0"} + kRefreshFrame));
    EXPECT_EQ(Child<QPushButton>("btnPause")->text(), "4");
}

// RefreshFrame only pauses, whether muted or not, and never changes the mute.
TEST_F(Transport, RefreshFramePausesWithoutPlayingAndKeepsTheMute) {
    Loaded();
    OpenFile();
    for (const bool muted : {false, true}) {
        player->mute = muted;
        log->calls.clear();
        form->RefreshFrame();
        EXPECT_EQ(log->calls, QStringList{"Pause"});
        EXPECT_EQ(player->mute, muted);
        EXPECT_EQ(Child<QPushButton>("btnPause")->text(), "4");
    }
}

// The pixel of the timeline whose track point stands for `value` of `max`.
double PixelOfValue(const fendrel::KvSlider* s, int value, int max) {
    // Works in the slider's own units: half a thumb plus the value's share of the track length.
    // Dividing by 15 gives pixels, so that the thumb centre lands on `value`.
    return (s->HalfThumb() + static_cast<double>(value) / max * s->TrackLength()) / 15.0;
}

TEST_F(Transport, LeftClickSeeksToTheReleasePointAndShowsTheFrame) {
    Loaded();
    OpenFile();
    // Near the left end the track's inset shows: 100 of 902 there, not x * Max / width.
    const double x = PixelOfValue(Slider(), 100, 902);
    log->calls.clear();
    Mouse(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
    // 90.25 s * 100 / 902
    EXPECT_EQ(log->calls, (QStringList{"Seek 10005543 0 1"} + kRefreshFrame));
    EXPECT_EQ(Slider()->Value(), 100);
    EXPECT_FALSE(form->Vars().SliderMouseDown);
    EXPECT_FALSE(form->Vars().SliderDragging);
}

// Thumb, time text and picture agree after a drag: the release seeks where the
// thumb stands, at both ends of the track and in between.
TEST_F(Transport, ReleaseAfterADragSeeksWhereTheThumbStands) {
    // The seeks round to the nearest microsecond. 87 gives 8704822.6, which becomes 8704823, and
    // 850 gives 85047117.5 and a bit, which becomes 85047118. 451 is exactly half of 902, so it
    // seeks to 45125000.
    const struct {
        int value;
        const char* text;
        const char* seek;  // 90.25 s * value / 902
    } cases[] = {{87, "00:00:08.7", "Seek 8704823 0 1"},
                 {451, "00:00:45.1", "Seek 45125000 0 1"},
                 {850, "00:01:25.0", "Seek 85047118 0 1"}};
    Loaded();
    OpenFile();
    for (const auto& c : cases) {
        const double x = PixelOfValue(Slider(), c.value, 902);
        Mouse(QEvent::MouseButtonPress, 20, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
        ASSERT_EQ(Slider()->Value(), c.value);
        // The slider timer's tick is what updates the time text during a drag.
        Tick(Child<QTimer>("TimerSlider"));
        EXPECT_EQ(form->PanelText(1), c.text);
        log->calls.clear();
        Mouse(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
        ASSERT_FALSE(log->calls.isEmpty());
        EXPECT_EQ(log->calls.first(), c.seek) << c.value;
        EXPECT_EQ(Slider()->Value(), c.value);
    }
}

// A right button pressed during a drag ends the drag without seeking. A right click on its own
// seeks nothing either.
TEST_F(Transport, RightButtonClickSeeksNothingAndEndsDragging) {
    Loaded();
    OpenFile();
    Mouse(QEvent::MouseButtonPress, 100, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 150, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(form->Vars().SliderDragging);
    log->calls.clear();
    Mouse(QEvent::MouseButtonPress, 200, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, 200, Qt::RightButton, Qt::LeftButton);
    EXPECT_FALSE(form->Vars().SliderDragging);
    EXPECT_EQ(SeekCount(), 0);
    // A right click alone seeks nothing either.
    Mouse(QEvent::MouseButtonRelease, 200, Qt::LeftButton, Qt::NoButton);
    log->calls.clear();
    Mouse(QEvent::MouseButtonPress, 300, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, 300, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(SeekCount(), 0);
}

// Dragging past the right end clamps the thumb to 902, and the release seeks to the full duration.
TEST_F(Transport, ReleaseBeyondTheRightEndSeeksToTheEnd) {
    Loaded();
    OpenFile();
    const int beyond = Slider()->width() + 60;
    Mouse(QEvent::MouseButtonPress, 100, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, beyond, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Slider()->Value(), 902);
    log->calls.clear();
    Mouse(QEvent::MouseButtonRelease, beyond, Qt::LeftButton, Qt::NoButton);
    ASSERT_FALSE(log->calls.isEmpty());
    EXPECT_EQ(log->calls.first(), "Seek 90250000 0 1");
}

// The 330 ms slider timer runs once a file is open and seeks only while dragging. During a drag,
// position reports change the text, not the thumb. The tick seeks to the thumb's value: 300 of 902
// is 30016629.7, which becomes 30016630, and the text shows 30.0.
TEST_F(Transport, DraggingSeeksOnTheSliderTimerAndPositionsOnlyMoveTheText) {
    Loaded();
    OpenFile();
    auto* timerSlider = Child<QTimer>("TimerSlider");
    EXPECT_EQ(timerSlider->interval(), 330);
    EXPECT_TRUE(timerSlider->isActive());

    log->calls.clear();
    Tick(timerSlider);  // not dragging: nothing
    EXPECT_EQ(SeekCount(), 0);

    const double x = PixelOfValue(Slider(), 300, 902);
    Mouse(QEvent::MouseButtonPress, 50, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(form->Vars().SliderDragging);
    ASSERT_EQ(Slider()->Value(), 300);

    player->RaisePosition(1000000);
    EXPECT_EQ(Slider()->Value(), 300);
    EXPECT_EQ(form->PanelText(1), "00:00:01.0");

    log->calls.clear();
    Tick(timerSlider);
    EXPECT_EQ(log->calls, QStringList{"Seek 30016630 0 1"});  // 90.25 s * 300 / 902
    EXPECT_EQ(form->PanelText(1), "00:00:30.0");
    Mouse(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(form->Vars().SliderDragging);
}

// Timer1 makes one of the player's sizes follow PicPlayer on each tick and logs ApplySizes once
// per change. The fifth tick finds all four sizes matching and applies nothing.
TEST_F(Transport, PreviewSizesFollowThePictureOneSizePerTick) {
    Loaded();
    auto* timer1 = Child<QTimer>("Timer1");
    EXPECT_EQ(timer1->interval(), 1000);
    QWidget* pic = Child<QWidget>("PicPlayer");
    player->displayWidth = 1;
    player->displayHeight = 2;
    player->frameWidth = 3;
    player->frameHeight = 4;
    const int w = pic->width();
    const int h = pic->height();
    // Each tick makes one size follow and applies it; then nothing is left to do.
    struct Step {
        int dw, dh, fw, fh;
        int applies;
    };
    const Step steps[] = {
        {w, 2, 3, 4, 1}, {w, h, 3, 4, 1}, {w, h, w, 4, 1}, {w, h, w, h, 1}, {w, h, w, h, 0}};
    for (const Step& t : steps) {
        log->calls.clear();
        Tick(timer1);
        EXPECT_EQ(player->displayWidth, t.dw);
        EXPECT_EQ(player->displayHeight, t.dh);
        EXPECT_EQ(player->frameWidth, t.fw);
        EXPECT_EQ(player->frameHeight, t.fh);
        EXPECT_EQ(log->calls, QStringList(t.applies, "ApplySizes"));
    }
}

}  // namespace
