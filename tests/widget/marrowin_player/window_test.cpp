// The window's layout on resizing, the display-size timer and the arithmetic
// behind the sliders.

#include <QLabel>
#include <array>

#include "fixture.h"
#include "marrowin/formplayer_logic.h"

namespace {

using Window = PlayerWindowFixture;

// Emits the timer's signal directly through the meta-object, so a test needn't wait the 1000 ms
// interval.
void Tick(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout");
}

// The bar is 32 pixels high at the bottom, and PicPlayer fills everything above it. From the
// right, the controls are lined up as follows: the label sits 10 pixels in, the 72-pixel volume
// slider 10 left of it, the mute 5 left of that, and the position slider runs from x 51 to 10 left
// of the mute. Mute and pause coordinates are relative to the bar, while the sliders' coordinates
// are relative to the window.
TEST_F(Window, LayoutFillsTheWindowAboveTheBarAndLinesUpTheBar) {
    ASSERT_TRUE(RunOpen([&] {
        for (const QSize client : {QSize(516, 347), QSize(900, 640)}) {
            form->resize(client);
            QApplication::processEvents();
            ASSERT_EQ(form->size(), client);
            const int w = client.width();
            const int barTop = client.height() - 32;
            EXPECT_EQ(Child<QWidget>("Picture2")->geometry(), QRect(0, barTop, w, 32));
            EXPECT_EQ(Child<QWidget>("PicPlayer")->geometry(), QRect(0, 0, w, barTop));
            const QRect label = Child<QLabel>("Label1")->geometry();  // in the bar
            const QRect mute = Child<QLabel>("PicMute")->geometry();  // in the bar
            const QRect volume = Volume()->geometry();                // in the window
            const QRect position = Position()->geometry();            // in the window
            EXPECT_EQ(label.right() + 1, w - 10);
            EXPECT_EQ(volume.right() + 1, label.left() - 10);
            EXPECT_EQ(volume.top(), barTop + 9);
            EXPECT_EQ(volume.width(), 72);
            EXPECT_EQ(mute.right() + 1, volume.left() - 5);
            EXPECT_EQ(mute.top(), 9);
            EXPECT_EQ(position.left(), 51);
            EXPECT_EQ(position.top(), barTop + 11);
            EXPECT_EQ(position.right() + 1, mute.left() - 10);
            EXPECT_EQ(Child<QPushButton>("btnPause")->geometry(), QRect(12, 4, 29, 25));
        }
    }));
}

// At 190 pixels wide, laying the bar out from the right would shrink the position slider. Instead
// it keeps its width and place (x 51, y 300 - 32 + 11 = 279), and only the label follows the right
// edge, ending at 180.
TEST_F(Window, ATooNarrowWindowEndsTheLayoutAtThePositionSlidersWidth) {
    ASSERT_TRUE(RunOpen([&] {
        form->resize(516, 347);
        QApplication::processEvents();
        const int before = Position()->width();
        form->resize(190, 300);
        QApplication::processEvents();
        ASSERT_EQ(form->width(), 190);
        EXPECT_EQ(Position()->width(), before);  // kept its width
        EXPECT_EQ(Position()->pos(), QPoint(51, 300 - 32 + 11));
        EXPECT_EQ(Child<QLabel>("Label1")->geometry().right() + 1, 180);
    }));
}

// Each tick applies one size that differs from the picture's 516 by 315 (347 minus the 32-pixel
// bar), in this order: display width, display height, frame width, frame height. The fifth tick
// finds them all matching, so ApplySizes is counted four times.
TEST_F(Window, TimerMakesThePlayersSizesFollowThePictureOneAtATime) {
    ASSERT_TRUE(RunOpen([&] {
        form->resize(516, 347);
        QApplication::processEvents();
        auto* timer = Child<QTimer>("Timer1");
        player->displayWidth = player->displayHeight = 0;
        player->frameWidth = player->frameHeight = 0;
        log->calls.clear();
        const std::array<std::array<int, 4>, 4> expected = {{
            {516, 0, 0, 0},
            {516, 315, 0, 0},
            {516, 315, 516, 0},
            {516, 315, 516, 315},
        }};
        for (const auto& sizes : expected) {
            Tick(timer);
            EXPECT_EQ((std::array<int, 4>{player->displayWidth, player->displayHeight,
                                          player->frameWidth, player->frameHeight}),
                      sizes);
        }
        Tick(timer);  // all follow: nothing more to apply
        EXPECT_EQ(log->Count("ApplySizes"), 4);
    }));
    // The window closed: the timer rests.
    EXPECT_FALSE(Child<QTimer>("Timer1")->isActive());
}

TEST(FormPlayerLogic, SliderUnitsAndReleaseValues) {
    EXPECT_EQ(marrowin::PositionSliderMax(Int64Pair::FromInt64(10600000)), 110);
    // -2.5 s rounds to the even -2 seconds, giving -20.
    EXPECT_EQ(marrowin::PositionSliderMax(Int64Pair::FromInt64(-2500000)), -20);
    // Beyond 32 bits: nothing, rather than a wrapped number.
    EXPECT_EQ(marrowin::PositionSliderMax(Int64Pair::FromInt64(300000000000000)), std::nullopt);
    EXPECT_EQ(marrowin::WholeSeconds(Int64Pair::FromInt64(10400000)), 10);
    // 10.5 s rounds to the even 10 and 11.5 s to the even 12. 3e15 µs is 3e9 seconds, which is
    // already beyond 32 bits.
    EXPECT_EQ(marrowin::WholeSeconds(Int64Pair::FromInt64(10500000)), 10);
    EXPECT_EQ(marrowin::WholeSeconds(Int64Pair::FromInt64(11500000)), 12);
    EXPECT_EQ(marrowin::WholeSeconds(Int64Pair::FromInt64(3000000000000000)), std::nullopt);

    // The target is duration times value over Max. 10600000 × 55 / 110 gives 5300000, and 10600000
    // × 1 / 3 gives 3533333 with the fraction dropped. A Max of 0 gives the zero pair.
    EXPECT_EQ(marrowin::SliderSeekTarget(Int64Pair::FromInt64(10600000), 55, 110),
              Int64Pair::FromInt64(5300000));
    EXPECT_EQ(marrowin::SliderSeekTarget(Int64Pair::FromInt64(10600000), 1, 3),
              Int64Pair::FromInt64(3533333));
    EXPECT_EQ(marrowin::SliderSeekTarget(Int64Pair::FromInt64(400000), 0, 0), Int64Pair{});
}

}  // namespace
