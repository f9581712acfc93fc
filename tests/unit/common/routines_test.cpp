/*
 * Checks the shared small routines: time and duration text, a file's extension, byte counts in
 * mebibytes, changing into a folder, and two system facts. One table of time cases is run under
 * the default locales and again under a decimal-comma locale, so the text must not depend on the
 * locale.
 */
#include "common/routines.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <clocale>
#include <limits>

#include "commalocale.h"

namespace {

struct TimeCase {
    double seconds;
    const char* text;
};

// Tenths are cut, never rounded: 59.95 gives 59.9 rather than a minute, and 3599.99 stays below an
// hour. Hours do not wrap, so 360000 s gives 100 hours. Negative values and NaN show zero.
const TimeCase kFormatTimeCases[] = {
    {0, "00:00:00.0"},
    {12.96, "00:00:12.9"},
    {59.95, "00:00:59.9"},
    {60, "00:01:00.0"},
    {3661.25, "01:01:01.2"},
    {360000, "100:00:00.0"},
    {-1.5, "00:00:00.0"},
    {0.3, "00:00:00.3"},
    {90.25, "00:01:30.2"},
    {3599.99, "00:59:59.9"},
    {1e-7, "00:00:00.0"},
    {7.0, "00:00:07.0"},
    {std::numeric_limits<double>::quiet_NaN(), "00:00:00.0"},  // a length not known
};

TEST(FormatTime, GivesHoursMinutesSecondsAndCutTenths) {
    for (const auto& c : kFormatTimeCases) {
        EXPECT_EQ(FormatTime(c.seconds), c.text) << c.seconds;
    }
}

// The C library's number writing follows its locale; the time's tenths never do.
TEST(FormatTime, IsTheSameUnderADecimalCommaLocale) {
    // CommaLocale reports a non-empty Problem when it could not be set up, and the test is then
    // skipped rather than failed.
    const testsupport::CommaLocale comma;
    if (!comma.Problem().isEmpty()) {
        GTEST_SKIP() << comma.Problem().toStdString();
    }
    const QLocale previous;
    // Qt's default locale is switched as well and put back after the loop. An EXPECT does not
    // leave the test, so the restore always runs once this point is reached.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto& c : kFormatTimeCases) {
        EXPECT_EQ(FormatTime(c.seconds), c.text) << c.seconds;
    }
    QLocale::setDefault(previous);
}

// Fractions of a second are cut here too: 59.6 gives 00:00:59. Negatives and NaN give zero.
TEST(FormatDuration, CutsToWholeSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.4, "00:00:00"},
                 {59.6, "00:00:59"},
                 {119.6, "00:01:59"},
                 {3600, "01:00:00"},
                 {3661.9, "01:01:01"},
                 {360000, "100:00:00"},
                 {-3, "00:00:00"},
                 {0, "00:00:00"},
                 {std::numeric_limits<double>::quiet_NaN(), "00:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
    }
}

// The extension comes from the file name only, upper-cased. A dot in a folder name is ignored, a
// name such as .cfg yields CFG, and a name ending in a dot or having no dot yields nothing.
TEST(GetExtension, TakesTheTextAfterTheLastDotOfTheName) {
    const struct {
        const char* path;
        const char* ext;
    } cases[] = {{"/home/a/b.mp4", "MP4"},
                 {"C:/x.y/name", ""},
                 {"name.tar.gz", "GZ"},
                 {"C:/dir/.cfg", "CFG"},
                 {"", ""},
                 {"name.", ""},
                 {"/v/Clip.MkV", "MKV"},
                 {"/v/no extension", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetExtension(c.path), c.ext) << c.path;
    }
}

TEST(BytesToMB, DividesByMebibytesInBothForms) {
    EXPECT_DOUBLE_EQ(BytesToMB(int32_t{1048576}), 1.0);
    EXPECT_DOUBLE_EQ(BytesToMB(int32_t{0}), 0.0);
    EXPECT_DOUBLE_EQ(BytesToMB(5.0 * 1024 * 1024 * 1024), 5120.0);  // past 2 GiB
}

// On success FolderExists changes the working folder as a side effect; on failure it leaves the
// folder unchanged. The old folder is put back at the end so that later tests start from it.
TEST(FolderExists, ChangesIntoAnExistingFolderOnly) {
    const QString before = QDir::currentPath();
    QTemporaryDir dir;
    EXPECT_FALSE(FolderExists(""));
    EXPECT_FALSE(FolderExists(dir.path() + "/missing"));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_TRUE(FolderExists(dir.path()));
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
    QDir::setCurrent(before);
}

TEST(SystemFacts, ProcessorCountAndTempFolder) {
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_TRUE(QDir(GetTempFolder()).exists());
}

// Just below zero the whole seconds cut to 0, yet the time is still negative:
// the remaining time near a job's end must not show a stray tenth.
TEST(FormatTime, EveryValueBelowZeroShowsZero) {
    for (const double seconds : {-0.29, -0.95, -0.05, -1e-9, -0.5, -59.95, -3661.25}) {
        EXPECT_EQ(FormatTime(seconds), "00:00:00.0") << seconds;
    }
}

}  // namespace
