/*
 * Checks media::dialect, which turns a job written in the program's own option dialect (words such
 * as -TimeStart, -TimeLength, -vpre and -join) into an ffmpeg argument list. It also checks
 * FfmpegErrorText, which shortens ffmpeg's error output into a message. Translate takes Input
 * records, an output path, the option text and a path for a concat list. It returns a Command
 * holding the arguments, the expected length in seconds and, for a stream-copy join, the list
 * file's text. The smaller dialect helpers are tested one by one first. Whole jobs follow, checked
 * either as runs of consecutive words or word for word.
 */
#include "media/dialect.h"
#include "media/encoder.h"

#include <gtest/gtest.h>

using media::dialect::Command;
using media::dialect::Input;

namespace {

// True when `run` appears in `args` as consecutive words.
bool HasRun(const QStringList& args, const QStringList& run) {
    // A window of run.size() words slides over args. An empty run matches at the first position
    // and is always found, and a run longer than args is never found because the loop does not
    // start.
    for (qsizetype i = 0; i + run.size() <= args.size(); ++i) {
        if (args.mid(i, run.size()) == run) {
            return true;
        }
    }
    return false;
}

// Expects every run of `has` in `args` and none of the words of `hasNot` in them.
void ExpectArgs(const char* name, const QStringList& args, const std::vector<QStringList>& has,
                const QStringList& hasNot) {
    // Forbidden words are looked for as substrings of the space-joined arguments, so a word also
    // matches inside a longer one. A trailing space, as in "-s ", keeps -sn from counting as -s.
    const std::string all = args.join(" | ").toStdString();
    for (const QStringList& run : has) {
        EXPECT_TRUE(HasRun(args, run))
            << name << ": missing " << run.join(" ").toStdString() << "\n  in " << all;
    }
    for (const QString& word : hasNot) {
        EXPECT_FALSE(args.join(' ').contains(word))
            << name << ": has " << word.toStdString() << "\n  in " << all;
    }
}

// A width of zero means no picture, which empties the frame rate and sets its value to 0.
// Otherwise frameRateValue is the quotient of the rate text, so "30000/1001" gives about 29.97.
// Sound, when present, is 48 kHz stereo, and the container name is the one libavformat gives the
// MP4 family.
Input Clip(const QString& path, int w, int h, bool audio, double seconds = 10.0,
           const QString& rate = "25/1") {
    Input in;
    in.path = path;
    in.duration = seconds;
    in.hasVideo = w > 0;
    in.width = w;
    in.height = h;
    in.frameRate = w > 0 ? rate : QString();
    const auto slash = rate.indexOf('/');
    in.frameRateValue = w > 0 ? rate.left(slash).toDouble() / rate.mid(slash + 1).toDouble() : 0;
    in.hasAudio = audio;
    in.sampleRate = audio ? 48000 : 0;
    in.channels = audio ? 2 : 0;
    in.formatName = "mov,mp4,m4a,3gp,3g2,mj2";
    return in;
}

// Only double quotes group words, and they are dropped wherever they stand. So a"b c"d is the
// single word ab cd, and "" is an empty word. Single quotes, backslashes, $ and * are plain
// characters, and tabs and newlines separate words like spaces.
TEST(DialectSplitWords, SplitsLikeAShellWithDoubleQuotesOnly) {
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"-vcodec copy -acodec copy", {"-vcodec", "copy", "-acodec", "copy"}},
        {"-vb 512k  -acodec libmp3lame", {"-vb", "512k", "-acodec", "libmp3lame"}},
        {"-s 320x240 -vf \"crop=600:460:20:10,scale=320:240,vflip\" -TimeLength 5.5",
         {"-s", "320x240", "-vf", "crop=600:460:20:10,scale=320:240,vflip", "-TimeLength", "5.5"}},
        {"a\"b c\"d", {"ab cd"}},
        {"-metadata title=\"\"", {"-metadata", "title="}},
        {"\"\" x", {"", "x"}},
        {"it's a\\b $HOME *", {"it's", "a\\b", "$HOME", "*"}},
        {"-x\t-y\n", {"-x", "-y"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media::dialect::SplitWords(c.text), c.words) << c.text.toStdString();
    }
}

// An option's value is not stray. -vb takes one value, so in "-vb 500 k" the k is left over.
// -join, -vn and -an take no value. A word before any option, or after an option's value, is
// stray.
TEST(DialectStrayWords, WordsThatAreNoOptionNorValueAreFound) {
    const struct {
        QString options;
        QStringList stray;
    } cases[] = {
        {"", {}},
        {"-vcodec libx264 -vpre libx264-default -vb 512k -s 320x240 -ar 44100 -ac 2", {}},
        {"-vn -acodec libmp3lame -ab 128k", {}},
        {"-vcodec copy -acodec copy -join", {}},
        {"-an -vb 512k -aspect 16:9 -r 29.97 -TimeLength 5.5", {}},
        {"-vb 512k out.mp4", {"out.mp4"}},
        {"x -vb 512k", {"x"}},
        {"-vb 500 k", {"k"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media::dialect::StrayWords(c.options), c.stray) << c.options.toStdString();
    }
}

// Degrees are taken modulo 360. 90 and 450 give transpose=clock, and -90 and 270 give
// transpose=cclock; only these quarter turns set swaps, since width and height trade places. ±180
// becomes hflip,vflip, 0 and 360 vanish, and other numbers become radians, for example 45 × π /
// 180 = 0.785398163397448. A rotation that is not a plain number, such as PI/4, and any other
// filter pass unchanged.
TEST(DialectFilters, RotationInDegreesBecomesTransposesOrRadians) {
    const struct {
        QString in;
        QString out;
        bool swaps;
    } cases[] = {
        {"rotate=90", "transpose=clock", true},
        {"rotate=-90", "transpose=cclock", true},
        {"rotate=270", "transpose=cclock", true},
        {"rotate=450", "transpose=clock", true},
        {"rotate=180", "hflip,vflip", false},
        {"rotate=-180", "hflip,vflip", false},
        {"rotate=0", "", false},
        {"rotate=360", "", false},
        {"rotate=45", "rotate=0.785398163397448", false},
        {"rotate=-30", "rotate=-0.523598775598299", false},
        {"rotate=PI/4", "rotate=PI/4", false},
        {"vflip", "vflip", false},
        {"crop=10:10:0:0", "crop=10:10:0:0", false},
    };
    for (const auto& c : cases) {
        bool swaps = false;
        EXPECT_EQ(media::dialect::TranslateFilter(c.in, &swaps), c.out) << c.in.toStdString();
        EXPECT_EQ(swaps, c.swaps) << c.in.toStdString();
    }
}

// A bare dvd or vcd target takes ntsc- for rates of 29.97 or 23.976. It takes pal- for 25, for 50,
// and for an unknown rate given as 0. A target that already names its norm is kept even when the
// rate disagrees.
TEST(DialectTargets, BareTargetTakesTheNormFromTheFrameRate) {
    const struct {
        QString target;
        double rate;
        QString out;
    } cases[] = {
        {"dvd", 25.0, "pal-dvd"},      {"dvd", 30000.0 / 1001, "ntsc-dvd"},
        {"dvd", 50.0, "pal-dvd"},      {"vcd", 24000.0 / 1001, "ntsc-vcd"},
        {"dvd", 0.0, "pal-dvd"},       {"ntsc-dvd", 25.0, "ntsc-dvd"},
        {"pal-vcd", 29.97, "pal-vcd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media::dialect::TargetWithNorm(c.target, c.rate), c.out);
    }
}

// Each path becomes one list line: file followed by the file:-prefixed path in single quotes, then
// a newline. Each ' in the path is written as '\'' (close, escaped quote, reopen). Backslashes and
// non-ASCII letters stay as they are.
TEST(DialectConcatList, PathsAreQuotedAndEscaped) {
    EXPECT_EQ(media::dialect::ConcatListLine("/m/it's a -clip.mp4"),
              "file 'file:/m/it'\\''s a -clip.mp4'\n");
    EXPECT_EQ(media::dialect::ConcatListLine("/m/ünï\\x.mkv"), "file 'file:/m/ünï\\x.mkv'\n");
}

// Only exact width by height pairs from the five sizes pass. 144x176, which is 176x144 turned,
// does not.
TEST(DialectH263, OnlyTheFiveSizes) {
    EXPECT_TRUE(media::dialect::H263AcceptsSize(176, 144));
    EXPECT_TRUE(media::dialect::H263AcceptsSize(128, 96));
    EXPECT_TRUE(media::dialect::H263AcceptsSize(1408, 1152));
    EXPECT_FALSE(media::dialect::H263AcceptsSize(320, 240));
    EXPECT_FALSE(media::dialect::H263AcceptsSize(144, 176));
}

// Whole jobs: which runs of words the arguments must and must not hold.
TEST(DialectTranslate, JobsBecomeFfmpegArguments) {
    // hd and pal have even sizes. odd is 161x121, so it needs evening, and ntsc runs at
    // 30000/1001. sound has no picture, song is a 24-second sound file with a cover, and
    // hdWithCover is hd with moving pictures and a cover.
    const Input hd = Clip("/src/a.mp4", 640, 360, true);
    const Input odd = Clip("/src/odd.mkv", 161, 121, true);
    const Input ntsc = Clip("/src/n.mp4", 640, 480, true, 10.0, "30000/1001");
    const Input pal = Clip("/src/p.mp4", 720, 576, true);
    const Input sound = Clip("/src/s.m4a", 0, 0, true);
    Input song = Clip("/src/song.m4a", 0, 0, true, 24.0);
    song.hasCover = true;
    Input hdWithCover = hd;
    hdWithCover.hasCover = true;
    // has lists runs of consecutive words that must appear, and hasNot lists words that must not
    // appear anywhere. inputOptions go to the first input, and total is the expected totalSeconds.
    const struct {
        const char* name;
        std::vector<Input> inputs;
        QString inputOptions;
        QString output;
        QString options;
        std::vector<QStringList> has;
        QStringList hasNot;
        double total;
    } cases[] = {
        {"convert with start and length",
         {hd},
         "-TimeStart 2.5",
         "/out/x.mp4",
         "-vcodec libx264 -vpre libx264-veryfast -vb 1536k -ab 128k -ar 44100 -s 640x360 -qmin 1 "
         "-qmax 31 -TimeLength 5.7 -threads 2",
         {{"-ss", "2.5", "-i", "file:/src/a.mp4"},
          {"-vcodec", "libx264", "-preset", "veryfast", "-vb", "1536k"},
          {"-s", "640x360"},
          {"-t", "5.7", "-threads", "2", "-sn", "file:/out/x.mp4"}},
         {"-vpre", "-TimeLength", "-TimeStart", "-vf", "-avoid_negative_ts"},
         5.7},
        {"x264 default preset is medium",
         {hd},
         "",
         "/out/x.mkv",
         "-ac 2 -vcodec libx264 -vpre libx264-default -vb 3072k  -acodec libmp3lame -ab 320k",
         {{"-preset", "medium"}, {"-acodec", "libmp3lame"}},
         {"-vpre"},
         10.0},
        {"libfaac becomes aac",
         {hd},
         "",
         "/out/x.f4v",
         "-vcodec libx264 -vpre libx264-veryfast -f flv -vb 512k -acodec libfaac -ab 128k -ar "
         "44100 "
         "-ac 2 -s 640x360 -TimeLength 3",
         {{"-f", "flv"}, {"-acodec", "aac"}},
         {"libfaac"},
         3.0},
        {"stream-copy range seeks on the input side",
         {hd},
         "",
         "/out/x.mp4",
         "-vcodec copy -acodec copy -ss 3.25 -t 4.5",
         {{"-ss", "3.25", "-i", "file:/src/a.mp4", "-vcodec", "copy", "-acodec", "copy", "-t",
           "4.5", "-sn", "-avoid_negative_ts", "make_zero", "file:/out/x.mp4"}},
         {"-vf"},
         4.5},
        {"a copy of a song from a point reads its cover apart, from the start",
         {song},
         "",
         "/out/x.m4a",
         "-vcodec copy -acodec copy -ss 7.2 -t 9.6",
         {{"-discard:v", "all",
           "-ss",        "7.2",
           "-i",         "file:/src/song.m4a",
           "-discard:a", "all",
           "-i",         "file:/src/song.m4a",
           "-vcodec",    "copy",
           "-acodec",    "copy",
           "-t",         "9.6",
           "-sn",        "-avoid_negative_ts",
           "make_zero",  "file:/out/x.m4a"}},
         {},
         9.6},
        {"a copy of a song from its start reads it once",
         {song},
         "",
         "/out/x.m4a",
         "-vcodec copy -acodec copy -ss 0 -t 9.6",
         {{"-ss", "0", "-i", "file:/src/song.m4a", "-vcodec", "copy"}},
         {"-discard"},
         9.6},
        {"a copy of a song from a point with the caller's streams reads it once",
         {song},
         "",
         "/out/x.m4a",
         "-vcodec copy -acodec copy -map 0:a -ss 7.2 -t 9.6",
         {{"-ss", "7.2", "-i", "file:/src/song.m4a"}, {"-map", "0:a"}},
         {"-discard"},
         9.6},
        {"a conversion of a song reads it once",
         {song},
         "-TimeStart 7.2",
         "/out/x.m4a",
         "-vn -acodec aac -ab 128k -TimeLength 9.6",
         {{"-ss", "7.2", "-i", "file:/src/song.m4a", "-vn"}},
         {"-discard"},
         9.6},
        {"a cover beside a moving picture changes nothing",
         {hdWithCover},
         "",
         "/out/x.mp4",
         "-vcodec copy -acodec copy -ss 3.25 -t 4.5",
         {{"-ss", "3.25", "-i", "file:/src/a.mp4", "-vcodec", "copy", "-acodec", "copy", "-t",
           "4.5", "-sn", "-avoid_negative_ts", "make_zero", "file:/out/x.mp4"}},
         {"-discard"},
         4.5},
        {"subtitles are left out unless the options speak of them",
         {hd},
         "",
         "/out/x.mkv",
         "-vcodec copy -acodec copy -ss 1 -t 4",
         {{"-t", "4", "-sn", "-avoid_negative_ts"}},
         {"-scodec", "-c:s"},
         4.0},
        {"subtitle options of the caller stand",
         {hd},
         "",
         "/out/x.mkv",
         "-vcodec copy -acodec copy -scodec copy -t 4",
         {{"-scodec", "copy"}},
         {"-sn"},
         4.0},
        {"copy length is capped by the source",
         {hd},
         "",
         "/out/x.mp4",
         "-vcodec copy -acodec copy -ss 8 -t 4.5",
         {{"-ss", "8"}},
         {},
         2.0},
        {"quarter turn swaps the size",
         {hd},
         "",
         "/out/x.mp4",
         "-vb 512k -s 640x360 -vf \"vflip,rotate=90\"",
         {{"-s", "360x640"}, {"-vf", "vflip,transpose=clock"}},
         {"640x360"},
         10.0},
        {"crop chain without size ends even",
         {hd},
         "",
         "/out/x.mp4",
         "-vb 512k -vf \"crop=600:460:20:10,scale=320:240,vflip,rotate=90\"",
         {{"-vf",
           "crop=600:460:20:10,scale=320:240,vflip,transpose=clock,scale=trunc(iw/2)*2:trunc(ih/"
           "2)*2"}},
         {"-s "},
         10.0},
        {"odd size is made even",
         {odd},
         "",
         "/out/x.avi",
         "-vb 512k -s 161x121",
         {{"-s", "160x120"}},
         {"161x121", "-vf"},
         10.0},
        {"odd source without size is scaled even",
         {odd},
         "",
         "/out/x.avi",
         "-vb 512k",
         {{"-vf", "scale=trunc(iw/2)*2:trunc(ih/2)*2"}},
         {},
         10.0},
        {"audio kind gets no video filter",
         {hd},
         "",
         "/out/x.mp3",
         "-vn -ab 128k -ar 44100",
         {{"-vn"}},
         {"-vf"},
         10.0},
        {"bare dvd target from a 29.97 source",
         {ntsc},
         "",
         "/out/x.vob",
         "-target dvd -vb 768k -ab 96k -ar 44100 -s 640x480",
         {{"-target", "ntsc-dvd"}},
         {},
         10.0},
        {"bare dvd target from a 25 source",
         {pal},
         "",
         "/out/x.vob",
         "-target dvd -vb 768k",
         {{"-target", "pal-dvd"}},
         {},
         10.0},
        {"3gp at an H.263 size keeps H.263, gets AAC",
         {hd},
         "",
         "/out/x.3gp",
         "-vb 109k -ab 6700 -ac 1 -ar 8000 -s 176x144",
         {{"-acodec", "aac"}},
         {"-vcodec"},
         10.0},
        {"3gp at another size gets MPEG-4",
         {hd},
         "",
         "/out/x.3gp",
         "-vb 109k -ab 6700 -ac 1 -ar 8000 -s 320x240",
         {{"-acodec", "aac"}, {"-vcodec", "mpeg4"}},
         {},
         10.0},
        {"3gp without video gets no video codec",
         {sound},
         "",
         "/out/x.3gp",
         "-vb 109k -ab 6700 -ac 1 -ar 8000 -s 176x144 -vn",
         {{"-acodec", "aac"}},
         {"-vcodec"},
         10.0},
        {"no extension keeps the source container",
         {hd},
         "",
         "/out/x.",
         "-vcodec copy -acodec copy -ss 0 -t 1",
         {{"-f", "mov", "file:/out/x."}},
         {},
         1.0},
        {"without -join only the first input is written",
         {hd, pal},
         "",
         "/out/x.mp4",
         "-vb 512k",
         {{"-i", "file:/src/a.mp4"}},
         {"file:/src/p.mp4", "-filter_complex"},
         10.0},
    };
    // In the first case the input's -TimeStart 2.5 becomes -ss 2.5 before -i, -vpre
    // libx264-veryfast becomes -preset veryfast, -TimeLength 5.7 becomes -t 5.7, and -sn goes
    // right before the output. libx264-default maps to the medium preset, and libfaac becomes aac.
    for (const auto& c : cases) {
        // The inputs are copied so that each case can set the first one's options; the other
        // inputs keep theirs.
        std::vector<Input> inputs = c.inputs;
        inputs[0].options = c.inputOptions;
        // A stream copy's -ss moves before -i, and the copy gains -avoid_negative_ts make_zero.
        // With -ss 8 -t 4.5 on a 10-second clip, total is capped at 10 - 8 = 2.
        const Command cmd = media::dialect::Translate(inputs, c.output, c.options, "/tmp/l.txt");
        // A song with a cover copied from a point is read twice: once with pictures discarded and
        // seeked, and once with sound discarded and unseeked, for the cover. A start of 0, a
        // caller's -map, a conversion, or moving pictures beside the cover keep a single read.
        ExpectArgs(c.name, cmd.args, c.has, c.hasNot);
        // A quarter turn swaps -s to 360x640. A filter chain without -s gets an even-size scale at
        // its end, and an odd -s such as 161x121 is taken down to 160x120. An output name ending
        // in a dot gets -f mov, the first name in the input's container list.
        EXPECT_DOUBLE_EQ(cmd.totalSeconds, c.total) << c.name;
        EXPECT_EQ(cmd.args.last(), "file:" + c.output) << c.name;
        // None of these cases is a stream-copy join, so no list text is made, even though a list
        // path is passed.
        EXPECT_TRUE(cmd.listFile.isEmpty()) << c.name;
    }
}

// Source paths appear only in the list text, each as a ConcatListLine after the header line. The
// arguments name only the list, read by the concat demuxer with -safe 0. totalSeconds is the sum
// of the inputs, 2 + 3.
TEST(DialectTranslate, StreamCopyJoinUsesTheConcatDemuxer) {
    const std::vector<Input> inputs{Clip("/m/a b.mp4", 320, 240, true, 2.0),
                                    Clip("/m/-it's.mp4", 320, 240, true, 3.0)};
    const Command cmd = media::dialect::Translate(
        inputs, "/out/j.mp4", "-vcodec copy -acodec copy -join", "/tmp/kv l.ffconcat");
    EXPECT_TRUE(HasRun(cmd.args, {"-f", "concat", "-safe", "0", "-i", "file:/tmp/kv l.ffconcat",
                                  "-vcodec", "copy", "-acodec", "copy"}));
    EXPECT_FALSE(cmd.args.join(' ').contains("/m/"));
    EXPECT_EQ(cmd.listFile,
              "ffconcat version 1.0\nfile 'file:/m/a b.mp4'\nfile 'file:/m/-it'\\''s.mp4'\n");
    EXPECT_DOUBLE_EQ(cmd.totalSeconds, 5.0);
}

// The concat demuxer gives a song's cover as a moving picture: the join takes
// the first song's cover from a reading of that file of its own.
TEST(DialectTranslate, StreamCopyJoinOfSongsReadsTheFirstCoverApart) {
    Input first = Clip("/m/a.m4a", 0, 0, true, 2.0);
    first.hasCover = true;
    Input second = Clip("/m/b.m4a", 0, 0, true, 3.0);
    second.hasCover = true;
    const Command cmd = media::dialect::Translate({first, second}, "/out/j.m4a",
                                                  "-vcodec copy -acodec copy -join", "/tmp/l.txt");
    // Pictures from the list are discarded, and the first song is read a second time with its
    // sound discarded, so only that file's cover reaches the output. No -sn is added here.
    EXPECT_EQ(cmd.args, QStringList({"-discard:v", "all", "-f", "concat", "-safe", "0", "-i",
                                     "file:/tmp/l.txt", "-discard:a", "all", "-i", "file:/m/a.m4a",
                                     "-vcodec", "copy", "-acodec", "copy", "-avoid_negative_ts",
                                     "make_zero", "file:/out/j.m4a"}));
    EXPECT_DOUBLE_EQ(cmd.totalSeconds, 5.0);
}

TEST(DialectTranslate, ConvertJoinBringsInputsToOneShape) {
    // The inputs differ in size, rate and streams: b has no sound and c has no picture. Missing
    // sound comes from anullsrc trimmed to the input's length (3 s for b). A missing picture comes
    // from a black color source of the input's length (1.5 s for c).
    const std::vector<Input> inputs{Clip("/m/a.mp4", 320, 240, true, 2.0),
                                    Clip("/m/b.mp4", 160, 120, false, 3.0, "30000/1001"),
                                    Clip("/m/c.m4a", 0, 0, true, 1.5)};
    struct Case {
        QString options;
        QStringList graphHas;
        QStringList argsHas;
        QStringList argsHasNot;
    };
    const Case cases[] = {
        // Auto size: the smallest frame; the first input's frame rate and sample rate.
        {"-ac 2 -vcodec libx264 -vpre libx264-veryfast -vb 2048k -ab 128k -ar 44100 -join",
         {"[0:v:0]scale=160:120:force_original_aspect_ratio=decrease,pad=160:120:", "fps=25/1",
          "[1:v:0]", "aresample=44100,aformat=channel_layouts=stereo[a0]",
          "anullsrc=r=44100:cl=stereo,atrim=duration=3[a1]", "color=c=black:s=160x120:r=25/1:d=1.5",
          "[a2]", "[v0][a0][v1][a1][v2][a2]concat=n=3:v=1:a=1[v][a]"},
         {"-map", "[v]", "-preset", "veryfast"},
         {"-join", "-vpre"}},
        {"-r 29.97 -ac 1 -vb 512k -ab 128k -ar 22050 -s 321x241 -join",
         {"scale=320:240:", "fps=29.97", "aformat=channel_layouts=mono",
          "anullsrc=r=22050:cl=mono"},
         {"-s", "320x240"},
         {"321x241"}},
        {"-an -vb 512k -join", {"concat=n=3:v=1:a=0[v]"}, {"-an"}, {"[a]"}},
        {"-vn -ab 128k -join", {"concat=n=3:v=0:a=1[a]"}, {"-vn"}, {"[v]", "scale"}},
    };
    // In the second case -s 321x241 becomes the even 320x240, -r 29.97 replaces the first input's
    // rate, and -ac 1 and -ar 22050 set the layout and rate of both resampling and silence. With
    // -an the graph joins pictures only (a=0), and with -vn sound only (v=0). Every case reads the
    // three inputs in order and totals 2 + 3 + 1.5 = 6.5 s.
    for (const Case& c : cases) {
        const Command cmd = media::dialect::Translate(inputs, "/out/j.mp4", c.options, "/tmp/l");
        const qsizetype at = cmd.args.indexOf("-filter_complex");
        // A missing -filter_complex ends the whole test here, before at + 1 is used as an index.
        ASSERT_GE(at, 0) << c.options.toStdString();
        const QString graph = cmd.args[at + 1];
        for (const QString& piece : c.graphHas) {
            EXPECT_TRUE(graph.contains(piece))
                << c.options.toStdString() << ": " << piece.toStdString() << "\n  in "
                << graph.toStdString();
        }
        const QString all = cmd.args.join(' ');
        // argsHas words must be whole arguments, while argsHasNot words are looked for as
        // substrings of the joined text.
        for (const QString& w : c.argsHas) {
            EXPECT_TRUE(cmd.args.contains(w)) << c.options.toStdString() << ": " << w.toStdString();
        }
        for (const QString& w : c.argsHasNot) {
            EXPECT_FALSE(all.contains(w)) << c.options.toStdString() << ": " << w.toStdString();
        }
        EXPECT_TRUE(HasRun(cmd.args,
                           {"-i", "file:/m/a.mp4", "-i", "file:/m/b.mp4", "-i", "file:/m/c.m4a"}));
        EXPECT_DOUBLE_EQ(cmd.totalSeconds, 6.5);
    }
}

// A stream copy starts at its -ss, or at 0 when it has no -ss or is a join; -c copy counts as a
// copy. A conversion, joined or not, gives nullopt.
TEST(DialectCopyStartPoint, TheStartOfWhatIsCopied) {
    const struct {
        QString options;
        std::optional<double> point;
    } cases[] = {
        {"-vcodec copy -acodec copy -ss 3.6 -t 4.8", 3.6},
        {"-vcodec copy -acodec copy -t 4", 0.0},
        {"-vcodec copy -acodec copy -join", 0.0},
        {"-c copy -ss 2", 2.0},
        {"-vb 512k -ab 128k -TimeLength 5", std::nullopt},
        {"-ac 2 -vcodec libx264 -vpre libx264-veryfast -vb 2048k -join", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media::dialect::CopyStartPoint(c.options), c.point) << c.options.toStdString();
    }
}

// Transport and program streams have no seek index: a stream copy is read
// from a second before the keyframe the caller found, shifted so that the
// keyframe's time is the output's start, and drops what comes before it.
TEST(DialectTranslate, StreamCopyWithoutSeekIndexStartsOnTheKeyframeFound) {
    // ts and mpeg2ts are transport streams, and vob and mpeg1ps are program streams, carrying
    // H.264, MPEG-2 or MPEG-1 pictures. at() returns a copy of an input with the keyframe the
    // caller found, given as its shown and decoded times.
    Input ts = Clip("/rec/a.ts", 320, 240, true, 12.0);
    ts.formatName = "mpegts";
    ts.videoCodec = "h264";
    Input vob = Clip("/rec/b.vob", 320, 240, true, 12.0);
    vob.formatName = "mpeg";
    vob.videoCodec = "mpeg2video";
    Input mpeg2ts = ts;
    mpeg2ts.videoCodec = "mpeg2video";
    Input mpeg1ps = vob;
    mpeg1ps.path = "/rec/d.mpg";
    mpeg1ps.videoCodec = "mpeg1video";
    Input later = ts;  // a part that starts inside a group of pictures
    const QString cut = "-vcodec copy -acodec copy -ss 3.6 -t 4.8";
    const auto at = [](Input in, double shown, double decoded) {
        in.startKeyframe = media::KeyframeTimes{shown, decoded};
        return in;
    };
    const struct {
        const char* name;
        std::vector<Input> inputs;
        QString options;
        std::vector<QStringList> has;
        QStringList hasNot;
        double total;
    } cases[] = {
        {"cut from the keyframe at 2 s, decoded at 1.92 s",
         {at(ts, 2.0, 1.92)},
         cut,
         {{"-fflags",   "+genpts",        "-itsoffset",   "-1.079", "-ss",     "0.92",
           "-i",        "file:/rec/a.ts", "-copypriorss", "0",      "-vcodec", "copy",
           "-acodec",   "copy",           "-t",           "6.401",  "-sn",     "-avoid_negative_ts",
           "make_zero", "file:/out/c.ts"}},
         {"dump_extra", "3.6"},
         6.401},
        {"MPEG-2 gets its sequence header before every keyframe",
         {at(vob, 3.010022, 2.890022)},
         cut,
         {{"-itsoffset", "-1.119", "-ss", "1.890022", "-i", "file:/rec/b.vob"},
          {"-bsf:v", "dump_extra=freq=keyframe"},
          {"-t", "5.390978"}},
         {},
         5.390978},
        {"MPEG-1 gets its sequence header before every keyframe",
         {at(mpeg1ps, 3.36, 3.32)},
         cut,
         {{"-ss", "2.32", "-i", "file:/rec/d.mpg"},
          {"-bsf:v", "dump_extra=freq=keyframe"},
          {"-t", "5.041"}},
         {},
         5.041},
        {"keyframe not found: the start stays with the demuxer",
         {mpeg2ts},
         cut,
         {{"-ss", "3.6", "-i", "file:/rec/a.ts"},
          {"-bsf:v", "dump_extra=freq=keyframe"},
          {"-t", "4.8"}},
         {"-copypriorss", "-itsoffset", "genpts"},
         4.8},
        {"a keyframe at the very start is kept, the file read from its start",
         {at(ts, 0.0, -0.08)},
         "-vcodec copy -acodec copy -ss 0 -t 4.8",
         {{"-itsoffset", "0.001", "-i", "file:/rec/a.ts"}, {"-t", "4.801"}},
         {"-ss"},
         4.801},
        {"the first keyframe comes after the start, which is read from",
         {at(later, 0.52, 0.44)},
         "-vcodec copy -acodec copy -ss 0 -t 4",
         {{"-itsoffset", "-0.519", "-i"}, {"-t", "3.481"}},
         {"-ss"},
         3.481},
        {"a join reads its list from the start",
         {at(later, 1.090022, 0.970022), ts},
         "-vcodec copy -acodec copy -join",
         {{"-fflags", "+genpts", "-itsoffset", "-1.089022", "-f", "concat", "-safe", "0", "-i",
           "file:/tmp/l.txt", "-copypriorss", "0", "-vcodec", "copy"}},
         {"-ss", "-t", "dump_extra"},
         24 - 1.089022},
        {"a conversion reads as before",
         {at(ts, 2.0, 1.92)},
         "-vb 512k -ab 128k -TimeLength 4",
         {{"-i", "file:/rec/a.ts"}, {"-vb", "512k"}},
         {"-copypriorss", "-itsoffset", "genpts"},
         4.0},
        {"a copy without picture reads as before",
         {at(ts, 2.0, 1.92)},
         "-vn -acodec copy -ss 3.6 -t 4.8",
         {{"-ss", "3.6", "-i", "file:/rec/a.ts"}},
         {"-copypriorss", "-itsoffset", "genpts"},
         4.8},
    };
    // In the first case reading starts a second before the decoding time: -ss 1.92 - 1 = 0.92. The
    // offset is -(2.0 - 0.92 - 0.001) = -1.079. The length runs from the keyframe to the asked end
    // plus a thousandth: 3.6 + 4.8 - 2.0 + 0.001 = 6.401. The asked 3.6 no longer appears.
    for (const auto& c : cases) {
        const QString output =
            QString("/out/c.") + (c.inputs[0].path.endsWith("vob") ? "vob" : "ts");
        // When a second before the decoding time falls below 0, there is no -ss and the offset is
        // -(shown - 0.001). That gives 0.001 for a keyframe at 0 and -0.519 for one at 0.52, whose
        // -t is 4 - 0.52 + 0.001 = 3.481. A join also reads from the start, and totals 12 + 12
        // less 1.089022.
        const Command cmd = media::dialect::Translate(c.inputs, output, c.options, "/tmp/l.txt");
        // MPEG-1 and MPEG-2 pictures get -bsf:v dump_extra=freq=keyframe even when no keyframe was
        // found, while H.264 does not. A conversion, or a copy without pictures, keeps the plain
        // input seek.
        ExpectArgs(c.name, cmd.args, c.has, c.hasNot);
        // EXPECT_NEAR is used because the times come from double sums and differences such as 24 -
        // 1.089022.
        EXPECT_NEAR(cmd.totalSeconds, c.total, 1e-9) << c.name;
    }
}

// Where a conversion starts reading its input: only a conversion that keeps
// the picture, from its input's own start after the beginning.
TEST(DialectConversionStartPoint, TheInputsStartOfAConversionWithPicture) {
    // The start comes from -TimeStart or -ss among the input's options, whatever other options
    // stand beside it. It counts only when it is above 0 and the job encodes pictures, so -vn, a
    // stream copy, -c copy or a join give nullopt.
    const QString convert = "-r 29.97 -vb 512k -ab 128k -ar 44100 -s 320x240 -TimeLength 3.2";
    const struct {
        QString inputOptions;
        QString options;
        std::optional<double> point;
    } cases[] = {
        {"-TimeStart 4", convert, 4.0},
        {"-TimeStart 2.3", "-vcodec libx264 -vpre libx264-veryfast -vb 1536k -TimeLength 3", 2.3},
        {"-ss 1.5", "-vb 512k", 1.5},
        {"-analyzeduration 10M -TimeStart 7.25", convert, 7.25},
        {"", convert, std::nullopt},
        {"-TimeStart 0", convert, std::nullopt},
        {"-TimeStart -2", convert, std::nullopt},
        {"-TimeStart 4", "-vn -acodec libmp3lame -ab 128k -TimeLength 3", std::nullopt},
        {"-TimeStart 4", "-vcodec copy -acodec copy -ss 4 -t 3", std::nullopt},
        {"-TimeStart 4", "-c copy", std::nullopt},
        {"-TimeStart 4", "-vb 512k -join", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media::dialect::ConversionStartPoint(c.inputOptions, c.options), c.point)
            << c.inputOptions.toStdString() << " | " << c.options.toStdString();
    }
}

// A conversion of a transport or program stream (no seek index) from a point
// is read from a second before the decoding time of the keyframe the caller
// found at or before the point, and drops what it decodes before the point
// with a seek on the output side; the length stays the asked one. Wherever
// that does not apply, and for every file with a seek index, the arguments
// are the ones of ffmpeg's own input seek, word for word.
TEST(DialectTranslate, ConversionWithoutSeekIndexDecodesFromTheKeyframeFound) {
    // mts, ts and vob lack a seek index, while mp4, mkv, avi and the song have one. ts differs
    // from mts only in its path and its 30000/1001 frame rate.
    Input mts = Clip("/rec/a.mts", 320, 240, true, 8.0);
    mts.formatName = "mpegts";
    mts.videoCodec = "h264";
    Input ts = mts;
    ts.path = "/rec/b.ts";
    ts.frameRate = "30000/1001";
    ts.frameRateValue = 30000.0 / 1001;
    Input vob = Clip("/rec/c.vob", 320, 240, true, 8.0);
    vob.formatName = "mpeg";
    vob.videoCodec = "mpeg2video";
    const Input mp4 = Clip("/src/d.mp4", 320, 240, true, 8.0);
    Input mkv = Clip("/src/e.mkv", 320, 240, true, 8.0);
    mkv.formatName = "matroska,webm";
    Input avi = Clip("/src/f.avi", 320, 240, true, 8.0);
    avi.formatName = "avi";
    const Input song = Clip("/src/g.m4a", 0, 0, true, 8.0);
    const auto at = [](Input in, double shown, double decoded) {
        in.startKeyframe = media::KeyframeTimes{shown, decoded};
        return in;
    };
    const QString mp4Options = "-r 29.97 -vb 512k -ab 128k -ar 44100 -s 320x240 -TimeLength 3.2";
    // The output options of mp4Options, translated.
    const QStringList mp4Output{"-r",    "29.97", "-vb",     "512k", "-ab", "128k", "-ar",
                                "44100", "-s",    "320x240", "-t",   "3.2", "-sn"};
    // args is compared word for word with the full output, so any extra, missing or reordered word
    // fails the case.
    const struct {
        const char* name;
        std::vector<Input> inputs;
        QString inputOptions;
        QString output;
        QString options;
        QStringList args;
        double total;
    } cases[] = {
        {"m2ts from 4 s, keyframe shown at 3.005333 s and decoded at 2.925333 s",
         {at(mts, 3.005333, 2.925333)},
         "-TimeStart 4",
         "/out/a.mp4",
         mp4Options,
         QStringList{"-ss", "1.925333", "-i", "file:/rec/a.mts", "-ss", "2.074667"} + mp4Output +
             QStringList{"file:/out/a.mp4"},
         3.2},
        {"ts with B-frames from 2.3 s, keyframe at 2.0 s",
         {at(ts, 2.0, 1.933267)},
         "-TimeStart 2.3",
         "/out/b.mp4",
         mp4Options,
         QStringList{"-ss", "0.933267", "-i", "file:/rec/b.ts", "-ss", "1.366733"} + mp4Output +
             QStringList{"file:/out/b.mp4"},
         3.2},
        {"vob into x264 in mkv, with the input's other options and a filter",
         {at(vob, 3.01, 2.93)},
         "-analyzeduration 10M -TimeStart 4",
         "/out/c.mkv",
         "-vcodec libx264 -vpre libx264-veryfast -vb 1536k -acodec libmp3lame -ab 128k "
         "-vf \"vflip\" -TimeLength 2.5 -threads 2",
         {"-analyzeduration",
          "10M",
          "-ss",
          "1.93",
          "-i",
          "file:/rec/c.vob",
          "-ss",
          "2.07",
          "-vf",
          "vflip,scale=trunc(iw/2)*2:trunc(ih/2)*2",
          "-vcodec",
          "libx264",
          "-preset",
          "veryfast",
          "-vb",
          "1536k",
          "-acodec",
          "libmp3lame",
          "-ab",
          "128k",
          "-t",
          "2.5",
          "-threads",
          "2",
          "-sn",
          "file:/out/c.mkv"},
         2.5},
        {"a keyframe on the mark itself",
         {at(mts, 3.0, 2.92)},
         "-TimeStart 3",
         "/out/a.mp4",
         mp4Options,
         QStringList{"-ss", "1.92", "-i", "file:/rec/a.mts", "-ss", "1.08"} + mp4Output +
             QStringList{"file:/out/a.mp4"},
         3.2},
        {"near the file's start the file is read from its start",
         {at(mts, 0.5, 0.42)},
         "-TimeStart 1.2",
         "/out/a.mp4",
         mp4Options,
         QStringList{"-i", "file:/rec/a.mts", "-ss", "1.2"} + mp4Output +
             QStringList{"file:/out/a.mp4"},
         3.2},
        {"the length is capped by the source as before",
         {at(vob, 6.01, 5.93)},
         "-TimeStart 6.5",
         "/out/c.mp4",
         mp4Options,
         QStringList{"-ss", "4.93", "-i", "file:/rec/c.vob", "-ss", "1.57"} + mp4Output +
             QStringList{"file:/out/c.mp4"},
         1.5},
        // Where the found keyframe does not apply: ffmpeg's own seek.
        {"no keyframe found",
         {mts},
         "-TimeStart 4",
         "/out/a.mp4",
         mp4Options,
         QStringList{"-ss", "4", "-i", "file:/rec/a.mts"} + mp4Output +
             QStringList{"file:/out/a.mp4"},
         3.2},
        {"the first keyframe comes after the mark",
         {at(mts, 0.52, 0.44)},
         "-TimeStart 0.3",
         "/out/a.mp4",
         mp4Options,
         QStringList{"-ss", "0.3", "-i", "file:/rec/a.mts"} + mp4Output +
             QStringList{"file:/out/a.mp4"},
         3.2},
        {"from the start",
         {at(mts, 0.0, -0.08)},
         "-TimeStart 0",
         "/out/a.mp4",
         mp4Options,
         QStringList{"-ss", "0", "-i", "file:/rec/a.mts"} + mp4Output +
             QStringList{"file:/out/a.mp4"},
         3.2},
        {"sound only",
         {at(mts, 3.005333, 2.925333)},
         "-TimeStart 4",
         "/out/a.mp3",
         "-vn -acodec libmp3lame -ab 128k -ar 44100 -TimeLength 3.2",
         {"-ss", "4", "-i", "file:/rec/a.mts", "-vn", "-acodec", "libmp3lame", "-ab", "128k", "-ar",
          "44100", "-t", "3.2", "-sn", "file:/out/a.mp3"},
         3.2},
        {"the options seek on the output side themselves",
         {at(mts, 3.005333, 2.925333)},
         "-TimeStart 4",
         "/out/a.mp4",
         "-vb 512k -ss 0.5 -TimeLength 3.2",
         {"-ss", "4", "-i", "file:/rec/a.mts", "-vf", "scale=trunc(iw/2)*2:trunc(ih/2)*2", "-vb",
          "512k", "-ss", "0.5", "-t", "3.2", "-sn", "file:/out/a.mp4"},
         3.2},
        // Files with a seek index: ffmpeg's input seek finds the keyframe itself.
        {"mp4",
         {mp4},
         "-TimeStart 4",
         "/out/d.mp4",
         mp4Options,
         QStringList{"-ss", "4", "-i", "file:/src/d.mp4"} + mp4Output +
             QStringList{"file:/out/d.mp4"},
         3.2},
        {"mkv into x264",
         {mkv},
         "-TimeStart 2.3",
         "/out/e.mkv",
         "-ac 2 -vcodec libx264 -vpre libx264-default -vb 3072k  -acodec libmp3lame -ab 320k "
         "-ar 48000 -s 320x240 -TimeLength 3.2 -threads 4",
         {"-ss",      "2.3",
          "-i",       "file:/src/e.mkv",
          "-ac",      "2",
          "-vcodec",  "libx264",
          "-preset",  "medium",
          "-vb",      "3072k",
          "-acodec",  "libmp3lame",
          "-ab",      "320k",
          "-ar",      "48000",
          "-s",       "320x240",
          "-t",       "3.2",
          "-threads", "4",
          "-sn",      "file:/out/e.mkv"},
         3.2},
        {"avi into xvid with a crop",
         {avi},
         "-TimeStart 4",
         "/out/f.avi",
         "-vcodec libxvid -vb 768k -acodec libmp3lame -ab 128k -ar 44100 "
         "-vf \"crop=300:220:10:10,scale=160:120\" -TimeLength 3.2",
         {"-ss",     "4",
          "-i",      "file:/src/f.avi",
          "-vf",     "crop=300:220:10:10,scale=160:120,scale=trunc(iw/2)*2:trunc(ih/2)*2",
          "-vcodec", "libxvid",
          "-vb",     "768k",
          "-acodec", "libmp3lame",
          "-ab",     "128k",
          "-ar",     "44100",
          "-t",      "3.2",
          "-sn",     "file:/out/f.avi"},
         3.2},
        {"a song",
         {song},
         "-TimeStart 4",
         "/out/g.mp3",
         "-vn -acodec libmp3lame -ab 128k -TimeLength 3.2",
         {"-ss", "4", "-i", "file:/src/g.m4a", "-vn", "-acodec", "libmp3lame", "-ab", "128k", "-t",
          "3.2", "-sn", "file:/out/g.mp3"},
         3.2},
    };
    // In the first case the input is read from 2.925333 - 1 = 1.925333, and the output seek drops
    // what is decoded before the mark: 4 - 1.925333 = 2.074667. -t stays 3.2, and other input
    // options such as -analyzeduration 10M stay before the input -ss.
    for (const auto& c : cases) {
        std::vector<Input> inputs = c.inputs;
        inputs[0].options = c.inputOptions;
        // When the read would start below 0 (0.42 - 1), the input has no -ss and the output -ss is
        // the mark itself, 1.2. With the mark at 6.5 in an 8-second file, the total is capped at 8
        // - 6.5 = 1.5 while -t stays 3.2.
        const Command cmd = media::dialect::Translate(inputs, c.output, c.options, "/tmp/l.txt");
        // The fallback to ffmpeg's plain input seek covers several cases: a keyframe after the
        // mark, a start of 0, a sound-only job, and options that already hold an output -ss.
        EXPECT_EQ(cmd.args, c.args) << c.name;
        EXPECT_NEAR(cmd.totalSeconds, c.total, 1e-9) << c.name;
    }
}

}  // namespace

namespace {

// A lone "Conversion failed!" gives no message. The " @ " part inside a bracketed tag is removed,
// CR LF becomes LF, and empty lines are skipped. At most the last four remaining lines are kept,
// so "one" is lost from five, and the bytes are read as UTF-8.
TEST(EncoderErrorText, LastMeaningfulLinesOfFfmpegsOutput) {
    const struct {
        QByteArray stderrOutput;
        QString message;
    } cases[] = {
        {"", ""},
        {"Conversion failed!\n", ""},
        {"[libx264 @ 0x55d0c1a2b3c0] width not divisible by 2 (161x121)\n"
         "Error initializing output stream 0:0 -- Error while opening encoder\n"
         "Conversion failed!\n",
         "[libx264] width not divisible by 2 (161x121)\n"
         "Error initializing output stream 0:0 -- Error while opening encoder"},
        {"Unrecognized option 'bogus'.\r\nError splitting the argument list: Option not found\n",
         "Unrecognized option 'bogus'.\nError splitting the argument list: Option not found"},
        {"one\ntwo\n\nthree\nfour\nfive\n", "two\nthree\nfour\nfive"},
        {"file:/m/\xc3\xbc.mp4: No such file or directory\n",
         "file:/m/ü.mp4: No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media::FfmpegErrorText(c.stderrOutput), c.message) << c.stderrOutput.constData();
    }
}

}  // namespace

namespace {

// Arguments as one readable text, each word between bars.
std::string Words(const QStringList& args) {
    // Joined with bars so that a mismatch prints both lists whole and shows each word's bounds.
    return args.join(" | ").toStdString();
}

// A song without a picture: `formatName` as libavformat names its container.
Input Song(const QString& path, const QString& formatName, const QString& codec,
           double seconds = 30.0) {
    // Sound is 44.1 kHz stereo, and unlike Clip the audio codec is set. Picture fields keep
    // Input's defaults.
    Input in;
    in.path = path;
    in.duration = seconds;
    in.hasAudio = true;
    in.sampleRate = 44100;
    in.channels = 2;
    in.formatName = formatName;
    in.audioCodec = codec;
    return in;
}

// Fendrel's stream-copy cut of the marks 7.2 to 16.8 into the source's own
// container: whole argument lists, so that a copy whose seek lands on the
// packet holding the mark stays exactly as it was, and one whose seek lands on
// a block before it drops the packets before the mark.
TEST(DialectSoundCopy, CutsFromBlockContainersDropWhatComesBeforeTheMark) {
    const QString cut = "-vcodec copy -acodec copy -ss 7.2 -t 9.6";
    // plain is the usual copy list. dropping adds -copypriorss 0 right after the input, where it
    // acts as an output option.
    const auto plain = [](const QString& src, const QString& out) {
        return QStringList{
            "-ss", "7.2", "-i",  "file:" + src,        "-vcodec",   "copy",       "-acodec", "copy",
            "-t",  "9.6", "-sn", "-avoid_negative_ts", "make_zero", "file:" + out};
    };
    const auto dropping = [](const QString& src, const QString& out) {
        return QStringList{"-ss",          "7.2",
                           "-i",           "file:" + src,
                           "-copypriorss", "0",
                           "-vcodec",      "copy",
                           "-acodec",      "copy",
                           "-t",           "9.6",
                           "-sn",          "-avoid_negative_ts",
                           "make_zero",    "file:" + out};
    };
    // The cases split by container name. Matroska, Ogg, ASF, RealMedia and a name not in the plain
    // group drop packets. The MP4 family, MP3, AC-3, WAV, raw AAC, AIFF, WavPack, TTA and CAF stay
    // plain.
    const struct {
        const char* ext;
        const char* formatName;
        const char* codec;
        bool drops;
    } cases[] = {
        // The seek lands on the cluster, page or packet before the mark.
        {"mka", "matroska,webm", "vorbis", true},
        {"mka", "matroska,webm", "aac", true},
        {"webm", "matroska,webm", "opus", true},
        {"ogg", "ogg", "vorbis", true},
        {"opus", "ogg", "opus", true},
        {"wma", "asf", "wmav2", true},
        {"ra", "rm", "cook", true},
        {"xyz", "some_new_demuxer", "pcm_s16le", true},
        // The seek lands on the packet that holds the mark: as before.
        {"m4a", "mov,mp4,m4a,3gp,3g2,mj2", "aac", false},
        {"m4r", "mov,mp4,m4a,3gp,3g2,mj2", "aac", false},
        {"mp3", "mp3", "mp3", false},
        {"mp2", "mp3", "mp2", false},
        {"ac3", "ac3", "ac3", false},
        {"wav", "wav", "pcm_s16le", false},
        {"aac", "aac", "aac", false},
        {"aiff", "aiff", "pcm_s16be", false},
        {"wv", "wv", "wavpack", false},
        {"tta", "tta", "tta", false},
        {"caf", "caf", "alac", false},
    };
    // Source and output share an extension, so each cut stays in its own container. The total is
    // the asked 9.6 s whichever list applies.
    for (const auto& c : cases) {
        const QString src = QString("/src/song.%1").arg(c.ext);
        const QString out = QString("/out/cut.%1").arg(c.ext);
        const Command cmd =
            media::dialect::Translate({Song(src, c.formatName, c.codec)}, out, cut, "/tmp/l.txt");
        EXPECT_EQ(Words(cmd.args), Words(c.drops ? dropping(src, out) : plain(src, out)))
            << c.formatName;
        EXPECT_DOUBLE_EQ(cmd.totalSeconds, 9.6) << c.formatName;
    }
}

// Where nothing is cut from a point, or the sound is converted, or a picture
// is copied, the copy reads as before.
TEST(DialectSoundCopy, OnlySoundCopiesFromAPointDropWhatComesBefore) {
    const Input ogg = Song("/src/s.ogg", "ogg", "vorbis");
    const Input mka = Song("/src/s.mka", "matroska,webm", "vorbis");
    Input video = Clip("/src/v.mkv", 320, 240, true, 30.0);
    video.formatName = "matroska,webm";
    Input coveredOpus = Song("/src/s.opus", "ogg", "opus");
    coveredOpus.hasCover = true;
    Input fromInside = ogg;
    fromInside.options = "-TimeStart 7.2";
    // A copy from 0 or without -ss, a join, a converted sound, or a copy that keeps moving
    // pictures adds no -copypriorss. Copying only sound from a point does add it, whether by -vn,
    // by -c copy, by a cover read apart, or by a -TimeStart on the input.
    const struct {
        const char* name;
        std::vector<Input> inputs;
        QString output;
        QString options;
        bool drops;
    } cases[] = {
        {"copy from the start",
         {ogg},
         "/out/c.ogg",
         "-vcodec copy -acodec copy -ss 0 -t 9.6",
         false},
        {"copy without a start", {mka}, "/out/c.mka", "-vcodec copy -acodec copy -t 9.6", false},
        {"copy join", {ogg, ogg}, "/out/j.ogg", "-vcodec copy -acodec copy -join", false},
        {"sound converted",
         {ogg},
         "/out/c.ogg",
         "-vcodec copy -acodec libvorbis -ss 7.2 -t 9.6",
         false},
        {"picture and sound copied",
         {video},
         "/out/c.mkv",
         "-vcodec copy -acodec copy -ss 7.2 -t 9.6",
         false},
        {"sound of a video copied", {video}, "/out/c.mka", "-vn -acodec copy -ss 7.2 -t 9.6", true},
        {"all streams copied", {mka}, "/out/c.mka", "-c copy -ss 7.2 -t 9.6", true},
        {"song with a cover, read apart",
         {coveredOpus},
         "/out/c.opus",
         "-vcodec copy -acodec copy -ss 7.2 -t 9.6",
         true},
        {"copy seeking on the input side",
         {fromInside},
         "/out/c.ogg",
         "-vcodec copy -acodec copy -t 9.6",
         true},
    };
    for (const auto& c : cases) {
        const Command cmd = media::dialect::Translate(c.inputs, c.output, c.options, "/tmp/l.txt");
        const qsizetype at = cmd.args.indexOf("-copypriorss");
        EXPECT_EQ(at >= 0, c.drops) << c.name << ": " << cmd.args.join(' ').toStdString();
        if (at >= 0) {
            // An output option: after the last input, with its value.
            EXPECT_GT(at, cmd.args.lastIndexOf("-i")) << c.name;
            EXPECT_EQ(cmd.args.value(at + 1), "0") << c.name;
        }
    }
}

// A stream copy of FLAC into a FLAC file is encoded to FLAC anew: the copy
// would keep the source's header with its sample count and MD5 sum. A cover
// is still copied; without one nothing is.
TEST(DialectSoundCopy, FlacIntoFlacIsEncodedAnew) {
    const Input flac = Song("/src/s.flac", "flac", "flac");
    Input covered = flac;
    covered.hasCover = true;
    const Input second = Song("/src/t.flac", "flac", "flac", 13.0);
    const Input mkaFlac = Song("/src/s.mka", "matroska,webm", "flac");
    const QString cut = "-vcodec copy -acodec copy -ss 7.2 -t 9.6";
    // Every FLAC-to-FLAC case replaces the sound copy with -acodec flac and drops -vcodec copy
    // unless a cover is read apart. Capitals in the extension change nothing, and an output
    // without an extension gets -f flac. The join totals 30 + 13 = 43 s with no -sn. FLAC from
    // Matroska, or into another container, stays a copy, the Matroska one with -copypriorss 0.
    const struct {
        const char* name;
        std::vector<Input> inputs;
        QString output;
        QString options;
        QStringList args;
        double total;
    } cases[] = {
        {"cut",
         {flac},
         "/out/c.flac",
         cut,
         {"-ss", "7.2", "-i", "file:/src/s.flac", "-acodec", "flac", "-t", "9.6", "-sn",
          "-avoid_negative_ts", "make_zero", "file:/out/c.flac"},
         9.6},
        {"cut into a name of capitals",
         {flac},
         "/out/c.FLAC",
         cut,
         {"-ss", "7.2", "-i", "file:/src/s.flac", "-acodec", "flac", "-t", "9.6", "-sn",
          "-avoid_negative_ts", "make_zero", "file:/out/c.FLAC"},
         9.6},
        {"cut from the start",
         {flac},
         "/out/c.flac",
         "-vcodec copy -acodec copy -ss 0 -t 9.6",
         {"-ss", "0", "-i", "file:/src/s.flac", "-acodec", "flac", "-t", "9.6", "-sn",
          "-avoid_negative_ts", "make_zero", "file:/out/c.flac"},
         9.6},
        {"cut without an extension keeps the FLAC container",
         {flac},
         "/out/c",
         cut,
         {"-ss", "7.2", "-i", "file:/src/s.flac", "-acodec", "flac", "-t", "9.6", "-sn",
          "-avoid_negative_ts", "make_zero", "-f", "flac", "file:/out/c"},
         9.6},
        {"all streams copied",
         {flac},
         "/out/c.flac",
         "-c copy -ss 7.2 -t 9.6",
         {"-ss", "7.2", "-i", "file:/src/s.flac", "-acodec", "flac", "-t", "9.6", "-sn",
          "-avoid_negative_ts", "make_zero", "file:/out/c.flac"},
         9.6},
        {"cut of a song with a cover copies the cover",
         {covered},
         "/out/c.flac",
         cut,
         {"-discard:v", "all",
          "-ss",        "7.2",
          "-i",         "file:/src/s.flac",
          "-discard:a", "all",
          "-i",         "file:/src/s.flac",
          "-vcodec",    "copy",
          "-acodec",    "flac",
          "-t",         "9.6",
          "-sn",        "-avoid_negative_ts",
          "make_zero",  "file:/out/c.flac"},
         9.6},
        {"join",
         {flac, second},
         "/out/j.flac",
         "-vcodec copy -acodec copy -join",
         {"-f", "concat", "-safe", "0", "-i", "file:/tmp/l.txt", "-acodec", "flac",
          "-avoid_negative_ts", "make_zero", "file:/out/j.flac"},
         43.0},
        // Matroska keeps its own length and time stamps: a copy as for any
        // sound in blocks.
        {"FLAC in Matroska is copied",
         {mkaFlac},
         "/out/c.mka",
         cut,
         {"-ss", "7.2", "-i", "file:/src/s.mka", "-copypriorss", "0", "-vcodec", "copy", "-acodec",
          "copy", "-t", "9.6", "-sn", "-avoid_negative_ts", "make_zero", "file:/out/c.mka"},
         9.6},
        {"FLAC into another container is copied",
         {flac},
         "/out/c.mka",
         cut,
         {"-ss", "7.2", "-i", "file:/src/s.flac", "-vcodec", "copy", "-acodec", "copy", "-t", "9.6",
          "-sn", "-avoid_negative_ts", "make_zero", "file:/out/c.mka"},
         9.6},
        {"a conversion stays as asked",
         {flac},
         "/out/c.flac",
         "-vn -ar 44100 -TimeLength 9.6",
         {"-i", "file:/src/s.flac", "-vn", "-ar", "44100", "-t", "9.6", "-sn", "file:/out/c.flac"},
         9.6},
    };
    for (const auto& c : cases) {
        const Command cmd = media::dialect::Translate(c.inputs, c.output, c.options, "/tmp/l.txt");
        // Compared through Words, so any extra, missing or reordered word fails the case and both
        // lists are printed.
        EXPECT_EQ(Words(cmd.args), Words(c.args)) << c.name;
        EXPECT_DOUBLE_EQ(cmd.totalSeconds, c.total) << c.name;
    }
}

}  // namespace
