/*
 * Checks the table of output target kinds: the extension each kind key maps to, which keys count
 * as audio-only, and the command table. That table ties numeric command ids to keys, groups,
 * captions and preset sizes and channels. It also checks that FindTargetCommand resolves an id
 * differently for each OutputVariant.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "output/targetkinds.h"

using namespace output;

namespace {

// These are the 31 keys the command table must cover. Eleven of them (mp2 through wma, mp3
// included) are audio-only, which is the count ExtensionRule expects.
const QStringList kAllKeys = {"flv", "f4v",  "mkv",      "mp4",      "mp4h264", "mov",     "vob",
                              "asf", "wmv",  "avi",      "3gp",      "mpg",     "mpg2",    "swf",
                              "rm",  "webm", "ntsc-vcd", "ntsc-dvd", "pal-vcd", "pal-dvd", "mp2",
                              "mp3", "aac",  "aiff",     "ac3",      "flac",    "m4a",     "ogg",
                              "ra",  "wav",  "wma"};

}  // namespace

TEST(TargetKinds, ExtensionRule) {
    struct Case {
        const char* key;
        const char* ext;
    } cases[] = {{"mp4h264", "mp4"},  {"mpg2", "mpg"},    {"ntsc-dvd", "mpg"}, {"pal-dvd", "mpg"},
                 {"ntsc-vcd", "mpg"}, {"pal-vcd", "mpg"}, {"mpg", "mpg"},      {"webm", "webm"},
                 {"3gp", "3gp"},      {"wma", "wma"},     {"mov", "mov"}};
    // The disc kinds and mpg2 all map to mpg and mp4h264 to mp4, while the sampled remaining keys
    // keep their own name as extension.
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionOfKind(c.key), c.ext) << c.key;
    }
    int audio = 0;
    for (const QString& key : kAllKeys) {
        audio += IsAudioOnlyKind(key) ? 1 : 0;
    }
    EXPECT_EQ(audio, 11);
    EXPECT_FALSE(IsAudioOnlyKind("mp4"));
}

TEST(TargetKinds, CommandTableCoversEveryKindWithUniqueIds) {
    const auto& commands = TargetCommands();
    // ASSERT stops the test on a wrong size, because the set-size checks after the loop assume
    // exactly 138 entries.
    ASSERT_EQ(commands.size(), 138u);
    QSet<int> ids;
    QSet<QString> keys;
    for (const TargetCommand& c : commands) {
        // Every id lies within 1028..1194. The set sizes after the loop then show that the 138 ids
        // are distinct and that all 31 keys appear at least once.
        EXPECT_GE(c.id, 1028);
        EXPECT_LE(c.id, 1194);
        ids.insert(c.id);
        keys.insert(QString::fromLatin1(c.key));
        EXPECT_TRUE(kAllKeys.contains(QString::fromLatin1(c.key))) << c.key;
        // A command is in the Audio group exactly when its key is audio-only.
        EXPECT_EQ(c.group == TargetGroup::Audio, IsAudioOnlyKind(QString::fromLatin1(c.key)))
            << c.caption;
        // Width and height are either both preset or both left at 0.
        EXPECT_EQ(c.width == 0, c.height == 0) << c.caption;
        // The general kinds name their extension in the caption.
        const QString caption = QString::fromUtf8(c.caption);
        if (c.group != TargetGroup::Device) {
            // This matches a caption ending in "(*.ext)" and captures ext, so it can be compared
            // with the extension rule; Device captions are not checked.
            const auto m = QRegularExpression("\\(\\*\\.(\\w+)\\)$").match(caption);
            ASSERT_TRUE(m.hasMatch()) << c.caption;
            EXPECT_EQ(m.captured(1), ExtensionOfKind(QString::fromLatin1(c.key))) << c.caption;
        }
        // Channels, when preset, are always stereo.
        if (c.channels != nullptr) {
            // A preset channel count must be "2"; a null pointer means no preset.
            EXPECT_STREQ(c.channels, "2");
        }
    }
    EXPECT_EQ(ids.size(), 138);
    EXPECT_EQ(keys.size(), 31);
}

TEST(TargetKinds, JoiningProgramKnowsNoAudioKinds) {
    // Id 1185 resolves under Fendrel and not under Marrowin, so the lookup depends on the variant
    // as well as the id.
    EXPECT_NE(FindTargetCommand(1185, OutputVariant::Fendrel), nullptr);  // MP3
    EXPECT_EQ(FindTargetCommand(1185, OutputVariant::Marrowin), nullptr);
    EXPECT_NE(FindTargetCommand(1053, OutputVariant::Marrowin),
              nullptr);                                                   // WebM: known, not listed
    // Id 1020 lies below the table's lowest id and 9999 above its highest, so both give null.
    EXPECT_EQ(FindTargetCommand(1020, OutputVariant::Fendrel), nullptr);  // a popup
    EXPECT_EQ(FindTargetCommand(9999, OutputVariant::Fendrel), nullptr);
}
