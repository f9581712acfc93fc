// Marrowin's file list on the real decoder: 200 generated files added through the
// add-files command with the window's events running between files, unusual names,
// a file the decoder rejects, a drop; and the running program answering the
// cutting program's request to come forward.

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "common/programstate.h"
#include "marrowin/formmain.h"
#include "marrowin/formwait.h"
#include "marrowinwindow.h"
#include "modalscript.h"
#include "platform/singleinstance.h"
#include "testsupport.h"

namespace {

using namespace marrowin;

constexpr int kFileCount = 200;

bool WaitWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<FormWait*>(w) && w->isVisible()) {
            return true;
        }
    }
    return false;
}

class MarrowinE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        clipDir_ = new QTemporaryDir;
        clip_ = clipDir_->path() + "/clip.mp4";
        testsupport::ClipSpec spec;
        spec.seconds = 1.5;
        spec.width = 160;
        spec.height = 120;
        QString error;
        ASSERT_TRUE(testsupport::MakeClip(clip_, spec, &error)) << error.toStdString();
    }
    static void TearDownTestSuite() { delete clipDir_; }

    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(files_.isValid());
        form_ = testsupport::CreateMarrowinWindow(config_.path(), &next_);
        ASSERT_TRUE(form_->Load());
        form_->show();
    }
    void TearDown() override {
        script_.DropSteps();
        form_->close();
        form_.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A copy of the generated clip under `name` in the files folder.
    QString Copy(const QString& name) {
        const QString path = files_.path() + "/" + name;
        EXPECT_TRUE(QFile::copy(clip_, path)) << name.toStdString();
        return path;
    }

    static QTemporaryDir* clipDir_;
    static QString clip_;
    ModalScript script_;  // the test's message boxes
    QTemporaryDir config_;
    QTemporaryDir files_;
    std::unique_ptr<FormMain> form_;
    QStringList next_;
};

QTemporaryDir* MarrowinE2E::clipDir_ = nullptr;
QString MarrowinE2E::clip_;

TEST_F(MarrowinE2E, TwoHundredFilesAreAddedWhileTheWindowKeepsRunning) {
    for (int i = 0; i < kFileCount; ++i) {
        next_ << Copy(QString("clip %1.mp4").arg(i, 3, 10, QChar('0')));
    }
    // A timer that runs whenever window events run; each new row notes its count.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    QList<int> ticksAtRow;
    int rowsWithWaitWindow = 0;
    QObject::connect(form_->ListView1()->model(), &QAbstractItemModel::rowsInserted, [&] {
        ticksAtRow << ticks;
        rowsWithWaitWindow += WaitWindowShown() ? 1 : 0;
    });

    form_->RunCommand(ID_ADDFILES);

    ASSERT_EQ(form_->RowCount(), kFileCount);
    ASSERT_EQ(ticksAtRow.size(), kFileCount);
    for (int i = 1; i < kFileCount; ++i) {
        ASSERT_GT(ticksAtRow[i], ticksAtRow[i - 1]) << "no window events ran before row " << i;
    }
    EXPECT_EQ(rowsWithWaitWindow, kFileCount);
    EXPECT_FALSE(WaitWindowShown());
    for (int i = 0; i < kFileCount; ++i) {
        ASSERT_EQ(form_->RowText(i, ColFileName), next_[i]);
    }
    // Every column from the real probe.
    const QStringList expected = {"MP4", "00:00:01", "160 X 120", "", "", "h264", "aac"};
    for (int c : {ColType, ColDuration, ColVideoSize, ColVideoCodec, ColAudioCodec}) {
        EXPECT_EQ(form_->RowText(kFileCount - 1, c), expected[c - 1]) << c;
    }
    EXPECT_TRUE(form_->RowText(kFileCount - 1, ColFileSize).endsWith(" MB"));
    EXPECT_EQ(form_->RowText(kFileCount - 1, ColModified).size(), 19);
    const double clipSeconds = testsupport::ProbedSeconds(clip_);
    ASSERT_GT(clipSeconds, 1.4);
    EXPECT_DOUBLE_EQ(form_->RowTag(kFileCount - 1).toDouble(), clipSeconds);
    EXPECT_EQ(form_->LastOpenFolder(), files_.path() + "/");

    form_->RefreshTotals();
    EXPECT_EQ(form_->PaneText(kPaneFilesId), "Total Files: 200");
    // The sum of 200 lengths, each to the microsecond.
    EXPECT_NEAR(app::TotalDuration, kFileCount * clipSeconds, 1e-6);
}

TEST_F(MarrowinE2E, UnusualNamesAndARejectedFile) {
    const QStringList names = {"-leading dash.mp4", "quote's \"clip\".mp4", "ünïcødé 日本.mp4",
                               "semi;colon,comma.mp4"};
    for (const QString& name : names) {
        next_ << Copy(name);
    }
    const QString notMedia = files_.path() + "/notes.mp4";
    {
        QFile f(notMedia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("these are not video frames\n");
    }
    next_.insert(2, notMedia);
    form_->RunCommand(ID_ADDFILES);
    ASSERT_EQ(script_.seen.size(), 1u);
    const QString text = script_.seen[0].text;
    EXPECT_TRUE(text.startsWith("Can not open file: \n" + notMedia + "\n\nError: \n"))
        << text.toStdString();
    EXPECT_GT(text.size(), QString("Can not open file: \n\n\nError: \n").size() + notMedia.size());
    ASSERT_EQ(form_->RowCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(form_->RowText(i, ColFileName), files_.path() + "/" + names[i]);
        EXPECT_EQ(form_->RowText(i, ColVideoCodec), "h264");
    }
}

TEST_F(MarrowinE2E, DropOfAFolderAndFiles) {
    const QString a = Copy("a.mp4");
    const QString b = Copy("b.mp4");
    const QString folder = files_.path() + "/more";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(clip_, folder + "/inside.mp4"));
    form_->DropFiles({b, folder, a});
    ASSERT_EQ(form_->RowCount(), 2);
    EXPECT_EQ(form_->RowText(0, ColFileName), b);
    EXPECT_EQ(form_->RowText(1, ColFileName), a);
}

// The running program listens under its title, so the cutting program's Join button
// brings it forward instead of starting a second copy. The program and the test
// share a runtime folder of their own: the user's Marrowin is neither asked nor
// asking, and two runs of the test at once keep apart.
TEST(MarrowinProgram, AnswersTheRequestToComeForward) {
    const testsupport::PrivateRuntimeFolder runtime;
    ASSERT_TRUE(runtime.IsValid());
    const QString title = "Korvane Marrowin";
    EXPECT_FALSE(platform::BringRunningInstanceForward(title, 500));
    QTemporaryDir config;
    QProcess program;
    ASSERT_TRUE(testsupport::StartProgram(program, "marrowin", config.path()));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return platform::BringRunningInstanceForward(title, 500); }, 30000));
    EXPECT_EQ(program.state(), QProcess::Running);
    program.terminate();
    program.waitForFinished();
}

}  // namespace
