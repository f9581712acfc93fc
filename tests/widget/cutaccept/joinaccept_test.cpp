// Join Now of the joining program's output settings: the name and folder
// checks, the "Not same format" refusal, the job left in the program-wide
// variables and the question before an existing file is replaced.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "common/programstate.h"
#include "modalscript.h"
#include "output/formatmenu.h"
#include "output/formvideoformat.h"
#include "output/joinaccept.h"

using output::FormVideoFormat;
using output::JoinRow;
using output::OutputVariant;

namespace {

class JoinAccept : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Stored without a slash here; a taken job stores it with one.
        app::OutFolder = dir.path();
        app::OutName = "before";
        app::OutExt = "before";
        app::JobParams = "before";
        app::JobCancelled = true;
        // The format fields differ only in case ("MP4", "mp4"), and StreamCopyOfOneFormat shows
        // the pair still counts as one format.
        rows = {{dir.path() + "/a.MP4", "MP4", "640 X 480", "h264", "aac"},
                {dir.path() + "/b.mp4", "mp4", "640 X 480", "h264", "aac"}};
        // The joining program's dialog, which starts with neither option checked.
        dlg = std::make_unique<FormVideoFormat>(OutputVariant::Marrowin);
        dlg->setFolderPicker([this](QWidget*, const QString&) {
            ++browsed;
            return QString();
        });
        dlg->show();
        // Every test starts from "a-join", the name whose file ExistingOutputAndListedFiles makes
        // in advance.
        dlg->TextFileName->setText("a-join");
    }

    ModalScript script;  // the test's message boxes
    QTemporaryDir dir;
    std::vector<JoinRow> rows;
    std::unique_ptr<FormVideoFormat> dlg;
    int browsed = 0;
};

TEST_F(JoinAccept, NeitherOptionSelectedBuildsAConvertJoin) {
    ASSERT_FALSE(dlg->Option1->isChecked());
    ASSERT_FALSE(dlg->Option2->isChecked());
    EXPECT_TRUE(output::PrepareJoinJob(*dlg, rows));
    EXPECT_TRUE(script.seen.empty());
    EXPECT_EQ(app::JobParams,
              "-ac 2 -vcodec libx264 -vpre libx264-veryfast -vb 2048k -ab 128k -ar 44100 -join");
    EXPECT_EQ(app::OutExt, "mp4");
    EXPECT_EQ(app::OutName, "a-join");
    EXPECT_EQ(app::OutFolder, dir.path() + "/");
    EXPECT_FALSE(app::JobCancelled);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(JoinAccept, StreamCopyOfOneFormat) {
    dlg->Option1->setChecked(true);
    EXPECT_TRUE(output::PrepareJoinJob(*dlg, rows));
    EXPECT_EQ(app::JobParams, "-vcodec copy -acodec copy -join");
    EXPECT_EQ(app::OutExt, "mp4");
}

TEST_F(JoinAccept, StreamCopyOfDifferentFormatsSelectsConversion) {
    dlg->Option1->setChecked(true);
    // Only the audio codec differs, and the message lists each file's name with its own value.
    rows[1].audioCodec = "mp3";
    EXPECT_FALSE(output::PrepareJoinJob(*dlg, rows));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].title, "Not same format");
    // The designed sentence, then the files and what differs.
    EXPECT_EQ(script.seen[0].text,
              "To use the 'Direct copy stream' function, all video files must be same format\n"
              "a.MP4: aac, b.mp4: mp3");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Information);
    // The refusal selects conversion itself and enables the format combo, so the next Join Now
    // succeeds with nothing else changed.
    EXPECT_TRUE(dlg->Option2->isChecked());
    EXPECT_TRUE(dlg->ComboFormat->isEnabled());
    EXPECT_TRUE(dlg->isVisible());
    // Name and folder were taken; the job was not.
    EXPECT_EQ(app::OutName, "a-join");
    EXPECT_EQ(app::OutFolder, dir.path() + "/");
    EXPECT_EQ(app::JobParams, "before");
    EXPECT_EQ(app::OutExt, "before");
    EXPECT_TRUE(app::JobCancelled);

    // Join Now again builds a convert join.
    EXPECT_TRUE(output::PrepareJoinJob(*dlg, rows));
    EXPECT_TRUE(app::JobParams.endsWith(" -join"));
    EXPECT_TRUE(app::JobParams.startsWith("-ac 2 -vcodec libx264"));
}

TEST_F(JoinAccept, NameAndFolderChecks) {
    dlg->TextFileName->setText(" ");
    {
        EXPECT_FALSE(output::PrepareJoinJob(*dlg, rows));
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].text, "Invalid file name!");
        EXPECT_EQ(app::OutName, "before");
    }
    dlg->TextFileName->setText("joined");
    // The name is stored first, so the empty folder's refusal leaves OutName "joined", the box "/"
    // and one browse.
    dlg->TextFolder->setText("");
    {
        script.seen.clear();
        EXPECT_FALSE(output::PrepareJoinJob(*dlg, rows));
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].text, "Invalid path!");
        EXPECT_EQ(dlg->TextFolder->text(), "/");
        EXPECT_EQ(browsed, 1);
        EXPECT_EQ(app::OutName, "joined");
        EXPECT_EQ(app::JobParams, "before");
    }
}

TEST_F(JoinAccept, ExistingOutputAndListedFiles) {
    QFile f(dir.path() + "/a-join.mp4");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // No to the replace question refuses the job.
    script.Answer(QMessageBox::No);
    EXPECT_FALSE(output::PrepareJoinJob(*dlg, rows));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Question);
    EXPECT_EQ(script.seen[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(app::JobParams, "before");

    // An output that is one of the listed files is refused without a question.
    QFile b(rows[1].path);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    // "b" plus ".mp4" is the path of rows[1], now on disk; that output is an error at once, with
    // no replace question.
    dlg->TextFileName->setText("b");
    script.seen.clear();
    EXPECT_FALSE(output::PrepareJoinJob(*dlg, rows));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(script.seen[0].text.contains("is one of the files to join"));
}

}  // namespace
