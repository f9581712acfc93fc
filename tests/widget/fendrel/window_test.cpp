// The main window's design and layout, the side buttons, the About box and Join.

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "fendrel/mainlogic.h"
#include "fixture.h"
#include "modalscript.h"
#include "platform/formflash.h"
#include "platform/singleinstance.h"
#include "testsupport.h"

namespace {

using Window = FendrelFixture;

struct Placement {
    const char* name;
    QRect pixels;  // the designed twips divided by 15
};

// Checks the form as Make() builds it. The slider is expected disabled, with no ticks and with
// zero small and large steps. The hidden PicBtn label already has its size.
TEST_F(Window, ControlsStandAtTheirDesignedPlaces) {
    Make();
    // Geometry is compared as geometry() reports it, relative to each widget's parent, so a
    // negative y such as Frame2's is expected as written.
    const Placement placements[] = {
        {"PicCen", {55, 33, 529, 86}},     {"btbOpen", {14, 5, 81, 70}},
        {"Frame2", {105, -1, 190, 77}},    {"btnPause", {10, 13, 51, 58}},
        {"btnSetStart", {69, 13, 51, 27}}, {"btnSetEnd", {128, 13, 51, 27}},
        {"btnGoStart", {69, 44, 51, 27}},  {"btnGoEnd", {128, 44, 51, 27}},
        {"btnCut", {303, 5, 81, 70}},      {"btnFendrel", {392, 5, 81, 70}},
        {"btnHelp", {3, 55, 24, 19}},      {"btnAbout", {3, 74, 24, 19}},
        {"btnMore", {3, 93, 24, 19}},      {"PicPlayer", {8, 12, 306, 227}},
        {"PicPane", {5, 306, 705, 122}},   {"KvSlider1", {16, 8, 587, 20}},
    };
    for (const Placement& p : placements) {
        // Streaming the name into the failure message tells which of the sixteen controls is off,
        // since one expectation in the loop covers them all.
        EXPECT_EQ(Child<QWidget>(p.name)->geometry(), p.pixels) << p.name;
    }
    EXPECT_EQ(form->size(), QSize(721, 465));
    EXPECT_EQ(form->windowTitle(), "Korvane Fendrel");
    EXPECT_EQ(Child<QPushButton>("btbOpen")->text(), "Open");
    EXPECT_EQ(Child<QPushButton>("btbOpen")->toolTip(), "Open video file [Ctrl+O]");
    EXPECT_TRUE(Child<QPushButton>("btbOpen")->font().bold());
    // btnPause and btnMore carry single characters as text, compared exactly as the form sets
    // them.
    EXPECT_EQ(Child<QPushButton>("btnPause")->text(), "4");
    EXPECT_EQ(Child<QPushButton>("btnPause")->toolTip(), "Play/Pause");
    EXPECT_EQ(Child<QPushButton>("btnSetStart")->toolTip(), "Set the start frame");
    EXPECT_EQ(Child<QPushButton>("btnSetEnd")->toolTip(), "Set the end frame");
    EXPECT_EQ(Child<QPushButton>("btnGoStart")->toolTip(), "Go to the start frame");
    EXPECT_EQ(Child<QPushButton>("btnGoEnd")->toolTip(), "Go to the end frame");
    EXPECT_EQ(Child<QPushButton>("btnCut")->text(), "Cut");
    EXPECT_EQ(Child<QPushButton>("btnFendrel")->text(), "Join");
    EXPECT_EQ(Child<QPushButton>("btnHelp")->toolTip(), "Help");
    EXPECT_EQ(Child<QPushButton>("btnAbout")->toolTip(), "About...");
    EXPECT_EQ(Child<QPushButton>("btnMore")->text(), "6");
    EXPECT_FALSE(Slider()->Enabled());
    EXPECT_FALSE(Slider()->ShowTicks());
    EXPECT_EQ(Slider()->SmallChange(), 0);
    EXPECT_EQ(Slider()->LargeChange(), 0);
    // The back colour is compared as the unsigned integer the slider returns.
    EXPECT_EQ(Slider()->BackColor(), 16446446u);
    EXPECT_TRUE(Child<QLabel>("PicBtn")->isHidden());
    EXPECT_EQ(Child<QLabel>("PicBtn")->size(), QSize(54, 18));
}

// Three sizes in turn: larger, back to the designed 721×465, then larger again, so each layout is
// checked after a different previous one.
TEST_F(Window, ResizeKeepsTheLayout) {
    Loaded();
    form->show();
    for (const QSize size : {QSize(1000, 700), QSize(721, 465), QSize(1283, 611)}) {
        form->resize(size);
        // processEvents lets the resize reach the form before any geometry is read.
        QApplication::processEvents();
        const int w = form->width();
        auto* pane = Child<QWidget>("PicPane");
        auto* status = Child<QStatusBar>("StatusBar1");
        // QRect::bottom() is inclusive, so a status bar touching the lower edge has bottom height
        // − 1.
        EXPECT_EQ(status->geometry().bottom(), form->height() - 1);
        // The pane sits right above the status bar, spans the full width and keeps its 122-pixel
        // height.
        EXPECT_EQ(pane->geometry(), QRect(0, status->y() - 122, w, 122));
        // The width is worked in twips. For w = 1000: (15000 − 400) / 15 = 973.33, rounded to 973.
        EXPECT_EQ(Slider()->width(), qRound((w * 15 - 400) / 15.0));
        auto* cen = Child<QWidget>("PicCen");
        // The left margin x and the right margin w − x − width may differ by at most 2 pixels,
        // which allows for odd widths.
        EXPECT_LE(std::abs(cen->x() * 2 + cen->width() - w), 2) << "centred";
        for (const char* side : {"btnHelp", "btnAbout", "btnMore"}) {
            // The side buttons follow the right edge. For w = 721: (10815 − 460) / 15 = 690.33,
            // rounded to 690.
            EXPECT_EQ(Child<QWidget>(side)->x(), qRound((w * 15 - 460) / 15.0)) << side;
        }
        // The player fills everything above the pane, and the fake player's display size must
        // match it exactly.
        EXPECT_EQ(Child<QWidget>("PicPlayer")->geometry(), QRect(0, 0, w, pane->y()));
        EXPECT_EQ(player->displayWidth, w);
        EXPECT_EQ(player->displayHeight, pane->y());
    }
}

// A sensible layout at 900×600 is recorded first. At a width of 20 the player geometry and the
// display size handed to the player stay as they were.
TEST_F(Window, TooNarrowStopsTheLayoutButThePlayerTakesThePreviewSize) {
    Loaded();
    form->show();
    form->resize(900, 600);
    QApplication::processEvents();
    const QRect before = Child<QWidget>("PicPlayer")->geometry();
    form->resize(20, 600);
    QApplication::processEvents();
    // ASSERT because, if the form did not take the width, the remaining checks would prove
    // nothing.
    ASSERT_EQ(form->width(), 20);
    EXPECT_EQ(Child<QWidget>("PicPlayer")->geometry(), before);
    EXPECT_EQ(player->displayWidth, before.width());
    EXPECT_EQ(player->displayHeight, before.height());
}

// Each click flips the caption between "6" and "5", the visibility of Help and About, and
// ShowMoreState between "Yes" and "No". Two clicks return to the start.
TEST_F(Window, MoreHidesAndShowsTheSideButtons) {
    Loaded();
    auto* more = Child<QPushButton>("btnMore");
    more->click();
    EXPECT_EQ(more->text(), "5");
    EXPECT_TRUE(Child<QWidget>("btnHelp")->isHidden());
    EXPECT_TRUE(Child<QWidget>("btnAbout")->isHidden());
    EXPECT_EQ(form->Vars().ShowMoreState, "No");
    more->click();
    EXPECT_EQ(more->text(), "6");
    EXPECT_FALSE(Child<QWidget>("btnHelp")->isHidden());
    EXPECT_FALSE(Child<QWidget>("btnAbout")->isHidden());
    EXPECT_EQ(form->Vars().ShowMoreState, "Yes");
}

// The help file is looked up at click time. The first click, before help.chm exists in programDir,
// opens nothing; the empty file created afterwards is enough for the second click to open it.
TEST_F(Window, HelpOpensTheHelpFileWhenThere) {
    Loaded();
    Child<QPushButton>("btnHelp")->click();
    EXPECT_TRUE(openedDocuments.isEmpty());
    QFile help(programDir.path() + "/help.chm");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    Child<QPushButton>("btnHelp")->click();
    ASSERT_EQ(openedDocuments.size(), 1);
    EXPECT_EQ(openedDocuments[0].toLocalFile(), programDir.path() + "/help.chm");
}

// The handler runs once the modal box is up. It records the box's state, then a left click inside
// the box closes it, so the modal call returns.
TEST_F(Window, AboutBoxShowsTheTitleAndClosesOnAClick) {
    Loaded();
    QString title, version;
    int interval = 0;
    bool topmost = false, active = false;
    script.On<FormFlash>([&](FormFlash& box) {
        title = box.windowTitle();
        version = box.LabelVer()->text();
        interval = box.Timer1()->interval();
        active = box.Timer1()->isActive();
        topmost = box.windowFlags() & Qt::WindowStaysOnTopHint;
        EXPECT_EQ(box.size(), QSize(416, 228));
        EXPECT_EQ(box.LabelVer()->pos(), QPoint(349, 12));
        EXPECT_EQ(box.LabelCopyright()->pos(), QPoint(28, 181));
        EXPECT_TRUE(box.LabelCopyright()->font().bold());
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(200, 100));
    });
    Child<QPushButton>("btnAbout")->click();  // returns when the box has closed
    // Done() confirms the registered handler actually ran.
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(title, "Korvane Fendrel");
    EXPECT_EQ(version, "Version 9.0");
    // The interval is in milliseconds, so 10000 is ten seconds.
    EXPECT_EQ(interval, 10000);
    EXPECT_TRUE(active);
    EXPECT_TRUE(topmost);
    // After the box closes, no modal widget is left behind.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Two steps are queued. The first fires the timer's timeout by hand. The second runs only if the
// box were shown again, so StepsLeft() of 1 proves the timer alone closed it.
TEST_F(Window, AboutBoxClosesByItselfAfterTenSeconds) {
    Loaded();
    bool runningForTenSeconds = false, openAfterTheTimer = false;
    script.On<FormFlash>([&](FormFlash& box) {
        // Still open well before ten seconds, with ten seconds on its timer ...
        runningForTenSeconds = box.Timer1()->isActive() && box.Timer1()->interval() == 10000 &&
                               box.Timer1()->remainingTime() > 9000;
        // ... and closed when they have passed: the timer's tick stands for them.
        QMetaObject::invokeMethod(box.Timer1(), "timeout");
    });
    // Only should the box still stand after its timer.
    script.On<FormFlash>([&](FormFlash& box) {
        // Reached only on a second showing; reject() keeps the test from hanging there.
        openAfterTheTimer = true;
        box.reject();
    });
    Child<QPushButton>("btnAbout")->click();  // nobody clicks: only its timer ends it
    EXPECT_EQ(script.StepsLeft(), 1u) << "the box opened";
    // remainingTime() above 9000 ms shows the ten-second timer had only just started when the
    // handler looked.
    EXPECT_TRUE(runningForTenSeconds);
    EXPECT_FALSE(openAfterTheTimer);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The fake's marrowinRunning flag chooses the path. While it is running, one forward request is
// made and nothing starts. Otherwise the program file in programDir is started.
TEST_F(Window, JoinBringsARunningMarrowinForwardOrStartsIt) {
    Loaded();
    marrowinRunning = true;
    Child<QPushButton>("btnFendrel")->click();
    EXPECT_EQ(forwardRequests, 1);
    EXPECT_TRUE(startedPrograms.isEmpty());

    marrowinRunning = false;
    Child<QPushButton>("btnFendrel")->click();
    EXPECT_EQ(startedPrograms, QStringList{programDir.path() + "/marrowin"});
    // A successful start shows no message box.
    EXPECT_TRUE(script.seen.empty());
}

// Each failing click shows its own critical message; nothing suppresses the second one.
TEST_F(Window, JoinThatCannotStartMarrowinSaysSoEveryTime) {
    Loaded();
    startResult = false;
    Child<QPushButton>("btnFendrel")->click();
    Child<QPushButton>("btnFendrel")->click();
    ASSERT_EQ(script.seen.size(), 2u);
    for (const SeenMessage& m : script.seen) {
        EXPECT_EQ(m.text, "Can not start Marrowin Please reinstall this software.");
        EXPECT_EQ(m.title, "Error");
        EXPECT_EQ(m.icon, QMessageBox::Critical);
    }
}

// The real desktop: the single-instance socket and the program file.
class RealJoin : public FendrelFixture {
  protected:
    // Every RealJoin test needs the private runtime folder, so SetUp stops at once when it is not
    // valid.
    void SetUp() override {
        FendrelFixture::SetUp();
        ASSERT_TRUE(runtime.IsValid());
    }
    // Make() runs the fixture's own setup. The form is then replaced by one on the real desktop
    // whose executableFolder is programDir, so the program file is looked up there.
    void MakeReal() {
        Make();
        fendrel::Desktop real = fendrel::Desktop::Real();
        real.executableFolder = programDir.path();
        fendrel::MediaSet media;
        auto p = std::make_unique<fakemedia::FakePlayer>(log);
        auto d = std::make_unique<fakemedia::FakeDecoder>(log);
        auto e = std::make_unique<fakemedia::FakeEncoder>(log);
        // The raw pointer is taken before the move, since p is empty afterwards. It keeps the
        // fixture's player pointing at the new form's fake player.
        player = p.get();
        media.player = std::move(p);
        media.decoder = std::move(d);
        media.encoder = std::move(e);
        form = std::make_unique<fendrel::FormMain>(std::move(media), real);
        // Load() must succeed before any button is clicked.
        ASSERT_TRUE(form->Load());
    }
    testsupport::PrivateRuntimeFolder runtime;
};

// A server listening under the window title acts as the running instance; the click should reach
// it as a show request.
TEST_F(RealJoin, ARunningMarrowinIsAskedAndNothingStarts) {
    QWidget marrowinWindow;
    marrowinWindow.setWindowTitle("Korvane Marrowin");
    platform::SingleInstanceServer server("Korvane Marrowin");
    ASSERT_TRUE(server.Listen());
    server.SetWindow(&marrowinWindow);
    int requests = 0;
    QObject::connect(&server, &platform::SingleInstanceServer::ShowRequested, [&] { ++requests; });
    MakeReal();
    Child<QPushButton>("btnFendrel")->click();
    // The request travels over a local socket and arrives later, so the test waits for it.
    EXPECT_TRUE(testsupport::WaitFor([&] { return requests == 1; }));
    // The server was given this window, so its visibility shows the request was acted on.
    EXPECT_TRUE(marrowinWindow.isVisible());
    EXPECT_TRUE(script.seen.empty());  // no attempt to start a program that is not there
}

// A shell script that touches a marker file serves as the program; the ExeOwner permission makes
// it startable.
TEST_F(RealJoin, NoMarrowinRunningStartsTheProgramFile) {
    const QString marker = programDir.path() + "/started";
    const QString program = programDir.path() + "/marrowin";
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    MakeReal();
    Child<QPushButton>("btnFendrel")->click();
    // The started program runs on its own, so the marker appears only after a while; WaitFor polls
    // for it.
    EXPECT_TRUE(testsupport::WaitFor([&] { return QFile::exists(marker); }));
    EXPECT_TRUE(script.seen.empty());
}

// With no server listening and no program file, the click ends in exactly one message titled
// Error.
TEST_F(RealJoin, MissingProgramFileGivesTheError) {
    MakeReal();
    Child<QPushButton>("btnFendrel")->click();
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].title, "Error");
}

// The dialog runs twice, cancelled then accepted. Each pass uses a fresh ModalScript, so one
// pass's handler cannot act on the other.
TEST(OpenDialog, OffersTheFiltersInOrderAndStartsInTheGivenFolder) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/take one.mkv";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    for (const bool accept : {false, true}) {
        ModalScript script;
        QStringList filters;
        QString selectedFilter, folder;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        script.On<QFileDialog>([&](QFileDialog& dialog) {
            filters = dialog.nameFilters();
            selectedFilter = dialog.selectedNameFilter();
            folder = dialog.directory().absolutePath();
            mode = dialog.fileMode();
            // Typed as a user would; the dialog's folder listing loads later.
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            // If the file-name field is not found, the expectation fails and the dialog is
            // rejected, so the call still returns.
            EXPECT_NE(name, nullptr);
            if (accept && name != nullptr) {
                name->setText("take one.mkv");
                // accept is invoked by name through the meta-object system, as a slot call.
                QMetaObject::invokeMethod(&dialog, "accept");
            } else {
                dialog.reject();
            }
        });
        // The start folder is passed with a trailing slash; absolutePath() reports it without one,
        // which is what the folder check expects.
        const QString chosen = fendrel::ChooseOpenFile(nullptr, dir.path() + "/");
        EXPECT_TRUE(script.Done());
        // Cancel gives an empty string; accepting gives the full path built from the folder and
        // the typed name.
        EXPECT_EQ(chosen, accept ? file : QString());
        EXPECT_EQ(filters, fendrel::OpenDialogNameFilters());
        EXPECT_EQ(selectedFilter, "All Supported Media Files");  // shown without its patterns
        EXPECT_EQ(folder, dir.path());
        // In ExistingFile mode only an existing file can be accepted, which is why the file is
        // created before the loop.
        EXPECT_EQ(mode, QFileDialog::ExistingFile);
    }
}

}  // namespace
