// The cut from the Cut button to the written file, through the windows, on the
// real media component: a generated clip is opened and marked, the output
// settings are chosen, OK starts the job under the progress dialog, and the
// file that comes out is probed.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <iostream>
#include <optional>

#include "closeprogress.h"
#include "common/programstate.h"
#include "fendrel/cutcommand.h"
#include "fendrel/formmain.h"
#include "fendrelwindow.h"
#include "lastingjob.h"
#include "media/media.h"
#include "modalscript.h"
#include "output/formconverting.h"
#include "output/formvideoformat.h"
#include "output/targetkinds.h"
#include "platform/popup.h"
#include "platform/taskbarprogress.h"
#include "platform/terminationsignals.h"
#include "slider/kvslider.h"
#include "testsupport.h"
#include "unwritablefolder.h"

namespace {

using output::FormConverting;
using output::FormVideoFormat;

// The first command of the format menu for each of the cutting program's kinds.
std::vector<const output::TargetCommand*> OneCommandPerKind() {
    std::vector<const output::TargetCommand*> out;
    QSet<QString> seen;
    for (const output::TargetCommand& c : output::TargetCommands()) {
        if (output::FindTargetCommand(c.id, output::OutputVariant::Fendrel) == &c &&
            !seen.contains(c.key)) {
            seen.insert(c.key);
            out.push_back(&c);
        }
    }
    return out;
}

// The first command of the format menu for the kind `key` ("mp3").
const output::TargetCommand* KindWithKey(const char* key) {
    for (const output::TargetCommand* kind : OneCommandPerKind()) {
        if (QString(kind->key) == key) {
            return kind;
        }
    }
    return nullptr;
}

class CutJobE2E : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        qputenv("KV_PLAYER_AO", "null");
        clipDir_ = new QTemporaryDir;
        testsupport::ClipSpec spec;
        spec.seconds = 6;
        spec.keyframeInterval = 25;
        clip_ = clipDir_->path() + "/source clip é.mp4";
        QString error;
        ASSERT_TRUE(testsupport::MakeClip(clip_, spec, &error)) << error.toStdString();
    }
    static void TearDownTestSuite() { delete clipDir_; }

    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(out_.isValid());
        form_ = testsupport::CreateFendrelWindow(config_.path(), &next_);
        ASSERT_TRUE(form_->Load());
        form_->show();
        output::JobDesktop jobDesktop = output::JobDesktop::Real();
        jobDesktop.openFolder = [this](const QUrl& url) {
            opened_ << url;
            return true;
        };
        jobDesktop.playAlert = [] {};
        cut_ = std::make_unique<fendrel::CutCommand>(*form_, output::PrepareCutJob, jobDesktop);
    }
    void TearDown() override {
        cut_->Job().Popup().Close();
        cut_.reset();
        form_->close();
        form_.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    QPushButton* Button(const char* name) { return form_->findChild<QPushButton*>(name); }
    void Open(const QString& path) {
        next_ = path;
        form_->OpenFile();
    }
    // Moves the timeline to a fraction of its width, as a click there does, and
    // waits for the player to report that it stands there.
    void SeekTo(double fraction) {
        auto* slider = form_->findChild<fendrel::KvSlider*>("KvSlider1");
        const QPointF pos(slider->width() * fraction, 5);
        for (const auto& [type, button, held] :
             {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton}}) {
            QMouseEvent e(type, pos, slider->mapToGlobal(pos), button, held, Qt::NoModifier);
            QApplication::sendEvent(slider, &e);
        }
        const double target = form_->Vars().MediaDurationSec * fraction;
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return std::abs(form_->Vars().PlayPos.ToInt64() / 1e6 - target) < 0.3;
        })) << form_->Vars().PlayPos.ToInt64() / 1e6
            << " for " << target;
    }
    // Opens the clip and marks about 2 s to 4 s; gives the marked length.
    double OpenAndMark(const QString& path) {
        Open(path);
        SeekTo(1.0 / 3);
        Button("btnSetStart")->click();
        SeekTo(2.0 / 3);
        Button("btnSetEnd")->click();
        return form_->Vars().SelLengthTenths / 10;
    }
    // A settings step: the output folder, stream copy or the kind, `adjust`'s
    // changes, then OK.
    std::function<void(FormVideoFormat&)> Choose(
        const output::TargetCommand* kind,
        const std::function<void(FormVideoFormat&)>& adjust = {}) {
        return [this, kind, adjust](FormVideoFormat& d) {
            d.TextFolder->setText(out_.path());
            if (kind == nullptr) {
                d.Option1->setChecked(true);
            } else {
                d.Option2->setChecked(true);
                d.FormatCommand(QString::fromUtf8(kind->caption), kind->id);
            }
            if (adjust) {
                adjust(d);
            }
            d.BtnOK->click();
        };
    }
    // The settings step of a job that lasts (testsupport::LastingJobOptions).
    std::function<void(FormVideoFormat&)> ChooseLasting() {
        return Choose(KindWithKey("mp4h264"), PickLastingJobSize);
    }
    QString OutputPath() const { return app::OutFolder + app::OutName + "." + app::OutExt; }
    // The clip of a job that lasts (testsupport::MakeLastingClip).
    static QString LastingClip() {
        const QString path = clipDir_->path() + "/lasting clip.mp4";
        QString error;
        EXPECT_TRUE(testsupport::MakeLastingClip(path, &error)) << error.toStdString();
        return path;
    }
    // Opens the lasting clip (the whole of it stays marked), presses Cut and acts
    // on the progress dialog once the job's ffmpeg runs (ActWhileFfmpegRuns);
    // `script` has the settings step (ChooseLasting) and what follows. Returns
    // when the Cut button's work is over.
    ActedInTheMiddle CutAndInTheMiddle(ModalScript& script,
                                       const std::function<void(FormConverting&)>& act) {
        Open(LastingClip());
        const auto seen = ActWhileFfmpegRuns(script, act);
        Button("btnCut")->click();
        return *seen;
    }

    static QTemporaryDir* clipDir_;
    static QString clip_;
    QTemporaryDir config_;
    QTemporaryDir out_;
    QString next_;
    QList<QUrl> opened_;
    std::unique_ptr<fendrel::FormMain> form_;
    std::unique_ptr<fendrel::CutCommand> cut_;
};

QTemporaryDir* CutJobE2E::clipDir_ = nullptr;
QString CutJobE2E::clip_;

TEST_F(CutJobE2E, StreamCopyAndEveryKindWriteTheMarkedSegment) {
    const QByteArray before = testsupport::FileDigest(clip_);
    const double length = OpenAndMark(clip_);
    ASSERT_NEAR(length, 2.0, 0.15);
    auto decoder = media::CreateDecoder();
    std::vector<const output::TargetCommand*> jobs{nullptr};
    const auto kinds = OneCommandPerKind();
    ASSERT_EQ(kinds.size(), 31u);
    jobs.insert(jobs.end(), kinds.begin(), kinds.end());

    int counter = 1;
    for (const output::TargetCommand* kind : jobs) {
        const std::string what = kind == nullptr ? "stream copy" : kind->key;
        ModalScript script;
        const auto closed = CloseProgressWhen(script, "File Saved!");
        script.On<FormVideoFormat>(Choose(kind));
        Button("btnCut")->click();
        EXPECT_TRUE(script.Done()) << what;
        EXPECT_TRUE(script.seen.empty())
            << what << ": " << (script.seen.empty() ? "" : script.seen[0].text.toStdString());
        ++counter;
        EXPECT_EQ(app::CutCounter, counter) << what;
        EXPECT_EQ(closed->captions, QStringList{"File Saved!"}) << what;
        const QString path = OutputPath();
        EXPECT_EQ(QFileInfo(path).fileName(),
                  QString("source clip é-%1.%2").arg(counter - 1).arg(app::OutExt))
            << what;
        ASSERT_TRUE(decoder->Open(path)) << what << ": " << decoder->LastError().toStdString();
        const double seconds = decoder->Duration().ToInt64() / 1e6;
        if (kind == nullptr) {
            // Whole keyframe intervals (1 s here) around the marks.
            EXPECT_EQ(app::OutExt, "mp4");
            EXPECT_GE(seconds, length - 0.05) << what;
            EXPECT_LE(seconds, length + 1.05) << what;
        } else {
            // The option string asks for the marked length and 0.2 s more.
            EXPECT_EQ(app::OutExt, output::ExtensionOfKind(kind->key)) << what;
            EXPECT_NEAR(seconds, length + 0.2, 0.25) << what;
        }
        decoder->Close();
    }
    EXPECT_EQ(testsupport::FileDigest(clip_), before);
    EXPECT_EQ(testsupport::ChildProcesses("ffmpeg"), 0);
    // Nothing but the outputs was left in the folder.
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden).size(), 32);
}

TEST_F(CutJobE2E, ProgressAndTheCompletionNoticeOfAConversion) {
    OpenAndMark(clip_);
    ModalScript script;
    QStringList elapsed;
    int finalBar = -1;
    QString caption, remaining;
    script.On<FormVideoFormat>(Choose(OneCommandPerKind()[0]));
    // Watch the dialog until the end, then read it and close it.
    script.Watch<FormConverting>([&](FormConverting& d) {
        if (!d.Text1->text().isEmpty() && !elapsed.contains(d.Text1->text())) {
            elapsed << d.Text1->text();
        }
        if (d.BtnStop->text() == "Close") {
            caption = d.windowTitle();
            remaining = d.Text2->text();
            finalBar = d.ProgressBar1->value();
            d.BtnStop->click();
        }
    });
    Button("btnCut")->click();
    EXPECT_EQ(caption, "File Saved!");
    EXPECT_EQ(remaining, "00:00:00");
    EXPECT_EQ(finalBar, 100);
    EXPECT_TRUE(cut_->Job().Popup().IsShown());
    EXPECT_FALSE(cut_->Job().TaskbarManager().Visible());
    // The link opens the output folder.
    cut_->Job().OnPopupItemClick(cut_->Job().Popup().Items()[1].get());
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0], QUrl::fromLocalFile(out_.path() + "/"));
}

TEST_F(CutJobE2E, StopLeavesNoFileAndNoFfmpeg) {
    const QByteArray before = testsupport::FileDigest(LastingClip());
    ModalScript script;
    script.On<FormVideoFormat>(ChooseLasting());
    const ActedInTheMiddle seen =
        CutAndInTheMiddle(script, [](FormConverting& d) { d.BtnStop->click(); });
    ASSERT_GE(seen.running, 0) << "stopped";
    EXPECT_EQ(seen.running, 1);
    EXPECT_EQ(seen.closed, QStringList());
    EXPECT_TRUE(app::JobCancelled);
    EXPECT_EQ(testsupport::ChildProcesses("ffmpeg"), 0);
    EXPECT_FALSE(QFileInfo::exists(OutputPath()));
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(testsupport::FileDigest(LastingClip()), before);
}

TEST_F(CutJobE2E, RefusedOutputReopensTheSettingsWithConversion) {
    OpenAndMark(clip_);
    // A folder stands where the file would go.
    ASSERT_TRUE(QDir(out_.path()).mkdir("source clip é-1.mp4"));
    ModalScript script;
    bool conversion = false;
    script.On<FormVideoFormat>(Choose(nullptr));
    script.Answer(QMessageBox::Yes);  // replace what is there
    script.Answer();                  // the refusal
    script.On<FormVideoFormat>([&](FormVideoFormat& d) {
        conversion = d.Option2->isChecked();
        d.BtnCancel->click();
    });
    Button("btnCut")->click();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.seen.size(), 2u);
    const QString output = out_.path() + "/source clip é-1.mp4";
    EXPECT_EQ(script.seen[1].text, "Cannot save '" + output + "'\n'" + output +
                                       "' is a folder\nPlease try to convert it to another "
                                       "format.");
    EXPECT_EQ(script.seen[1].title, "Error");
    EXPECT_TRUE(conversion);
    EXPECT_TRUE(QFileInfo(out_.path() + "/source clip é-1.mp4").isDir());
}

TEST_F(CutJobE2E, SourceDeletedAfterOpening) {
    const QString copy = clipDir_->path() + "/gone soon.mp4";
    ASSERT_TRUE(QFile::copy(clip_, copy));
    OpenAndMark(copy);
    ASSERT_TRUE(QFile::remove(copy));
    ModalScript script;
    script.On<FormVideoFormat>(Choose(OneCommandPerKind()[0]));
    script.Answer();
    Button("btnCut")->click();
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_TRUE(script.seen[0].text.startsWith("Can not open file: \n" + copy + "\n\nError: \n"))
        << script.seen[0].text.toStdString();
    EXPECT_GT(script.seen[0].text.size(),
              QString("Can not open file: \n" + copy + "\n\nError: \n").size());
    EXPECT_EQ(script.seen[0].title, "Korvane Fendrel");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A save the encoder refuses after OK: the message keeps its two designed lines
// and gives the encoder's reason between them; the settings open again.
TEST_F(CutJobE2E, ARefusedSaveNamesTheReason) {
    OpenAndMark(clip_);
    const QString output = out_.path() + "/refused.mp4";
    struct Case {
        const char* name;
        std::optional<UnwritableFolder::Way> unwritable;  // made so right after OK
        bool hardLink;                                    // the output is the source's
        QString reason;
    };
    const Case cases[] = {
        {"read-only file system", UnwritableFolder::Way::ReadOnlyMount, false,
         "Read-only file system"},
        {"no write permission", UnwritableFolder::Way::NoPermission, false, "Permission denied"},
        {"hard link of the source, replaced", std::nullopt, true,
         "The output file is one of the job's inputs: '" + output + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hardLink) {
            ASSERT_EQ(
                ::link(QFile::encodeName(clip_).constData(), QFile::encodeName(output).constData()),
                0);
        }
        if (c.unwritable) {
            QTemporaryDir scratch;
            const UnwritableFolder trial(scratch.path(), *c.unwritable);
            if (!trial.Problem().isEmpty()) {
                std::cout << "[ SKIPPED  ] " << c.name << ": " << trial.Problem().toStdString()
                          << "\n";
                continue;
            }
        }
        const QStringList before = QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden);
        std::optional<UnwritableFolder> unwritable;
        ModalScript script;
        bool conversion = false;
        script.On<FormVideoFormat>([&](FormVideoFormat& d) {
            d.TextFileName->setText("refused");
            Choose(nullptr)(d);
            if (c.unwritable) {
                unwritable.emplace(out_.path(), *c.unwritable);
            }
        });
        if (c.hardLink) {
            script.Answer(QMessageBox::Yes);  // replace what is there
        }
        script.Answer();
        script.On<FormVideoFormat>([&](FormVideoFormat& d) {
            conversion = d.Option2->isChecked();
            d.BtnCancel->click();
        });
        const auto saved =
            CloseProgressWhen(script, "File Saved!");  // a save that went through after all
        Button("btnCut")->click();
        unwritable.reset();
        EXPECT_EQ(saved->closed, 0);
        EXPECT_TRUE(script.Done());
        ASSERT_FALSE(script.seen.empty());
        const QStringList lines = script.seen.back().text.split('\n');
        ASSERT_EQ(lines.size(), 3) << script.seen.back().text.toStdString();
        EXPECT_EQ(lines[0].toStdString(), ("Cannot save '" + output + "'").toStdString());
        EXPECT_TRUE(lines[1].contains(c.reason)) << lines[1].toStdString();
        EXPECT_EQ(lines[2].toStdString(), "Please try to convert it to another format.");
        EXPECT_EQ(script.seen.back().title, "Error");
        EXPECT_TRUE(conversion);
        EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    }
}

// A folder made at the output's path while ffmpeg runs: the output cannot take
// that name once ffmpeg ended, and the message says so in the file system's
// words; nothing is written and the folder keeps what it holds.
TEST_F(CutJobE2E, AFolderMadeAtTheOutputWhileTheJobRunsIsNamedAsTheReason) {
    ModalScript script;
    script.On<FormVideoFormat>(ChooseLasting());
    script.Answer();
    const QString output = out_.path() + "/lasting clip-1.mp4";
    const ActedInTheMiddle seen = CutAndInTheMiddle(
        script, [&](FormConverting&) { ASSERT_TRUE(QDir().mkpath(output + "/inside")); });
    ASSERT_GE(seen.running, 0) << "a folder made";
    EXPECT_EQ(seen.closed, QStringList());
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(script.seen.size(), 1u);
    const std::string text = script.seen[0].text.toStdString();
    EXPECT_TRUE(script.seen[0].text.startsWith("Cannot save '" + output + "'")) << text;
    EXPECT_TRUE(script.seen[0].text.contains("Is a directory")) << text;
    EXPECT_EQ(testsupport::ChildProcesses("ffmpeg", true), 0);
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"lasting clip-1.mp4"});
    EXPECT_EQ(QDir(output).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"inside"});
}

// Asked to end (here SIGTERM) in the middle of a cut, the program closes its
// windows: the progress dialog stops the job as its Stop does, the main window
// unloads, every event loop ends, and nothing is left in the output folder.
TEST_F(CutJobE2E, TerminationEndsTheJobAsStopDoes) {
    platform::TerminationSignals termination;
    ASSERT_TRUE(termination.IsActive());
    QObject::connect(&termination, &platform::TerminationSignals::Received, &platform::EndProgram);
    bool unloaded = false;
    QObject::connect(form_.get(), &fendrel::FormMain::Unloaded, [&] { unloaded = true; });
    const QByteArray before = testsupport::FileDigest(LastingClip());
    ModalScript script;
    script.On<FormVideoFormat>(ChooseLasting());
    // Returns once the event loops were told to end.
    const ActedInTheMiddle seen =
        CutAndInTheMiddle(script, [](FormConverting&) { ::raise(SIGTERM); });
    // The test's own event loops run again after one turn of the main loop (a
    // timer that ends with the test, should the loop end before it fires).
    const QObject turn;
    QTimer::singleShot(0, &turn, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    ASSERT_GE(seen.running, 0) << "signalled";
    EXPECT_EQ(seen.running, 1);
    EXPECT_EQ(seen.closed, QStringList());
    EXPECT_TRUE(app::JobCancelled);
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(testsupport::ChildProcesses("ffmpeg", true), 0);
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(testsupport::FileDigest(LastingClip()), before);
}

// A source that lost half of itself between its opening and OK: the job cuts
// what is left, which is much shorter than the marked length, so it fails with
// the reason and writes nothing, by stream copy and by conversion alike.
TEST_F(CutJobE2E, SourceThatLostItsEndAfterOpeningFailsTheJob) {
    const QString full = clipDir_->path() + "/recording full.ts";
    const QString source = clipDir_->path() + "/recording.ts";
    testsupport::ClipSpec spec;
    spec.seconds = 12;
    spec.keyframeInterval = 25;
    ASSERT_TRUE(testsupport::MakeClip(full, spec));
    for (const output::TargetCommand* kind :
         {static_cast<const output::TargetCommand*>(nullptr), OneCommandPerKind()[0]}) {
        const std::string what = kind == nullptr ? "stream copy" : kind->key;
        SCOPED_TRACE(what);
        QFile::remove(source);
        ASSERT_TRUE(QFile::copy(full, source));
        Open(source);  // the whole file stays marked
        ASSERT_NEAR(form_->Vars().SelLengthTenths / 10, 12.0, 0.1) << what;
        ModalScript script;
        const auto closed = CloseProgressWhen(script, "File Saved!");
        bool reopened = false;
        script.On<FormVideoFormat>([&, choose = Choose(kind)](FormVideoFormat& d) {
            QFile file(source);
            ASSERT_TRUE(file.resize(file.size() / 2));
            choose(d);
        });
        script.Answer();
        script.On<FormVideoFormat>([&](FormVideoFormat& d) {
            reopened = true;
            d.BtnCancel->click();
        });
        Button("btnCut")->click();
        EXPECT_FALSE(reopened) << what;
        EXPECT_EQ(closed->closed, 0) << what;
        ExpectOutputTooShort(script.seen, "Korvane Fendrel", "12.0");
        EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << what;
    }
    EXPECT_EQ(testsupport::ChildProcesses("ffmpeg"), 0);
}

// A stream copy of a recording whose MPEG-2 video carries its sequence header
// only at the start never ends in "File Saved!" without a picture: either the
// saved file shows a picture, or the job fails and the settings open again
// with conversion selected.
TEST_F(CutJobE2E, StreamCopyNeverSavesAFileWithoutAPicture) {
    const QString source = clipDir_->path() + "/gst mpeg2.ts";
    QString error;
    ASSERT_TRUE(testsupport::MakeGstClip(source, testsupport::GstClip::Mpeg2Ts, 10, &error))
        << error.toStdString();
    const double length = OpenAndMark(source);
    ASSERT_GT(length, 2.0);
    ModalScript script;
    const auto closed = CloseProgressWhen(script, "File Saved!");
    bool conversion = false;
    script.On<FormVideoFormat>(Choose(nullptr));
    script.Answer();
    script.On<FormVideoFormat>([&](FormVideoFormat& d) {
        conversion = d.Option2->isChecked();
        d.BtnCancel->click();
    });
    // After a saved file the two steps above stay unused.
    Button("btnCut")->click();
    if (closed->closed > 0) {
        EXPECT_GT(testsupport::DecodedVideoSeconds(OutputPath()), 0.0)
            << "\"File Saved!\" for an output without a picture";
    } else {
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_TRUE(
            script.seen[0].text.startsWith("The output holds no picture that can be decoded"))
            << script.seen[0].text.toStdString();
        EXPECT_TRUE(script.seen[0].text.endsWith("Please try to convert it to another format."));
        EXPECT_TRUE(conversion);
        EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Sound-only outputs have no picture to decode and are saved as before: a
// stream copy of a sound file, and a film cut to sound.
TEST_F(CutJobE2E, SoundOutputsAreSaved) {
    const QString sound = clipDir_->path() + "/song.m4a";
    testsupport::ClipSpec spec;
    spec.seconds = 6;
    spec.width = 0;
    ASSERT_TRUE(testsupport::MakeClip(sound, spec));
    const output::TargetCommand* mp3 = KindWithKey("mp3");
    ASSERT_NE(mp3, nullptr);
    for (const auto& [source, kind] :
         {std::pair{sound, static_cast<const output::TargetCommand*>(nullptr)},
          std::pair{clip_, mp3}}) {
        SCOPED_TRACE(source.toStdString());
        OpenAndMark(source);
        ModalScript script;
        const auto closed = CloseProgressWhen(script, "File Saved!");
        script.On<FormVideoFormat>(Choose(kind));
        Button("btnCut")->click();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(closed->closed, 1);
        EXPECT_TRUE(script.seen.empty())
            << (script.seen.empty() ? "" : script.seen[0].text.toStdString());
        EXPECT_TRUE(QFileInfo(OutputPath()).isFile());
    }
}

}  // namespace
