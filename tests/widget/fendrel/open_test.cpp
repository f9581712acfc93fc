// The open command: the dialog, the player and the decoder, the facts of the file.

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "common/programstate.h"
#include "fendrel/mainlogic.h"
#include "fixture.h"

namespace {

using Open = FendrelFixture;

// Controls that the open state enables and the no-file state disables; both tests check every one.
const char* const kOpenStateControls[] = {"btnPause",    "btnGoStart", "btnGoEnd",
                                          "btnSetStart", "btnSetEnd",  "btnCut"};

TEST_F(Open, ANinetyPointTwoFiveSecondFileSelectsTheWholeFile) {
    Loaded();
    // The pause button gets a text the open will not give it, so the later "4" shows the open set
    // it.
    Child<QPushButton>("btnPause")->setText(";");
    form->show();
    // The log is cleared so its first entry is the open's own first call, the pause.
    log->calls.clear();
    OpenFile("/media/clips/holiday.mp4", 90250000);

    EXPECT_EQ(log->calls.first(), "Pause");
    EXPECT_TRUE(log->calls.contains("Player.Open /media/clips/holiday.mp4 1"));
    EXPECT_EQ(player->openTarget, Child<QWidget>("PicPlayer"));
    EXPECT_TRUE(log->calls.contains("Decoder.Open /media/clips/holiday.mp4"));
    EXPECT_EQ(Child<QPushButton>("btnPause")->text(), "4");

    EXPECT_EQ(Slider()->Max(), 902);  // 902.5 goes to the even number
    EXPECT_DOUBLE_EQ(form->Vars().SliderMaxTenths, 902.5);
    EXPECT_EQ(form->PanelText(1), "00:00:00");
    // At open the start shows no tenths: "00:00:00", where a start set later shows "00:00:12.3".
    EXPECT_EQ(form->PanelText(2), "Start: 00:00:00");
    EXPECT_EQ(form->PanelText(3), "End: 00:01:30.2");
    EXPECT_EQ(form->PanelText(4), "320 x 240");
    EXPECT_EQ(Slider()->Value(), 0);
    EXPECT_EQ(Slider()->SelStart(), 0);
    EXPECT_EQ(Slider()->SelLength(), 902);
    EXPECT_TRUE(Slider()->Enabled());
    for (const char* name : kOpenStateControls) {
        EXPECT_TRUE(Child<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(form->windowTitle(), "/media/clips/holiday.mp4 - Korvane Fendrel");
    EXPECT_EQ(app::SourceFile, "/media/clips/holiday.mp4");
    EXPECT_EQ(app::LastOpenFolder, "/media/clips/");
    EXPECT_EQ(app::SourceWidth, 320);
    EXPECT_EQ(app::SourceHeight, 240);
    EXPECT_TRUE(app::SourceHasVideo);
    // Each open starts the cut counter again at 1.
    EXPECT_EQ(app::CutCounter, 1);

    const auto& v = form->Vars();
    EXPECT_EQ(v.SelStartTenths, 0);
    EXPECT_DOUBLE_EQ(v.SelEndTenths, 902.5);
    EXPECT_DOUBLE_EQ(v.SelLengthTenths, 902.5);
    EXPECT_EQ(v.SelStartPos, Int64Pair{});
    EXPECT_EQ(v.SelEndPos, Int64Pair::FromInt64(90250000));
    EXPECT_EQ(v.DurationText, "00:01:30.2");
}

// The first dialog has no previous file and starts at an empty folder; later ones start in the
// folder of the last opened file, ending in a slash and keeping its spaces.
TEST_F(Open, TheNextDialogStartsInTheFolderOfTheLastFile) {
    Loaded();
    OpenFile("/srv/a b/clip.mkv");
    // With no file to return, the second dialog acts as cancelled, so only its start folder is
    // recorded.
    nextFile.clear();
    form->OpenFile();
    ASSERT_EQ(dialogStarts.size(), 2);
    EXPECT_EQ(dialogStarts[0], "");
    EXPECT_EQ(dialogStarts[1], "/srv/a b/");
    OpenFile("/root.mkv");
    // A file at the root gives "/" as its folder.
    EXPECT_EQ(app::LastOpenFolder, "/");
}

struct BitrateCase {
    int64_t bytes;
    int64_t durationUs;
    int32_t kbits;
};

// The size in KiB is rounded half to even, multiplied by 8 and divided by the duration in seconds;
// a zero duration gives 0.
TEST_F(Open, SourceBitrateIsKibTimesEightOverTheDuration) {
    const BitrateCase cases[] = {
        {10485760, 60000000, 1365},  // 10240 KiB * 8 / 60 = 1365.33
        {10485760, 0, 0},
        {1536, 1000000, 16},  // 1.5 KiB rounds to 2 (even), 2 * 8 = 16
        {2560, 1000000, 16},  // 2.5 KiB rounds to 2 as well
    };
    Loaded();
    // The same window reopens a file for each case, with the file size set on the decoder double
    // before the open.
    for (const BitrateCase& c : cases) {
        decoder->fileSize = Int64Pair::FromInt64(c.bytes);
        OpenFile("/m/f.mp4", c.durationUs);
        EXPECT_EQ(app::SourceBitrate, c.kbits) << c.bytes << " " << c.durationUs;
    }
}

// The first open shows the double's default 320 x 240; with zero width, zero height and no video
// streams the size panel is empty and the file counts as having no video.
TEST_F(Open, AudioOnlyAndWidthZero) {
    Loaded();
    OpenFile();
    EXPECT_EQ(form->PanelText(4), "320 x 240");
    player->width = 0;
    player->height = 0;
    decoder->videoCount = 0;
    OpenFile("/m/song.mp3");
    EXPECT_EQ(form->PanelText(4), "");
    EXPECT_FALSE(app::SourceHasVideo);
}

// A start mark and a counter of 5 from the first file must not survive the second: a 20-second
// file gives a timeline and a band of 200 tenths from 0, and the counter goes back to 1.
TEST_F(Open, SecondFileResetsSelectionAndCounter) {
    Loaded();
    OpenFile("/m/a.mp4", 90250000);
    player->RaisePosition(12300000);
    Child<QPushButton>("btnSetStart")->click();
    app::CutCounter = 5;
    OpenFile("/m/b.mp4", 20000000);
    EXPECT_EQ(Slider()->Max(), 200);
    EXPECT_EQ(Slider()->SelStart(), 0);
    EXPECT_EQ(Slider()->SelLength(), 200);
    EXPECT_EQ(Slider()->Value(), 0);
    EXPECT_EQ(app::CutCounter, 1);
    EXPECT_EQ(form->PanelText(2), "Start: 00:00:00");
}

// The player reports no position while it opens a file paused: the position the
// previous file stood at must not carry over to the marks of the new one.
TEST_F(Open, TheNextFileStartsAtZeroWhereverThePreviousOneStood) {
    Loaded();
    OpenFile("/m/a.mp4", 60000000);
    player->RaisePosition(3000000);  // a click on the timeline at 3.0 s
    ASSERT_EQ(form->PanelText(1), "00:00:03.0");
    OpenFile("/m/b.mp4", 20000000);
    EXPECT_EQ(form->Vars().PlayPos, Int64Pair{});
    EXPECT_EQ(form->PanelText(1), "00:00:00");

    Child<QPushButton>("btnSetStart")->click();  // the thumb stands at 0
    EXPECT_EQ(form->Vars().SelStartPos, Int64Pair{});
    // A mark set by its button shows tenths, "00:00:00.0", unlike the start shown at open.
    EXPECT_EQ(form->PanelText(2), "Start: 00:00:00.0");
    EXPECT_EQ(Slider()->SelStart(), 0);
    log->calls.clear();
    Child<QPushButton>("btnGoStart")->click();
    EXPECT_TRUE(log->calls.contains("Seek 0 0 0")) << log->calls.join(", ").toStdString();
}

// A good file and a start mark come first, so the test shows that the failed open clears them.
TEST_F(Open, FileThePlayerCannotOpenGivesItsErrorAndTheNoFileState) {
    Loaded();
    OpenFile("/m/good.mp4");
    player->RaisePosition(30000000);
    Child<QPushButton>("btnSetStart")->click();
    const int width = app::SourceWidth;
    // The player double now fails its open and reports this error text.
    player->openResult = false;
    player->error = "Failed to open /m/bad.xyz: unknown format";
    OpenFile("/m/bad.xyz");
    // The modal script records each message box; exactly one is expected, with the player's error
    // as its text, no icon and the program's name as its title.
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].text, "Failed to open /m/bad.xyz: unknown format");
    EXPECT_EQ(script.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(script.seen[0].title, "Korvane Fendrel");
    EXPECT_EQ(form->windowTitle(), "");
    EXPECT_EQ(app::SourceFile, "");
    EXPECT_FALSE(Slider()->Enabled());
    for (const char* name : kOpenStateControls) {
        EXPECT_FALSE(Child<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(Slider()->Value(), 0);
    EXPECT_EQ(Slider()->SelStart(), 0);
    EXPECT_EQ(Slider()->SelLength(), 0);
    // The decoder is never asked to open a file the player rejected.
    EXPECT_FALSE(log->calls.contains("Decoder.Open /m/bad.xyz"));
    // The panels describe no file, as before the first open, and so do the marks.
    EXPECT_EQ(form->PanelText(1), "");
    EXPECT_EQ(form->PanelText(2), "Start: ");
    EXPECT_EQ(form->PanelText(3), "End: ");
    EXPECT_EQ(form->PanelText(4), "");
    EXPECT_EQ(form->Vars().PlayPos, Int64Pair{});
    EXPECT_EQ(form->Vars().SelStartPos, Int64Pair{});
    EXPECT_EQ(form->Vars().SelEndPos, Int64Pair{});
    EXPECT_EQ(form->Vars().MediaDuration, Int64Pair{});
    EXPECT_EQ(form->Vars().SelLengthTenths, 0);
    EXPECT_EQ(app::SourceWidth, width);  // the earlier facts stay
    EXPECT_EQ(app::LastOpenFolder, "/m/");
}

// With the decoder failing, the frame size and video flag come from the player: 640 x 360 means
// video, 0 x 0 none.
TEST_F(Open, DecoderFailureTakesTheFrameSizeAndVideoFromThePlayer) {
    const struct {
        int width, height;
        bool hasVideo;
    } cases[] = {{640, 360, true}, {0, 0, false}};
    Loaded();
    decoder->openResult = false;
    for (const auto& c : cases) {
        player->width = c.width;
        player->height = c.height;
        OpenFile("/m/odd.ts");
        EXPECT_EQ(app::SourceWidth, c.width);
        EXPECT_EQ(app::SourceHeight, c.height);
        EXPECT_EQ(app::SourceHasVideo, c.hasVideo) << c.width;
        EXPECT_EQ(app::SourceFile, "/m/odd.ts");
        // The decoder knows no file size then.
        EXPECT_EQ(app::SourceBitrate, 0);
    }
}

// With the dialog cancelled the only call is the pause, and the window keeps its title and
// disabled timeline.
TEST_F(Open, CancelledDialogOnlyPauses) {
    Loaded();
    log->calls.clear();
    nextFile.clear();
    form->OpenFile();
    EXPECT_EQ(log->calls, QStringList{"Pause"});
    EXPECT_EQ(form->windowTitle(), "Korvane Fendrel");
    EXPECT_FALSE(Slider()->Enabled());
}

struct KeyCase {
    Qt::KeyboardModifiers modifiers;
    bool release;
    bool opens;
};

// Ctrl+O opens the dialog on its release, with the keypad flag allowed; a press alone, an added
// Shift or Alt, or no Ctrl does not. Each event goes to the window and three of its controls.
TEST_F(Open, CtrlOOpensOnReleaseFromAnyControl) {
    const KeyCase cases[] = {
        {Qt::ControlModifier, true, true},
        {Qt::ControlModifier | Qt::KeypadModifier, true, true},
        {Qt::ControlModifier, false, false},
        {Qt::ControlModifier | Qt::ShiftModifier, true, false},
        {Qt::ControlModifier | Qt::AltModifier, true, false},
        {Qt::NoModifier, true, false},
    };
    Loaded();
    QWidget* targets[] = {form.get(), Child<QWidget>("btnCut"), Child<QWidget>("btnMore"),
                          Slider()};
    for (const KeyCase& c : cases) {
        for (QWidget* target : targets) {
            dialogStarts.clear();
            // The event is built and sent directly to the target, not through the keyboard focus.
            QKeyEvent event(c.release ? QEvent::KeyRelease : QEvent::KeyPress, Qt::Key_O,
                            c.modifiers);
            QApplication::sendEvent(target, &event);
            EXPECT_EQ(dialogStarts.size(), c.opens ? 1 : 0)
                << target->objectName().toStdString() << " " << int(c.modifiers) << " release "
                << c.release;
        }
    }
}

// The dialog reads the patterns from the last parentheses, separated by blanks.
TEST(OpenDialogFilters, ThirtyThreePairsInOrder) {
    // Thirty-three filters in the order the dialog lists them; each ends in parentheses holding
    // its blank-separated patterns.
    const QStringList expected = {
        "All Supported Media Files (*.3gp *.3g2 *.3gpp *,3g *.k3g *,3gp2 *.amv *.avi *.flv *.f4v "
        "*.mkv *.mpg *.mpeg *.mpe *.m1v *.m2v *.m2t *.tod *.mp4 *.m4v *.rm *.rmvb *.mov *.qt *.dat "
        "*.vob *.wmv *.asf *.webm *.dpg *.dv *.mp2 *.mp3 *.wma *.wav *.ogg *.aac *.ac3 *.aif "
        "*.aiff *.flac *.m4a *.ra *.ape *.mmf *.m4r *.wv)",
        "All Supported Audio Files (*.mp2 *.mp3 *.wma *.wav *.ogg *.aac *.ac3 *.aif *.aiff *.flac "
        "*.m4a *.ra *.ape *.mmf *.m4r *.wv)",
        "All Supported Video Files (*.3gp *.3g2 *.3gpp *,3g *.k3g *,3gp2 *.amv *.avi *.flv *.f4v "
        "*.mkv *.mpg *.mpeg *.mpe *.m1v *.m2v *.m2t *.tod *.mp4 *.m4v *.rm *.rmvb *.mov *.qt *.dat "
        "*.vob *.wmv *.asf *.webm *.dpg *.dv)",
        "Audio - Advanced Audio Coding Files (*.aac) (*.aac)",
        "Audio - Audio InterChange File Format (*.aif;*.aiff) (*.aif *.aiff)",
        "Audio - Audio Coding 3 (*.ac3) (*.ac3)",
        "Audio - Free Lossless Audio Codec (*.flac) (*.flac)",
        "Audio - Monkey's Audio (*.ape) (*.ape)",
        "Audio - MPEG Layer-2 Audio (*.mp2) (*.mp2)",
        "Audio - MPEG Layer-3 Audio (*.mp3) (*.mp3)",
        "Audio - MPEG-4 Audio (*.m4a,*.m4r) (*.m4a *.m4r)",
        "Audio - Ogg Vorbis Audio (*.ogg) (*.ogg)",
        "Audio - Real Audio (*.ra) (*.ra)",
        "Audio - Waveform Audio (*.wav) (*.wav)",
        "Audio - Windows Media Audio (*.wma) (*.wma)",
        "Audio - WavPack Audio (*.wv) (*.wv)",
        "Audio - Yamaha Synthetic Music Mobile Application Format (*.mmf) (*.mmf)",
        "Video - 3GPP files(*.3gp,*.3g2,*.3gpp;*,3g,*.k3g,*,3gp2) (*.3gp *.3g2 *.3gpp *,3g *.k3g "
        "*,3gp2)",
        "Video - AMV files (*.amv) (*.amv)",
        "Video - AVI Files (*.avi) (*.avi)",
        "Video - Digital Video Files (*.dv) (*.dv)",
        "Video - DVD Video Files (*.vob) (*.vob)",
        "Video - Flash Video (*.flv,*.f4v) (*.flv *.f4v)",
        "Video - Matroska Video (*.mkv) (*.mkv)",
        "Video - MPEG Files (*.mpg,*.mpeg,*.mpe,*.m1v,*.m2v,*.m2t,*.tod) (*.mpg *.mpeg *.mpe *.m1v "
        "*.m2v *.m2t *.tod)",
        "Video - MPEG-4 files(*.mp4,*.m4v) (*.mp4 *.m4v)",
        "Video - NDS DPG Files (*.dpg) (*.dpg)",
        "Video - QuickTime Files (*.mov,*.qt) (*.mov *.qt)",
        "Video - RealMedia file (*.rm,*.rmvb) (*.rm *.rmvb)",
        "Video - VCD Movie Files (*.dat) (*.dat)",
        "Video - WebM Video Files (*.webm) (*.webm)",
        "Video - Windows Media Video Files (*.wmv,*.asf) (*.wmv *.asf)",
        "All Files (*.*) (*.*)",
    };
    EXPECT_EQ(fendrel::OpenDialogNameFilters(), expected);
}

}  // namespace
