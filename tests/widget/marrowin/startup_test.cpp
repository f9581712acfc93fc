// Start-up and shut-down: the codec library check, the output folder read once and
// written once at close, Exit ending at once, the list and status bar at start.

#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "common/programstate.h"
#include "common/settings.h"
#include "fixture.h"
#include "platform/registry.h"

namespace {

namespace reg = platform::registry;

// Whether the value is stored at all (an empty text counts), and its text.
std::optional<QString> StoredOutPath() {
    // The key and then the value are looked up first, so an absent OutPath gives nullopt. A stored
    // empty text still comes back as an empty string.
    reg::Key key;
    if (reg::OpenKey(reg::CurrentUserRoot(), kMarrowinKey, &key) != reg::kSuccess) {
        return std::nullopt;
    }
    reg::Value value;
    if (reg::QueryValue(key, "OutPath", &value) != reg::kSuccess) {
        return std::nullopt;
    }
    return ReadSetting(kMarrowinKey, "OutPath");
}

using Startup = MarrowinFixture;

TEST_F(Startup, LoadsTheEncoderLibrariesFromTheProgramFolder) {
    // Load does not show the window. It sets the program folder with a closing slash, and it loads
    // the codec libraries from the LibAV folder under it exactly once.
    Make();
    ASSERT_TRUE(form->Load());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(app::AppFolder, programDir.path() + "/");
    EXPECT_EQ(log->calls, QStringList{"Encoder.LoadLibraries " + programDir.path() + "/LibAV"});
    EXPECT_EQ(form->windowTitle(), "Korvane Marrowin");
    EXPECT_EQ(form->RowCount(), 0);  // the placeholder row is gone
    EXPECT_EQ(form->CurrentItem(), nullptr);
    EXPECT_EQ(form->LastOpenFolder(), "");
    // Pane 101 holds the file count and pane 102 holds the total duration.
    EXPECT_EQ(form->PaneText(101), "Total Files: 0");
    EXPECT_EQ(form->PaneText(102), "Total Duration: 00:00:00");
    // The window is not shown yet, so the status bar cannot be visible. Not being explicitly
    // hidden is therefore accepted instead.
    EXPECT_TRUE(form->statusBar()->isVisible() || !form->statusBar()->isHidden());

    // Rows alternate white and the pale blue &HFEF6F2.
    EXPECT_TRUE(List()->alternatingRowColors());
    // The base colour is white here, unlike the red set in the logic test.
    EXPECT_EQ(List()->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(List()->palette().color(QPalette::AlternateBase), QColor(242, 246, 254));
}

TEST_F(Startup, EncoderLibrariesAlreadyLoadedAreNotLoadedAgain) {
    Make();
    // With the encoder already reporting its libraries as loaded, Load skips the library call.
    encoder->loaded = true;
    ASSERT_TRUE(form->Load());
    EXPECT_EQ(log->Count("Encoder.LoadLibraries " + programDir.path() + "/LibAV"), 0);
}

TEST_F(Startup, MissingLibrariesShowVideoLibNotFoundAndWriteNothing) {
    WriteSetting(kMarrowinKey, "OutPath", "/videos/out/");
    Make();
    // A failed library load makes Load return false after one critical message box.
    encoder->loadResult = false;
    EXPECT_FALSE(form->Load());
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.seen[0].title, "Korvane Marrowin");
    EXPECT_EQ(script.seen[0].text, "Video lib not found");
    app::OutFolder = "/changed/";
    // Closing after the failed start must neither stop the encoder nor write the changed
    // OutFolder, so the stored value stays as it was.
    form->close();  // the program ends without a close through the window's steps
    EXPECT_EQ(StoredOutPath(), std::optional<QString>("/videos/out/"));
    EXPECT_EQ(log->Count("Encoder.Stop"), 0);
}

TEST_F(Startup, OutPathIsReadAtStartAndWrittenOnceAtClose) {
    struct Case {
        std::optional<QString> stored;
        QString outFolder;
    };
    const Case cases[] = {{std::nullopt, ""}, {QString("/videos/joined"), "/videos/joined"}};
    // The first case starts with nothing stored and ends with an empty OutPath stored. The second
    // case keeps "/videos/joined" with no slash added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>").toStdString());
        log->calls.clear();
        // The config folder is emptied and re-created so that a value left by the previous case
        // cannot leak into the next one.
        QDir(config.path()).removeRecursively();
        QDir().mkpath(config.path());
        if (c.stored) {
            WriteSetting(kMarrowinKey, "OutPath", *c.stored);
        }
        Loaded();
        EXPECT_EQ(app::OutFolder, c.outFolder);  // unchanged, no "/" added
        EXPECT_EQ(StoredOutPath(), c.stored);
        bool unloaded = false;
        QObject::connect(form.get(), &marrowin::FormMain::Unloaded, [&] { unloaded = true; });
        form->show();
        // A normal close emits Unloaded, stops the encoder once and writes OutFolder back.
        form->close();
        EXPECT_TRUE(unloaded);
        EXPECT_EQ(log->Count("Encoder.Stop"), 1);
        EXPECT_EQ(StoredOutPath(), std::optional<QString>(c.outFolder));
        // The window is destroyed here so that the next case's Loaded builds a fresh one.
        form.reset();
    }
}

TEST_F(Startup, ExitAnsweredYesEndsAtOnceWithoutWritingTheSetting) {
    WriteSetting(kMarrowinKey, "OutPath", "/videos/");
    Loaded();
    form->show();
    app::OutFolder = "/videos/changed/";
    script.Answer(QMessageBox::Yes);
    // Answering Yes calls the desktop's endProcess. The fixture only counts that call, so the
    // window lives on.
    form->RunCommand(marrowin::ID_EXIT);
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Question);
    EXPECT_EQ(script.seen[0].title, "Korvane Marrowin");
    EXPECT_EQ(script.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(processEnds, 1);
    // The later close must run no close step, so there is no Stop and "/videos/changed/" is never
    // written.
    form->close();  // whatever follows runs no close step
    EXPECT_EQ(log->Count("Encoder.Stop"), 0);
    EXPECT_EQ(StoredOutPath(), std::optional<QString>("/videos/"));
}

TEST_F(Startup, ExitAnsweredNoKeepsRunning) {
    Loaded();
    form->show();
    script.Answer(QMessageBox::No);
    form->RunCommand(marrowin::ID_EXIT);
    EXPECT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(processEnds, 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Startup, TheListFillsTheAreaBetweenTheBars) {
    Loaded();
    form->show();
    form->resize(900, 600);
    // Processing events lets the main window's layout place the list at the new size.
    QCoreApplication::processEvents();
    const QRect list = List()->geometry();
    EXPECT_EQ(list.left(), 0);
    EXPECT_EQ(list.right(), form->width() - 1);
    EXPECT_GE(list.top(), form->menuBar()->geometry().bottom());
    EXPECT_LE(list.bottom(), form->statusBar()->geometry().top());

    // A tool bar docked at the left: the list starts right of it.
    auto* toolBar = form->findChild<QToolBar*>("Toobar");
    // The tool bar is found by its object name and re-docked on the left, so the list must move
    // right of it while still reaching the window's right edge.
    form->addToolBar(Qt::LeftToolBarArea, toolBar);
    QCoreApplication::processEvents();
    EXPECT_GE(List()->geometry().left(), toolBar->geometry().right());
    EXPECT_EQ(List()->geometry().right(), form->width() - 1);
}

}  // namespace
