// The completion popup, its item clicks and the taskbar progress layer.

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "jobfixture.h"

namespace {

// Each test starts with the cut job's completion popup shown and closes it before the fixture
// tears down.
class Popup : public JobFixture {
  protected:
    void SetUp() override {
        JobFixture::SetUp();
        Make();
        job->ShowFinishedPopup();
    }
    void TearDown() override {
        job->Popup().Close();
        JobFixture::TearDown();
    }
    void ClickAt(QPoint p) { QTest::mouseClick(&job->Popup(), Qt::LeftButton, {}, p); }
};

TEST_F(Popup, FourItemsAsDesigned) {
    struct Expect {
        QRect rect;
        const char* text;
        int id;
        int format;
        bool bold, hyperlink, icons;
    };
    // Item 0 is the background, 1 the link, 2 the title and 3 the close button with its 18×18
    // icon.
    const Expect items[] = {
        {QRect(0, 0, 220, 70), "", 0, 0, false, true, false},
        {QRect(20, 30, 180, 70), "File Saved. Click here to open the output folder", 3, 17, false,
         true, false},
        {QRect(5, 0, 165, 25), "Korvane Fendrel", 0, 36, true, false, false},
        {QRect(200, 2, 18, 18), "", 2, 0, false, true, true},
    };
    const auto& got = job->Popup().Items();
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i]->Rect(), items[i].rect) << i;
        EXPECT_EQ(got[i]->Text(), items[i].text) << i;
        EXPECT_EQ(got[i]->Id(), items[i].id) << i;
        EXPECT_EQ(got[i]->TextFormat(), items[i].format) << i;
        EXPECT_EQ(got[i]->Bold(), items[i].bold) << i;
        EXPECT_EQ(got[i]->Hyperlink(), items[i].hyperlink) << i;
        EXPECT_EQ(got[i]->HasIcons(), items[i].icons) << i;
    }
    EXPECT_EQ(got[0]->BackColor(), QColor(255, 255, 225));
    EXPECT_EQ(got[0]->BorderColor(), QColor(0, 0, 0));
    EXPECT_EQ(got[3]->Icon(0).size(), QSize(18, 18));
    EXPECT_EQ(job->Popup().PopupSize(), QSize(220, 70));
    EXPECT_EQ(job->Popup().size(), QSize(220, 70));
    // The show delay and the hide timer are both 5000 ms, and the timer is already running once
    // the popup is shown.
    EXPECT_EQ(job->Popup().ShowDelay(), 5000);
    EXPECT_EQ(job->Popup().HideTimer()->interval(), 5000);
    EXPECT_TRUE(job->Popup().HideTimer()->isActive());
    EXPECT_TRUE(job->Popup().IsShown());

    // Every showing builds the popup afresh.
    job->ShowFinishedPopup();
    EXPECT_EQ(job->Popup().Items().size(), 4u);
}

// PopupPosition puts the popup's bottom-right corner on the area's. For a 1280×770 area, 1280 −
// 220 = 1060 and 770 − 70 = 700. For an area at (100, 30) sized 1000×700, 1100 − 220 = 880 and 730
// − 70 = 660.
TEST_F(Popup, StandsAtTheLowerRightAboveTheOtherWindows) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(job->Popup().geometry().bottomRight(), area.bottomRight());
    const Qt::WindowFlags flags = job->Popup().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(platform::PopupPosition(QRect(0, 0, 1280, 770), QSize(220, 70)), QPoint(1060, 700));
    EXPECT_EQ(platform::PopupPosition(QRect(100, 30, 1000, 700), QSize(220, 70)), QPoint(880, 660));
}

TEST_F(Popup, ClickOnTheLinkOpensTheOutputFolder) {
    app::OutFolder = "/home/user/My Videos/";
    // (110, 45) lies inside the link item, which starts at (20, 30).
    ClickAt(QPoint(110, 45));
    EXPECT_FALSE(job->Popup().IsShown());
    ASSERT_EQ(openedFolders.size(), 1);
    // The folder is opened as a local-file URL with its space kept.
    EXPECT_EQ(openedFolders[0], QUrl::fromLocalFile("/home/user/My Videos/"));
}

TEST_F(Popup, CloseButtonOnlyCloses) {
    // This point is the centre of the close item, which sits at (200, 2) and is 18 wide.
    ClickAt(QPoint(209, 11));
    EXPECT_FALSE(job->Popup().IsShown());
    EXPECT_TRUE(openedFolders.isEmpty());
}

TEST_F(Popup, TitleAndBackgroundAreNoLinks) {
    ClickAt(QPoint(30, 12));  // the title
    // x = 5 is left of the link item, so only the background item lies under this point.
    ClickAt(QPoint(5, 65));   // the background only
    EXPECT_TRUE(job->Popup().IsShown());
    EXPECT_TRUE(openedFolders.isEmpty());
}

TEST_F(Popup, HidesByItselfAfterItsTime) {
    // With a 30 ms delay, the popup hides on its own well within the wait's time limit.
    job->Popup().SetShowDelay(30);
    job->Popup().Show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !job->Popup().IsShown(); }));
}

TEST_F(Popup, PaintsTheBackgroundAndTheTexts) {
    QImage image(220, 70, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The popup is rendered into a white image of its own size, so any untouched pixel would stay
    // white.
    job->Popup().render(&image);
    EXPECT_EQ(image.pixelColor(100, 5), QColor(255, 255, 225));  // inside, above the link
    EXPECT_EQ(image.pixelColor(0, 30), QColor(0, 0, 0));         // the border
    int blue = 0;
    for (int y = 30; y < 70; ++y) {
        for (int x = 20; x < 200; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts strongly blue pixels inside the link's area.
            blue += c.blue() > 150 && c.red() < 120 ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 20);  // the link text is drawn in the link colour
}

// Format 17 is the link item's format and 36 the title's. The first wraps centred text from the
// top, and the second keeps one left-aligned, vertically centred line.
TEST(PopupLayout, TextFormatFlags) {
    const auto wrapped = platform::TextLayoutForFormat(17);
    EXPECT_EQ(wrapped.alignment, Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_TRUE(wrapped.wordWrap);
    const auto line = platform::TextLayoutForFormat(36);
    EXPECT_EQ(line.alignment, Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_FALSE(line.wordWrap);
}

TEST(TaskbarProgress, LauncherEntryUpdates) {
    // 42 becomes a progress of 0.42, while 140 is capped at 1.0.
    const auto u = platform::MakeLauncherEntryUpdate("fendrel", 42, true);
    EXPECT_EQ(u.appUri, "application://fendrel.desktop");
    EXPECT_DOUBLE_EQ(u.properties["progress"].toDouble(), 0.42);
    EXPECT_TRUE(u.properties["progress-visible"].toBool());
    EXPECT_DOUBLE_EQ(
        platform::MakeLauncherEntryUpdate("m", 140, true).properties["progress"].toDouble(), 1.0);

    platform::TaskbarProgress bar("marrowin");
    std::vector<platform::LauncherEntryUpdate> sent;
    bar.SetSender([&](const platform::LauncherEntryUpdate& x) { sent.push_back(x); });
    // SetValue shows the layer and SetState(0) hides it, and each sends exactly one update.
    bar.SetValue(30);  // a value shows the progress
    EXPECT_TRUE(bar.Visible());
    bar.SetState(0);
    EXPECT_FALSE(bar.Visible());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].appUri, "application://marrowin.desktop");
    EXPECT_TRUE(sent[0].properties["progress-visible"].toBool());
    EXPECT_FALSE(sent[1].properties["progress-visible"].toBool());
}

}  // namespace
