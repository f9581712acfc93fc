// The texts and arithmetic of the file list, and its row colours.

#include <gtest/gtest.h>
#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "marrowin/marrowinlogic.h"
#include "marrowin/publicdim.h"

namespace {

using namespace marrowin;

// Sizes are bytes divided by 1048576 and shown with one decimal, using the given locale's group
// and decimal separators. For example, 1073741824 bytes gives 1024.0, which reads "1,024.0" in
// English and "1.024,0" in German. A negative size reads as zero.
TEST(FileListTexts, SizeInMegabytesWithTheLocalesPicture) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        double bytes;
        const QLocale& locale;
        const char* text;
    };
    const Case cases[] = {
        {1073741824, english, "1,024.0 MB"},
        {1536000, english, "1.5 MB"},
        {0, english, "0.0 MB"},
        {52428, english, "0.0 MB"},  // 0.04999... MB
        {52429, english, "0.1 MB"},  // 0.05000... MB
        {1073741824, german, "1.024,0 MB"},
        {5 * 1048576.0 * 1024 * 1024, english, "5,242,880.0 MB"},  // 5 TiB, beyond 32 bits
        {-1, english, "0.0 MB"},
    };
    for (const Case& c : cases) {
        // Streaming the byte count names the failing case, because every case runs through one
        // assertion.
        EXPECT_EQ(FormatSizeMB(c.bytes, c.locale), c.text) << c.bytes;
    }
    // Exact halves go away from zero: 0.25 MB and 1.25 MB.
    EXPECT_EQ(FormatSizeMB(262144, english), "0.3 MB");
    // Round-half-to-even would turn 1.25 into "1.2", so this case tells that rounding apart from
    // rounding away from zero.
    EXPECT_EQ(FormatSizeMB(1310720, english), "1.3 MB");
}

// The date always runs year/month/day with 24-hour time, and only the date separator follows the
// locale: "/" in English and "." in German.
TEST(FileListTexts, ModifiedTimeUsesTheLocalesSeparatorsAnd24Hours) {
    const QDateTime t(QDate(2026, 3, 4), QTime(17, 6, 7));
    EXPECT_EQ(FormatModified(t, QLocale(QLocale::English, QLocale::UnitedStates)),
              "2026/03/04 17:06:07");
    EXPECT_EQ(FormatModified(t, QLocale(QLocale::German, QLocale::Germany)), "2026.03.04 17:06:07");
    // A three-digit year is padded to four digits, and midnight reads as 00:00:00 rather than 12.
    EXPECT_EQ(FormatModified(QDateTime(QDate(987, 12, 31), QTime(0, 0, 0)),
                             QLocale(QLocale::English, QLocale::UnitedStates)),
              "0987/12/31 00:00:00");
}

TEST(FileListTexts, VideoSizeAndPanes) {
    EXPECT_EQ(FormatVideoSize(1280, 720), "1280 X 720");
    EXPECT_EQ(FormatVideoSize(0, 0), "0 X 0");
    EXPECT_EQ(FilesPaneText(200), "Total Files: 200");
    // The fraction is dropped, not rounded: 3661.9 s is 1 h 1 min 1.9 s, which shows as 01:01:01.
    EXPECT_EQ(DurationPaneText(3661.9), "Total Duration: 01:01:01");
    // A negative total is clamped to zero.
    EXPECT_EQ(DurationPaneText(-3), "Total Duration: 00:00:00");
    // 360000 s is 100 hours, so the hours field widens past two digits instead of wrapping.
    EXPECT_EQ(DurationPaneText(360000), "Total Duration: 100:00:00");
}

TEST(FileListTexts, SupportedFiles) {
    struct Case {
        const char* path;
        bool supported;
    };
    // Extensions match without regard to case, and only the last extension of the file name
    // counts. So "a.avi.txt" and a folder named "v.avi" do not qualify, and mp4 and mkv are
    // outside the set.
    const Case cases[] = {
        {"/v/a.avi", true},  {"/v/a.MPG", true},      {"/v/a.mpeg", true},     {"/v/a.Mov", true},
        {"/v/a.qt", true},   {"/v/a.wmv", true},      {"/v/a.mp4", false},     {"/v/a.mkv", false},
        {"/v/noext", false}, {"/v.avi/noext", false}, {"/v/a.avi.txt", false}, {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSupportedFile(c.path), c.supported) << c.path;
    }
}

TEST(FileListTexts, DialogChoiceGivesTheFolderWithOneClosingSlash) {
    // The folder is the parent directory of the chosen files with exactly one closing slash.
    const DialogChoice one = ReadDialogChoice({"/clips/a.mp4"});
    EXPECT_EQ(one.folder, "/clips/");
    EXPECT_EQ(one.paths, QStringList{"/clips/a.mp4"});
    // Files at the root give "/" and not "//".
    const DialogChoice root = ReadDialogChoice({"/a.mp4", "/b.mp4"});
    EXPECT_EQ(root.folder, "/");
    EXPECT_EQ(root.paths, (QStringList{"/a.mp4", "/b.mp4"}));
    // The paths keep the dialog's order rather than being sorted, and a space in the folder name
    // is kept as it is.
    const DialogChoice several = ReadDialogChoice({"/my clips/b.mp4", "/my clips/a.mp4"});
    EXPECT_EQ(several.folder, "/my clips/");
    EXPECT_EQ(several.paths, (QStringList{"/my clips/b.mp4", "/my clips/a.mp4"}));
    // An empty choice yields no paths.
    EXPECT_TRUE(ReadDialogChoice({}).paths.isEmpty());
}

// Each entry is a label followed by its glob patterns in parentheses. The first entry gathers
// every supported pattern, and the last accepts any file.
TEST(FileListTexts, FilterListHasSeventeenPairsInOrder) {
    const QStringList filters = AddDialogNameFilters();
    ASSERT_EQ(filters.size(), 17);
    EXPECT_TRUE(filters[0].startsWith("All Supported Video Files (*.3gp *.3g2 *.3gpp *,3g "));
    EXPECT_TRUE(filters[0].endsWith("*.webm *.dpg *.dv)"));
    EXPECT_EQ(filters[1],
              "3GPP files(*.3gp,*.3g2,*.3gpp;*,3g,*.k3g,*,3gp2) (*.3gp *.3g2 *.3gpp *,3g *.k3g "
              "*,3gp2)");
    EXPECT_EQ(filters[8],
              "MPEG Files (*.mpg,*.mpeg,*.mpe,*.m1v,*.m2v,*.m2t,*.tod) (*.mpg *.mpeg *.mpe *.m1v "
              "*.m2v *.m2t *.tod)");
    EXPECT_EQ(filters[15], "Windows Media Video Files (*.wmv,*.asf) (*.wmv *.asf)");
    EXPECT_EQ(filters[16], "All Files (*.*) (*.*)");
}

TEST(FileListTexts, RowColoursAreWrittenBlueGreenRed) {
    QTreeWidget list;
    new QTreeWidgetItem(&list, QStringList{"row"});
    // Colours are passed as integers with red in the low byte, so 0x0000FF becomes pure red and
    // 0xFEF6F2 becomes (242, 246, 254).
    SetListViewRowColors(&list, 0x0000FF, 0xFEF6F2);
    EXPECT_TRUE(list.alternatingRowColors());
    EXPECT_EQ(list.palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(list.palette().color(QPalette::AlternateBase), QColor(242, 246, 254));
}

TEST(FileSize, OrdinaryFilesOnly) {
    QTemporaryDir dir;
    const auto make = [&](const QString& name, qint64 bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(bytes));
        return f.fileName();
    };
    EXPECT_EQ(GetFileSizeBytes(make("a.mp4", 12345)), 12345.0);
    // A sparse 5 GiB file checks that sizes beyond 32 bits come back whole as a double.
    EXPECT_EQ(GetFileSizeBytes(make("huge.mp4", 5368709120LL)), 5368709120.0);  // sparse
    // A name starting with a dot counts as hidden and yields 0, just like a missing file, a
    // directory or an empty path.
    EXPECT_EQ(GetFileSizeBytes(make(".hidden.mp4", 100)), 0.0);
    EXPECT_EQ(GetFileSizeBytes(dir.filePath("missing.mp4")), 0.0);
    EXPECT_EQ(GetFileSizeBytes(dir.path()), 0.0);
    EXPECT_EQ(GetFileSizeBytes(""), 0.0);
}

}  // namespace
