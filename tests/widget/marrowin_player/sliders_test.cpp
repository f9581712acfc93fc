// The position and volume sliders, the mute switch and the keys.

#include "fixture.h"
#include "marrowin/formplayerart.h"

namespace {

using Sliders = PlayerWindowFixture;

// A click is a press and a release at one point, and the seek follows the release. The 10.6 s
// duration gives a slider Max of 110 (11 whole seconds times ten), so half the width is value 55,
// and the target is 55/110 of 10600000, which is 5300000.
TEST_F(Sliders, ReleaseSeeksToThePointWhereTheButtonCameUp) {
    player->duration = Int64Pair::FromInt64(10600000);
    ASSERT_TRUE(RunOpen([&] {
        log->calls.clear();
        // Half the slider's width: 55 of 110 tenths, half the duration.
        LeftClick(Position(), Position()->width() / 2.0);
        EXPECT_EQ(log->calls, QStringList{"Seek 5300000 0 0"});
        EXPECT_EQ(Position()->Value(), 55);
        EXPECT_EQ(Position()->SelLength(), 55);
        EXPECT_FALSE(form->Vars().SliderMouseDown);
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);  // the pointer is back
    }));
}

// Each case puts the player into one play state before a release at the middle (value 55, target
// 5300000). The two states reached by pausing expect a refresh sequence: seek, resume, pause and
// seek again. The state with nothing done and the state after Close expect a single seek.
TEST_F(Sliders, ReleaseWhileStandingStillBringsTheFrameOntoTheScreen) {
    player->duration = Int64Pair::FromInt64(10600000);
    struct Case {
        int state;
        std::function<void(fakemedia::FakePlayer&)> into;
        QStringList calls;
    };
    // The same target is sought twice around a resume and a pause, which is what the test expects
    // for a still frame.
    const QStringList refresh = {"Seek 5300000 0 0", "Resume", "Pause", "Seek 5300000 0 0"};
    const Case cases[] = {
        {3, [](fakemedia::FakePlayer& p) { p.Pause(); }, refresh},
        // At the end after a paused seek there: no end of play was raised.
        {1,
         [](fakemedia::FakePlayer& p) {
             // Pausing, seeking to the very end and raising the end leaves the player in state 1
             // rather than the paused state 3.
             p.Pause();
             p.Seek(Int64Pair::FromInt64(10600000), 0, false);
             p.RaiseEnd();
         },
         refresh},
        {2, [](fakemedia::FakePlayer&) {}, {"Seek 5300000 0 0"}},
        {0, [](fakemedia::FakePlayer& p) { p.Close(); }, {"Seek 5300000 0 0"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(RunOpen([&] {
            c.into(*player);
            ASSERT_EQ(player->PlayState(), c.state);
            log->calls.clear();
            // The wait inside the release lets events run: the pointer is the hourglass then.
            Qt::CursorShape during = Qt::ArrowCursor;
            // The single shot is bound to this object, so when the release runs no event loop the
            // pending call is cancelled as `scope` dies at the end of the step. It then never
            // fires later and writes through the dangling `during`.
            QObject scope;  // takes the look along when the release ran no events
            QTimer::singleShot(0, &scope, [&] { during = form->cursor().shape(); });
            LeftClick(Position(), Position()->width() / 2.0);
            EXPECT_EQ(log->calls, c.calls) << "play state " << c.state;
            // Only the refresh sequence waits inside the release, so the hourglass can be sampled
            // only when more than one call was made.
            if (c.calls.size() > 1) {
                EXPECT_EQ(during, Qt::WaitCursor);
            }
            EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
            EXPECT_EQ(PauseButton()->text(), ";");  // the glyph does not change
            // After any release the band ends at the thumb.
            EXPECT_EQ(Position()->SelLength(), Position()->Value());
        }));
    }
}

// The move takes the thumb past the right end, and the value stops at Max (110). The release is
// also outside the slider, so the seek uses the value the drag left: 110/110 of 10600000 gives
// 10600000.
TEST_F(Sliders, ReleaseBeyondTheEndUsesTheValueTheDragLeft) {
    player->duration = Int64Pair::FromInt64(10600000);
    ASSERT_TRUE(RunOpen([&] {
        const double beyond = Position()->width() + 60;
        Mouse(Position(), QEvent::MouseButtonPress, 20, Qt::LeftButton, Qt::LeftButton);
        Mouse(Position(), QEvent::MouseMove, beyond, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(Position()->Value(), 110);
        log->calls.clear();
        Mouse(Position(), QEvent::MouseButtonRelease, beyond, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(log->calls, QStringList{"Seek 10600000 0 0"});
        EXPECT_EQ(Position()->Value(), 110);
        EXPECT_EQ(Position()->SelLength(), 110);
    }));
}

// The release maps the pixel through the same track as the drag, so the seek target equals the
// dragged value times 100000 µs. That step is 250000000 / 2500, one tenth of a second per unit.
TEST_F(Sliders, ReleaseAfterADragSeeksWhereTheThumbStands) {
    // 250 s give 2500 tenths: fine enough that a release mapped over the whole
    // width instead of the track would land visibly beside the thumb.
    player->duration = Int64Pair::FromInt64(250000000);
    ASSERT_TRUE(RunOpen([&] {
        const double w = Position()->width();
        for (double fraction : {0.12, 0.37, 0.81}) {
            const int at = static_cast<int>(w * fraction);
            Mouse(Position(), QEvent::MouseButtonPress, w * 0.5, Qt::LeftButton, Qt::LeftButton);
            Mouse(Position(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            // Read before the release, so the test can check that the release neither moves the
            // thumb nor seeks elsewhere.
            const int32_t dragged = Position()->Value();
            log->calls.clear();
            Mouse(Position(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            EXPECT_EQ(Position()->Value(), dragged) << at;
            EXPECT_EQ(log->calls,
                      QStringList{QString("Seek %1 0 0").arg(int64_t{dragged} * 100000)})
                << at;
        }
    }));
}

// Position 2 s gives value 20. The press sets SliderMouseDown, and from then on position events
// update only the band and the time text. The release at half the width seeks to 5300000 (value
// 55), even though the thumb was dragged to about 0.7 of the width.
TEST_F(Sliders, DraggingMovesTheThumbAndThePlayerJumpsOnlyOnRelease) {
    player->duration = Int64Pair::FromInt64(10600000);
    ASSERT_TRUE(RunOpen([&] {
        player->RaisePosition(2000000);
        ASSERT_EQ(Position()->Value(), 20);
        log->calls.clear();
        const double w = Position()->width();
        Mouse(Position(), QEvent::MouseButtonPress, w * 0.2, Qt::LeftButton, Qt::LeftButton);
        EXPECT_TRUE(form->Vars().SliderMouseDown);
        Mouse(Position(), QEvent::MouseMove, w * 0.7, Qt::NoButton, Qt::LeftButton);
        const int32_t dragged = Position()->Value();
        // 0.7 of 110 is 77, so anything above 60 shows that the thumb followed the pointer,
        // leaving room for the track's margins.
        EXPECT_GT(dragged, 60);
        // The playing position does not pull the thumb back; the band and the text follow.
        player->RaisePosition(3000000);
        EXPECT_EQ(Position()->Value(), dragged);
        EXPECT_EQ(Position()->SelLength(), dragged);
        EXPECT_EQ(TimeText(), "00:00:03/00:04:12");
        EXPECT_TRUE(log->calls.isEmpty());  // no seek while dragging
        Mouse(Position(), QEvent::MouseButtonRelease, w * 0.5, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(log->calls, QStringList{"Seek 5300000 0 0"});
        EXPECT_FALSE(form->Vars().SliderMouseDown);
        // Positions move the thumb again.
        player->RaisePosition(6000000);
        // Once SliderMouseDown is cleared, a 6 s position moves the thumb to 60 again.
        EXPECT_EQ(Position()->Value(), 60);
    }));
}

// The right button never sets SliderMouseDown, and neither slider logs a seek or a volume change.
TEST_F(Sliders, OtherButtonsNeitherHoldTheThumbNorSeek) {
    ASSERT_TRUE(RunOpen([&] {
        log->calls.clear();
        Mouse(Position(), QEvent::MouseButtonPress, 30, Qt::RightButton, Qt::RightButton);
        EXPECT_FALSE(form->Vars().SliderMouseDown);
        Mouse(Position(), QEvent::MouseButtonRelease, 30, Qt::RightButton, Qt::NoButton);
        Mouse(Volume(), QEvent::MouseButtonPress, 10, Qt::RightButton, Qt::RightButton);
        Mouse(Volume(), QEvent::MouseButtonRelease, 10, Qt::RightButton, Qt::NoButton);
        EXPECT_TRUE(log->calls.isEmpty());
    }));
}

// A duration of 0.4 s rounds to 0 whole seconds, so Max is 0. With Max 0 the target is the zero
// position, whatever the pixel.
TEST_F(Sliders, AMediaOfAtMostHalfASecondSeeksToTheStart) {
    player->duration = Int64Pair::FromInt64(400000);
    ASSERT_TRUE(RunOpen([&] {
        ASSERT_EQ(Position()->Max(), 0);
        log->calls.clear();
        LeftClick(Position(), Position()->width() * 0.8);
        EXPECT_EQ(log->calls, QStringList{"Seek 0 0 0"});
    }));
}

// The volume slider runs from 0 to 128, so its middle gives 64. A drag past the right end stops at
// 128, and the left edge gives 0. Each release sets the player's volume and the band together.
TEST_F(Sliders, VolumeReleasedAtTheMiddleGives64) {
    ASSERT_TRUE(RunOpen([&] {
        log->calls.clear();
        LeftClick(Volume(), Volume()->width() / 2.0);
        EXPECT_EQ(log->calls, QStringList{"SetVolume 64"});
        EXPECT_EQ(player->volume, 64);
        EXPECT_EQ(Volume()->Value(), 64);
        EXPECT_EQ(Volume()->SelLength(), 64);
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);

        // Dragged beyond its right end: the full volume the drag left.
        log->calls.clear();
        const double beyond = Volume()->width() + 40;
        Mouse(Volume(), QEvent::MouseButtonPress, 10, Qt::LeftButton, Qt::LeftButton);
        Mouse(Volume(), QEvent::MouseMove, beyond, Qt::NoButton, Qt::LeftButton);
        Mouse(Volume(), QEvent::MouseButtonRelease, beyond, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(log->calls, QStringList{"SetVolume 128"});
        EXPECT_EQ(Volume()->SelLength(), 128);

        // At its left edge: silence.
        log->calls.clear();
        LeftClick(Volume(), 0);
        EXPECT_EQ(log->calls, QStringList{"SetVolume 0"});
        EXPECT_EQ(Volume()->SelLength(), 0);
    }));
}

// The label is 20 by 15 pixels. Each left click sends SetMute with the flipped value and swaps the
// speaker picture, without touching the volume.
TEST_F(Sliders, MuteTwiceMutesWithTheMutedIconThenSoundsAgain) {
    ASSERT_TRUE(RunOpen([&] {
        auto* mute = Child<QLabel>("PicMute");
        EXPECT_EQ(mute->size(), QSize(20, 15));
        log->calls.clear();
        QTest::mouseClick(mute, Qt::LeftButton);
        EXPECT_TRUE(player->mute);
        EXPECT_EQ(MutePicture(), marrowin::SpeakerPicture(true));
        QTest::mouseClick(mute, Qt::LeftButton);
        EXPECT_FALSE(player->mute);
        EXPECT_EQ(MutePicture(), marrowin::SpeakerPicture(false));
        EXPECT_EQ(log->calls, (QStringList{"SetMute 1", "SetMute 0"}));
        // The volume is untouched.
        EXPECT_EQ(player->volume, 128);
        EXPECT_EQ(Volume()->Value(), 128);
        // A right click is no click.
        QTest::mouseClick(mute, Qt::RightButton);
        EXPECT_FALSE(player->mute);
        // The muted player of an earlier state is unmuted by the click.
        player->mute = true;
        QTest::mouseClick(mute, Qt::LeftButton);
        EXPECT_FALSE(player->mute);
        EXPECT_EQ(MutePicture(), marrowin::SpeakerPicture(false));
    }));
}

// The position slider is built with SmallChange and LargeChange of 0. None of the six keys moves
// it from 50 (a 5 s position), and no seek is logged.
TEST_F(Sliders, ArrowAndPageKeysDoNotMoveThePositionSlider) {
    player->duration = Int64Pair::FromInt64(10600000);
    ASSERT_TRUE(RunOpen([&] {
        player->RaisePosition(5000000);
        ASSERT_EQ(Position()->Value(), 50);
        log->calls.clear();
        Position()->setFocus();
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown,
                            Qt::Key_Up, Qt::Key_Down}) {
            QTest::keyClick(Position(), key);
            EXPECT_EQ(Position()->Value(), 50) << key;
        }
        EXPECT_TRUE(log->calls.isEmpty());
    }));
}

}  // namespace
