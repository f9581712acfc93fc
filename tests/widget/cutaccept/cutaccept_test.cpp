// OK of the cutting program's output settings: the name and folder checks, the
// job left in the program-wide variables, the grid values refused, the crop
// message, and the question before an existing file is replaced.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <optional>

#include "commalocale.h"
#include "common/programstate.h"
#include "fakemedia.h"
#include "modalscript.h"
#include "output/cutaccept.h"
#include "output/formvideoformat.h"
#include "platform/propertygrid.h"

using output::FormVideoFormat;
using output::OutputVariant;

namespace {

// Writes the QString quoted and converted to UTF-8 by toStdString, for gtest's failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The decoder double with the source open, counting the questions about its audio.
class CountingDecoder : public fakemedia::FakeDecoder {
  public:
    // Each double gets a fresh call log of its own and the 640 x 360 size that SetUp also puts
    // into app::SourceWidth and app::SourceHeight.
    CountingDecoder() : FakeDecoder(std::make_shared<fakemedia::CallLog>()) {
        width = 640;
        height = 360;
    }
    // Mutable because both counted queries are const; tests reset it to 0 and check it to tell
    // whether the audio was asked about at all.
    mutable int audioQuestions = 0;

    // Each call is counted and the answer is left to the fake.
    int AudioStreamIndex() const override {
        ++audioQuestions;
        return FakeDecoder::AudioStreamIndex();
    }
    int AudioChannels(int stream) const override {
        ++audioQuestions;
        return FakeDecoder::AudioChannels(stream);
    }
};

class CutAccept : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The folder's name contains a space, so every check runs on such a path.
        folder = dir.path() + "/out put";
        ASSERT_TRUE(QDir().mkpath(folder));
        // Upper-case extension: a stream copy writes "mkv" in lower case, which
        // TheSourceItselfIsNeverTheOutput relies on.
        source = dir.path() + "/holiday.MKV";
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not read here");
        f.close();

        // Every program-wide value starts as a marker ("before", JobCancelled true), so each test
        // can tell what PrepareCutJob wrote and what it left alone.
        app::OutFolder = folder;
        app::OutName = "before";
        app::OutExt = "before";
        app::JobParams = "before";
        app::StreamCopyJob = false;
        app::JobCancelled = true;
        app::SourceFile = source;
        app::SourceWidth = 640;
        app::SourceHeight = 360;
        app::SourceHasVideo = true;
        app::SourceBitrate = 0;
        // A stream copy passes these on as -ss 3.25 and -t 12.5; a conversion writes -TimeLength
        // 12.7 instead, 0.2 more than CutLength.
        app::CutStart = 3.25;
        app::CutLength = 12.5;
        // With counter 1 the dialog proposes "holiday-1"; ProcessorCount 2 shows up as -threads 2.
        app::CutCounter = 1;
        app::ProcessorCount = 2;

        // Made only after the variables are set, since the name it proposes comes from the source
        // file and the counter.
        dlg = std::make_unique<FormVideoFormat>(OutputVariant::Fendrel);
        // A refused folder opens the picker; this one only counts the call and returns an empty
        // choice.
        dlg->setFolderPicker([this](QWidget*, const QString&) {
            ++browsed;
            return QString();
        });
        // Shown so that isVisible() tells whether PrepareCutJob took the job (hidden) or refused
        // it (left open).
        dlg->show();
        ASSERT_TRUE(decoder.Open(source));
    }

    // Option2 selects conversion; without this call the job is a stream copy, as the first test
    // shows.
    void Convert() { dlg->Option2->setChecked(true); }

    ModalScript script;  // the test's message boxes
    QTemporaryDir dir;
    QString folder;
    QString source;
    CountingDecoder decoder;
    std::unique_ptr<FormVideoFormat> dlg;
    int browsed = 0;
};

TEST_F(CutAccept, StreamCopyLeavesTheJobInTheProgramWideVariables) {
    EXPECT_EQ(dlg->TextFileName->text(), "holiday-1");
    // The spaces around the folder are trimmed and a slash appended, both in app::OutFolder and in
    // the box itself.
    dlg->TextFolder->setText("  " + folder + "  ");
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    EXPECT_TRUE(script.seen.empty());
    EXPECT_EQ(app::OutName, "holiday-1");
    EXPECT_EQ(app::OutFolder, folder + "/");
    EXPECT_EQ(dlg->TextFolder->text(), folder + "/");
    EXPECT_EQ(app::OutExt, "mkv");
    EXPECT_EQ(app::JobParams, "-vcodec copy -acodec copy -ss 3.25 -t 12.5");
    EXPECT_TRUE(app::StreamCopyJob);
    EXPECT_FALSE(app::JobCancelled);
    EXPECT_FALSE(dlg->isVisible());
    // A stream copy never asks the decoder about its audio.
    EXPECT_EQ(decoder.audioQuestions, 0);
    // The marks are left as the Cut button set them.
    EXPECT_EQ(app::CutLength, 12.5);
    EXPECT_EQ(app::CutStart, 3.25);
}

TEST_F(CutAccept, ConversionAtStartUp) {
    Convert();
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    // "-s 640x360" comes from the source size and "-threads 2" from ProcessorCount.
    EXPECT_EQ(app::JobParams,
              "-vcodec libx264 -vpre libx264-veryfast -vb 1536k -ab 128k -ar 44100 -s 640x360 "
              "-qmin 1 -qmax 31 -TimeLength 12.7 -threads 2");
    EXPECT_EQ(app::OutExt, "mp4");
    EXPECT_FALSE(app::StreamCopyJob);
    EXPECT_GT(decoder.audioQuestions, 0);
    EXPECT_TRUE(script.seen.empty());

    // Again after a failed start: the same string, the same length.
    dlg->show();
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    EXPECT_TRUE(app::JobParams.contains(" -TimeLength 12.7 "));
    // CutLength is still 12.5, so the 12.7 is worked out again on each run rather than stored back
    // into the mark.
    EXPECT_EQ(app::CutLength, 12.5);
}

TEST_F(CutAccept, ChannelsFromTheDecoderOnlyOnAuto) {
    Convert();
    // Six channels from the decoder on "Auto" become "-ac 2" at the front of the string.
    decoder.channels = 6;
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    EXPECT_TRUE(app::JobParams.startsWith("-ac 2 -vcodec")) << app::JobParams.toStdString();

    dlg->show();
    decoder.audioQuestions = 0;
    // An explicit value is used as it stands, and the decoder is not asked at all.
    dlg->ItemChannels->setValue("1");
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    EXPECT_TRUE(app::JobParams.startsWith("-ac 1 -vcodec"));
    EXPECT_EQ(decoder.audioQuestions, 0);

    // A decoder that has no audio stream to tell about.
    dlg->show();
    dlg->ItemChannels->setValue("Auto");
    // An index of -1 means no audio stream; "Auto" still gives "-ac 2".
    decoder.audioIndex = -1;
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    EXPECT_TRUE(app::JobParams.startsWith("-ac 2 -vcodec"));
}

TEST_F(CutAccept, EmptyNameIsRefused) {
    // A name of spaces alone is trimmed to empty and refused before the folder is looked at, so
    // the browser is not opened and OutName keeps its marker.
    dlg->TextFileName->setText("   ");
    EXPECT_FALSE(output::PrepareCutJob(*dlg, decoder));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, "Invalid file name!");
    EXPECT_EQ(script.seen[0].title, "Error");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dlg->TextFileName->text(), "");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(app::OutName, "before");
    EXPECT_EQ(app::OutFolder, folder);
    EXPECT_EQ(app::JobParams, "before");
    EXPECT_TRUE(app::JobCancelled);
    EXPECT_EQ(browsed, 0);
}

TEST_F(CutAccept, MissingOrTooShortFolderIsRefusedAndTheBrowserOpens) {
    // An empty folder, a blank one, one that does not exist and "/" alone: each gives one error
    // and one browse, and the box ends in "/".
    for (const QString& typed : {QString(""), QString("  "), folder + "/missing", QString("/")}) {
        dlg->TextFolder->setText(typed);
        browsed = 0;
        // Reset on each round because the name passes its check and is stored before the folder
        // check fails.
        app::OutName = "before";
        script.seen.clear();
        EXPECT_FALSE(output::PrepareCutJob(*dlg, decoder)) << typed.toStdString();
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].text, "Invalid path!");
        EXPECT_EQ(script.seen[0].title, "Error");
        EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(browsed, 1);
        EXPECT_TRUE(dlg->TextFolder->text().endsWith("/"));
        // The name was taken; nothing else changed.
        EXPECT_EQ(app::OutName, "holiday-1");
        EXPECT_EQ(app::OutFolder, folder);
        EXPECT_EQ(app::JobParams, "before");
        EXPECT_TRUE(dlg->isVisible());
    }
    // An empty folder is left as "/" in the box after its refusal.
    dlg->TextFolder->setText("");
    output::PrepareCutJob(*dlg, decoder);
    EXPECT_EQ(dlg->TextFolder->text(), "/");
}

TEST_F(CutAccept, GridValueTheEncoderCouldNotReadIsRefusedAndShown) {
    Convert();
    // "k" with no number is no bit rate; refusing it also sets GridShown, so the value is on
    // screen for the user.
    dlg->ItemVideoBitrate->setValue("k");
    ASSERT_FALSE(dlg->GridShown);
    EXPECT_FALSE(output::PrepareCutJob(*dlg, decoder));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].title, "Error");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(script.seen[0].text.startsWith("Video Bitrate \"k\" is not a bit rate."));
    EXPECT_TRUE(dlg->GridShown);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(app::JobParams, "before");
    EXPECT_TRUE(app::JobCancelled);

    // A stream copy does not read the grid.
    dlg->Option1->setChecked(true);
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
}

TEST_F(CutAccept, FrameRateTypedWithTheLocaleReachesTheStringWithAPoint) {
    std::optional<testsupport::CommaLocale> comma;
    // Only under a German LC_ALL is a CommaLocale held for the test; a non-empty Problem() skips
    // it.
    if (qEnvironmentVariable("LC_ALL").startsWith("de_DE")) {
        // The run under a German system locale (see CMakeLists.txt), for Qt
        // and for the C library alike.
        ASSERT_EQ(QLocale::system().decimalPoint(), ",");
        comma.emplace();
        if (!comma->Problem().isEmpty()) {
            GTEST_SKIP() << comma->Problem().toStdString();
        }
    }
    // The previous default is put back right after PrepareCutJob, before any check can end the
    // test, so later tests do not get the German default.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Convert();
    dlg->ItemFrameRate->setValue("25,5");
    const bool prepared = output::PrepareCutJob(*dlg, decoder);
    QLocale::setDefault(previous);
    if (QLocale::system().decimalPoint() != QLatin1String(",")) {
        // The grid reads the system's locale; under a decimal point "25,5" is
        // refused rather than handed to the encoder.
        EXPECT_FALSE(prepared);
        return;
    }
    EXPECT_TRUE(prepared);
    // Under a comma system locale "25,5" is read as 25.5 and written with a point.
    EXPECT_TRUE(app::JobParams.startsWith("-r 25.5 "));
}

TEST_F(CutAccept, ExistingOutputIsReplacedOnlyWhenTheUserSaysSo) {
    // This is the name and extension that the stream copy of holiday.MKV would write.
    const QString existing = folder + "/holiday-1.mkv";
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier cut");
    f.close();

    {
        // The question must offer Yes and No, with No as the default; No leaves every variable as
        // SetUp set it.
        script.Answer(QMessageBox::No);
        EXPECT_FALSE(output::PrepareCutJob(*dlg, decoder));
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].icon, QMessageBox::Question);
        EXPECT_EQ(script.seen[0].title, "File exists");
        EXPECT_EQ(script.seen[0].text,
                  "'" + existing + "' already exists.\nDo you want to replace it?");
        EXPECT_EQ(script.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(script.seen[0].defaultButton, QMessageBox::No);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(app::JobParams, "before");
        EXPECT_EQ(app::OutExt, "before");
        EXPECT_TRUE(app::JobCancelled);
    }
    {
        script.seen.clear();
        script.Answer(QMessageBox::Yes);
        // Yes after the same question takes the job; the file still holds its 11 bytes ("earlier
        // cut"), since PrepareCutJob does not touch it.
        EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
        EXPECT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(app::OutExt, "mkv");
        EXPECT_FALSE(dlg->isVisible());
    }
    // The file itself is left to the job.
    EXPECT_EQ(QFile(existing).size(), 11);
}

TEST_F(CutAccept, TheSourceItselfIsNeverTheOutput) {
    dlg->TextFolder->setText(dir.path());
    dlg->TextFileName->setText("holiday");
    app::SourceFile = source;
    // Stream copy: the output would be holiday.mkv; the source is holiday.MKV.
    const QString same = dir.path() + "/holiday.mkv";
    // After the rename, the source is exactly the path the stream copy would write, and the
    // refusal is an error rather than the replace question.
    QFile::rename(source, same);
    app::SourceFile = same;
    EXPECT_FALSE(output::PrepareCutJob(*dlg, decoder));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.seen[0].text,
              "'" + same +
                  "' is the file being cut and cannot be written over. Please choose another file "
                  "name or folder.");
    EXPECT_EQ(app::JobParams, "before");
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(CutAccept, WrongCropIsToldAndTheJobGoesOnWithoutCrop) {
    Convert();
    dlg->ItemCropVideo->setChecked(true);
    // Left and right of 400 each come to 800, against a source 640 wide.
    dlg->ItemCropLeft->setValue("400");
    dlg->ItemCropRight->setValue("400");
    // The crop message is only information: the job is still taken, without crop, and unlike
    // ConversionAtStartUp's string, this one has no "-s".
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, "Wrong crop settings");
    EXPECT_EQ(script.seen[0].title, "Error");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(app::JobParams,
              "-vcodec libx264 -vpre libx264-veryfast -vb 1536k -ab 128k -ar 44100 -qmin 1 -qmax "
              "31 -TimeLength 12.7 -threads 2");
}

TEST_F(CutAccept, MpegKindIsKeptAsTheNtscDiscKind) {
    Convert();
    // Chooses the MPEG-1 entry, whose kind is "mpg" before OK.
    dlg->FormatCommand("MPG - MPEG-1 Video (*.mpg)", 1050);
    ASSERT_EQ(dlg->TargetKind, "mpg");
    // OK turns the kind into "ntsc-vcd", which puts "-target ntsc-vcd -vb 1150k" at the front; the
    // extension stays "mpg".
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    EXPECT_EQ(dlg->TargetKind, "ntsc-vcd");
    EXPECT_EQ(app::OutExt, "mpg");
    EXPECT_TRUE(app::JobParams.startsWith("-target ntsc-vcd -vb 1150k"));
}

TEST_F(CutAccept, ChosenSizeBoxesFollowTheDimensionRule) {
    Convert();
    dlg->SelectSize(dlg->ComboSize->count() - 1);  // "Custom..." after "Auto": both boxes empty
    // A width of 321 with an empty height comes out as 322 by 16, written back to both boxes and
    // used in "-s".
    dlg->TextW->setText("321");
    ASSERT_EQ(dlg->TextH->text(), "");
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    EXPECT_EQ(dlg->TextW->text(), "322");
    EXPECT_EQ(dlg->TextH->text(), "16");
    EXPECT_TRUE(app::JobParams.contains(" -s 322x16 "));
}

TEST_F(CutAccept, TheOutputPixelCountStaysForASourceWithoutVideo) {
    Convert();
    // The MP4 entry is chosen so that both runs use one format.
    dlg->FormatCommand("MP4 - MPEG-4 Video (*.mp4)", 1032);
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    EXPECT_TRUE(app::JobParams.contains("-vb 1536k"));

    // The next source has no video: the rate is still that of 640 x 360.
    app::SourceHasVideo = false;
    app::SourceWidth = 0;
    app::SourceHeight = 0;
    dlg->show();
    EXPECT_TRUE(output::PrepareCutJob(*dlg, decoder));
    // The second string has "-vn" and no "-s", yet "-vb" is still 1536k.
    EXPECT_EQ(app::JobParams,
              "-r 29.97 -vb 1536k -ab 128k -ar 44100 -vn  -qmin 1 -qmax 31 -TimeLength 12.7 "
              "-threads 2");
}

}  // namespace
