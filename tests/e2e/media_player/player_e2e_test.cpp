// The player on the real libmpv, with clips made by ffmpeg and no audio device.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "media/media.h"
#include "media/player.h"
#include "playersupport.h"
#include "testsupport.h"

namespace media {
namespace {

using testsupport::FrameSeek;
using testsupport::PictureDifference;
using testsupport::Seconds;
using testsupport::WaitFor;
using Recorder = testsupport::PlayerRecorder;

constexpr int kWait = 30000;  // generous bound for a loaded machine; not a speed limit

class PlayerE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        QString error;
        testsupport::ClipSpec av;
        av.seconds = 4;
        av.keyframeInterval = 25;
        ASSERT_TRUE(testsupport::MakeClip(Path("av.mp4"), av, &error)) << error.toStdString();
        testsupport::ClipSpec shortClip;
        shortClip.seconds = 1.2;
        shortClip.rate = "30000/1001";
        ASSERT_TRUE(testsupport::MakeClip(Path("short.mp4"), shortClip, &error))
            << error.toStdString();
        testsupport::ClipSpec videoOnly;
        videoOnly.seconds = 1;
        videoOnly.audio = false;
        ASSERT_TRUE(testsupport::MakeClip(Path("video.mkv"), videoOnly, &error))
            << error.toStdString();
        testsupport::ClipSpec audioOnly;
        audioOnly.seconds = 2;
        audioOnly.width = 0;
        ASSERT_TRUE(testsupport::MakeClip(Path("audio.m4a"), audioOnly, &error))
            << error.toStdString();
        QFile text(Path("notes.mp4"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("These are plain notes, not a film.\n");
        text.close();
        QFile truncated(Path("truncated.mp4"));
        ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
        truncated.write(testsupport::FileBytes(Path("av.mp4")).left(2000));
        truncated.close();
        // A list that names a film is still not one.
        QFile list(Path("list.mp4"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("#EXTM3U\n" + Path("av.mp4").toUtf8() + "\n");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Path(const QString& name) { return dir_->filePath(name); }

    void SetUp() override {
        target_ = testsupport::ShowPlayerTarget("background: black");
        ASSERT_TRUE(testsupport::CreateSilentPlayer(player_));
        ASSERT_TRUE(player_->LibrariesLoaded());
        rec_.Attach(*player_);
    }
    void TearDown() override {
        player_.reset();
        target_.reset();
    }

    // The frame ffmpeg decodes at `seconds`, as a picture.
    static QImage ReferenceFrame(const QString& clip, double seconds) {
        return testsupport::FfmpegFrame(
            clip, seconds, dir_->filePath(QString("ref-%1.png").arg(seconds)), FrameSeek::Input);
    }
    QImage Shown() const { return testsupport::Shown(*player_); }

    static QTemporaryDir* dir_;
    std::unique_ptr<QWidget> target_;
    std::unique_ptr<Player> player_;
    Recorder rec_;
};

QTemporaryDir* PlayerE2E::dir_ = nullptr;

TEST_F(PlayerE2E, OpenPausedReportsTheMediaBeforeReturning) {
    struct Case {
        const char* file;
        double seconds;
        int width, height;
    };
    const Case cases[] = {
        {"av.mp4", 4.0, 320, 240},
        {"video.mkv", 1.0, 320, 240},
        {"audio.m4a", 2.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        rec_.opened.clear();
        rec_.positions.clear();
        rec_.states.clear();
        bool openedDuringCall = false;
        auto conn =
            QObject::connect(player_.get(), &Player::MediaOpened, [&] { openedDuringCall = true; });
        ASSERT_TRUE(player_->Open(Path(c.file), target_.get(), true))
            << player_->LastError().toStdString();
        QObject::disconnect(conn);
        EXPECT_TRUE(openedDuringCall);
        ASSERT_EQ(rec_.opened.size(), 1u);
        EXPECT_NEAR(Seconds(rec_.opened[0].duration), c.seconds, 0.1);
        EXPECT_EQ(rec_.opened[0].width, c.width);
        EXPECT_EQ(rec_.opened[0].height, c.height);
        EXPECT_TRUE(player_->IsPaused());
        EXPECT_EQ(player_->PlayState(), 3);
        EXPECT_TRUE(player_->LastError().isEmpty());
        if (c.width > 0) {
            ASSERT_NE(player_->VideoWindow(), nullptr);
            EXPECT_EQ(player_->VideoWindow()->parentWidget(), target_.get());
            EXPECT_EQ(player_->DisplayWidth(), 320);
            EXPECT_EQ(player_->DisplayHeight(), 240);
            EXPECT_TRUE(rec_.Saw(4));
            EXPECT_TRUE(player_->SaveFrame(Path("frame.jpg")));
        } else {
            EXPECT_EQ(player_->VideoWindow(), nullptr);
            EXPECT_FALSE(player_->SaveFrame(Path("none.jpg")));
            EXPECT_FALSE(QFile::exists(Path("none.jpg")));
        }
        // Paused means paused: no position moves on.
        const Int64Pair before = rec_.positions.empty() ? Int64Pair{} : rec_.positions.back();
        EXPECT_FALSE(WaitFor(
            [&] { return !rec_.positions.empty() && rec_.positions.back() != before; }, 300));
    }
}

TEST_F(PlayerE2E, FailedOpensGiveFalseAndAClearError) {
    struct Case {
        QString path;
        const char* mentions;
    };
    const Case cases[] = {
        {Path("missing.mp4"), "not found"},
        {Path("notes.mp4"), "cannot be played"},
        {Path("truncated.mp4"), "cannot be played"},
        {Path("list.mp4"), "playlist"},
        {dir_->path(), "not a file"},
        {QString(), "No file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_FALSE(player_->Open(c.path, target_.get(), true));
        const QString error = player_->LastError();
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
        if (!c.path.isEmpty()) {
            EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        }
        EXPECT_EQ(player_->PlayState(), 0);
        EXPECT_EQ(player_->VideoWindow(), nullptr);
    }
    EXPECT_TRUE(rec_.opened.empty());
    // The player is whole after the failures.
    ASSERT_TRUE(player_->Open(Path("video.mkv"), target_.get(), true));
    EXPECT_EQ(rec_.opened.size(), 1u);
    EXPECT_TRUE(player_->LastError().isEmpty());
}

TEST_F(PlayerE2E, PlayingReportsPositionsAndTheEnd) {
    ASSERT_TRUE(player_->Open(Path("short.mp4"), target_.get(), true));
    rec_.positions.clear();
    player_->Play();
    EXPECT_FALSE(player_->IsPaused());
    EXPECT_EQ(player_->PlayState(), 2);
    ASSERT_TRUE(WaitFor([&] { return rec_.Saw(5); }, kWait));
    EXPECT_TRUE(rec_.Saw(2));
    EXPECT_EQ(rec_.states.back(), 5);
    EXPECT_EQ(player_->PlayState(), 1);
    EXPECT_TRUE(player_->IsPaused());

    // Positions come repeatedly, move forward and reach the end.
    ASSERT_GE(rec_.positions.size(), 5u);
    for (size_t i = 1; i < rec_.positions.size(); ++i) {
        EXPECT_GE(rec_.positions[i].ToInt64(), rec_.positions[i - 1].ToInt64());
    }
    EXPECT_GT(Seconds(rec_.positions.back()), 1.0);

    // The windows rewind and pause in their handler of 5; the player stands at 0.
    QObject::connect(player_.get(), &Player::StateChanged, [this](int state) {
        if (state == 5) {
            player_->Seek({}, 4, true);
            player_->Pause();
        }
    });
    player_->Seek({}, 4, true);
    player_->Pause();
    ASSERT_TRUE(WaitFor([&] { return player_->PlayState() == 3; }, kWait));
    ASSERT_TRUE(WaitFor(
        [&] { return !rec_.positions.empty() && rec_.positions.back().ToInt64() < 50000; }, kWait));

    // And it plays again to the end from there.
    rec_.states.clear();
    player_->TogglePause();
    EXPECT_FALSE(player_->IsPaused());
    ASSERT_TRUE(WaitFor([&] { return rec_.Saw(5); }, kWait));
    ASSERT_TRUE(WaitFor([&] { return player_->PlayState() == 3; }, kWait));
    EXPECT_TRUE(WaitFor([&] { return rec_.positions.back().ToInt64() < 50000; }, kWait));
}

TEST_F(PlayerE2E, StartPlayingRightAway) {
    ASSERT_TRUE(player_->Open(Path("av.mp4"), target_.get(), false));
    EXPECT_EQ(player_->PlayState(), 2);
    ASSERT_TRUE(WaitFor(
        [&] { return !rec_.positions.empty() && Seconds(rec_.positions.back()) > 0.3; }, kWait));
    player_->TogglePause();
    EXPECT_TRUE(player_->IsPaused());
    EXPECT_EQ(player_->PlayState(), 3);
    ASSERT_TRUE(WaitFor([&] { return rec_.Saw(3); }, kWait));

    // Close stops everything; opening again starts from the beginning.
    player_->Close();
    EXPECT_EQ(player_->PlayState(), 0);
    EXPECT_EQ(player_->VideoWindow(), nullptr);
    rec_.positions.clear();
    ASSERT_TRUE(player_->Open(Path("av.mp4"), target_.get(), true));
    // No position of the closed file comes late.
    EXPECT_FALSE(WaitFor(
        [&] {
            return std::any_of(rec_.positions.begin(), rec_.positions.end(),
                               [](Int64Pair p) { return Seconds(p) >= 0.1; });
        },
        200));
}

TEST_F(PlayerE2E, ExactSeekWhilePausedShowsTheFrameAtTheTarget) {
    const QString clip = Path("av.mp4");
    ASSERT_TRUE(player_->Open(clip, target_.get(), true));
    for (const double target : {2.2, 0.6, 3.48}) {
        SCOPED_TRACE(target);
        const QImage expected = ReferenceFrame(clip, target);
        const QImage other = ReferenceFrame(clip, target > 1.5 ? target - 1.0 : target + 1.0);
        ASSERT_FALSE(expected.isNull());
        player_->Seek(Int64Pair::FromInt64(static_cast<int64_t>(target * 1e6)), 0, true);
        ASSERT_TRUE(WaitFor(
            [&] {
                return !rec_.positions.empty() &&
                       std::abs(Seconds(rec_.positions.back()) - target) < 0.05;
            },
            kWait));
        // The picture follows the position report; wait until it settles on the target.
        WaitFor([&] { return PictureDifference(Shown(), expected) < 8; }, kWait);
        const QImage shown = Shown();
        ASSERT_EQ(shown.size(), QSize(320, 240));
        const double toTarget = PictureDifference(shown, expected);
        const double toOther = PictureDifference(shown, other);
        EXPECT_LT(toTarget, 8) << toTarget;
        EXPECT_GT(toOther, toTarget * 2) << toOther;
        EXPECT_TRUE(player_->IsPaused());
        EXPECT_EQ(player_->PlayState(), 3);
    }
}

// mpv waits only a moment for a picture to be drawn; a GUI thread busy for
// longer must still get the picture of a paused seek on the screen.
TEST_F(PlayerE2E, BusyGuiThreadStillShowsThePausedSeek) {
    const QString clip = Path("av.mp4");
    ASSERT_TRUE(player_->Open(clip, target_.get(), true));
    const QImage expected = ReferenceFrame(clip, 2.6);
    player_->Seek(Int64Pair::FromInt64(2600000), 0, true);
    QThread::msleep(800);
    EXPECT_TRUE(WaitFor([&] { return PictureDifference(Shown(), expected) < 8; }, kWait));
}

TEST_F(PlayerE2E, SizesFollowTheAppliedDisplay) {
    ASSERT_TRUE(player_->Open(Path("av.mp4"), target_.get(), true));
    player_->SetDisplayWidth(200);
    player_->SetDisplayHeight(100);
    player_->SetFrameWidth(200);
    player_->SetFrameHeight(100);
    player_->ApplySizes();
    EXPECT_EQ(player_->DisplayWidth(), 200);
    EXPECT_EQ(player_->FrameHeight(), 100);
    QWidget* video = player_->VideoWindow();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->geometry(), QRect(0, 0, 200, 100));
    // The picture keeps its shape: 4:3 in 200 x 100 is 133 wide with black at the sides.
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(200, 100));
    EXPECT_EQ(qGray(shown.pixel(5, 50)), 0);
    const QImage expected = ReferenceFrame(Path("av.mp4"), 0);
    EXPECT_LT(PictureDifference(shown.copy(34, 0, 133, 100), expected), 12);
}

TEST_F(PlayerE2E, SaveFrameWritesAJpegAtTheSourceSize) {
    ASSERT_TRUE(player_->Open(Path("av.mp4"), target_.get(), true));
    player_->SetDisplayWidth(160);
    player_->SetDisplayHeight(120);
    player_->SetFrameWidth(160);
    player_->SetFrameHeight(120);
    player_->ApplySizes();
    player_->Seek(Int64Pair::FromInt64(1000000), 0, true);
    // The frame at 1 s is on the screen (small there) before it is saved.
    const QImage expected = ReferenceFrame(Path("av.mp4"), 1.0);
    ASSERT_TRUE(WaitFor([&] { return PictureDifference(Shown(), expected) < 10; }, kWait));
    for (const QString name : {"KftTmp$_.jpg", "frame.png", "plain"}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Path(name);
        QFile stale(path);  // an older file of that name is replaced
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("old");
        stale.close();
        ASSERT_TRUE(player_->SaveFrame(path)) << player_->LastError().toStdString();
        ASSERT_TRUE(QFile::exists(path));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage saved = reader.read();
        EXPECT_EQ(saved.size(), QSize(320, 240));
        EXPECT_LT(PictureDifference(saved, expected), 8);
        EXPECT_FALSE(QFile::exists(path + ".jpg"));
    }
}

// The windows' go-to-end: pause, seek to the duration, then play and pause to
// bring the frame up. The player stands at the end; that is not an end of play,
// so no 5 comes (the windows would rewind to 0 on it).
TEST_F(PlayerE2E, SeekToTheEndWhilePausedIsNoEndOfPlay) {
    ASSERT_TRUE(player_->Open(Path("short.mp4"), target_.get(), true));
    player_->Pause();
    player_->Seek(rec_.opened[0].duration, 0, false);
    ASSERT_TRUE(WaitFor([&] { return player_->PlayState() == 1; }, kWait));
    EXPECT_TRUE(player_->IsPaused());
    player_->Play();
    WaitFor([] { return false; }, 50);
    player_->Play();
    WaitFor([] { return false; }, 50);
    player_->Pause();
    EXPECT_FALSE(WaitFor([&] { return rec_.Saw(5); }, 300));
    EXPECT_EQ(player_->PlayState(), 1);
    ASSERT_FALSE(rec_.positions.empty());
    EXPECT_GT(Seconds(rec_.positions.back()), 1.1);
    // The last frame is on the screen.
    const QImage last = ReferenceFrame(Path("short.mp4"), 1.16);
    EXPECT_LT(PictureDifference(Shown(), last), 8);
}
// The player waits a limited time for a file to load (10 s unless told, kept
// long by the other tests here): a file that takes longer fails, says so in
// seconds and leaves nothing open. A limit shorter than any load stands for the
// slow file.
TEST_F(PlayerE2E, AFileThatDoesNotLoadWithinTheReadLimitFails) {
    auto& mpv = dynamic_cast<MpvPlayer&>(*player_);
    mpv.SetReadTimeout(1);
    EXPECT_FALSE(player_->Open(Path("av.mp4"), target_.get(), true));
    EXPECT_EQ(player_->LastError(), "The file \"" + Path("av.mp4") +
                                        "\" cannot be played: it did not load within 0.001 "
                                        "seconds.");
    EXPECT_TRUE(rec_.opened.empty());
    EXPECT_EQ(player_->PlayState(), 0);
    EXPECT_EQ(player_->VideoWindow(), nullptr);
    // Within the limit the same file opens.
    mpv.SetReadTimeout(testsupport::kSlowReadMs);
    ASSERT_TRUE(player_->Open(Path("av.mp4"), target_.get(), true))
        << player_->LastError().toStdString();
    EXPECT_EQ(rec_.opened.size(), 1u);
}

// With the desktop's audio drivers and no sound device the file still plays.
TEST_F(PlayerE2E, PlaysWithoutAnAudioDevice) {
    qunsetenv("KV_PLAYER_AO");
    auto player = CreatePlayer();
    testsupport::AllowSlowLoading(*player);
    player->SetMute(true);
    Recorder rec;
    rec.Attach(*player);
    ASSERT_TRUE(player->Open(Path("short.mp4"), target_.get(), false))
        << player->LastError().toStdString();
    ASSERT_TRUE(WaitFor([&] { return rec.Saw(5); }, kWait));
    EXPECT_GT(Seconds(rec.positions.back()), 1.0);
}

// The widget the player draws into may go before the player does.
TEST_F(PlayerE2E, TargetWidgetGoesFirst) {
    ASSERT_TRUE(player_->Open(Path("av.mp4"), target_.get(), false));
    ASSERT_NE(player_->VideoWindow(), nullptr);
    target_.reset();
    EXPECT_EQ(player_->VideoWindow(), nullptr);
    const size_t seen = rec_.positions.size();
    ASSERT_TRUE(WaitFor([&] { return rec_.positions.size() > seen + 3; }, kWait));
    QWidget other;
    other.resize(160, 120);
    ASSERT_TRUE(player_->Open(Path("video.mkv"), &other, true));
    ASSERT_NE(player_->VideoWindow(), nullptr);
    EXPECT_EQ(player_->VideoWindow()->parentWidget(), &other);
    player_.reset();
    EXPECT_TRUE(other.findChildren<QWidget*>().isEmpty());
}

TEST_F(PlayerE2E, VolumeAndMute) {
    const std::pair<int, int> volumes[] = {{64, 64}, {0, 0}, {128, 128}, {300, 128}, {-4, 0}};
    for (const auto& [set, got] : volumes) {
        player_->SetVolume(set);
        EXPECT_EQ(player_->Volume(), got) << set;
    }
    ASSERT_TRUE(player_->Open(Path("av.mp4"), target_.get(), false));
    EXPECT_FALSE(player_->Mute());
    player_->SetMute(true);
    EXPECT_TRUE(player_->Mute());
    player_->SetVolume(64);
    EXPECT_EQ(player_->Volume(), 64);
    EXPECT_TRUE(player_->Mute());  // the volume leaves the mute alone
    player_->SetMute(false);
    EXPECT_FALSE(player_->Mute());
}

}  // namespace
}  // namespace media
