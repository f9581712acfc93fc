// The platform pieces of the main windows: the symbol button, the millisecond wait,
// the preview size rule, the single-instance socket and the skin.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QStyleHints>
#include <QTemporaryDir>

#include "fendrel/mainlogic.h"
#include "platform/glyphbutton.h"
#include "platform/playersizes.h"
#include "platform/singleinstance.h"
#include "platform/skin.h"
#include "platform/waitms.h"
#include "testsupport.h"

namespace {

// Fills the image with white before rendering, so areas the widget leaves unpainted are the same
// in every render and two images compare equal only when the widget drew the same pixels.
QImage Render(QWidget& w) {
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image);
    return image;
}

// Each code must keep its text through setText and render a symbol unlike every other one. The
// last line checks that a code with no symbol, "x", maps to Glyph::None.
TEST(GlyphButton, KeepsTheCodeAndDrawsADifferentSymbolForEach) {
    platform::GlyphButton button("4", 15.75);
    button.resize(51, 58);
    EXPECT_EQ(button.text(), "4");
    std::vector<QImage> images;
    // The order matters: images[0] is the "4" rendering whose centre is checked below.
    for (const char* code : {"4", ";", "5", "6"}) {
        button.setText(code);
        EXPECT_EQ(button.text(), code);
        images.push_back(Render(button));
    }
    // Four renderings give six pairs; the indices in the message name the pair that drew alike.
    for (size_t i = 0; i < images.size(); ++i) {
        for (size_t j = i + 1; j < images.size(); ++j) {
            EXPECT_NE(images[i], images[j]) << i << " " << j;
        }
    }
    // The play symbol is filled in the middle of the button.
    const QColor centre = images[0].pixelColor(25, 29);
    // On the white fill, a lightness below 128 at about the middle of the 51 x 58 button means the
    // symbol is filled there, not just outlined.
    EXPECT_LT(centre.lightness(), 128);
    EXPECT_EQ(platform::GlyphForCode("x"), platform::Glyph::None);
}

// WaitMs takes its clock as a function, so the test can start 16 ms before the 32-bit wrap and
// advance 5 per read. The first read is the start; the elapsed time then runs 5, 10, ... 50, so
// read 11 is the first at 50 or more, which ends the wait.
TEST(WaitMs, EndsAcrossTheWrapOfTheClock) {
    uint32_t now = 0xFFFFFFF0u;
    int reads = 0;
    platform::WaitMs(50, [&] {
        ++reads;
        const uint32_t t = now;
        now += 5;  // wraps after the fourth reading
        return t;
    });
    // Start at -16, then -11, -6, -1, 4, ... ends at the first reading 50 on.
    EXPECT_EQ(reads, 11);
    // The elapsed time is an unsigned 32-bit difference: 3 minus 0xFFFFFFFF wraps to 4.
    EXPECT_EQ(platform::ElapsedMs(0xFFFFFFFFu, 3), 4u);
}

// The queued lambda only runs if events are processed during the wait; a wait that only spins
// leaves `ran` false.
TEST(WaitMs, LetsEventsRun) {
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    platform::WaitMs(20);
    EXPECT_TRUE(ran);
}

// Each call makes one size follow the picture, in the order display width, display height, frame
// width, frame height, and returns true. Once all four match it returns false and changes nothing.
TEST(PlayerSizes, FollowThePictureOneAtATime) {
    platform::PlayerSizes s{1, 2, 3, 4};
    const platform::PlayerSizes steps[] = {
        {640, 2, 3, 4}, {640, 360, 3, 4}, {640, 360, 640, 4}, {640, 360, 640, 360}};
    for (const auto& expected : steps) {
        EXPECT_TRUE(platform::FollowPictureSize(640, 360, s));
        EXPECT_EQ(s, expected);
    }
    EXPECT_FALSE(platform::FollowPictureSize(640, 360, s));
}

class SingleInstance : public ::testing::Test {
  protected:
    // The stale-socket test builds socket file paths from runtime.Path(), so the private folder
    // must be usable before any test runs.
    void SetUp() override { ASSERT_TRUE(runtime.IsValid()); }
    testsupport::PrivateRuntimeFolder runtime;
};

TEST_F(SingleInstance, ARunningInstanceIsBroughtForward) {
    // With no server listening under this title, bringing an instance forward fails.
    EXPECT_FALSE(platform::BringRunningInstanceForward("Korvane Test", 500));
    QWidget window;
    platform::SingleInstanceServer server("Korvane Test");
    ASSERT_TRUE(server.Listen());
    // The window and the alert are set before any request arrives, so the handler has a window to
    // show and flash.
    server.SetWindow(&window);
    QList<int> alerts;
    server.SetAlert([&](QWidget* w, int ms) {
        EXPECT_EQ(w, &window);
        alerts << ms;
    });
    int requests = 0;
    QObject::connect(&server, &platform::SingleInstanceServer::ShowRequested, [&] { ++requests; });
    // The request arrives through the event loop; WaitFor keeps polling until ShowRequested has
    // fired once.
    EXPECT_TRUE(platform::BringRunningInstanceForward("Korvane Test"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return requests == 1; }));
    EXPECT_TRUE(window.isVisible());
    // Flashed once: for a while, not until the window is activated (a duration of 0).
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_GT(alerts[0], 0);
    EXPECT_LE(alerts[0], 5000);
    // A window that is minimised stays so.
    window.showMinimized();
    EXPECT_TRUE(platform::BringRunningInstanceForward("Korvane Test"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return requests == 2; }));
    EXPECT_TRUE(window.isMinimized());
    // A second instance of the same title cannot listen.
    platform::SingleInstanceServer second("Korvane Test");
    // The name comes from the title, so a second server cannot listen while the first one holds
    // it.
    EXPECT_FALSE(second.Listen());
    // Another title is another instance.
    EXPECT_FALSE(platform::BringRunningInstanceForward("Korvane Other", 500));
}

// FlashOnceMs follows the text cursor's blink time, but a blink time of 0 gives 1000 ms instead.
TEST(FlashOnce, LastsOneBlinkOfTheTextCursor) {
    QStyleHints* hints = QGuiApplication::styleHints();
    const int before = hints->cursorFlashTime();
    const struct {
        int blink;
        int ms;
    } cases[] = {{800, 800}, {1200, 1200}, {0, 1000}};
    for (const auto& c : cases) {
        hints->setCursorFlashTime(c.blink);
        EXPECT_EQ(platform::FlashOnceMs(), c.ms) << c.blink;
    }
    // The style hints are shared by the whole application, so the original blink time is put back
    // for the tests that follow.
    hints->setCursorFlashTime(before);
}

TEST_F(SingleInstance, ASocketLeftByAnEndedProcessIsTakenOver) {
    const QString name = platform::SocketNameForTitle("Korvane Stale");
    // A socket file nobody listens on.
    QFile stale(runtime.Path() + "/" + name);
    {
        QLocalServer dead;
        dead.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(dead.listen(name));
        // Closing removes the file; leave one behind as a crashed process would.
    }
    // An empty regular file at the socket's path stands in for the file a process that ended
    // without closing would leave.
    QFile f(runtime.Path() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    platform::SingleInstanceServer server("Korvane Stale");
    // Listen must succeed over the leftover file, and the new server must then answer requests.
    EXPECT_TRUE(server.Listen());
    EXPECT_TRUE(platform::BringRunningInstanceForward("Korvane Stale"));
}

// A missing file returns false and leaves the application's style sheet untouched. An existing
// file becomes the style sheet word for word. The original sheet is restored at the end because it
// applies to the whole application.
TEST(Skin, AppliesAStyleSheetFileAndKeepsTheLookWithoutOne) {
    QTemporaryDir dir;
    const QString before = qApp->styleSheet();
    EXPECT_FALSE(platform::ApplySkin(dir.path() + "/skin.cjstyles"));
    EXPECT_EQ(qApp->styleSheet(), before);
    QFile f(dir.path() + "/skin.cjstyles");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("QPushButton { color: red; }");
    f.close();
    EXPECT_TRUE(platform::ApplySkin(dir.path() + "/skin.cjstyles"));
    EXPECT_EQ(qApp->styleSheet(), "QPushButton { color: red; }");
    qApp->setStyleSheet(before);
}

TEST(Skin, TheProgramFolderHasTheSkinAndTheLibraryFolder) {
    // The test run must set KV_PROGRAM_DIR. The folder must contain the skin file and the LibAV
    // folder.
    const QString folder = qEnvironmentVariable("KV_PROGRAM_DIR");
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFile::exists(folder + "/skin.cjstyles"));
    EXPECT_TRUE(QFileInfo(folder + "/LibAV").isDir());
}

struct PaneCase {
    int paneWidth;
    bool laidOut;
    int sliderWidth, cenLeft, sideLeft;
};

// The cases fit the following arithmetic. 721 times 15 is 10815. 10815 - 400 = 10415 for the
// slider, 10415 - 60 = 10355 for sideLeft, and (10815 - 7935) / 2 = 1440 for cenLeft. At width 27
// the slider is 405 - 400 = 5. At width 26 it would be 390 - 400, which is below zero, and no
// layout is returned.
TEST(MainLogic, PaneLayoutAndTexts) {
    const PaneCase cases[] = {
        {721, true, 10415, 1440, 10355},
        {27, true, 5, -3765, -55},
        {26, false, 0, 0, 0},
    };
    for (const PaneCase& c : cases) {
        const auto layout = fendrel::LayoutPane(c.paneWidth, 7935, 360);
        ASSERT_EQ(layout.has_value(), c.laidOut) << c.paneWidth;
        if (layout) {
            EXPECT_EQ(layout->sliderWidth, c.sliderWidth);
            EXPECT_EQ(layout->cenLeft, c.cenLeft);
            EXPECT_EQ(layout->sideLeft, c.sideLeft);
        }
    }
    // A slash is added only when one is missing, so "/" stays as it is and an empty path becomes
    // "/".
    EXPECT_EQ(::WithTrailingSlash("/opt/kv"), "/opt/kv/");
    EXPECT_EQ(::WithTrailingSlash("/"), "/");
    EXPECT_EQ(::WithTrailingSlash(""), "/");
    // The folder keeps everything up to and including the last slash.
    EXPECT_EQ(::FolderOfPath("/a/b/c.mp4"), "/a/b/");
    EXPECT_EQ(::FolderOfPath("/c.mp4"), "/");
    // A width of zero or less gives no text at all.
    EXPECT_EQ(fendrel::FrameSizeText(0, 240), "");
    EXPECT_EQ(fendrel::FrameSizeText(-1, 240), "");
    EXPECT_EQ(fendrel::FrameSizeText(1920, 1080), "1920 x 1080");
    // Tenths of the duration: 90.25 s is exactly 902.5, and it gives 902, so an exact half does
    // not round up there.
    EXPECT_EQ(fendrel::TimelineMax(90.25), 902);
    EXPECT_EQ(fendrel::TimelineMax(90.35), 904);
    // A position is cut to tenths, not rounded: 12.39 gives 123.
    EXPECT_EQ(fendrel::PositionTenths(12.39), 123);
    // 10485760 bytes times 8, divided by 60 s, is 1398101 bits per second; dividing by 1024 gives
    // 1365. A duration of zero gives 0 instead of dividing by it.
    EXPECT_EQ(fendrel::ComputeSourceBitrate(Int64Pair::FromInt64(10485760), 60.0), 1365);
    EXPECT_EQ(fendrel::ComputeSourceBitrate(Int64Pair::FromInt64(10485760), 0.0), 0);
    // A huge file with a tiny duration stays within 32 bits.
    EXPECT_EQ(fendrel::ComputeSourceBitrate(Int64Pair::FromInt64(int64_t(1) << 40), 0.001),
              INT32_MAX);
}

}  // namespace
