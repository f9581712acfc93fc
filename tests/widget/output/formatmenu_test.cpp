/*
 * Walks the output dialog's format menu for both variants, triggers every command and checks what
 * the dialog shows after each one. Count checks pin the menu's shape: the top-level popups, the
 * device popups and how many commands each one holds. One ids set and one kinds set are shared
 * across all popups walked in a test, so a duplicate id anywhere in the menu is caught, and the
 * totals of distinct commands and target kinds can be asserted at the end. A second test compares
 * hand-typed rows with fixed places in the menu, so the expected values never come from the table
 * the menu is built from.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "dialogtesthelpers.h"
#include "output/targetkinds.h"

using namespace output;
using namespace dialogtest;

namespace {

// One expected popup: its caption, the id held in the action's data, and how many direct child
// actions it has. WalkCommands then requires each of those children to be a command, not a further
// popup.
struct PopupExpect {
    const char* caption;
    int id;
    int commands;
};

// Device popups of the Fendrel menu, in the order they must appear. Their command counts add up to
// 111, which with 11 audio and 16 general video commands gives the 138 asserted later. The
// Marrowin test looks entries up here by caption, so its reordered device popups must keep the
// same ids and counts.
const std::vector<PopupExpect> kFendrelDevices = {
    {"Android", 1081, 12},    {"Android Pad", 1094, 4},   {"Apple TV", 1072, 3},
    {"iPad", 1076, 4},        {"iPhone", 1054, 4},        {"iPod", 1060, 11},
    {"BlackBerry", 1099, 14}, {"HD Video", 1154, 8},      {"PMP", 1139, 14},
    {"PS3", 1123, 6},         {"PSP", 1118, 4},           {"VCD/DVD", 1178, 4},
    {"Web Video", 1164, 12},  {"Windows Phone", 1114, 3}, {"Xbox", 1130, 8},
};

// The same fifteen device captions in a different order. The Marrowin test checks its device
// popups position by position against this list, and only uses kFendrelDevices to look up ids and
// counts.
const QStringList kMarrowinDeviceOrder = {"Android",   "Android Pad",   "Apple TV", "BlackBerry",
                                          "HD Video",  "iPad",          "iPhone",   "iPod",
                                          "PS3",       "PMP",           "PSP",      "VCD/DVD",
                                          "Web Video", "Windows Phone", "Xbox"};

// The kind a command's caption names: the general kinds give their extension,
// the device commands their codec or disc standard.
QString KindNamedBy(const QString& caption) {
    // The first pair whose word occurs in the caption decides the kind. For example, "VCD PAL -
    // MPEG-1 Video" matches "VCD PAL" and yields "pal-vcd"; "HD - Xvid Video" matches "Xvid" and
    // yields "avi".
    static const std::vector<std::pair<const char*, const char*>> words = {
        {"DVD NTSC", "ntsc-dvd"}, {"DVD PAL", "pal-dvd"}, {"VCD NTSC", "ntsc-vcd"},
        {"VCD PAL", "pal-vcd"},   {"3GP Video", "3gp"},   {"H264", "mp4h264"},
        {"H.264", "mp4h264"},     {"MPEG4 Video", "mp4"}, {"MPEG4 HD Video", "mp4"},
        {"WMV", "wmv"},           {"Xvid", "avi"},        {"ASF Video", "asf"},
        {"MKV Video", "mkv"},     {"MOV Video", "mov"},   {"RM Video", "rm"},
    };
    for (const auto& [word, kind] : words) {
        if (caption.contains(QLatin1String(word))) {
            return QString::fromLatin1(kind);
        }
    }
    // An empty result fails the kind check for any device caption that contains none of the words
    // above, so a device command with a new codec word needs an entry in this table.
    return QString();
}

// Triggers every command of `popup` and checks the dialog's state after each.
void WalkCommands(FormVideoFormat& dlg, QMenu* popup, bool general, QSet<int>& ids,
                  QSet<QString>& kinds) {
    // ASSERT inside a void helper returns only from this helper. A nested popup therefore stops
    // the walk of this popup, while the calling test goes on.
    for (QAction* action : popup->actions()) {
        ASSERT_EQ(action->menu(), nullptr) << action->text().toStdString();
        const QString caption = action->text();
        const int id = action->data().toInt();
        // ids is shared by every popup walked in one test, so this catches an id reused anywhere
        // in the menu, not only within this popup.
        EXPECT_FALSE(ids.contains(id)) << id;
        ids.insert(id);
        // Every command id must lie in 1028..1194 inclusive. The ids of the popups themselves are
        // checked by the tests, not here.
        EXPECT_GE(id, 1028);
        EXPECT_LE(id, 1194);

        // The checks below read the dialog right after trigger(), so they depend on the command's
        // handler having run by then.
        action->trigger();
        // The combo always holds a single entry, the caption of the last chosen command; formats
        // are picked from the menu, not from the combo's list.
        EXPECT_EQ(dlg.ComboFormat->count(), 1);
        EXPECT_EQ(dlg.ComboFormat->currentText(), caption);
        // The extension item must match the extension the target kind maps to, and the audio-only
        // flag must match the kind's audio-only classification.
        EXPECT_EQ(dlg.ItemFileExtension->value(), ExtensionOfKind(dlg.TargetKind))
            << caption.toStdString();
        EXPECT_EQ(dlg.AudioOnlyTarget, IsAudioOnlyKind(dlg.TargetKind)) << caption.toStdString();
        kinds.insert(dlg.TargetKind);
        // A general caption ends with its extension, so "MPG - MPEG-2 Video (*.mpg)" matches the
        // pattern and captures "mpg", even though its kind is "mpg2". Device captions carry no
        // extension, so their kind is inferred from codec or disc words instead.
        if (general) {
            const auto m = QRegularExpression("\\(\\*\\.(\\w+)\\)$").match(caption);
            ASSERT_TRUE(m.hasMatch()) << caption.toStdString();
            EXPECT_EQ(dlg.ItemFileExtension->value(), m.captured(1)) << caption.toStdString();
        } else {
            EXPECT_EQ(dlg.TargetKind, KindNamedBy(caption)) << caption.toStdString();
        }
    }
}

}  // namespace

TEST(FormatMenuWalk, FendrelHasThreePopupsAnd138Commands) {
    FormVideoFormat dlg(OutputVariant::Fendrel);
    dlg.Option2->setChecked(true);
    QMenu* menu = dlg.FormatMenu;
    EXPECT_EQ(menu->title(), "FormatMenu");
    const auto top = menu->actions();
    // Three top-level popups: general audio, general video and devices. Their captions, ids and
    // command counts are pinned by the table below.
    ASSERT_EQ(top.size(), 3);
    const std::vector<PopupExpect> topExpect = {{"General Audio Format", 1020, 11},
                                                {"General Video Format", 1183, 16},
                                                {"Device", 1021, 15}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(top[i]->menu(), nullptr);
        EXPECT_EQ(top[i]->text(), topExpect[i].caption);
        EXPECT_EQ(top[i]->data().toInt(), topExpect[i].id);
        EXPECT_EQ(top[i]->menu()->actions().size(), topExpect[i].commands);
    }

    QSet<int> ids;
    QSet<QString> kinds;
    WalkCommands(dlg, top[0]->menu(), true, ids, kinds);
    // The audio walk yields 11 distinct kinds for its 11 commands, so no two audio commands share
    // a kind.
    EXPECT_EQ(kinds.size(), 11);  // the audio kinds
    // The last command triggered was an audio one, so the flag is still set here; the video walk
    // that follows must clear it.
    EXPECT_TRUE(dlg.AudioOnlyTarget);
    WalkCommands(dlg, top[1]->menu(), true, ids, kinds);
    EXPECT_FALSE(dlg.AudioOnlyTarget);

    const auto devices = top[2]->menu()->actions();
    ASSERT_EQ(devices.size(), static_cast<int>(kFendrelDevices.size()));
    for (size_t i = 0; i < kFendrelDevices.size(); ++i) {
        QAction* popup = devices[static_cast<int>(i)];
        ASSERT_NE(popup->menu(), nullptr);
        EXPECT_EQ(popup->text(), kFendrelDevices[i].caption);
        EXPECT_EQ(popup->data().toInt(), kFendrelDevices[i].id);
        EXPECT_EQ(popup->menu()->actions().size(), kFendrelDevices[i].commands)
            << kFendrelDevices[i].caption;
        WalkCommands(dlg, popup->menu(), false, ids, kinds);
    }
    // 138 = 11 audio + 16 general video + 111 device commands, all with distinct ids. Many device
    // commands share kinds, so only 31 distinct kinds remain.
    EXPECT_EQ(ids.size(), 138);
    EXPECT_EQ(kinds.size(), 31);
}

// Marrowin has no audio popup and no WebM command. Its general video popup therefore holds 15
// commands and carries id 1020, the id Fendrel gives its audio popup.
TEST(FormatMenuWalk, MarrowinHasTwoPopupsWithoutAudioKindsOrWebm) {
    FormVideoFormat dlg(OutputVariant::Marrowin);
    QMenu* menu = dlg.FormatMenu;
    const auto top = menu->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "General Video Format");
    EXPECT_EQ(top[0]->data().toInt(), 1020);
    EXPECT_EQ(top[1]->text(), "Device");
    EXPECT_EQ(top[1]->data().toInt(), 1021);

    QSet<int> ids;
    QSet<QString> kinds;
    const auto general = top[0]->menu()->actions();
    ASSERT_EQ(general.size(), 15);
    for (QAction* a : general) {
        EXPECT_NE(a->text(), "WebM - WebM Video (*.webm)");
    }
    WalkCommands(dlg, top[0]->menu(), true, ids, kinds);

    const auto devices = top[1]->menu()->actions();
    ASSERT_EQ(devices.size(), kMarrowinDeviceOrder.size());
    for (int i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i]->text(), kMarrowinDeviceOrder[i]);
        // Each device popup is matched to its Fendrel entry by caption. Id and command count must
        // be equal even though the popups come in a different order.
        const auto fendrel =
            std::find_if(kFendrelDevices.begin(), kFendrelDevices.end(),
                         [&](const PopupExpect& p) { return devices[i]->text() == p.caption; });
        ASSERT_NE(fendrel, kFendrelDevices.end());
        EXPECT_EQ(devices[i]->data().toInt(), fendrel->id);
        EXPECT_EQ(devices[i]->menu()->actions().size(), fendrel->commands);
        WalkCommands(dlg, devices[i]->menu(), false, ids, kinds);
    }
    // 126 commands: Fendrel's 138 without the 11 audio commands and the single WebM command.
    EXPECT_EQ(ids.size(), 138 - 11 - 1);
    EXPECT_FALSE(kinds.contains("webm"));
    // No kind reached through the Marrowin menu may be audio-only.
    for (const QString& k : kinds) {
        EXPECT_FALSE(IsAudioOnlyKind(k)) << k.toStdString();
    }
    EXPECT_FALSE(dlg.AudioOnlyTarget);
}

namespace {

// Rows of the command table as the menu must offer them, typed here rather than
// read from the table the menu is built from.
struct RowExpect {
    int popup;  // 0 audio, 1 video, 2 + n the nth device popup
    int index;  // place within its popup
    // Value expected in the action's data.
    int id;
    const char* caption;  // exact, with its spacing
    // Expected TargetKind after triggering. It can differ from the extension, e.g. "mp4h264" with
    // extension "mp4", or "pal-vcd" with "mpg".
    const char* key;
    const char* extension;
    bool audioOnly;
    int width = 0;  // a preset size, 0 when none is applied
    int height = 0;
};

// A sample covering every popup: the first, a middle and the last place of the audio popup, five
// places in the video popup, and at least one row from each device popup 2 through 16. Rows that
// leave out the size get width and height 0 from the member defaults, so their size check is
// skipped.
const RowExpect kRows[] = {
    {0, 0, 1186, "AAC - Advanced Audio Coding Files (*.aac)", "aac", "aac", true},
    {0, 4, 1190, "M4A - MPEG-4 Audio (*.m4a)", "m4a", "m4a", true},
    {0, 10, 1194, "WMA - Windows Media Audio (*.wma)", "wma", "wma", true},
    {1, 0, 1046, "3GP - 3GP Format (*.3gp)", "3gp", "3gp", false},
    {1, 7, 1057, "MP4 - H264 Video (*.mp4)", "mp4h264", "mp4", false},
    {1, 10, 1177, "MPG - MPEG-2 Video (*.mpg)", "mpg2", "mpg", false},
    {1, 13, 1035, "VOB - DVD Video Object (*.vob)", "vob", "vob", false, 720, 480},
    {1, 15, 1037, "WMV - Windows Media Video (*.wmv)", "wmv", "wmv", false},
    {2, 1, 1083, "Android - H264 Video 320x240", "mp4h264", "mp4", false, 320, 240},
    {2, 11, 1093, "Samsung i7500 - MPEG4 Video", "mp4", "mp4", false, 480, 320},
    {3, 3, 1098, "Motorola Xoom - MPEG4 Video", "mp4", "mp4", false, 1280, 720},
    {4, 0, 1075, "Apple TV - MPEG4 Video", "mp4", "mp4", false, 720, 432},
    {5, 3, 1080, "iPad2 - H264 HD Video", "mp4h264", "mp4", false, 1280, 720},
    {6, 3, 1059, "iPhone4 - H.264 Video", "mp4h264", "mp4", false, 960, 640},
    {7, 10, 1071, "iPod Touch4 - H264 Video", "mp4h264", "mp4", false, 960, 640},
    {8, 0, 1100, "BlackBerry - 3GP Video", "3gp", "3gp", false, 352, 288},
    {8, 5, 1105, "BlackBerry Charm 7100  - MPEG4 Video", "mp4", "mp4", false, 240, 260},
    {8, 11, 1113, "BlackBerry Playbook - WMV Video", "wmv", "wmv", false, 1024, 600},
    {9, 7, 1163, "HD - Xvid Video", "avi", "avi", false, 1920, 1080},
    {10, 6, 1153, "Creative ZEN - Xvid Video", "avi", "avi", false, 480, 272},
    {11, 1, 1124, "PS3 - H264 HD Video", "mp4h264", "mp4", false, 1280, 720},
    {12, 2, 1121, "PSP - H264 Video for firmware 2.0 and above", "mp4h264", "mp4", false, 368, 208},
    {13, 0, 1180, "DVD NTSC - MPEG-2  Video", "ntsc-dvd", "mpg", false, 720, 480},
    {13, 3, 1181, "VCD PAL - MPEG-1 Video", "pal-vcd", "mpg", false, 352, 288},
    {14, 11, 1176, "YOUTUBE - H264 HD Video", "mp4h264", "mp4", false, 1280, 720},
    {15, 2, 1117, "Windows Phone 7 - WMV Video", "wmv", "wmv", false, 800, 480},
    {16, 0, 1132, "Xbox360 - H264 Video", "mp4h264", "mp4", false, 720, 480},
    {16, 7, 1138, "Xbox360 - Xvid HD Video", "avi", "avi", false, 1280, 720},
};

// Maps RowExpect::popup to a menu. 0 and 1 are the first two top-level popups; 2 and above index
// the third top-level popup's device list, e.g. 8 gives device popup 6. It expects the three-popup
// Fendrel layout and a popup value below 17.
QMenu* PopupOf(QMenu* formatMenu, int popup) {
    const auto top = formatMenu->actions();
    if (popup < 2) {
        return top[popup]->menu();
    }
    return top[2]->menu()->actions()[popup - 2]->menu();
}

}  // namespace

TEST(FormatMenuRows, EachPopupOffersItsRowsInPlaceWithCaptionKeyAndExtension) {
    FormVideoFormat dlg(OutputVariant::Fendrel);
    dlg.Option2->setChecked(true);
    // All rows run in table order on one dialog. Each row's checks are therefore made on a dialog
    // already changed by the previous row's preset.
    for (const RowExpect& row : kRows) {
        QMenu* popup = PopupOf(dlg.FormatMenu, row.popup);
        ASSERT_NE(popup, nullptr) << row.caption;
        ASSERT_LT(row.index, popup->actions().size()) << row.caption;
        QAction* action = popup->actions()[row.index];
        EXPECT_EQ(action->data().toInt(), row.id) << row.caption;
        EXPECT_EQ(action->text(), QString(row.caption)) << row.id;
        action->trigger();
        EXPECT_EQ(dlg.TargetKind, QString(row.key)) << row.caption;
        EXPECT_EQ(dlg.ComboFormat->currentText(), QString(row.caption));
        EXPECT_EQ(dlg.ItemFileExtension->value(), QString(row.extension)) << row.caption;
        EXPECT_EQ(dlg.AudioOnlyTarget, row.audioOnly) << row.caption;
        // Width 0 marks a row with no preset size, so the size boxes are not checked for it.
        if (row.width > 0) {
            EXPECT_EQ(dlg.TextW->text(), QString::number(row.width)) << row.caption;
            EXPECT_EQ(dlg.TextH->text(), QString::number(row.height)) << row.caption;
        }
    }
}
