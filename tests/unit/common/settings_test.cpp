/*
 * Checks the settings store with each test pointed at its own empty configuration home. The
 * fixture sets XDG_CONFIG_HOME to a temporary folder, and values go in and out through
 * WriteSetting and ReadSetting. What reached disk is checked either through the lower
 * platform::registry calls or by listing files. A key lives as a folder holding values.reg, and
 * tests put a plain file or a FIFO in those places to see how failures are handled. Two tests fork
 * a child, so that a write or read runs while the parent kills it or feeds it.
 */
#include "common/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

namespace reg = platform::registry;

namespace {

// SetUp saves the previous XDG_CONFIG_HOME and TearDown puts it back, so the change lasts only one
// test. The temporary folder goes away with the fixture.
class SettingsStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved_); }

    // Stores a value of any type under the program's key, as another tool would.
    void Store(const QString& name, reg::ValueType type, const QByteArray& data) {
        // CreateKey makes the key when it is missing. An ASSERT here ends only this helper, so the
        // calling test carries on after a failure.
        reg::Key key;
        ASSERT_EQ(reg::CreateKey(reg::CurrentUserRoot(), kFendrelKey, &key), reg::kSuccess);
        ASSERT_EQ(reg::SetValue(key, name, {type, data}), reg::kSuccess);
    }
    reg::Value Stored(const QString& name) {
        // EXPECT is used rather than ASSERT because ASSERT cannot be used in a function that
        // returns a value. On failure, value is returned as it stands.
        reg::Key key;
        reg::Value value;
        EXPECT_EQ(reg::OpenKey(reg::CurrentUserRoot(), kFendrelKey, &key), reg::kSuccess);
        EXPECT_EQ(reg::QueryValue(key, name, &value), reg::kSuccess);
        return value;
    }
    QStringList FilesUnderConfig() {
        // Hidden entries and subfolders are included, so any file or folder a call creates shows
        // up here.
        QStringList files;
        QDirIterator it(config_.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << it.next();
        }
        return files;
    }

    QTemporaryDir config_;
    QByteArray saved_;
};

// Each text overwrites the previous one under the same name. The stored bytes must be exactly its
// UTF-8 form, whatever spaces, quotes, non-ASCII letters or line breaks it holds.
TEST_F(SettingsStore, WrittenTextReadsBackUnchanged) {
    const QString texts[] = {"/home/anna/Videos/", "C:/with space/and \"quotes\"",
                             "Ünïcødé 動画",       "No",
                             "trailing space ",    "line\nbreak"};
    for (const QString& text : texts) {
        WriteSetting(kFendrelKey, "OutPath", text);
        EXPECT_EQ(ReadSetting(kFendrelKey, "OutPath"), text);
        EXPECT_EQ(Stored("OutPath").data, text.toUtf8()) << "no terminator is stored";
    }
}

TEST_F(SettingsStore, KeysOfTheTwoProgramsAreSeparate) {
    // The same name under the two keys holds two values. Each key becomes nested folders under the
    // configuration home.
    WriteSetting(kFendrelKey, "OutPath", "/a/");
    WriteSetting(kMarrowinKey, "OutPath", "/b/");
    EXPECT_EQ(ReadSetting(kFendrelKey, "OutPath"), "/a/");
    EXPECT_EQ(ReadSetting(kMarrowinKey, "OutPath"), "/b/");
    EXPECT_TRUE(QDir(config_.path() + "/Korvane Software/Korvane Fendrel").exists());
}

TEST_F(SettingsStore, NulRules) {
    // Text values are stored raw with a NUL at the end, at the start and in the middle.
    // ReadSetting drops the trailing NUL, gives empty text when the first byte is NUL, and keeps a
    // middle NUL as a character.
    Store("Tail", reg::ValueType::Sz, QByteArray("abc\0", 4));
    Store("Head", reg::ValueType::Sz, QByteArray("\0abc", 4));
    Store("Middle", reg::ValueType::Sz, QByteArray("a\0b", 3));
    EXPECT_EQ(ReadSetting(kFendrelKey, "Tail"), "abc");
    EXPECT_EQ(ReadSetting(kFendrelKey, "Head"), "");
    EXPECT_EQ(ReadSetting(kFendrelKey, "Middle"), QString::fromUtf8("a\0b", 3));

    // The lower read keeps what was stored; only the reader above drops the NUL.
    reg::Key key;
    reg::OpenKey(reg::CurrentUserRoot(), kFendrelKey, &key);
    RegReadResult raw;
    EXPECT_EQ(RegReadValue(key, "Tail", &raw), reg::kSuccess);
    EXPECT_EQ(std::get<QString>(raw), QString::fromUtf8("abc\0", 4));
}

TEST_F(SettingsStore, OtherTypes) {
    // A DWORD reads as signed decimal text, so the all-ones value gives -1. Binary and
    // multi-string values read as empty text.
    Store("Dword", reg::ValueType::Dword, QByteArray("\x05\x00\x00\x00", 4));
    Store("Negative", reg::ValueType::Dword, QByteArray("\xff\xff\xff\xff", 4));
    Store("Binary", reg::ValueType::Binary, QByteArray("\x01\x02", 2));
    Store("Multi", reg::ValueType::MultiSz, QByteArray("a\0b\0\0", 5));
    EXPECT_EQ(ReadSetting(kFendrelKey, "Dword"), "5");
    EXPECT_EQ(ReadSetting(kFendrelKey, "Negative"), "-1");
    EXPECT_EQ(ReadSetting(kFendrelKey, "Binary"), "");
    EXPECT_EQ(ReadSetting(kFendrelKey, "Multi"), "");

    reg::Key key;
    reg::OpenKey(reg::CurrentUserRoot(), kFendrelKey, &key);
    RegReadResult raw;
    // RegReadValue returns -1 for the binary value and leaves the variant holding std::monostate.
    EXPECT_EQ(RegReadValue(key, "Binary", &raw), -1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(raw));
}

TEST_F(SettingsStore, EmptyTextIsAnEmptyTextValue) {
    // Writing empty text stores a text value of zero bytes rather than removing the value.
    WriteSetting(kFendrelKey, "ShowMoreBtn", "");
    const reg::Value value = Stored("ShowMoreBtn");
    EXPECT_EQ(value.type, reg::ValueType::Sz);
    EXPECT_EQ(value.data.size(), 0);
    EXPECT_EQ(ReadSetting(kFendrelKey, "ShowMoreBtn"), "");
}

TEST_F(SettingsStore, ReadingAMissingKeyOrValueCreatesNothing) {
    // Reading a key never written must not create its folders. Reading a missing name under an
    // existing key must leave every file as it was.
    EXPECT_EQ(ReadSetting(kFendrelKey, "OutPath"), "");
    EXPECT_TRUE(FilesUnderConfig().isEmpty());
    WriteSetting(kFendrelKey, "OutPath", "x");
    const QStringList after = FilesUnderConfig();
    EXPECT_EQ(ReadSetting(kFendrelKey, "Absent"), "");
    EXPECT_EQ(FilesUnderConfig(), after);
}

TEST_F(SettingsStore, NamesMatchWithoutRegardToCase) {
    // Names match without regard to case, so the second write replaces the first, and any spelling
    // reads it back.
    WriteSetting(kFendrelKey, "OutPath", "one");
    WriteSetting(kFendrelKey, "OUTPATH", "two");
    EXPECT_EQ(ReadSetting(kFendrelKey, "outpath"), "two");
}

TEST_F(SettingsStore, AWriteFailureIsSkippedSilently) {
    // The key's place is taken by a plain file: creating the key fails, the read gives "".
    QDir(config_.path()).mkpath("Korvane Software");
    QFile blocker(config_.path() + "/Korvane Software/Korvane Fendrel");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // WriteSetting reports no error; the failure shows only as an empty read.
    WriteSetting(kFendrelKey, "OutPath", "x");
    EXPECT_EQ(ReadSetting(kFendrelKey, "OutPath"), "");
}

TEST_F(SettingsStore, AKilledWriterLeavesTheKeyWhole) {
    // The two values are 1 MiB each and of equal length. After the first write values.reg has the
    // size of a whole key, and every complete write gives that size again. A different size or an
    // extra file therefore marks a write in progress.
    const QByteArray first(1 << 20, 'a');
    const QByteArray second(1 << 20, 'b');
    WriteSetting(kFendrelKey, "Big", QString::fromLatin1(first));
    QDir key(config_.path() + "/Korvane Software/Korvane Fendrel");
    const QString values = key.filePath("values.reg");
    const qint64 whole = QFileInfo(values).size();
    // A value is being written while the key's folder holds another file beside
    // the values, or values of another size than the whole set.
    const auto writing = [&] {
        return key.entryList(QDir::Files | QDir::Hidden) != QStringList{"values.reg"} ||
               QFileInfo(values).size() != whole;
    };
    // There are six rounds, each with a fresh child. The child writes the two values in turn
    // without end. The parent kills it on first sight of a write and checks that the value read is
    // one of the two, whole.
    for (int round = 0; round < 6; ++round) {
        // The writer writes the two values in turn and tells when the first is
        // written; from then on it is killed as soon as it is seen writing.
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop by itself. Its first write ends with one byte on the
        // pipe, and the parent starts watching only after that byte.
        if (child == 0) {
            close(told[0]);
            for (int i = 0;; ++i) {
                WriteSetting(kFendrelKey, "Big", QString::fromLatin1(i % 2 ? first : second));
                if (i == 0) {
                    [[maybe_unused]] const ssize_t n = write(told[1], "w", 1);
                }
            }
        }
        close(told[1]);
        pollfd wait{told[0], POLLIN, 0};
        char byte = 0;
        // The parent waits up to 60 seconds for the byte. Without it, watching is skipped and the
        // round fails on ASSERT_TRUE(wrote), which comes only after the child is killed and
        // reaped.
        const bool wrote = poll(&wait, 1, 60000) == 1 && read(told[0], &byte, 1) == 1;
        bool seenWriting = false;
        QElapsedTimer clock;
        clock.start();
        while (wrote && !(seenWriting = writing()) && clock.elapsed() < 60000) {
        }
        // The kill and the reap come before any ASSERT, so a failing round cannot leave the writer
        // running.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(told[0]);
        ASSERT_TRUE(wrote) << "round " << round;
        EXPECT_TRUE(seenWriting) << "round " << round;
        const QByteArray read = ReadSetting(kFendrelKey, "Big").toLatin1();
        EXPECT_TRUE(read == first || read == second) << "round " << round << ": " << read.size();
        // What the killed writer left beside the values goes before the next round.
        for (const QString& name : key.entryList(QDir::Files | QDir::Hidden)) {
            if (name != "values.reg") {
                key.remove(name);
            }
        }
    }
}

TEST_F(SettingsStore, AFifoInPlaceOfTheValuesIsNotRead) {
    // After one normal write, values.reg is replaced by a FIFO. The child reads the name, then
    // writes it, and exits 0 only if the read was empty. Meanwhile the parent offers a value
    // through the FIFO until the child is gone.
    WriteSetting(kFendrelKey, "OutPath", "/videos/");
    const QString values = config_.path() + "/Korvane Software/Korvane Fendrel/values.reg";
    ASSERT_TRUE(QFile::remove(values));
    ASSERT_EQ(mkfifo(QFile::encodeName(values).constData(), 0600), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool empty = ReadSetting(kFendrelKey, "OutPath").isEmpty();
        WriteSetting(kFendrelKey, "OutPath", "/elsewhere/");
        _exit(empty ? 0 : 1);
    }
    // Whenever the child holds the FIFO open to read, a writer gets in and
    // offers it a value; a store that reads only regular files never takes it.
    const QByteArray offered = "OutPath 1 " + QByteArray("/from/the/fifo/").toHex() + "\n";
    // Opening a FIFO with O_WRONLY | O_NONBLOCK fails while no process has it open for reading, so
    // the offer is made only while the child holds it open. SIGPIPE is ignored so that a reader
    // closing mid-write cannot end the test process; the default is restored afterwards.
    signal(SIGPIPE, SIG_IGN);
    int status = 0;
    // WNOHANG lets the loop check every millisecond, ending as soon as the child exits, with
    // status then holding its exit code.
    while (waitpid(child, &status, WNOHANG) == 0) {
        const int fd = ::open(QFile::encodeName(values).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, offered.constData(), offered.size());
            ::close(fd);
        }
        usleep(1000);
    }
    signal(SIGPIPE, SIG_DFL);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a FIFO reads as no value";
    struct stat st {};
    // lstat looks at the entry itself. It must still be the FIFO after the child's write.
    ASSERT_EQ(::lstat(QFile::encodeName(values).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "what the user put there stays";
}

}  // namespace
