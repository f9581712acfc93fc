/*
 * Tests how sliders turn mouse and key input into values, and the order in which they report
 * events. TimelineInput hosts a 587-pixel fendrel::KvSlider with a Recorder that logs each event
 * as a string. Its Send builds mouse events whose held buttons are given exactly, which the QTest
 * helpers cannot do. Expected values come from the fixture's formula: a pixel is 15 twips, and the
 * value is (twips - 82) / 8.64, rounded. SliderKeys focuses a 72-pixel KvSlider1 so that key
 * clicks reach it. Min, Max and the thumb width decide the edge cases.
 */
#include <QMouseEvent>
#include <QPointer>

#include "sliderfixture.h"

namespace slider::test {
namespace {

using Events = std::vector<std::string>;

// Timeline 587 pixels wide, Max 1000, track 8640 twips from 82: pixel p is value
// (15 p - 82) / 8.64.
struct TimelineInput : ::testing::Test {
    // Clearing after construction makes each expected list start with the test's own input.
    TimelineInput() : h({587, 20}), rec(h.slider) { rec.Clear(); }
    // A mouse event with exactly the buttons given (the test helpers track only one).
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPointF pos,
              Qt::KeyboardModifiers mods = {}) {
        QMouseEvent e(type, pos, h.slider->mapToGlobal(pos), button, buttons, mods);
        QApplication::sendEvent(h.slider, &e);
    }
    Hosted<fendrel::KvSlider> h;
    Recorder rec;
};

TEST_F(TimelineInput, LeftClickOrder) {
    QTest::mouseClick(h.slider, Qt::LeftButton, {}, QPoint(300, 10));
    // 4500 twips: 1000 / 8640 * (4500 - 82) = 511.3
    EXPECT_EQ(rec.events,
              (Events{"MouseDown b=1 v=0", "MouseUp b=1 v=0", "Paint v=511", "Click v=511"}));
}

TEST_F(TimelineInput, LeftDragOrder) {
    QTest::mousePress(h.slider, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(h.slider, QPoint(200, 10));
    QTest::mouseMove(h.slider, QPoint(300, 10));
    // The release at pixel 301 is 4515 twips, and (4515 - 82) / 8.64 = 513.1 gives 513. So Click
    // differs from the 511 of the last move. The press at pixel 100 moved nothing: MouseDown still
    // reports 0.
    QTest::mouseRelease(h.slider, Qt::LeftButton, {}, QPoint(301, 10));
    // Each move's value is painted (ThumbX follows it) before MouseMove; MouseUp still
    // sees the dragged value; Click sees the release point's value.
    EXPECT_EQ(rec.events,
              (Events{"MouseDown b=1 v=0", "Paint v=338", "MouseMove b=1 v=338 thumb=2920",
                      "Paint v=511", "MouseMove b=1 v=511 thumb=4415", "MouseUp b=1 v=511",
                      "Paint v=513", "Click v=513"}));
    EXPECT_FALSE(h.slider->IsDragging());
}

// Pixel 2 is 30 twips, below the track's start at 82, so it gives Min 5. Pixel 586 is 8790 twips,
// past the end at 8722, so it gives 1000.
TEST_F(TimelineInput, ClicksBesideTheTrackGiveMinAndMax) {
    h.slider->SetMin(5);
    QTest::mouseClick(h.slider, Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_EQ(h.slider->Value(), 5);
    QTest::mouseClick(h.slider, Qt::LeftButton, {}, QPoint(586, 10));
    EXPECT_EQ(h.slider->Value(), 1000);
    QTest::mouseClick(h.slider, Qt::LeftButton, {}, QPoint(3, 10));
    EXPECT_EQ(h.slider->Value(), 5);
}

TEST_F(TimelineInput, RightButtonDragChangesNothing) {
    h.slider->SetValue(100);
    rec.Clear();
    Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {300, 10});
    Send(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, {400, 10});
    Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, {400, 10});
    EXPECT_EQ(h.slider->Value(), 100);
    // b=2 is the right button. The move between press and release is not reported at all.
    EXPECT_EQ(rec.events, (Events{"MouseDown b=2 v=100", "MouseUp b=2 v=100"}));
}

TEST_F(TimelineInput, MiddleAndTwoButtonDragsMoveTheThumb) {
    Send(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, {100, 10});
    Send(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, {300, 10});
    Send(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, {300, 10});
    EXPECT_EQ(h.slider->Value(), 511);
    EXPECT_EQ(rec.WithoutPaint(),
              (Events{"MouseDown b=4 v=0", "MouseMove b=4 v=511 thumb=4415", "MouseUp b=4 v=511"}));
    rec.Clear();
    Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {300, 10});
    // With right then left held the reported button mask is 3, and pixel 200 drags to 338 as a
    // single left drag would.
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton | Qt::RightButton, {300, 10});
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, {200, 10});
    EXPECT_EQ(h.slider->Value(), 338);
    EXPECT_EQ(rec.WithoutPaint().back(), "MouseMove b=3 v=338 thumb=2920");
}

TEST_F(TimelineInput, MovesWithoutPressOnlyReport) {
    Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {300, 10}, Qt::ShiftModifier);
    EXPECT_EQ(rec.events, (Events{"MouseMove b=0 s=1 v=0 thumb=0"}));
    // A release of another button ends the drag even while the left one is held.
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {100, 10});
    Send(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::LeftButton | Qt::MiddleButton, {100, 10});
    Send(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::LeftButton, {100, 10});
    // The left button is still held, but the drag already ended, so this move leaves Value at 0.
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {300, 10});
    EXPECT_EQ(h.slider->Value(), 0);
}

TEST_F(TimelineInput, MouseParametersInTwips) {
    float gotX = -1, gotY = -1;
    short gotShift = -1;
    QObject::connect(h.slider, &KvSliderBase::MouseDown, h.slider,
                     [&](short, short shift, float x, float y) {
                         gotX = x;
                         gotY = y;
                         gotShift = shift;
                     });
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {10.5, 4},
         Qt::ControlModifier | Qt::AltModifier);
    // Positions are reported in twips: 10.5 pixels times 15 gives 157.5, and 4 times 15 gives 60.
    EXPECT_FLOAT_EQ(gotX, 157.5f);
    EXPECT_FLOAT_EQ(gotY, 60.0f);
    // Shift alone reported s=1 above; Control with Alt is reported as 6.
    EXPECT_EQ(gotShift, 6);
    // The release rounds X for the click: 157.5 goes to the even 158.
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {10.5, 4});
    EXPECT_EQ(h.slider->Value(), 9);  // 1000 / 8640 * (158 - 82) = 8.8
}

TEST_F(TimelineInput, DoubleClickOrder) {
    QTest::mouseClick(h.slider, Qt::LeftButton, {}, QPoint(300, 10));
    QTest::mouseDClick(h.slider, Qt::LeftButton, {}, QPoint(300, 10));
    QTest::mouseRelease(h.slider, Qt::LeftButton, {}, QPoint(300, 10));
    // The first click's release reports 0 before Click. The double click's own release already
    // sees 511.
    EXPECT_EQ(rec.WithoutPaint(), (Events{"MouseDown b=1 v=0", "MouseUp b=1 v=0", "Click v=511",
                                          "DblClick v=511", "MouseUp b=1 v=511"}));
}

TEST_F(TimelineInput, HostChangesDuringMouseUpDoNotConfuseTheClick) {
    // A host that seeks in MouseUp and writes Value itself still gets Click with
    // the release point, as the preview windows rely on.
    QObject::connect(h.slider, &KvSliderBase::MouseUp, h.slider,
                     [&](short, short, float, float) { h.slider->SetValue(42); });
    QTest::mouseClick(h.slider, Qt::LeftButton, {}, QPoint(300, 10));
    // The host's SetValue(42) in MouseUp does not replace the 511 that Click reports.
    EXPECT_EQ(rec.WithoutPaint().back(), "Click v=511");
}

TEST(SliderInputFailures, ZeroMaxAndZeroTrackTakeZero) {
    {
        Hosted<fendrel::KvSlider> h({587, 20});
        h.slider->SetMin(-20);
        h.slider->SetMax(0);
        h.slider->SetValue(-10);
        QTest::mouseClick(h.slider, Qt::LeftButton, {}, QPoint(300, 10));
        // With Max 0 the click gives 0, not Min -20 and not a value between the two.
        EXPECT_EQ(h.slider->Value(), 0);
    }
    {
        // 11 pixels are 165 twips, exactly the fendrel thumb, so the track length is 0.
        Hosted<fendrel::KvSlider> h({11, 20});  // no wider than the thumb
        ASSERT_EQ(h.slider->TrackLength(), 0);
        h.slider->SetMin(-20);
        h.slider->SetValue(-10);
        QTest::mousePress(h.slider, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(h.slider, QPoint(9, 10));
        // A zero-length track gives 0 on a drag as well as on the release below.
        EXPECT_EQ(h.slider->Value(), 0);
        QTest::mouseRelease(h.slider, Qt::LeftButton, {}, QPoint(1, 10));
        EXPECT_EQ(h.slider->Value(), 0);
    }
}

TEST(SliderInput, DeletedByItsHostInMouseUp) {
    Hosted<KvSlider1> h({72, 13});
    QPointer<KvSliderBase> s = h.slider;
    QObject::connect(h.slider, &KvSliderBase::MouseUp, h.host.get(),
                     [&](short, short, float, float) { delete s.data(); });
    QTest::mouseClick(h.slider, Qt::LeftButton, {}, QPoint(30, 6));
    // The click's remaining handling must not touch the deleted slider; QPointer shows the
    // deletion happened.
    EXPECT_TRUE(s.isNull());
}

TEST(SliderInput, DisabledControlTakesNoInput) {
    Hosted<fendrel::KvSlider> h({587, 20});
    Recorder rec(h.slider);
    h.slider->SetEnabled(false);
    QTest::mouseClick(h.slider, Qt::LeftButton, {}, QPoint(300, 10));
    QTest::keyClick(h.slider, Qt::Key_Right);
    EXPECT_EQ(h.slider->Value(), 0);
    // A disabled control records no event of any kind, not even MouseDown.
    EXPECT_TRUE(rec.WithoutPaint().empty());
}

struct SliderKeys : ::testing::Test {
    SliderKeys() : h({72, 13}), rec(h.slider) {
        h.slider->setFocus();
        rec.Clear();
    }
    Hosted<KvSlider1> h;
    Recorder rec;
};

TEST_F(SliderKeys, ArrowAndPageKeysMoveByTheChanges) {
    const struct {
        Qt::Key key;
        int32_t value;
    } steps[] = {{Qt::Key_Right, 1},  {Qt::Key_PageDown, 11}, {Qt::Key_Left, 10},
                 {Qt::Key_PageUp, 0}, {Qt::Key_PageUp, 0},    {Qt::Key_Left, 0},
                 {Qt::Key_Home, 0},   {Qt::Key_Up, 0}};
    for (const auto& s : steps) {
        QTest::keyClick(h.slider, s.key);
        EXPECT_EQ(h.slider->Value(), s.value) << s.key;
    }
    h.slider->SetValue(995);
    QTest::keyClick(h.slider, Qt::Key_PageDown);
    // 995 + 10 would be 1005, so the value clamps to Max 1000. Right then stays at 1000.
    EXPECT_EQ(h.slider->Value(), 1000);
    QTest::keyClick(h.slider, Qt::Key_Right);
    EXPECT_EQ(h.slider->Value(), 1000);
}

TEST_F(SliderKeys, ZeroChangesMoveNothing) {
    h.slider->SetSmallChange(0);
    h.slider->SetLargeChange(0);
    h.slider->SetValue(500);
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyClick(h.slider, k);
    }
    EXPECT_EQ(h.slider->Value(), 500);
}

TEST_F(SliderKeys, EventOrder) {
    // Shift goes down first and up last; the listed key's new value is painted
    // before KeyDown.
    QTest::keyClick(h.slider, Qt::Key_Right, Qt::ShiftModifier);
    // The number after the slash is the shift state: 1 while Shift is held, 0 on Shift's own
    // KeyUp.
    EXPECT_EQ(rec.events, (Events{"Paint v=0", "KeyDown 16/1 v=0", "Paint v=1", "KeyDown 39/1 v=1",
                                  "KeyUp 39/1 v=1", "KeyUp 16/0 v=1"}));
    rec.Clear();
    QTest::keyClick(h.slider, Qt::Key_A);
    // A letter also produces KeyPress between KeyDown and KeyUp, which the arrow key does not.
    EXPECT_EQ(rec.events,
              (Events{"Paint v=1", "KeyDown 65/0 v=1", "KeyPress 97 v=1", "KeyUp 65/0 v=1"}));
}

}  // namespace
}  // namespace slider::test
