// Opening the preview window: caption, libraries, the open that plays at once,
// a file the player cannot open, and closing.

#include "fixture.h"
#include "marrowin/formplayerart.h"

namespace {

using Load = PlayerWindowFixture;

TEST_F(Load, PlaysTheRowAtOnceWithTheDesignedControls) {
    player->volume = 40;
    player->mute = true;
    ASSERT_TRUE(RunOpen([&] {
        EXPECT_EQ(form->windowTitle(), kPath);
        EXPECT_EQ(form->Vars().DurationText, "00:04:12");
        EXPECT_EQ(form->parentWidget(), owner.get());
        EXPECT_TRUE(form->isModal());
        // The picture box is the target of the open; the player plays at once.
        EXPECT_EQ(player->openTarget, Child<QWidget>("PicPlayer"));
        EXPECT_EQ(PauseButton()->text(), ";");
        EXPECT_EQ(TimeText(), "00:00:00/00:00:00");
        EXPECT_EQ(MutePicture(), marrowin::SpeakerPicture(false));
        // A new window's player has the full volume and its sound on.
        EXPECT_EQ(player->volume, 128);
        EXPECT_FALSE(player->mute);
        EXPECT_EQ(Volume()->Value(), 128);
        EXPECT_EQ(Volume()->Max(), 128);
        EXPECT_EQ(Volume()->SelLength(), 128);
        EXPECT_EQ(Position()->SmallChange(), 0);
        EXPECT_EQ(Position()->LargeChange(), 0);
        EXPECT_EQ(Position()->BackColor(), 15790320u);
        EXPECT_FALSE(Position()->ShowTicks());
        EXPECT_EQ(Position()->PictureKind(), slider::PictureSet::Flat);
        EXPECT_EQ(Volume()->PictureKind(), slider::PictureSet::Simple);
        auto* timer = Child<QTimer>("Timer1");
        EXPECT_EQ(timer->interval(), 1000);
        EXPECT_TRUE(timer->isActive());
    }));
    EXPECT_EQ(Calls("Player."),
              (QStringList{QString("Player.Open %1 0").arg(kPath), "Player.Close"}));
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(Load, LoadsThePlayersLibrariesOnlyWhenTheyAreNotLoaded) {
    player->loaded = false;
    ASSERT_TRUE(RunOpen([] {}));
    EXPECT_EQ(Calls("Player.LoadLibraries"),
              QStringList{"Player.LoadLibraries /opt/korvane/LibAV"});
    // The second opening finds them loaded.
    log->calls.clear();
    ASSERT_TRUE(RunOpen([] {}));
    EXPECT_TRUE(Calls("Player.LoadLibraries").isEmpty());
}

TEST_F(Load, MissingLibrariesShowVideoLibNotFoundAndEndTheProgram) {
    player->loaded = false;
    player->loadResult = false;
    EXPECT_FALSE(RunOpen([] {}));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, "Video lib not found");
    EXPECT_EQ(script.seen[0].title, "Korvane Marrowin");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(exitCodes, std::vector<int>{1});
    EXPECT_TRUE(Calls("Player.Open").isEmpty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Load, TheProgramEndsForRealWithoutAHook) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            player->loaded = false;
            player->loadResult = false;
            marrowin::FormPlayer window(*player, nullptr);
            window.PlayFile(kPath, "00:00:10");
            std::_Exit(0);  // not reached
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(Load, AFileThePlayerCannotOpenGivesItsErrorAndAHarmlessBlackWindow) {
    player->openResult = false;
    player->error = "The file \"/tmp/notes.mp4\" cannot be played: unrecognized file format.";
    ASSERT_TRUE(RunOpen([&] {
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].text, player->error);
        EXPECT_EQ(script.seen[0].title, "Korvane Marrowin");
        EXPECT_EQ(script.seen[0].icon, QMessageBox::NoIcon);
        // Black and empty, the sliders as designed.
        const QImage shown = Child<QWidget>("PicPlayer")->grab().toImage();
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::black));
        EXPECT_EQ(Position()->Max(), 1000);
        EXPECT_EQ(Position()->Value(), 0);
        EXPECT_EQ(Volume()->Value(), 128);
        // The controls act on a player without media and nothing worse happens: with
        // nothing open it stands in no paused frame that a release would refresh.
        log->calls.clear();
        LeftClick(Position(), Position()->width() / 2.0);
        PauseButton()->click();
        EXPECT_EQ(log->calls, (QStringList{"Seek 0 0 0", "TogglePause"}));
        player->RaisePosition(3000000);  // no duration known: nothing moves
        EXPECT_EQ(TimeText(), "00:00:00/00:00:00");
    }));
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_EQ(log->Count("Player.Close"), 1);
}

TEST_F(Load, EveryWayOfClosingClosesTheMediaAndTheNextPlayStartsAfresh) {
    ASSERT_TRUE(RunOpen([&] {
        player->RaisePosition(70000000);
        ASSERT_EQ(Position()->Value(), 700);
        // Escape closes nothing: the window has no cancel button.
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(log->Count("Player.Close"), 0);
    }));
    EXPECT_EQ(log->Count("Player.Close"), 1);

    // Played again: loaded anew, from the beginning.
    ASSERT_TRUE(RunOpen(
        [&] {
            EXPECT_EQ(form->windowTitle(), "/media/b.mkv");
            EXPECT_EQ(Position()->Value(), 0);
            EXPECT_EQ(Position()->SelLength(), 0);
            EXPECT_EQ(TimeText(), "00:00:00/00:00:00");
            EXPECT_EQ(PauseButton()->text(), ";");
            EXPECT_FALSE(form->Vars().SliderMouseDown);
            form->reject();  // the same as a close
        },
        "/media/b.mkv", "00:01:00"));
    EXPECT_EQ(log->Count("Player.Close"), 2);
    EXPECT_EQ(log->Count("Player.Open /media/b.mkv 0"), 1);
}

}  // namespace
