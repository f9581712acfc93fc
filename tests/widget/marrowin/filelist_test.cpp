// The file list: adding through the dialog and by dropping, the row contents,
// reordering, removing, the selection commands and the wait window.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include "fixture.h"

namespace {

using marrowin::ColAudioCodec;
using marrowin::ColDuration;
using marrowin::ColFileName;
using marrowin::ColFileSize;
using marrowin::ColModified;
using marrowin::ColType;
using marrowin::ColVideoCodec;
using marrowin::ColVideoSize;
using marrowin::kColumnCount;

using FileList = MarrowinFixture;

// For each case the list is cleared and one file is added. A decoder index of −1 stands for a
// missing stream; videoCount is set to 0 when there is no video.
TEST_F(FileList, OneFileFillsEveryColumnAndTheTag) {
    // What the decoder finds in a file with both streams, without sound and
    // without picture: a missing stream has no size and no codec.
    struct Case {
        const char* what;
        int videoIndex, audioIndex;
        const char* size;
        const char* videoCodec;
        const char* audioCodec;
    };
    const Case cases[] = {
        {"video and audio", 0, 1, "1280 X 720", "h264", "aac"},
        {"no audio", 0, -1, "1280 X 720", "h264", ""},
        {"no video", -1, 0, "0 X 0", "", "aac"},
    };
    Loaded();
    // The video size is set once for all cases, yet "no video" expects "0 X 0", so the size is
    // shown only with a video stream.
    decoder->width = 1280;
    decoder->height = 720;
    const QString path = Clip("Holiday Trip.MKV", 83.7, 1536000);
    const QDateTime stamp(QDate(2026, 3, 4), QTime(5, 6, 7));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A fixed modification time makes the Modified column predictable; it shows in year/month/day
    // hour:minute:second form.
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->RunCommand(marrowin::ID_CLEARALL);
        log->calls.clear();
        decoder->videoIndex = c.videoIndex;
        decoder->videoCount = c.videoIndex < 0 ? 0 : 1;
        decoder->audioIndex = c.audioIndex;
        Add({path});
        ASSERT_EQ(form->RowCount(), 1);
        // 83.7 s shows as 00:01:23, the fraction cut rather than rounded. 1,536,000 / 1,048,576 =
        // 1.46 shows as "1.5 MB". The type is the extension, upper-cased.
        const QStringList columns = {path,         "MKV",       "00:01:23",
                                     c.size,       "1.5 MB",    "2026/03/04 05:06:07",
                                     c.videoCodec, c.audioCodec};
        for (int col = 0; col < kColumnCount; ++col) {
            EXPECT_EQ(form->RowText(0, col), columns[col]) << "column " << col;
        }
        // The tag keeps the unrounded seconds that the totals add up.
        EXPECT_DOUBLE_EQ(form->RowTag(0).toDouble(), 83.7);
        EXPECT_EQ(form->CurrentItem(), List()->topLevelItem(0));
        // Opened, probed and closed once.
        EXPECT_EQ(log->Count("Decoder.Open " + path), 1);
        EXPECT_EQ(log->Count("Decoder.Close"), 1);
    }
}

TEST_F(FileList, SizeColumnFollowsTheLocaleAndHiddenOrMissingFilesShowZero) {
    Loaded();
    const QString big = Clip("big.mp4", 1, 1073741824);  // sparse
    const QString hidden = Clip(".hidden.mp4", 1, 5000000);
    const QString gone = clips.path() + "/gone.mp4";  // the decoder reports it, the disk not
    Add({big});
    Add({hidden});
    Add({gone});
    ASSERT_EQ(form->RowCount(), 3);
    EXPECT_EQ(form->RowText(0, ColFileSize), "1,024.0 MB");
    EXPECT_EQ(form->RowText(1, ColFileSize), "0.0 MB");
    EXPECT_EQ(form->RowText(2, ColFileSize), "0.0 MB");
}

// Add({}) plays a cancelled dialog. On an empty list nothing changes. With three rows, the earlier
// selection {0, 1} is replaced by the last row alone.
TEST_F(FileList, CancelledDialogStillLeavesOnlyTheLastRowSelected) {
    Loaded();
    Add({});  // an empty list stays empty
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_TRUE(SelectedRows().isEmpty());

    AddRows(3);
    Select({0, 1});
    Add({});  // cancel
    EXPECT_EQ(form->RowCount(), 3);
    EXPECT_EQ(SelectedRows(), QList<int>{2});
    EXPECT_EQ(form->SelectedItem(), List()->topLevelItem(2));
}

// The chosen file's folder is stored with a trailing slash and becomes the next dialog's start,
// after a first dialog that started from an empty string.
TEST_F(FileList, OneFileSetsTheFolderWithItsSlashAndShowsNoWaitWindow) {
    Loaded();
    bool waitSeen = false;
    // onOpen runs while the decoder opens a file, so it sees whether the wait window is up at that
    // moment.
    decoder->onOpen = [&](const QString&) { waitSeen = waitSeen || WaitShown(); };
    const QString path = Clip("a.mp4", 5);
    Add({path});
    EXPECT_EQ(form->LastOpenFolder(), clips.path() + "/");
    EXPECT_FALSE(waitSeen);
    // The next dialog starts there.
    Add({});
    EXPECT_EQ(dialogStarts, (QStringList{"", clips.path() + "/"}));
}

// Three files are read in the order given, not sorted. The wait window is up during every open and
// gone afterwards, and only the last row ends selected.
TEST_F(FileList, SeveralFilesAreReadUnderTheWaitWindowInTheDialogsOrder) {
    Loaded();
    QList<bool> waitDuring;
    decoder->onOpen = [&](const QString&) { waitDuring << WaitShown(); };
    const QStringList paths = {Clip("c.avi", 1), Clip("a.mp4", 2), Clip("b.mkv", 3)};
    Add(paths);
    EXPECT_EQ(Paths(), paths);
    EXPECT_EQ(waitDuring, (QList<bool>{true, true, true}));
    EXPECT_FALSE(WaitShown());  // closed afterwards
    EXPECT_EQ(form->LastOpenFolder(), clips.path() + "/");
    EXPECT_EQ(SelectedRows(), QList<int>{2});
}

// Duplicates are allowed. IsFileInList compares exactly, so the upper-cased path is not found.
TEST_F(FileList, TheSameFileTwiceGivesTwoRows) {
    Loaded();
    const QString path = Clip("a.mp4", 5);
    Add({path});
    Add({path});
    EXPECT_EQ(Paths(), (QStringList{path, path}));
    EXPECT_TRUE(form->IsFileInList(path));
    EXPECT_FALSE(form->IsFileInList(path.toUpper()));
    EXPECT_FALSE(form->IsFileInList(clips.path() + "/other.mp4"));
}

// The broken file costs one critical message naming it with the decoder's error, and is skipped;
// the files on either side are still added.
TEST_F(FileList, ARejectedFileAmongSeveralCostsOneMessageAndTheOthersAreAdded) {
    Loaded();
    const QStringList paths = {Clip("a.mp4", 1), Clip("broken.mp4", 1), Clip("c.mp4", 1)};
    decoder->rejected << "broken.mp4";
    Add(paths);
    EXPECT_EQ(Paths(), (QStringList{paths[0], paths[2]}));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.seen[0].title, "Korvane Marrowin");
    EXPECT_EQ(script.seen[0].text, "Can not open file: \n" + paths[1] +
                                       "\n\nError: \nInvalid data found when processing input");
    // Two closes for three files, since the rejected file is never closed.
    EXPECT_EQ(log->Count("Decoder.Close"), 2);  // only the opened files are closed
}

// A zero-delay single shot posted while b.mp4 opens runs before c.mp4 is read. It clears a and b,
// leaving only c, which proves events are processed between files.
TEST_F(FileList, WindowEventsRunBetweenFilesSoACommandChosenMeanwhileTakesEffect) {
    Loaded();
    const QStringList paths = {Clip("a.mp4", 1), Clip("b.mp4", 1), Clip("c.mp4", 1)};
    decoder->onOpen = [&](const QString& path) {
        if (path == paths[1]) {
            // "Clear All" chosen while b.mp4 is read: it runs before c.mp4 is read.
            QTimer::singleShot(0, form.get(), [this] { form->RunCommand(marrowin::ID_CLEARALL); });
        }
    };
    Add(paths);
    EXPECT_EQ(Paths(), (QStringList{paths[2]}));
}

// ---------------------------------------------------------------- dropping

QMimeData* UrlData(const QStringList& paths) {
    // The caller owns the returned object; the tests hold it in a unique_ptr.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) {
        urls << QUrl::fromLocalFile(p);
    }
    data->setUrls(urls);
    return data;
}

// Sends a drag-enter and a drop to the list; the drop's accepted action.
struct DropResult {
    bool enterAccepted;
    bool dropAccepted;
};
// Both events go synchronously to the viewport at one fixed point with the same data. The enter
// counts as accepted only when its action is a copy.
DropResult DragAndDrop(QTreeWidget* list, QMimeData* data) {
    QWidget* viewport = list->viewport();
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return {enter.isAccepted() && enter.dropAction() == Qt::CopyAction, drop.isAccepted()};
}

// The folder comes first in the drop. Neither it nor its inner file is opened, while b and a are
// added, a again although it is already a row.
TEST_F(FileList, DroppedFolderIsSkippedAndTheFilesBesideItAreAdded) {
    Loaded();
    form->show();
    const QString a = Clip("a.mp4", 1);
    const QString b = Clip("b.mp4", 2);
    const QString folder = clips.path() + "/folder with files";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile inner(folder + "/inner.mp4");
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();
    Add({a});
    Select({});

    std::unique_ptr<QMimeData> data(UrlData({folder, b, a}));
    const DropResult r = DragAndDrop(List(), data.get());
    EXPECT_TRUE(r.enterAccepted);
    EXPECT_TRUE(r.dropAccepted);
    // The rows arrive after the drop returns, so the test waits for the third one.
    ASSERT_TRUE(testsupport::WaitFor([&] { return form->RowCount() == 3; }));
    EXPECT_EQ(Paths(), (QStringList{a, b, a}));
    EXPECT_EQ(log->Count("Decoder.Open " + folder), 0);
    EXPECT_EQ(log->Count("Decoder.Open " + folder + "/inner.mp4"), 0);
    // A drop runs no selection pass and leaves the dialog's folder alone.
    EXPECT_TRUE(SelectedRows().isEmpty());
    EXPECT_EQ(form->LastOpenFolder(), clips.path() + "/");
}

TEST_F(FileList, DroppingOneFileShowsTheWaitWindowToo) {
    Loaded();
    bool waitSeen = false;
    decoder->onOpen = [&](const QString&) { waitSeen = WaitShown(); };
    // Unlike a single file chosen in the dialog, a single dropped file is read under the wait
    // window.
    form->DropFiles({Clip("a.mp4", 1)});
    EXPECT_TRUE(waitSeen);
    EXPECT_FALSE(WaitShown());
    EXPECT_EQ(form->RowCount(), 1);
}

// The missing path in the middle stops the drop: a is added, b after it is not, and the wait
// window is closed.
TEST_F(FileList, ADroppedPathThatNoLongerExistsEndsTheDrop) {
    Loaded();
    const QString a = Clip("a.mp4", 1);
    const QString b = Clip("b.mp4", 1);
    form->DropFiles({a, clips.path() + "/deleted meanwhile.mp4", b});
    EXPECT_EQ(Paths(), QStringList{a});
    EXPECT_FALSE(WaitShown());
}

TEST_F(FileList, DataWithoutFilesCannotBeDropped) {
    Loaded();
    // Plain text that looks like a path, and a remote URL: neither is a local file.
    const std::function<QMimeData*()> kinds[] = {
        [] {
            auto* d = new QMimeData;
            d->setText("/tmp/a.mp4");
            return d;
        },
        [] {
            auto* d = new QMimeData;
            d->setUrls({QUrl("https://www.example.com/clip.mp4")});
            return d;
        },
    };
    for (const auto& make : kinds) {
        std::unique_ptr<QMimeData> data(make());
        const DropResult r = DragAndDrop(List(), data.get());
        EXPECT_FALSE(r.enterAccepted);
        EXPECT_FALSE(r.dropAccepted);
    }
    // Flushes queued events so that a late add would show in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_FALSE(WaitShown());
}

// ---------------------------------------------------------------- the wait window

TEST(FormWait, OnlyTheProgramClosesIt) {
    // The stack owner parents the wait window, so it is deleted with the owner if the test ends
    // early.
    QWidget owner;
    auto* wait = new marrowin::FormWait(&owner);
    wait->show();
    EXPECT_EQ(wait->windowTitle(), "Please wait...");
    auto* label = wait->findChild<QLabel*>("Label3");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Reading files, please wait...");
    EXPECT_EQ(wait->size(), QSize(294, 61));

    // close() returns false because the close is refused, whether it comes from the close box or
    // Alt+F4.
    EXPECT_FALSE(wait->close());  // the close box or Alt+F4
    EXPECT_TRUE(wait->isVisible());
    QTest::keyClick(wait, Qt::Key_Escape);
    EXPECT_TRUE(wait->isVisible());
    QPointer<marrowin::FormWait> guard(wait);
    // CloseByProgram ends in deferred deletion. Sending the DeferredDelete events runs it now, so
    // the QPointer turns null.
    wait->CloseByProgram();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// ---------------------------------------------------------------- editing commands

TEST_F(FileList, MoveUpOnRowThreeOfFiveExchangesEverythingWithRowTwo) {
    // Row index 2 (30 s) is moved over index 1 (20 s). Every column, the tag and the hidden roles
    // must swap together.
    Loaded();
    const QStringList paths = AddRows(5);
    decoder->width = 640;
    QStringList rowTwo, rowThree;
    for (int c = 0; c < kColumnCount; ++c) {
        rowTwo << form->RowText(1, c);
        rowThree << form->RowText(2, c);
    }
    // The unseen data a stream-copy join compares, as the decoder gave it.
    EXPECT_EQ(form->RowData(2, marrowin::kSampleRateRole).toInt(), 44100);
    EXPECT_FALSE(form->RowData(2, marrowin::kStartHiddenRole).toBool());
    // The hidden values of row 2 are changed first, so the swap shows up in data that no column
    // displays.
    List()->topLevelItem(2)->setData(0, marrowin::kSampleRateRole, 48000);
    List()->topLevelItem(2)->setData(0, marrowin::kStartHiddenRole, true);
    Select({2});
    // Makes row 2 current without changing the selection just made.
    List()->setCurrentItem(List()->topLevelItem(2), 0, QItemSelectionModel::NoUpdate);
    form->RunCommand(marrowin::ID_UP);
    for (int c = 0; c < kColumnCount; ++c) {
        EXPECT_EQ(form->RowText(1, c), rowThree[c]) << c;
        EXPECT_EQ(form->RowText(2, c), rowTwo[c]) << c;
    }
    EXPECT_DOUBLE_EQ(form->RowTag(1).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(form->RowTag(2).toDouble(), 20.0);
    EXPECT_EQ(form->RowData(1, marrowin::kSampleRateRole).toInt(), 48000);
    EXPECT_TRUE(form->RowData(1, marrowin::kStartHiddenRole).toBool());
    EXPECT_EQ(form->RowData(2, marrowin::kSampleRateRole).toInt(), 44100);
    EXPECT_FALSE(form->RowData(2, marrowin::kStartHiddenRole).toBool());
    // The selection follows the moved row to index 1.
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    EXPECT_EQ(Paths(), (QStringList{paths[0], paths[2], paths[1], paths[3], paths[4]}));

    // The moved file goes on moving with further commands.
    form->RunCommand(marrowin::ID_UP);
    EXPECT_EQ(Paths(), (QStringList{paths[2], paths[0], paths[1], paths[3], paths[4]}));
    form->RunCommand(marrowin::ID_DOWN);
    form->RunCommand(marrowin::ID_DOWN);
    EXPECT_EQ(Paths(), (QStringList{paths[0], paths[1], paths[2], paths[3], paths[4]}));
    EXPECT_EQ(SelectedRows(), QList<int>{2});
}

// Up on the first row, Down on the last, and either with nothing selected leave both the order and
// the selection as they were.
TEST_F(FileList, MovesAtTheEdgesOrWithoutSelectionChangeNothing) {
    Loaded();
    const QStringList paths = AddRows(3);
    struct Case {
        QList<int> selected;
        int command;
    };
    const Case cases[] = {{{0}, marrowin::ID_UP},
                          {{2}, marrowin::ID_DOWN},
                          {{}, marrowin::ID_UP},
                          {{}, marrowin::ID_DOWN}};
    for (const Case& c : cases) {
        Select(c.selected);
        if (!c.selected.isEmpty()) {
            List()->setCurrentItem(List()->topLevelItem(c.selected[0]), 0,
                                   QItemSelectionModel::NoUpdate);
        }
        form->RunCommand(c.command);
        EXPECT_EQ(Paths(), paths);
        EXPECT_EQ(SelectedRows(), c.selected);
    }
}

TEST_F(FileList, RemoveTakesTheSelectedRowsAndGivesTheListTheFocus) {
    Loaded();
    form->show();
    QApplication::setActiveWindow(form.get());
    const QStringList paths = AddRows(5);
    Select({1, 3});
    form->RunCommand(marrowin::ID_REMOVESELECTEDFILES);
    EXPECT_EQ(Paths(), (QStringList{paths[0], paths[2], paths[4]}));

    // Nothing selected: nothing removed, the list still takes the focus.
    Select({});
    // The menu bar takes the focus first, so the following check proves the command itself moved
    // it to the list.
    form->menuBar()->setFocus();
    form->RunCommand(marrowin::ID_REMOVESELECTEDFILES);
    EXPECT_EQ(form->RowCount(), 3);
    EXPECT_TRUE(List()->hasFocus());
}

TEST_F(FileList, SelectAllInvertAndClear) {
    Loaded();
    // On an empty list they do nothing.
    for (int id : {marrowin::ID_SELECTALL, marrowin::ID_INVERTSELECTION,
                   marrowin::ID_REMOVESELECTEDFILES, marrowin::ID_CLEARALL}) {
        form->RunCommand(id);
    }
    EXPECT_EQ(form->RowCount(), 0);

    // On four rows, inverting {0, 2} gives {1, 3}. Clear All then also leaves no current item.
    AddRows(4);
    Select({0, 2});
    form->RunCommand(marrowin::ID_INVERTSELECTION);
    EXPECT_EQ(SelectedRows(), (QList<int>{1, 3}));
    form->RunCommand(marrowin::ID_SELECTALL);
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1, 2, 3}));
    form->RunCommand(marrowin::ID_CLEARALL);
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_EQ(form->CurrentItem(), nullptr);
}

// Clicking the first header section leaves the rows as b, a, unsorted. Alignment is checked from
// column 1 on, on the first row's items.
TEST_F(FileList, HeaderClickDoesNotSortAndTheColumnsAreAsDesigned) {
    Loaded();
    const QStringList paths = {Clip("b.mp4", 1), Clip("a.mp4", 1)};
    Add(paths);
    form->show();
    QHeaderView* header = List()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(0) + 5, 5));
    EXPECT_EQ(Paths(), paths);

    struct Column {
        const char* caption;
        int widthPx;
        Qt::Alignment alignment;
    };
    const Column columns[kColumnCount] = {
        {"File Name", 200, Qt::AlignLeft},  {"Type", 51, Qt::AlignHCenter},
        {"Duration", 87, Qt::AlignHCenter}, {"Video Size", 100, Qt::AlignHCenter},
        {"File Size", 87, Qt::AlignRight},  {"Modified", 133, Qt::AlignLeft},
        {"Video Codec", 96, Qt::AlignLeft}, {"Audio Codec", 96, Qt::AlignLeft},
    };
    for (int c = 0; c < kColumnCount; ++c) {
        EXPECT_EQ(List()->headerItem()->text(c), columns[c].caption);
        EXPECT_EQ(List()->columnWidth(c), columns[c].widthPx) << c;
        if (c > 0) {
            EXPECT_EQ(
                Qt::Alignment(List()->topLevelItem(0)->textAlignment(c)) & Qt::AlignHorizontal_Mask,
                columns[c].alignment)
                << c;
        }
    }
}

}  // namespace
