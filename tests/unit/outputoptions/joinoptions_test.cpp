// The join's side: the smallest frame of the list, the same-format test, the
// name proposal and the join's option string for every kind.

#include <gtest/gtest.h>

#include "output/joinoptions.h"
#include "printers.h"

using namespace output;

namespace {

// Builds one row per size text, named part1.mp4, part2.mp4 and so on, since n is incremented
// before use; every row shares type MP4, h264 and aac, so rows differ only in the size text, which
// is passed through unparsed so cases can feed empty or unreadable sizes.
std::vector<JoinRow> RowsOfSizes(std::initializer_list<const char*> sizes) {
    std::vector<JoinRow> rows;
    int n = 0;
    for (const char* size : sizes) {
        rows.push_back({QString("/clips/part%1.mp4").arg(++n), "MP4", size, "h264", "aac"});
    }
    return rows;
}

// The default list for Build: two equal 640 X 480 frames, which is 307200 pixels, the targetPixels
// the tests expect when no size is chosen.
std::vector<JoinRow> TwoVgaRows() {
    return RowsOfSizes({"640 X 480", "640 X 480"});
}

// Turns stream copy off so BuildJoinJob writes a full option string for the kind; every other
// choice keeps its default.
OutputChoices Convert(const QString& kind) {
    OutputChoices c;
    c.streamCopy = false;
    c.targetKind = kind;
    return c;
}

// Passes 0 as the third argument, which StreamCopy shows coming back as targetPixels, and the C
// locale, so decimal points are read as dots.
JoinJob Build(const OutputChoices& c, const std::vector<JoinRow>& rows = TwoVgaRows()) {
    return BuildJoinJob(c, rows, 0, QLocale::c());
}

}  // namespace

// The -s piece appears only when the smallest frame is not the first readable, non-zero one, and a
// later frame must be strictly smaller: 480 X 640 has the same 307200 pixels as 640 X 480, so the
// earlier one stays. Empty, unreadable and 0 X 0 sizes are skipped, and lower-case x with spaces
// still reads.
TEST(SmallestListVideoSize, FirstRowWithTheStrictlySmallestFrame) {
    struct Case {
        std::vector<JoinRow> rows;
        int32_t pixels;
        const char* piece;
    } cases[] = {
        {RowsOfSizes({"640 X 480", "320 X 240", "320 X 240"}), 76800, " -s 320x240"},
        {RowsOfSizes({"320 X 240", "640 X 480"}), 76800, ""},
        {RowsOfSizes({"720 X 576", "720 X 576", "720 X 576"}), 720 * 576, ""},
        {RowsOfSizes({"800 X 600", "640 X 480", "480 X 640"}), 307200, " -s 640x480"},
        {RowsOfSizes({"", "640 X 480", "320 X 240"}), 76800, " -s 320x240"},
        {RowsOfSizes({"1280x720", " 640 x 360 "}), 230400, " -s 640x360"},
        {RowsOfSizes({"no size", ""}), 0, ""},
        {{}, 0, ""},
        // A file without video shows 0 X 0: never a size of 0 by 0.
        {RowsOfSizes({"640 X 480", "0 X 0", "320 X 240"}), 76800, " -s 320x240"},
        {RowsOfSizes({"0 X 0", "640 X 480"}), 307200, ""},
    };
    for (const Case& k : cases) {
        // Start values that no case expects, so a case passes only if both outputs are
        // overwritten, even with 0 and an empty piece.
        int32_t pixels = -1;
        QString piece = "stale";
        SmallestListVideoSize(k.rows, pixels, piece);
        EXPECT_EQ(pixels, k.pixels) << k.piece;
        EXPECT_EQ(piece, k.piece);
    }
}

// Paths never take part: a and b sit in different folders with different names and differ
// otherwise only in letter case. Lists of one or no rows count as the same format.
TEST(ListHasSameFormat, FourColumnsWithoutRegardToCaseTheSampleRateAndNoHiddenStart) {
    // The sixth field is the sample rate; the hidden-start flag after it defaults to false.
    const JoinRow a{"/x/a.MP4", "MP4", "640 X 480", "h264", "aac", 44100};
    JoinRow b{"/y/other name.mp4", "mp4", "640 x 480", "H264", "AAC", 44100};
    EXPECT_TRUE(ListHasSameFormat({a, b}));
    EXPECT_EQ(FirstFormatDifference({a, b}), std::nullopt);
    EXPECT_TRUE(ListHasSameFormat({a}));
    EXPECT_TRUE(ListHasSameFormat({}));
    // Files without audio agree in having none.
    EXPECT_TRUE(ListHasSameFormat({{"/x/a.mp4", "MP4", "640 X 480", "h264", "", 0},
                                   {"/x/b.mp4", "MP4", "640 X 480", "h264", "", 0}}));

    // The first difference in list order: the third row against the second,
    // then the third row first against the one after it.
    struct Case {
        const char* what;
        JoinRow third;
        const char* afterB;   // FirstFormatDifference({a, b, third})
        const char* beforeA;  // FirstFormatDifference({third, a})
    } differing[] = {
        {"type",
         {"/c.mkv", "MKV", "640 X 480", "h264", "aac", 44100},
         "other name.mp4: mp4, c.mkv: MKV",
         "c.mkv: MKV, a.MP4: MP4"},
        {"size",
         {"/c.mp4", "MP4", "320 X 240", "h264", "aac", 44100},
         "other name.mp4: 640 x 480, c.mp4: 320 X 240",
         "c.mp4: 320 X 240, a.MP4: 640 X 480"},
        {"video codec",
         {"/c.mp4", "MP4", "640 X 480", "mpeg4", "aac", 44100},
         "other name.mp4: H264, c.mp4: mpeg4",
         "c.mp4: mpeg4, a.MP4: h264"},
        {"audio codec",
         {"/c.mp4", "MP4", "640 X 480", "h264", "mp3", 44100},
         "other name.mp4: AAC, c.mp4: mp3",
         "c.mp4: mp3, a.MP4: aac"},
        {"no audio",
         {"/c.mp4", "MP4", "640 X 480", "h264", "", 0},
         "other name.mp4: AAC, c.mp4: none",
         "c.mp4: none, a.MP4: aac"},
        {"sample rate",
         {"/c.mp4", "MP4", "640 X 480", "h264", "aac", 48000},
         "other name.mp4: 44100 Hz, c.mp4: 48000 Hz",
         "c.mp4: 48000 Hz, a.MP4: 44100 Hz"},
        {"hidden start",
         {"/c.mp4", "MP4", "640 X 480", "h264", "aac", 44100, true},
         "c.mp4: its edit list hides pictures or sound before its start",
         "c.mp4: its edit list hides pictures or sound before its start"},
    };
    // A message names each file without its folder and quotes the value as written in that row; an
    // empty audio codec reads "none" and a sample rate gets " Hz". A hidden start names only the
    // flagged row, so both orders give the same text.
    for (const Case& k : differing) {
        EXPECT_FALSE(ListHasSameFormat({a, b, k.third})) << k.what;
        EXPECT_FALSE(ListHasSameFormat({k.third, a})) << k.what;
        EXPECT_EQ(FirstFormatDifference({a, b, k.third}), QString(k.afterB)) << k.what;
        EXPECT_EQ(FirstFormatDifference({k.third, a}), QString(k.beforeA)) << k.what;
    }
    // Two things differ: the first column in the list's order of checks names it,
    // and a hidden start of the first row comes before anything the second differs in.
    JoinRow hidden = a;
    // A copy of a that differs only in its hidden-start flag.
    hidden.startHidden = true;
    // The second row differs in every column, yet the first row's hidden start is reported
    // instead.
    EXPECT_EQ(FirstFormatDifference({hidden, {"/c.mkv", "MKV", "1 X 1", "vp9", "opus", 48000}}),
              "a.MP4: its edit list hides pictures or sound before its start");
    // Type matches without regard to case, so size is the first differing column, and the codec
    // and rate differences go unreported.
    EXPECT_EQ(FirstFormatDifference({a, {"/c.mp4", "MP4", "1 X 1", "vp9", "opus", 48000}}),
              "a.MP4: 640 X 480, c.mp4: 1 X 1");
}

TEST(JoinName, BaseNameOfTheFirstFileAndJoin) {
    // Only the last extension goes and case is kept, so Holiday.part1.avi becomes Holiday.part1
    // before -join is added.
    EXPECT_EQ(ProposeJoinName("/clips/Holiday.part1.avi"), "Holiday.part1-join");
    EXPECT_EQ(ProposeJoinName("/clips/clip.MP4"), "clip-join");
    EXPECT_FALSE(ProposeJoinName("/clips/clip").has_value());
    // A dot in a folder name is no extension, so this path has none and gives no name.
    EXPECT_FALSE(ProposeJoinName("/clips.old/clip").has_value());
}

// Quality picks both the x264 preset and the bitrate; 3072k and 1365k equal 2048 times 3/2 and
// 2048 times 2/3 with the fraction dropped.
TEST(JoinOptions, TwoVgaFilesByVideoQuality) {
    struct Case {
        int quality;
        const char* params;
    } cases[] = {
        {kQualityNormal,
         "-ac 2 -vcodec libx264 -vpre libx264-veryfast -vb 2048k -ab 128k -ar 44100 -join"},
        {kQualityHigh,
         "-ac 2 -vcodec libx264 -vpre libx264-default -vb 3072k -ab 128k -ar 44100 -join"},
        {kQualityLow,
         "-ac 2 -vcodec libx264 -vpre libx264-ultrafast -vb 1365k -ab 128k -ar 44100 -join"},
    };
    for (const Case& k : cases) {
        OutputChoices c = Convert("mp4h264");
        c.videoQuality = k.quality;
        const JoinJob job = Build(c);
        EXPECT_EQ(job.jobParams, k.params);
        EXPECT_EQ(job.outExt, "mp4");
        // Both rows are 640 X 480, so no -s piece is written and the pixels come from the list.
        EXPECT_EQ(job.targetPixels, 307200);
        EXPECT_FALSE(job.notSameFormat);
    }
}

// Strings are compared character for character, spacing included; each ends in -join, and all but
// mov and mp4, which begin with -r 29.97, begin with the default -ac 2. The VCD, DVD and mpg2
// kinds all write the mpg extension.
TEST(JoinOptions, EveryKindAtNormalQualities) {
    struct Case {
        const char* kind;
        const char* ext;
        const char* params;
    } cases[] = {
        {"3gp", "3gp", "-ac 2 -vb 109k -ab 6700 -ac 1 -ar 8000 -s 176x144 -join"},
        {"avi", "avi",
         "-ac 2 -vcodec libxvid -vb 3388k -acodec libmp3lame -ab 128k -ar 44100 -join"},
        {"asf", "asf", "-ac 2 -vcodec msmpeg4v2 -vb 2048k -acodec wmav2 -ab 128k -ar 44100 -join"},
        {"wmv", "wmv", "-ac 2 -vcodec wmv2 -vb 2048k -acodec wmav2 -ab 128k -ar 44100 -join"},
        {"flv", "flv", "-ac 2 -vb 2048k -ab 64k -ar 44100 -join"},
        {"swf", "swf", "-ac 2 -vb 2048k -ab 64k -ar 44100 -join"},
        {"f4v", "f4v",
         "-ac 2 -vcodec libx264 -vpre libx264-veryfast -f flv -vb 2048k -acodec libfaac -ab 128k "
         "-ar 44100 -ac 2 -join"},
        {"mkv", "mkv",
         "-ac 2 -vcodec libx264 -vpre libx264-veryfast -vb 2048k  -acodec libmp3lame -ab 128k -ar "
         "44100 -join"},
        {"mov", "mov", "-r 29.97 -ac 2 -vb 2048k -ab 256k -ar 44100 -join"},
        {"mp4", "mp4", "-r 29.97 -ac 2 -vb 2048k -ab 128k -ar 44100 -join"},
        {"mp4h264", "mp4",
         "-ac 2 -vcodec libx264 -vpre libx264-veryfast -vb 2048k -ab 128k -ar 44100 -join"},
        {"mpg", "mpg", "-ac 2 -vb 2048k -ab 128k -ar 44100 -join"},
        {"ntsc-vcd", "mpg", "-ac 2 -target ntsc-vcd -vb 1150k -ab 224k -ar 44100 -join"},
        {"pal-vcd", "mpg", "-ac 2 -target pal-vcd -vb 1150k -ab 224k -ar 44100 -join"},
        {"mpg2", "mpg", "-ac 2 -vcodec mpeg2video -vb 2048k -ab 128k -ar 44100 -join"},
        {"ntsc-dvd", "mpg", "-ac 2 -target ntsc-dvd -ab 128k -ar 44100 -join"},
        {"pal-dvd", "mpg", "-ac 2 -target pal-dvd -ab 128k -ar 44100 -join"},
        {"rm", "rm", "-ac 2 -vcodec rv20 -vb 1000k -ab 128k -ar 44100 -join"},
        {"vob", "vob", "-ac 2 -target dvd -vb 3300k -ab 192k -ar 48000 -join"},
    };
    for (const Case& k : cases) {
        const JoinJob job = Build(Convert(k.kind));
        EXPECT_EQ(job.jobParams, k.params) << k.kind;
        EXPECT_EQ(job.outExt, k.ext) << k.kind;
    }
}

TEST(JoinOptions, SizePieces) {
    // Auto size: the smallest frame of the list.
    const JoinJob mixed = Build(Convert("mp4"), RowsOfSizes({"1280 X 720", "640 X 480"}));
    // The second row is smaller than the first, so its frame goes in as -s before -join.
    EXPECT_EQ(mixed.jobParams, "-r 29.97 -ac 2 -vb 2048k -ab 128k -ar 44100 -s 640x480 -join");
    EXPECT_EQ(mixed.targetPixels, 307200);

    // A chosen size, whatever the list holds.
    OutputChoices c = Convert("flv");
    // Index 15 with width and height texts sets a size of its own, 320 x 240 or 76800 pixels; the
    // flv video bitrate falls from 2048k to 512k, a quarter for a quarter of the pixels.
    c.sizeIndex = 15;
    c.textW = "320";
    c.textH = "240";
    const JoinJob custom = Build(c, RowsOfSizes({"1280 X 720", "640 X 480"}));
    EXPECT_EQ(custom.jobParams, "-ac 2 -vb 512k -ab 64k -ar 44100 -s 320x240 -join");
    EXPECT_EQ(custom.targetPixels, 76800);

    // 3gp at Auto is always 176 x 144; at High audio its rate has no "k".
    c = Convert("3gp");
    // High audio quality raises the 3gp audio rate from 6700 to 12200, written without a k.
    c.audioQuality = kQualityHigh;
    const JoinJob threeGp = Build(c, RowsOfSizes({"1920 X 1080", "320 X 240"}));
    EXPECT_EQ(threeGp.jobParams, "-ac 2 -vb 109k -ab 12200 -ac 1 -ar 8000 -s 176x144 -join");
    // 176 x 144 is 25344 pixels, whatever frames the list holds.
    EXPECT_EQ(threeGp.targetPixels, 25344);
}

TEST(JoinOptions, PrefixesAndGridValues) {
    struct Case {
        int channels;
        const char* prefix;
    } cases[] = {{0, "-ac 2 "}, {1, "-ac 1 "}, {2, "-ac 2 "}};
    // A channel count of 0 writes -ac 2, the same as 2.
    for (const Case& k : cases) {
        OutputChoices c = Convert("flv");
        c.grid.channels = k.channels;
        EXPECT_EQ(Build(c).jobParams, QString(k.prefix) + "-vb 2048k -ab 64k -ar 44100 -join");
    }

    OutputChoices c = Convert("mkv");
    // Removing audio puts -an first, yet the audio codec, bitrate and rate are still written;
    // frame rate and aspect come before -ac.
    c.grid.removeAudio = true;
    c.grid.frameRate = "25";
    c.grid.aspectRate = "4:3";
    c.grid.videoBitrate = "900k";
    c.grid.audioBitrate = "96k";
    c.grid.sampleRate = "48000";
    EXPECT_EQ(Build(c).jobParams,
              "-an -r 25 -aspect 4:3 -ac 2 -vcodec libx264 -vpre libx264-veryfast -vb 900k  "
              "-acodec libmp3lame -ab 96k -ar 48000 -join");

    // The rm video bitrate never goes above 1000k.
    for (auto [setting, written] : {std::pair{"1200k", "1000k"}, std::pair{"1000k", "1000k"}}) {
        c = Convert("rm");
        c.grid.videoBitrate = setting;
        EXPECT_EQ(Build(c).jobParams,
                  QString("-ac 2 -vcodec rv20 -vb %1 -ab 128k -ar 44100 -join").arg(written));
    }

    // The VCD target keeps its own bitrates and sample rate whatever the grid holds.
    c = Convert("ntsc-vcd");
    c.grid.videoBitrate = "800k";
    c.grid.audioBitrate = "96k";
    c.grid.sampleRate = "22050";
    EXPECT_EQ(Build(c).jobParams, "-ac 2 -target ntsc-vcd -vb 1150k -ab 224k -ar 44100 -join");

    c = Convert("vob");
    // Low quality lowers the vob video bitrate from 3300k to 768k.
    c.videoQuality = kQualityLow;
    EXPECT_EQ(Build(c).jobParams, "-ac 2 -target dvd -vb 768k -ab 192k -ar 48000 -join");

    // The frame rate in the encoder's form, and values it could not read refused.
    c = Convert("flv");
    c.grid.frameRate = "25,5";
    // The German locale reads 25,5 as a decimal, and the option is written with a point.
    const JoinJob comma = BuildJoinJob(c, TwoVgaRows(), 0, QLocale(QLocale::German));
    EXPECT_EQ(comma.jobParams, "-r 25.5 -ac 2 -vb 2048k -ab 64k -ar 44100 -join");
    // Auto writes no frame rate, so only the unreadable bitrate k remains to be refused.
    c.grid.frameRate = "Auto";
    c.grid.videoBitrate = "k";
    EXPECT_EQ(Build(c).problem.field, GridField::VideoBitrate);
}

// Stream copy ignores the grid's frame rate and the chosen size; the type columns MP4 and mp4
// still match without regard to case.
TEST(JoinOptions, StreamCopy) {
    OutputChoices c = Convert("mp4h264");
    c.streamCopy = true;
    c.grid.frameRate = "25";
    c.sizeIndex = 3;
    std::vector<JoinRow> rows = {{"/clips/a.MP4", "MP4", "640 X 480", "h264", "aac"},
                                 {"/clips/b.mp4", "mp4", "640 X 480", "h264", "aac"}};
    const JoinJob same = BuildJoinJob(c, rows, 55, QLocale::c());
    EXPECT_FALSE(same.notSameFormat);
    EXPECT_EQ(same.jobParams, "-vcodec copy -acodec copy -join");
    EXPECT_EQ(same.outExt, "mp4");
    // With stream copy the third argument is returned unchanged as targetPixels.
    EXPECT_EQ(same.targetPixels, 55);

    // One differing audio codec is enough to refuse the copy: no options and no extension.
    rows[1].audioCodec = "mp3";
    const JoinJob differ = BuildJoinJob(c, rows, 55, QLocale::c());
    EXPECT_TRUE(differ.notSameFormat);
    EXPECT_EQ(differ.difference, "a.MP4: aac, b.mp4: mp3");
    EXPECT_EQ(differ.jobParams, "");
    EXPECT_EQ(differ.outExt, "");
}
