// The Join Files command on the scripted encoder: the name proposal at each
// showing, Join Now handing the list's files to the progress dialog in list
// order, the failures of an input and of the output, the progress in whole
// seconds, "Join Finished!" and the popup.

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "joinfixture.h"
#include "output/formconverting.h"
#include "output/formvideoformat.h"
#include "platform/popup.h"

namespace {

using marrowin::ID_JOINTB;
using output::FormConverting;
using output::FormVideoFormat;

class Join : public JoinFixture {
  protected:
    // A window the test does not await (a refusal, the settings shown again
    // while the job's dialog is awaited) fails the test and is closed instead
    // of leaving the test waiting.
    void SetUp() override {
        JoinFixture::SetUp();
        script.FailUnexpected();
    }
    // Join Now with stream copy or conversion into the test's output folder.
    void PressJoinNow(bool streamCopy) {
        script.On<FormVideoFormat>([this, streamCopy](FormVideoFormat& d) {
            (streamCopy ? d.Option1 : d.Option2)->setChecked(true);
            d.TextFolder->setText(outDir.path());
            d.BtnJoin->click();
        });
    }
};

TEST_F(Join, ProposesTheFirstFilesNameAtEveryShowing) {
    const QString first = Clip("Holiday.part1.avi", 10);
    Add({first, Clip("b.avi", 20)});
    QStringList proposals;
    const auto cancelAfterTyping = [&](FormVideoFormat& d) {
        proposals << d.TextFileName->text();
        d.TextFileName->setText("typed by the user");
        d.BtnCancel->click();
    };
    script.On<FormVideoFormat>(cancelAfterTyping);
    form->RunCommand(ID_JOINTB);

    // The second file moved to the top: the next showing proposes its name, and
    // the name typed for the join before does not carry over.
    Select({1});
    form->MoveUp();
    script.On<FormVideoFormat>(cancelAfterTyping);
    form->RunCommand(ID_JOINTB);

    // A first file without extension proposes nothing: the box keeps its text.
    Select({1});
    form->RemoveSelectedFiles();
    Add({Clip("clip", 5)});
    Select({1});
    form->MoveUp();
    ASSERT_EQ(form->RowText(0, marrowin::ColFileName), clips.path() + "/clip");
    script.On<FormVideoFormat>(cancelAfterTyping);
    form->RunCommand(ID_JOINTB);

    EXPECT_TRUE(script.Done());
    EXPECT_EQ(proposals, (QStringList{"Holiday.part1-join", "b-join", "typed by the user"}));
    // Created once, then only hidden; cancelled joins start nothing.
    EXPECT_EQ(form->findChildren<FormVideoFormat*>().size(), 1);
    EXPECT_TRUE(EncoderCalls().isEmpty());
}

TEST_F(Join, StreamCopyJoinsTheListInOrderAndAnnouncesTheEnd) {
    const QStringList paths = AddRows(3);
    Select({2});
    form->MoveUp();  // c now before b
    const QString out = OutFolder() + "a-join.mp4";
    PressJoinNow(true);
    bool checked = false;
    script.On<FormConverting>([&](FormConverting& d) {
        checked = true;
        EXPECT_FALSE(join->Settings().isVisible());
        EXPECT_EQ(
            EncoderCalls(),
            (QStringList{"Encoder.ClearTasks", "Encoder.AddInput " + paths[0] + " []",
                         "Encoder.AppendInput 0 " + paths[2], "Encoder.AppendInput 0 " + paths[1],
                         "Encoder.SetOutput 0 " + out + " [-vcodec copy -acodec copy -join]",
                         "Encoder.Start"}));
        EXPECT_EQ(d.ProgressBar1->value(), 0);
        // Whole seconds, counted from the first progress event.
        now = 10;
        encoder->RaiseProgress(1048576, 1000000, 60000000);
        now = 24.9;
        encoder->RaiseProgress(3145728, 15000000, 60000000);
        EXPECT_EQ(d.Text1->text(), "00:00:14");
        EXPECT_EQ(d.Text2->text(), "00:00:44");
        EXPECT_EQ(d.Text3->text(), "12.0 MB");
        EXPECT_EQ(d.ProgressBar1->value(), 25);
        encoder->RaiseFinished(0, true, false);
        EXPECT_EQ(d.windowTitle(), "Join Finished!");
        EXPECT_EQ(d.BtnStop->text(), "Close");
        EXPECT_EQ(d.ProgressBar1->value(), 100);
        EXPECT_EQ(d.Text2->text(), "00:00:00");
        EXPECT_EQ(alerts, 1);
    });
    script.On<FormConverting>([](FormConverting& d) { d.BtnStop->click(); });
    form->RunCommand(ID_JOINTB);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(checked);
    EXPECT_EQ(app::OutFolder, OutFolder());
    EXPECT_EQ(app::OutName, "a-join");
    EXPECT_EQ(app::OutExt, "mp4");
    EXPECT_TRUE(app::JobCancelled);  // Close counts as Stop

    platform::Popup& popup = join->Job().Popup();
    ASSERT_TRUE(popup.IsShown());
    ASSERT_EQ(popup.Items().size(), 4u);
    EXPECT_EQ(popup.Items()[1]->Text(), "Join Finished. Click here to open the output folder");
    EXPECT_EQ(popup.Items()[2]->Text(), "Korvane Marrowin");
    // The link opens the folder of this join.
    join->Job().OnPopupItemClick(popup.Items()[1].get());
    EXPECT_EQ(openedFolders, (QList<QUrl>{QUrl::fromLocalFile(OutFolder())}));
    EXPECT_FALSE(popup.IsShown());
    EXPECT_EQ(form->RowCount(), 3);
}

TEST_F(Join, TheThirdOfFiveFilesCannotBeAppended) {
    const QStringList paths = AddRows(5);
    encoder->badInputs = {paths[2]};
    encoder->error = "No such file or directory";
    PressJoinNow(true);
    script.Answer();
    form->RunCommand(ID_JOINTB);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(EncoderCalls(),
              (QStringList{"Encoder.ClearTasks", "Encoder.AddInput " + paths[0] + " []",
                           "Encoder.AppendInput 0 " + paths[1], "Encoder.AppendInput 0 " + paths[2],
                           "Encoder.Stop"}));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text,
              "Can not open file: \n" + paths[2] + "\n\nError: \nNo such file or directory");
    EXPECT_EQ(script.seen[0].title, "Korvane Marrowin");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    // Back at the main window: the list unchanged, the settings hidden.
    EXPECT_EQ(Paths(), paths);
    EXPECT_FALSE(join->Settings().isVisible());
}

TEST_F(Join, AnOutputTheEncoderRefusesEndsTheJoin) {
    AddRows(2);
    encoder->setOutputResult = -1;
    encoder->error = "Unknown encoder 'libx264'";
    PressJoinNow(false);
    script.Answer();
    form->RunCommand(ID_JOINTB);
    EXPECT_TRUE(script.Done());
    const QStringList calls = EncoderCalls();
    // Two files of 320 X 240 at Normal: no size piece, 512k for 76800 pixels.
    EXPECT_TRUE(calls.contains("Encoder.SetOutput 0 " + OutFolder() +
                               "a-join.mp4 [-ac 2 -vcodec libx264 -vpre libx264-veryfast -vb 512k "
                               "-ab 128k -ar 44100 -join]"))
        << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.contains("Encoder.DropTask 0"));
    EXPECT_FALSE(calls.contains("Encoder.Start"));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text,
              "Cannot convert.\nError: Unknown encoder 'libx264'\nPlease try to convert it to "
              "another format");
    EXPECT_EQ(script.seen[0].title, "Error");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    // The settings do not open again.
    EXPECT_FALSE(join->Settings().isVisible());
}

TEST_F(Join, FilesOfDifferentFormatsAreJoinedByConversionAfterTheRefusal) {
    const QString a = Clip("a.mp4", 10);
    const QString b = Clip("b.mkv", 20);
    Add({a, b});
    bool conversionSelected = false;
    script.On<FormVideoFormat>([this](FormVideoFormat& d) {
        d.Option1->setChecked(true);
        d.TextFolder->setText(outDir.path());
        d.BtnJoin->click();
    });
    script.Answer();
    script.On<FormVideoFormat>([&](FormVideoFormat& d) {
        conversionSelected = d.Option2->isChecked();
        d.BtnJoin->click();  // pressed again: a conversion
    });
    script.On<FormConverting>([](FormConverting& d) { d.BtnStop->click(); });
    form->RunCommand(ID_JOINTB);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].title, "Not same format");
    EXPECT_EQ(script.seen[0].text,
              "To use the 'Direct copy stream' function, all video files must be same format\n"
              "a.mp4: MP4, b.mkv: MKV");
    EXPECT_TRUE(conversionSelected);
    EXPECT_EQ(EncoderCalls().mid(0, 4),
              (QStringList{"Encoder.ClearTasks", "Encoder.AddInput " + a + " []",
                           "Encoder.AppendInput 0 " + b,
                           "Encoder.SetOutput 0 " + OutFolder() +
                               "a-join.mp4 [-ac 2 -vcodec libx264 -vpre libx264-veryfast -vb "
                               "512k -ab 128k -ar 44100 -join]"}));
    // Stopped: the encoder is told to stop and progress no longer counts.
    EXPECT_TRUE(app::JobCancelled);
    EXPECT_GE(log->Count("Encoder.Stop"), 1);
}

TEST_F(Join, JoinWithTooFewFilesShowsNoSettings) {
    AddRows(1);
    nextChoices << QStringList();  // CheckFileCount opens the add-files dialog: cancelled
    script.Answer();
    form->RunCommand(ID_JOINTB);
    EXPECT_EQ(script.seen.size(), 1u);
    EXPECT_TRUE(form->findChildren<FormVideoFormat*>().isEmpty());
    EXPECT_TRUE(EncoderCalls().isEmpty());
}

// The job expects the sum of the lengths the list shows; a file that lost its
// end after it was listed then fails the job.
TEST_F(Join, JobExpectsTheListedLengths) {
    AddRows(3);  // 10, 20 and 30 s
    PressJoinNow(true);
    script.On<FormConverting>([](FormConverting& d) { d.BtnStop->click(); });
    form->RunCommand(ID_JOINTB);
    EXPECT_TRUE(script.Done());
    EXPECT_DOUBLE_EQ(encoder->expectedSeconds.value(0), 60.0);
}

}  // namespace
