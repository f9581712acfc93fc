// Start-up and shut-down of the main window: settings read once, written once at
// exit, the first-run help, the codec library check.

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "common/programstate.h"
#include "common/settings.h"
#include "fixture.h"
#include "platform/registry.h"

namespace {

namespace reg = platform::registry;

// Whether the value is stored at all (an empty text counts), and its text.
std::optional<QString> StoredSetting(const QString& name) {
    // An unopened key or a value that cannot be queried gives nullopt. Only a value that exists is
    // then read as text, so a stored empty text returns "" and not nullopt.
    reg::Key key;
    if (reg::OpenKey(reg::CurrentUserRoot(), kFendrelKey, &key) != reg::kSuccess) {
        return std::nullopt;
    }
    reg::Value value;
    if (reg::QueryValue(key, name, &value) != reg::kSuccess) {
        return std::nullopt;
    }
    return ReadSetting(kFendrelKey, name);
}

// A failing ASSERT here only returns from TouchFile, so the calling test goes on.
void TouchFile(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

using Startup = FendrelFixture;

struct ShowMoreCase {
    std::optional<QString> stored;  // nothing: the setting is absent
    bool sideButtonsShown;
    QString moreGlyph;
    QString writtenBack;
};

// Only the exact text "No" hides Help and About and shows glyph "5". Lowercase "no", "Yes", an
// empty text and an absent setting all show them with "6". Whatever was read is written back at
// exit, and an absent setting comes back as "".
TEST_F(Startup, ShowMoreBtnDecidesTheSideButtonsAndIsWrittenBackAsRead) {
    const ShowMoreCase cases[] = {
        {std::nullopt, true, "6", ""},    {QString("No"), false, "5", "No"},
        {QString("no"), true, "6", "no"}, {QString("Yes"), true, "6", "Yes"},
        {QString(""), true, "6", ""},
    };
    for (const ShowMoreCase& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>").toStdString());
        // Each case starts from an empty config folder, so the value written back by the previous
        // case cannot leak into it.
        QDir(config.path()).removeRecursively();
        QDir().mkpath(config.path());
        if (c.stored) {
            WriteSetting(kFendrelKey, "ShowMoreBtn", *c.stored);
        }
        Loaded();
        // Decided before the window is first shown.
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(!Child<QPushButton>("btnHelp")->isHidden(), c.sideButtonsShown);
        EXPECT_EQ(!Child<QPushButton>("btnAbout")->isHidden(), c.sideButtonsShown);
        EXPECT_EQ(Child<QPushButton>("btnMore")->text(), c.moreGlyph);
        // Closing the window is what writes the settings back.
        form->close();
        EXPECT_EQ(StoredSetting("ShowMoreBtn"), std::optional<QString>(c.writtenBack));
        // The form is destroyed so the next Loaded builds a fresh window.
        form.reset();
    }
}

// The help opens once, because help.chm exists and FirstStartSoftware is absent. "N" is stored
// only at exit, and a later start sees it and opens nothing.
TEST_F(Startup, FirstRunOpensTheHelpOnceAndStoresN) {
    TouchFile(programDir.path() + "/help.chm");
    Loaded();
    ASSERT_EQ(openedDocuments.size(), 1);
    EXPECT_EQ(openedDocuments[0], QUrl::fromLocalFile(programDir.path() + "/help.chm"));
    EXPECT_EQ(StoredSetting("FirstStartSoftware"), std::nullopt);  // nothing before the exit
    form->close();
    EXPECT_EQ(StoredSetting("FirstStartSoftware"), std::optional<QString>("N"));

    // The next start opens no help and leaves the setting as it is.
    form.reset();
    openedDocuments.clear();
    Loaded();
    EXPECT_TRUE(openedDocuments.isEmpty());
    form->close();
    EXPECT_EQ(StoredSetting("FirstStartSoftware"), std::optional<QString>("N"));
}

// Any non-empty text suppresses the help, and the text is written back unchanged.
TEST_F(Startup, AnyNonEmptyFirstStartTextMeansNoHelp) {
    TouchFile(programDir.path() + "/help.chm");
    WriteSetting(kFendrelKey, "FirstStartSoftware", "whatever");
    Loaded();
    EXPECT_TRUE(openedDocuments.isEmpty());
    form->close();
    EXPECT_EQ(StoredSetting("FirstStartSoftware"), std::optional<QString>("whatever"));
}

TEST_F(Startup, MissingHelpFileIsSkippedSilently) {
    Loaded();
    EXPECT_TRUE(openedDocuments.isEmpty());
    // Without help.chm, no document opens and no message box is scripted.
    EXPECT_TRUE(script.seen.empty());
}

// OutPath fills app::OutFolder, with "" when absent, and is written back as read; an absent value
// comes back as "".
TEST_F(Startup, OutPathIsWrittenBackAsRead) {
    for (const std::optional<QString>& stored :
         {std::optional<QString>(), std::optional<QString>("/home/u/Videos/out")}) {
        QDir(config.path()).removeRecursively();
        QDir().mkpath(config.path());
        if (stored) {
            WriteSetting(kFendrelKey, "OutPath", *stored);
        }
        Loaded();
        EXPECT_EQ(app::OutFolder, stored.value_or(""));
        form->close();
        EXPECT_EQ(StoredSetting("OutPath"), std::optional<QString>(stored.value_or("")));
        form.reset();
    }
}

// A second close must not unload again. The player is closed exactly once and before the encoder
// is stopped.
TEST_F(Startup, SettingsAreWrittenOnceAndTheMediaStopped) {
    Loaded();
    int unloaded = 0;
    QObject::connect(form.get(), &fendrel::FormMain::Unloaded, [&] { ++unloaded; });
    form->close();
    form->close();
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(log->Count("Player.Close"), 1);
    EXPECT_EQ(log->Count("Encoder.Stop"), 1);
    EXPECT_LT(log->calls.indexOf("Player.Close"), log->calls.indexOf("Encoder.Stop"));
}

// AppFolder and TempFolder each end in exactly one slash. Both libraries are loaded from the
// program folder's LibAV, and the timeline stays disabled while no file is open.
TEST_F(Startup, FoldersPanelsAndLibraryFolder) {
    Loaded();
    EXPECT_EQ(app::AppFolder, programDir.path() + "/");
    EXPECT_TRUE(app::TempFolder.endsWith('/'));
    EXPECT_FALSE(app::TempFolder.endsWith("//"));
    EXPECT_GE(app::ProcessorCount, 1);
    EXPECT_EQ(app::LastOpenFolder, "");
    EXPECT_EQ(form->PanelText(1), "");
    EXPECT_EQ(form->PanelText(2), "Start: ");
    EXPECT_EQ(form->PanelText(3), "End: ");
    EXPECT_TRUE(log->calls.contains("Encoder.LoadLibraries " + programDir.path() + "/LibAV"));
    EXPECT_TRUE(log->calls.contains("Player.LoadLibraries " + programDir.path() + "/LibAV"));
    EXPECT_FALSE(Slider()->Enabled());
}

// Libraries that already report themselves loaded are not asked to load again.
TEST_F(Startup, LoadedLibrariesAreNotLoadedAgain) {
    Make();
    encoder->loaded = true;
    player->loaded = true;
    ASSERT_TRUE(form->Load());
    EXPECT_FALSE(log->calls.join('\n').contains("LoadLibraries"));
}

struct LibraryCase {
    const char* name;
    bool encoderLoads;
    bool playerLoads;
    bool playerAsked;
};

// If the encoder fails, the player is never asked; if the player fails, it is asked after the
// encoder. Either way Load returns false, one critical box is shown with the program's title, the
// window stays hidden, and closing writes neither setting.
TEST_F(Startup, VideoLibNotFoundEndsBeforeAnyWindowAndWritesNothing) {
    const LibraryCase cases[] = {
        {"encoder", false, true, false},
        {"player", true, false, true},
    };
    for (const LibraryCase& c : cases) {
        SCOPED_TRACE(c.name);
        log->calls.clear();
        script.seen.clear();
        Make();
        encoder->loadResult = c.encoderLoads;
        player->loadResult = c.playerLoads;
        EXPECT_FALSE(form->Load());
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].text, "Video lib not found");
        EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(script.seen[0].title, "Korvane Fendrel");
        EXPECT_EQ(log->calls.join('\n').contains("Player.LoadLibraries"), c.playerAsked);
        EXPECT_FALSE(form->isVisible());
        form->close();
        EXPECT_EQ(StoredSetting("FirstStartSoftware"), std::nullopt);
        EXPECT_EQ(StoredSetting("OutPath"), std::nullopt);
        form.reset();
    }
}

}  // namespace
