// The command bars: menus, tool bar, context menu and key bindings reaching one
// dispatch; Join, Play, Help, Website, About; the status bar totals.

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "common/programstate.h"
#include "fixture.h"
#include "platform/formflash.h"

namespace {

using namespace marrowin;

using Commands = MarrowinFixture;

// Collects each action's text in order, so a whole menu or bar compares as one list.
QStringList Captions(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* a : actions) {
        captions << a->text();
    }
    return captions;
}

// The top-level menus carry command ids in data() like the commands do, which is why RunCommand
// with those ids must do nothing later on.
TEST_F(Commands, MenusToolBarAndContextMenuAreAsDesigned) {
    Loaded();
    const QList<QAction*> menus = form->menuBar()->actions();
    ASSERT_EQ(Captions(menus), (QStringList{"File", "List", "Help"}));
    EXPECT_EQ(menus[0]->data().toInt(), ID_FILE);
    EXPECT_EQ(menus[1]->data().toInt(), ID_LIST);
    EXPECT_EQ(menus[2]->data().toInt(), ID_HELP);
    EXPECT_EQ(Captions(menus[0]->menu()->actions()),
              (QStringList{"Add Files", "Join Files", "Exit     "}));
    EXPECT_EQ(
        Captions(menus[1]->menu()->actions()),
        (QStringList{"Select All", "Invert Selection", "Remove Selected Files", "Clear All"}));
    EXPECT_EQ(Captions(menus[2]->menu()->actions()),
              (QStringList{"Help Contents", "Website", "About..."}));

    // The tool bar is found by its object name, spelled as it stands.
    auto* toolBar = form->findChild<QToolBar*>("Toobar");
    ASSERT_NE(toolBar, nullptr);
    QStringList tips;
    QList<int> ids;
    for (const QAction* a : toolBar->actions()) {
        tips << a->toolTip();
        ids << a->data().toInt();
        // Every tool bar action must carry an icon; the message names any that lacks one.
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    EXPECT_EQ(Captions(toolBar->actions()),
              (QStringList{"Add", "Remove", "Play", "Move Up", "Move Down", "Join"}));
    EXPECT_EQ(tips, (QStringList{"Add Files", "Remove Selected Files", "Play", "Move Up",
                                 "Move Down", "Join Files"}));
    EXPECT_EQ(
        ids, (QList<int>{ID_ADDFILES, ID_REMOVESELECTEDFILES, ID_PLAY, ID_UP, ID_DOWN, ID_JOINTB}));

    // The menus show the keys of the bindings.
    struct Shortcut {
        int id;
        const char* keys;
    };
    for (const Shortcut& s :
         {Shortcut{ID_ADDFILES, "Ctrl+O"}, Shortcut{ID_REMOVESELECTEDFILES, "Del"},
          Shortcut{ID_SELECTALL, "Ctrl+A"}, Shortcut{ID_INVERTSELECTION, "Ctrl+Alt+I"},
          Shortcut{ID_CLEARALL, "Ctrl+L"}, Shortcut{ID_EXIT, "Ctrl+E"},
          Shortcut{ID_HELPCONTENTS, "F1"}}) {
        // CommandActions(id) may hold several actions for one command. The first carries the
        // shortcut, and toString() gives its portable text, such as "Del".
        EXPECT_EQ(form->CommandActions(s.id).first()->shortcut().toString(), s.keys) << s.keys;
    }
}

// Shows the window as the program does and makes it the active one.
void ShowActive(QWidget* window) {
    // Activation is asynchronous, so key clicks sent before qWaitForWindowActive returns could
    // miss the window's shortcuts.
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_F(Commands, KeyBindingsRunTheSameCommandsAsTheMenus) {
    QFile help(programDir.path() + "/help.chm");
    Loaded();
    // The help file is created after Loaded, so F1 finds it only if the lookup happens when the
    // key is pressed.
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    ShowActive(form.get());
    const QStringList paths = AddRows(4);
    List()->setFocus();
    QWidget* target = form.get();  // not the list: its own keys play no part

    Select({0});
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    // Starting from row 0 alone, Ctrl+A selects all four rows.
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 2, 3}));

    Select({0, 1});
    QTest::keyClick(target, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    // Inverting {0, 1} on four rows gives {2, 3}.
    EXPECT_EQ(SelectedRows(), (QList<int>{2, 3}));

    QTest::keyClick(target, Qt::Key_Delete);
    // Delete removes rows 2 and 3, leaving the first two paths.
    EXPECT_EQ(Paths(), (QStringList{paths[0], paths[1]}));

    QTest::keyClick(target, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(form->RowCount(), 0);

    // nextChoices queues what the next open dialog returns, so Ctrl+O adds paths[2] without a real
    // dialog.
    nextChoices << QStringList{paths[2]};
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Paths(), (QStringList{paths[2]}));

    QTest::keyClick(target, Qt::Key_F1);
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls[0], QUrl::fromLocalFile(programDir.path() + "/help.chm"));

    // Answer(No) declines the exit prompt, so processEnds stays at zero.
    script.Answer(QMessageBox::No);
    QTest::keyClick(target, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, "Do you want to exit?");
    EXPECT_EQ(processEnds, 0);
}

// The handler closes the menu as soon as it shows and keeps its captions. The press alone must
// show nothing; the release at an empty spot below the rows opens the list menu.
TEST_F(Commands, ContextMenuOpensOnARightButtonReleaseOnly) {
    Loaded();
    ShowActive(form.get());
    AddRows(2);
    QStringList shown;
    script.On<QMenu>([&](QMenu& menu) {
        shown = Captions(menu.actions());
        menu.close();
    });
    QWidget* viewport = List()->viewport();
    const QPoint empty(20, viewport->height() - 5);  // below the rows

    // The menu runs its own loop: had a button opened it, it would be closed
    // (and its captions kept) before the event returned.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
    QTest::mousePress(viewport, Qt::RightButton, {}, empty);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(", ").toStdString();
    QTest::mouseRelease(viewport, Qt::RightButton, {}, empty);
    EXPECT_EQ(shown, (QStringList{"Select All", "Invert Selection", "Remove Selected Files",
                                  "Clear All"}));
}

// The menu is found by object name and its entries are triggered by index. With row 1 of three
// selected, Invert gives {0, 2}, and Remove then leaves one row.
TEST_F(Commands, ContextMenuEntriesReachTheDispatch) {
    Loaded();
    AddRows(3);
    Select({1});
    QMenu* menu = form->findChild<QMenu*>("IDR_LIST");
    ASSERT_NE(menu, nullptr);
    menu->actions().at(1)->trigger();  // Invert Selection
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 2}));
    menu->actions().at(2)->trigger();  // Remove Selected Files
    EXPECT_EQ(form->RowCount(), 1);
}

// Runs with zero rows, then with one. Each time one Information message appears and one dialog
// starts. Its two queued files are added (rows + 2), yet joins stays 0: adding files does not
// resume the join.
TEST_F(Commands, JoinWithFewerThanTwoRowsAsksForMoreFilesAndGoesNoFurther) {
    Loaded();
    for (int rows = 0; rows < 2; ++rows) {
        SCOPED_TRACE(rows);
        form->RunCommand(ID_CLEARALL);
        if (rows == 1) {
            Add({Clip("a.mp4", 1)});
        }
        dialogStarts.clear();
        // Files chosen in the dialog that follows the message: still no join.
        nextChoices << QStringList{Clip("b.mp4", 1), Clip("c.mp4", 1)};
        script.seen.clear();
        form->RunCommand(ID_JOINTB);
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].icon, QMessageBox::Information);
        EXPECT_EQ(script.seen[0].title, "Korvane Marrowin");
        EXPECT_EQ(script.seen[0].text, "Please add more file to the list.");
        EXPECT_EQ(dialogStarts.size(), 1);
        EXPECT_EQ(form->RowCount(), rows + 2);
        EXPECT_EQ(joins, 0);
    }
    // Two rows or more: straight to the join.
    script.seen.clear();
    // After the loop the list holds 1 + 2 = 3 rows, enough for the join to run without any
    // message.
    form->RunCommand(ID_JOINTB);
    EXPECT_EQ(joins, 1);
    EXPECT_TRUE(script.seen.empty());
}

// Play with an empty list, and with nothing selected, opens nothing. With row 1 both selected and
// current, exactly its path is played.
TEST_F(Commands, PlayOpensTheSelectedRowOnly) {
    Loaded();
    form->RunCommand(ID_PLAY);  // empty list
    const QStringList paths = AddRows(3);
    Select({});
    form->RunCommand(ID_PLAY);  // nothing selected
    EXPECT_TRUE(played.isEmpty());
    Select({1});
    // NoUpdate makes row 1 current without touching the selection just set.
    List()->setCurrentItem(List()->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    form->RunCommand(ID_PLAY);
    EXPECT_EQ(played, QStringList{paths[1]});
}

TEST_F(Commands, HelpWebsiteAndAbout) {
    Loaded();
    // No help.chm exists in programDir here, so nothing is recorded in openedUrls.
    form->RunCommand(ID_HELPCONTENTS);  // no help file: nothing opens
    EXPECT_TRUE(openedUrls.isEmpty());
    form->RunCommand(ID_WEBSITE);
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls[0], QUrl("https://www.example.com/"));

    QString caption, version;
    bool modal = false;
    // The handler captures the box's state, and accept() closes it so RunCommand returns.
    script.On<FormFlash>([&](FormFlash& box) {
        caption = box.windowTitle();
        version = box.LabelVer()->text();
        modal = box.isModal();
        box.accept();
    });
    form->RunCommand(ID_ABOUT);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(caption, "Korvane Marrowin");
    EXPECT_EQ(version, "Version 5.0");
    EXPECT_TRUE(modal);
}

// The menu bar ids, the bar ids, zero and an unknown number all reach RunCommand. None may remove
// rows, end the process or open a URL.
TEST_F(Commands, UnknownIdsAndBarIdsDoNothing) {
    Loaded();
    AddRows(2);
    for (int id :
         std::initializer_list<int>{0, ID_FILE, ID_LIST, ID_HELP, IDR_TOOBAR, IDR_LIST, 9999}) {
        form->RunCommand(id);
    }
    EXPECT_EQ(form->RowCount(), 2);
    EXPECT_EQ(processEnds, 0);
    EXPECT_TRUE(openedUrls.isEmpty());
}

// ---------------------------------------------------------------- totals

TEST_F(Commands, TotalsFollowTheRowCount) {
    // Pane 101 holds the row count and pane 102 the summed duration, both starting at zero; a 300
    // ms timer refreshes them.
    Loaded();
    EXPECT_EQ(form->PaneText(101), "Total Files: 0");
    EXPECT_EQ(form->PaneText(102), "Total Duration: 00:00:00");
    auto* timer = form->findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 300);
    EXPECT_TRUE(timer->isActive());

    Add({Clip("ten.mp4", 10)});
    // Calling RefreshTotals directly does a tick's work without waiting for the timer.
    form->RefreshTotals();  // the timer's tick
    EXPECT_EQ(form->PaneText(101), "Total Files: 1");
    EXPECT_EQ(form->PaneText(102), "Total Duration: 00:00:10");
    Add({Clip("twenty.mp4", 20)});
    form->RefreshTotals();
    EXPECT_EQ(form->PaneText(101), "Total Files: 2");
    EXPECT_EQ(form->PaneText(102), "Total Duration: 00:00:30");
    // The sum is also kept in app::TotalDuration: 10 + 20 = 30 seconds, shown as 00:00:30.
    EXPECT_DOUBLE_EQ(app::TotalDuration, 30.0);
    Select({0});
    // Removing row 0 (10 s) leaves the 20 s row.
    form->RunCommand(ID_REMOVESELECTEDFILES);
    form->RefreshTotals();
    EXPECT_EQ(form->PaneText(101), "Total Files: 1");
    EXPECT_EQ(form->PaneText(102), "Total Duration: 00:00:20");

    // The timer refreshes by itself.
    Add({Clip("five.mp4", 5)});
    // No manual refresh here: WaitFor polls until a tick shows two rows, 20 + 5 = 25 s.
    ASSERT_TRUE(testsupport::WaitFor([&] { return form->PaneText(101) == "Total Files: 2"; }));
    EXPECT_EQ(form->PaneText(102), "Total Duration: 00:00:25");

    form->RunCommand(ID_CLEARALL);
    form->RefreshTotals();
    EXPECT_EQ(form->PaneText(101), "Total Files: 0");
    EXPECT_EQ(form->PaneText(102), "Total Duration: 00:00:00");
}

// The totals are recomputed only when the row count differs from the last tick. Removing ten,
// adding long (100 s) and moving up keep two rows, so 30 s stays shown rather than 120.
TEST_F(Commands, SameCountBetweenTwoTicksKeepsTheOldTotal) {
    Loaded();
    Add({Clip("ten.mp4", 10)});
    Add({Clip("twenty.mp4", 20)});
    form->RefreshTotals();
    // Remove one and add another before the next tick; moves change no count either.
    Select({0});
    form->RunCommand(ID_REMOVESELECTEDFILES);
    Add({Clip("long.mp4", 100)});
    form->RunCommand(ID_UP);
    form->RefreshTotals();
    EXPECT_EQ(form->PaneText(101), "Total Files: 2");
    EXPECT_EQ(form->PaneText(102), "Total Duration: 00:00:30");
}

// Every row counts, but only tags holding a number add to the duration. Row 1 has no tag and row 2
// has "n/a", so the duration is 10 s.
TEST_F(Commands, RowsWithoutANumberInTheirTagCountButAddNothing) {
    Loaded();
    Add({Clip("ten.mp4", 10)});
    Add({Clip("twenty.mp4", 20)});
    List()->topLevelItem(1)->setData(ColFileName, kTagRole, QVariant());
    Add({Clip("five.mp4", 5)});
    List()->topLevelItem(2)->setData(ColFileName, kTagRole, QString("n/a"));
    form->RefreshTotals();
    EXPECT_EQ(form->PaneText(101), "Total Files: 3");
    EXPECT_EQ(form->PaneText(102), "Total Duration: 00:00:10");
}

}  // namespace
