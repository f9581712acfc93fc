// The cut's option string: every kind's body and defaults, the prefixes, the
// size, crop and filter pieces, the automatic video bit rate, the seconds, and
// the grid values the encoder could not read.

#include <gtest/gtest.h>

#include <QLocale>

#include "output/cutoptions.h"
#include "printers.h"

using namespace output;

namespace {

// The cut at start-up: a 640 x 360 source with two audio channels, no source
// bit rate, two processors, 12.5 s from 3.25 s.
CutSource StartupSource() {
    // The mixed-case MKV extension lets the stream-copy test check lower-casing. Bitrate 0 sends
    // the automatic rate down the base-rate path. 640 x 360 is 230400 pixels, three times 76800
    // (320 x 240), which gives 1536k from a base of 512.
    CutSource s;
    s.sourceFile = "/clips/holiday.MKV";
    s.width = 640;
    s.height = 360;
    s.hasVideo = true;
    s.bitrate = 0;
    s.cutStart = 3.25;
    s.cutLength = 12.5;
    s.processorCount = 2;
    s.audioChannels = 2;
    return s;
}

// This is the start-up source at 640 x 480, 307200 pixels or four times 76800, so a base of 512
// yields 2048k. The crop and size cases measure against it.
CutSource VgaSource() {
    CutSource s = StartupSource();
    s.width = 640;
    s.height = 480;
    return s;
}

// Only streamCopy and targetKind are set. Every other choice keeps its default, which the expected
// strings show as Auto values at Normal quality.
OutputChoices Convert(const QString& kind) {
    OutputChoices c;
    c.streamCopy = false;
    c.targetKind = kind;
    return c;
}

// Pixels default to 0 and the locale to the C locale. Pixels is the output pixel count carried in
// from the job before; a job that sets no size of its own returns it unchanged.
CutJob Build(const OutputChoices& c, const CutSource& s = StartupSource(), int64_t pixels = 0,
             const QLocale& locale = QLocale::c()) {
    return BuildCutJob(c, s, pixels, locale);
}

// A refused grid value fails the calling test but still returns the string. Callers of Params
// therefore always expect an accepted job.
QString Params(const OutputChoices& c, const CutSource& s = StartupSource(), int64_t pixels = 0) {
    const CutJob job = Build(c, s, pixels);
    EXPECT_FALSE(job.problem) << job.problem.message.toStdString();
    return job.jobParams;
}

}  // namespace

TEST(CutOptions, Mp4H264AtStartUp) {
    // With the start-up source and everything on Auto, 230400 pixels at base 512 give 1536k.
    // Normal quality adds the quantizer option, the 12.5 s cut is written as 12.7, and two
    // processors add -threads 2.
    const CutJob job = Build(Convert("mp4h264"));
    EXPECT_EQ(job.jobParams,
              "-vcodec libx264 -vpre libx264-veryfast -vb 1536k -ab 128k -ar 44100 -s 640x360 "
              "-qmin 1 -qmax 31 -TimeLength 12.7 -threads 2");
    EXPECT_EQ(job.outExt, "mp4");
    EXPECT_FALSE(job.streamCopy);
    // targetPixels is the 640 x 360 output size, 230400.
    EXPECT_EQ(job.targetPixels, 230400);
    EXPECT_EQ(job.quantizerOption, " -qmin 1 -qmax 31");
    EXPECT_FALSE(job.wrongCrop);
}

TEST(CutOptions, StreamCopyCarriesTheRangeAndTheSourceExtensionOnly) {
    OutputChoices c = Convert("webm");
    c.streamCopy = true;
    // Conversion settings chosen before never reach a stream copy.
    c.edit.cropVideo = true;
    c.edit.cropTop = "10";
    c.edit.verticalFlip = true;
    c.edit.rotate = "90";
    c.grid.frameRate = "25";
    c.grid.videoBitrate = "k";
    c.sizeIndex = 15;
    c.textW = "320";
    c.textH = "240";
    // Pixels 77 go in and must come back unchanged, since a stream copy sets no output size.
    const CutJob job = Build(c, StartupSource(), 77);
    // Only the copy codecs and the raw start and length are written, without the extra 0.2 s that
    // the converted strings carry.
    EXPECT_EQ(job.jobParams, "-vcodec copy -acodec copy -ss 3.25 -t 12.5");
    EXPECT_EQ(job.outExt, "mkv");
    EXPECT_TRUE(job.streamCopy);
    EXPECT_EQ(job.targetPixels, 77);
    EXPECT_FALSE(job.problem);

    // The extension comes from the source name after its last '/' and is lower-cased. With no dot
    // there, the extension is empty. A length of 0.30000000000000004 is written as 0.3 by the
    // 15-digit rule that SecondsText is tested for below.
    struct Case {
        const char* source;
        double start, length;
        const char* params;
        const char* ext;
    } cases[] = {
        {"/clips/holiday.MKV", 3.25, 12.5, "-vcodec copy -acodec copy -ss 3.25 -t 12.5", "mkv"},
        {"/clips/movie", 0, 12, "-vcodec copy -acodec copy -ss 0 -t 12", ""},
        {"/clips.old/movie", 1.5, 2, "-vcodec copy -acodec copy -ss 1.5 -t 2", ""},
        {"/clips/a.b.Mp4", 0.1, 0.30000000000000004, "-vcodec copy -acodec copy -ss 0.1 -t 0.3",
         "mp4"},
    };
    for (const Case& k : cases) {
        CutSource s = StartupSource();
        s.sourceFile = k.source;
        s.cutStart = k.start;
        s.cutLength = k.length;
        const CutJob j = Build(c, s);
        EXPECT_EQ(j.jobParams, k.params) << k.source;
        EXPECT_EQ(j.outExt, k.ext) << k.source;
    }
}

// Every kind with everything on Auto at Normal qualities from the start-up source.
TEST(CutOptions, EveryKindAtNormalQualities) {
    struct Case {
        const char* kind;
        const char* ext;
        const char* params;
    } cases[] = {
        {"3gp", "3gp",
         "-vb 109k -ab 6700 -ac 1 -ar 8000 -s 176x144 -qmin 1 -qmax 31 -TimeLength 12.7"},
        {"avi", "avi",
         "-vcodec libxvid -vb 2541k -acodec libmp3lame -ab 128k -ar 44100 -s 640x360 -qmin 1 "
         "-qmax 31 -TimeLength 12.7"},
        {"asf", "asf",
         "-vcodec msmpeg4v2 -vb 1536k -acodec wmav2 -ab 128k -ar 44100 -s 640x360 -qmin 1 -qmax 31 "
         "-TimeLength 12.7"},
        {"wmv", "wmv",
         "-vcodec wmv2 -vb 1536k -acodec wmav2 -ab 128k -ar 44100 -s 640x360 -qmin 1 -qmax 31 "
         "-TimeLength 12.7"},
        {"flv", "flv", "-vb 1536k -ab 64k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7"},
        {"swf", "swf", "-vb 1536k -ab 64k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7"},
        {"f4v", "f4v",
         "-vcodec libx264 -vpre libx264-veryfast -f flv -vb 1536k -acodec libfaac -ab 128k -ar "
         "44100 -ac 2 -s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7 -threads 2"},
        {"mkv", "mkv",
         "-vcodec libx264 -vpre libx264-veryfast -vb 1536k  -acodec libmp3lame -ab 128k -ar 44100 "
         "-s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7 -threads 2"},
        {"mov", "mov",
         "-r 29.97 -vb 1536k -ab 256k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7"},
        {"mp4", "mp4",
         "-r 29.97 -vb 1536k -ab 128k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7 "
         "-threads 2"},
        {"mp4h264", "mp4",
         "-vcodec libx264 -vpre libx264-veryfast -vb 1536k -ab 128k -ar 44100 -s 640x360 -qmin 1 "
         "-qmax 31 -TimeLength 12.7 -threads 2"},
        {"ntsc-vcd", "mpg",
         "-target ntsc-vcd -vb 1150k -ab 224k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength "
         "12.7"},
        {"mpg", "mpg",
         "-target ntsc-vcd -vb 1150k -ab 224k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength "
         "12.7"},
        {"pal-vcd", "mpg",
         "-target pal-vcd -vb 1150k -ab 224k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength "
         "12.7"},
        {"ntsc-dvd", "mpg",
         "-target ntsc-dvd -ab 128k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7"},
        {"mpg2", "mpg",
         "-target ntsc-dvd -ab 128k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7"},
        {"pal-dvd", "mpg",
         "-target pal-dvd -ab 128k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7"},
        {"rm", "rm",
         "-vcodec rv20 -vb 1000k -ab 128k -ar 44100 -s 640x360 -qmin 1 -qmax 31 -TimeLength 12.7"},
        {"vob", "vob", "-target dvd -vb 3300k -ab 192k -ar 48000 -s 640x360 -TimeLength 12.7"},
        {"webm", "webm",
         "-vcodec libvpx -vb 1536k  -acodec libvorbis -ab 128k -ar 44100 -s 640x360 -qmin 1 -qmax "
         "31 -TimeLength 12.7"},
        {"aac", "aac", "-vn -ab 128k -ar 44100 -TimeLength 12.7"},
        {"ac3", "ac3", "-vn -ab 128k -ar 44100 -TimeLength 12.7"},
        {"m4a", "m4a", "-vn -ab 128k -ar 44100 -TimeLength 12.7"},
        {"mp2", "mp2", "-vn -ab 128k -ar 44100 -TimeLength 12.7"},
        {"mp3", "mp3", "-vn -ab 128k -ar 44100 -TimeLength 12.7"},
        {"ogg", "ogg", "-vn -acodec libvorbis -ab 128k -ar 44100 -TimeLength 12.7"},
        {"ra", "ra", "-vn  -ab 128k -ar 44100 -TimeLength 12.7"},
        {"wma", "wma", "-vn  -acodec wmav2 -ab 128k -ar 44100 -TimeLength 12.7"},
        {"aiff", "aiff", "-vn  -ar 44100 -TimeLength 12.7"},
        {"flac", "flac", "-vn  -ar 44100 -TimeLength 12.7"},
        {"wav", "wav", "-vn  -ar 44100 -TimeLength 12.7"},
    };
    // The count ties the table to one case for each of the 31 kind keys listed in the target kind
    // tests.
    EXPECT_EQ(std::size(cases), 31u);
    // The 12.7 in every string is the 12.5 s cut plus 0.2, the sum the SecondsText table writes as
    // 12.7. Rates follow base times pixels over 76800: 1536k is base 512, avi's 2541k is base 847,
    // and 3gp's 109k is base 330 at its fixed 176 x 144. vob writes no quantizer option.
    for (const Case& k : cases) {
        const CutJob job = Build(Convert(k.kind));
        EXPECT_EQ(job.jobParams, k.params) << k.kind;
        EXPECT_EQ(job.outExt, k.ext) << k.kind;
    }
}

// The audio defaults at High and Low audio quality, and vob's rates by video quality.
TEST(CutOptions, AudioDefaultsByQuality) {
    struct Case {
        const char* kind;
        const char* high;
        const char* low;
    } cases[] = {
        {"3gp", "-ab 12200 -ac 1 -ar 8000 ", "-ab 4750 -ac 1 -ar 8000 "},
        {"avi", "-ab 320k -ar 44100 ", "-ab 64k -ar 22050 "},
        {"asf", "-ab 256k -ar 44100 ", "-ab 64k -ar 22050 "},
        {"wmv", "-ab 256k -ar 44100 ", "-ab 64k -ar 22050 "},
        {"flv", "-ab 128k -ar 44100 ", "-ab 32k -ar 22050 "},
        {"swf", "-ab 128k -ar 44100 ", "-ab 32k -ar 22050 "},
        {"f4v", "-ab 256k -ar 44100 -ac 2 ", "-ab 64k -ar 22050 -ac 2 "},
        {"mkv", "-ab 320k -ar 44100 ", "-ab 64k -ar 22050 "},
        {"mov", "-ab 320k -ar 44100 ", "-ab 96k -ar 22050 "},
        {"mp4", "-ab 256k -ar 44100 ", "-ab 96k -ar 22050 "},
        {"mp4h264", "-ab 256k -ar 44100 ", "-ab 96k -ar 22050 "},
        {"ntsc-vcd", "-ab 224k -ar 44100 ", "-ab 224k -ar 44100 "},
        {"pal-vcd", "-ab 224k -ar 44100 ", "-ab 224k -ar 44100 "},
        {"ntsc-dvd", "-ab 256k -ar 44100 ", "-ab 96k -ar 22050 "},
        {"pal-dvd", "-ab 256k -ar 44100 ", "-ab 96k -ar 22050 "},
        {"rm", "-ab 256k -ar 44100 ", "-ab 96k -ar 22050 "},
        {"vob", "-ab 320k -ar 48000 ", "-ab 96k -ar 44100 "},
        {"webm", "-ab 320k -ar 44100 ", "-ab 64k -ar 22050 "},
        {"aac", "-ab 256k -ar 48000 ", "-ab 96k -ar 22050 "},
        {"ac3", "-ab 320k -ar 48000 ", "-ab 96k -ar 22050 "},
        {"m4a", "-ab 256k -ar 48000 ", "-ab 96k -ar 22050 "},
        {"mp2", "-ab 320k -ar 48000 ", "-ab 64k -ar 22050 "},
        {"mp3", "-ab 320k -ar 48000 ", "-ab 64k -ar 22050 "},
        {"ogg", "-ab 320k -ar 48000 ", "-ab 64k -ar 22050 "},
        {"ra", "-ab 256k -ar 44100 ", "-ab 96k -ar 22050 "},
        {"wma", "-ab 320k -ar 48000 ", "-ab 64k -ar 22050 "},
        {"aiff", "-vn  -ar 48000 ", "-vn  -ar 22050 "},
        {"flac", "-vn  -ar 48000 ", "-vn  -ar 22050 "},
        {"wav", "-vn  -ar 48000 ", "-vn  -ar 22050 "},
    };
    // Each case pins only a substring, so just the audio piece is checked at High and at Low. 3gp
    // writes its bit rate without a k and adds mono at 8000, and both VCD kinds keep 224k at 44100
    // at every quality.
    for (const Case& k : cases) {
        OutputChoices c = Convert(k.kind);
        c.audioQuality = kQualityHigh;
        // Params runs again inside the failure message so that the whole string is shown.
        EXPECT_TRUE(Params(c).contains(k.high)) << k.kind << " " << Params(c).toStdString();
        c.audioQuality = kQualityLow;
        EXPECT_TRUE(Params(c).contains(k.low)) << k.kind << " " << Params(c).toStdString();
    }

    // vob never computes a rate: fixed by video quality, no quantizer option.
    OutputChoices vob = Convert("vob");
    const char* vobRates[] = {"3800k", "3300k", "768k"};
    // Both the loop bounds and the vobRates[q] lookup assume the qualities run 0, 1, 2 from
    // kQualityHigh to kQualityLow.
    for (int q = kQualityHigh; q <= kQualityLow; ++q) {
        vob.videoQuality = q;
        EXPECT_EQ(Params(vob), QString("-target dvd -vb %1 -ab 192k -ar 48000 -s 640x360 "
                                       "-TimeLength 12.7")
                                   .arg(vobRates[q]));
    }
}

TEST(CutOptions, GridValuesAndPrefixes) {
    // Grid prefixes come ahead of the kind's body in the order -an, -r, -aspect, -ac. Setting
    // removeAudio writes -an but still leaves the -ab and -ar pieces in the string, and the audio
    // rate keeps its capital K as typed.
    OutputChoices c = Convert("mp4h264");
    c.grid.videoBitrate = "800k";
    c.grid.frameRate = "25";
    c.grid.aspectRate = "16:9";
    c.grid.audioBitrate = "96K";
    c.grid.sampleRate = "22050";
    c.grid.channels = 1;
    c.grid.removeAudio = true;
    // A rate the user gave: no quantizer option.
    EXPECT_EQ(Params(c),
              "-an -r 25 -aspect 16:9 -ac 1 -vcodec libx264 -vpre libx264-veryfast -vb 800k -ab "
              "96K -ar 22050 -s 640x360 -TimeLength 12.7 -threads 2");

    // Bit rates are kbit/s: digits alone gain the "k" the encoder needs to read them so.
    c = Convert("wmv");
    c.grid.videoBitrate = "800";
    c.grid.audioBitrate = "96";
    EXPECT_EQ(Params(c),
              "-vcodec wmv2 -vb 800k -acodec wmav2 -ab 96k -ar 44100 -s 640x360 -TimeLength 12.7");

    // The VCD kinds write their fixed rates whatever the grid holds.
    c = Convert("ntsc-vcd");
    c.grid.videoBitrate = "800k";
    c.grid.audioBitrate = "96k";
    c.grid.sampleRate = "22050";
    EXPECT_EQ(Params(c),
              "-target ntsc-vcd -vb 1150k -ab 224k -ar 44100 -s 640x360 -TimeLength 12.7");
}

TEST(CutOptions, ChannelsPrefix) {
    struct Case {
        int setting;
        std::optional<int> sourceChannels;
        const char* prefix;
    } cases[] = {
        {0, 2, ""},
        {0, 1, ""},
        {0, 6, "-ac 2 "},
        {0, 3, "-ac 2 "},
        {0, std::nullopt, "-ac 2 "},  // the decoder could not tell
        {1, 6, "-ac 1 "},
        {2, 1, "-ac 2 "},
    };
    // Setting 0 adds no prefix for one or two source channels, and -ac 2 for more or for an
    // unknown count. Settings 1 and 2 write -ac 1 and -ac 2 whatever the source has.
    for (const Case& k : cases) {
        OutputChoices c = Convert("flv");
        c.grid.channels = k.setting;
        CutSource s = StartupSource();
        s.audioChannels = k.sourceChannels;
        EXPECT_EQ(Params(c, s), QString(k.prefix) +
                                    "-vb 1536k -ab 64k -ar 44100 -s 640x360 -qmin 1 -qmax 31 "
                                    "-TimeLength 12.7")
            << k.setting;
    }
}

TEST(CutOptions, MovAndMp4FrameRate) {
    // mov and mp4 always open with -r: 29.97 at Auto, otherwise the grid value.
    for (const char* kind : {"mov", "mp4"}) {
        OutputChoices c = Convert(kind);
        EXPECT_TRUE(Params(c).startsWith("-r 29.97 -vb ")) << kind;
        c.grid.frameRate = "25";
        EXPECT_TRUE(Params(c).startsWith("-r 25 -vb ")) << kind;
    }
    // Other kinds get no frame rate of their own.
    EXPECT_TRUE(Params(Convert("flv")).startsWith("-vb "));
}

TEST(CutOptions, SourceWithoutVideo) {
    CutSource s = StartupSource();
    s.hasVideo = false;
    s.width = 0;
    s.height = 0;
    OutputChoices c = Convert("mp4");
    c.edit.verticalFlip = true;
    c.edit.cropVideo = true;
    c.edit.cropTop = "10";
    // The output pixel count stays from the job before (here 640 x 360).
    const CutJob job = Build(c, s, 230400);
    EXPECT_EQ(job.jobParams,
              "-r 29.97 -vb 1536k -ab 128k -ar 44100 -vn  -qmin 1 -qmax 31 -TimeLength 12.7 "
              "-threads 2");
    EXPECT_EQ(job.targetPixels, 230400);
    // No crop message is raised for a source without video, even with margins set.
    EXPECT_FALSE(job.wrongCrop);
}

TEST(CutOptions, ThreeGpAlwaysWritesQcifAtAutoSize) {
    OutputChoices c = Convert("3gp");
    c.audioQuality = kQualityHigh;
    // At Auto size 3gp writes 176 x 144 and reports 25344 pixels, and its 109k rate comes from
    // base 330 at that size.
    EXPECT_EQ(Params(c),
              "-vb 109k -ab 12200 -ac 1 -ar 8000 -s 176x144 -qmin 1 -qmax 31 -TimeLength 12.7");
    EXPECT_EQ(Build(c).targetPixels, 25344);

    // Also with Crop Video checked (the crop filter follows) ...
    c.edit.cropVideo = true;
    c.edit.cropTop = "10";
    // The crop is measured on the 640 x 360 source, where top 10 leaves 640:350 at offset 0:10.
    // The written size stays 176 x 144 rather than moving into a scale filter.
    EXPECT_EQ(Params(c),
              "-vb 109k -ab 12200 -ac 1 -ar 8000 -s 176x144 -vf \"crop=640:350:0:10\" -qmin 1 "
              "-qmax 31 -TimeLength 12.7");
    // ... and without video.
    CutSource s = StartupSource();
    s.hasVideo = false;
    // With hasVideo false, 3gp keeps -s 176x144 and gets no -vn, unlike mp4 above, and the crop
    // filter is dropped.
    EXPECT_EQ(Params(c, s),
              "-vb 109k -ab 12200 -ac 1 -ar 8000 -s 176x144 -qmin 1 -qmax 31 -TimeLength 12.7");

    // A chosen size is kept.
    c = Convert("3gp");
    // A chosen 352 x 288 replaces the fixed size, and the rate follows it: 101376 pixels times 330
    // over 76800 is 435.6, written as 436k.
    c.sizeIndex = 5;
    c.textW = "352";
    c.textH = "288";
    EXPECT_EQ(Params(c),
              "-vb 436k -ab 6700 -ac 1 -ar 8000 -s 352x288 -qmin 1 -qmax 31 -TimeLength 12.7");
}

TEST(CutOptions, RealMediaCapsTheVideoRate) {
    struct Case {
        const char* setting;
        const char* written;
        const char* quantizer;
    } cases[] = {
        {"1200k", "1000k", ""},
        {"1000k", "1000k", ""},
        {"1001", "1000k", ""},
        {"999k", "999k", ""},
        {"Auto", "1000k", " -qmin 1 -qmax 31"},  // computed 1536k
    };
    // rm writes at most 1000k. User values above it, with or without the k, become 1000k. Auto
    // computes 1536k, is capped as well, and keeps the quantizer option because that rate was
    // computed.
    for (const Case& k : cases) {
        OutputChoices c = Convert("rm");
        c.grid.videoBitrate = k.setting;
        EXPECT_EQ(Params(c), QString("-vcodec rv20 -vb %1 -ab 128k -ar 44100 -s 640x360%2 "
                                     "-TimeLength 12.7")
                                 .arg(k.written, k.quantizer))
            << k.setting;
    }
}

TEST(CutOptions, MpegKeysAreServedAsTheNtscDiscKinds) {
    // Each alias must give the same string as its NTSC disc kind at every quality, write the mpg
    // extension, and report the disc key as targetKind.
    for (auto [alias, kind] : {std::pair{"mpg", "ntsc-vcd"}, std::pair{"mpg2", "ntsc-dvd"}}) {
        for (int q = kQualityHigh; q <= kQualityLow; ++q) {
            OutputChoices a = Convert(alias);
            OutputChoices b = Convert(kind);
            a.videoQuality = b.videoQuality = q;
            a.audioQuality = b.audioQuality = q;
            const CutJob ja = Build(a);
            EXPECT_EQ(ja.jobParams, Build(b).jobParams) << alias;
            EXPECT_EQ(ja.outExt, "mpg");
            EXPECT_EQ(ja.targetKind, kind);
        }
    }
    // At High and Low the quantizer option goes: the rate was computed for it only.
    OutputChoices c = Convert("mpg");
    c.videoQuality = kQualityHigh;
    // 1150k is written at High as at Normal; only the quantizer option differs.
    EXPECT_EQ(Params(c),
              "-target ntsc-vcd -vb 1150k -ab 224k -ar 44100 -s 640x360 -TimeLength 12.7");
}

TEST(CutOptions, SizeAndCrop) {
    // Crop Video checked with all margins 0: neither a filter nor a size piece.
    OutputChoices c = Convert("mp4h264");
    c.edit.cropVideo = true;
    // All-zero margins give no crop, and the -s piece of the start-up string disappears as well.
    EXPECT_EQ(Params(c),
              "-vcodec libx264 -vpre libx264-veryfast -vb 1536k -ab 128k -ar 44100 -qmin 1 -qmax "
              "31 -TimeLength 12.7 -threads 2");

    // Crop, a chosen size, vertical flip and rotation on 640 x 480.
    c.edit.cropTop = "10";
    c.edit.cropBottom = "10";
    c.edit.cropLeft = "20";
    c.edit.cropRight = "20";
    c.edit.verticalFlip = true;
    c.edit.rotate = "90";
    c.sizeIndex = 15;
    c.textW = "320";
    c.textH = "240";
    // On 640 x 480, margins of 10, 10, 20 and 20 leave 600 x 460 at offset 20:10. The chosen size
    // becomes scale=320:240 inside the filter instead of -s, and the rate follows the 320 x 240
    // output: 76800 pixels at base 512 give 512k. The chain runs crop, scale, vflip, rotate.
    const CutJob job = Build(c, VgaSource());
    EXPECT_EQ(job.jobParams,
              "-vcodec libx264 -vpre libx264-veryfast -vb 512k -ab 128k -ar 44100 -vf "
              "\"crop=600:460:20:10,scale=320:240,vflip,rotate=90\" -qmin 1 -qmax 31 -TimeLength "
              "12.7 -threads 2");
    EXPECT_EQ(job.targetPixels, 76800);

    // A chosen size without crop.
    c = Convert("flv");
    c.sizeIndex = 7;
    c.textW = "640";
    c.textH = "480";
    // A chosen size without crop is written as -s, and 640 x 480 at base 512 give 2048k.
    EXPECT_EQ(Params(c, VgaSource()),
              "-vb 2048k -ab 64k -ar 44100 -s 640x480 -qmin 1 -qmax 31 -TimeLength 12.7");
}

TEST(CutOptions, OnlyHorizontalFlip) {
    OutputChoices c = Convert("avi");
    c.edit.horizontalFlip = true;
    // hflip alone forms the filter, and the -s piece for the Auto size stays in front of it.
    EXPECT_EQ(Params(c),
              "-vcodec libxvid -vb 2541k -acodec libmp3lame -ab 128k -ar 44100 -s 640x360 -vf "
              "\"hflip\" -qmin 1 -qmax 31 -TimeLength 12.7");
}

TEST(CutOptions, ThreadsOnlyForTheX264AndMp4KindsOnSeveralProcessors) {
    struct Case {
        const char* kind;
        int processors;
        const char* tail;
    } cases[] = {
        {"mp4h264", 1, "-TimeLength 12.7"},
        {"mp4h264", 8, "-TimeLength 12.7 -threads 8"},
        {"mp4", 2, "-TimeLength 12.7 -threads 2"},
        {"mkv", 4, "-TimeLength 12.7 -threads 4"},
        {"f4v", 2, "-TimeLength 12.7 -threads 2"},
        {"mov", 2, "-TimeLength 12.7"},
        {"avi", 2, "-TimeLength 12.7"},
        {"webm", 2, "-TimeLength 12.7"},
        {"mp3", 2, "-TimeLength 12.7"},
    };
    // In these cases only mp4h264, mp4, mkv and f4v end with -threads, and only when given more
    // than one processor; mp4h264 on one processor ends at -TimeLength.
    for (const Case& k : cases) {
        CutSource s = StartupSource();
        s.processorCount = k.processors;
        // The leading space in front of the tail keeps the match anchored at the -TimeLength
        // option itself.
        EXPECT_TRUE(Params(Convert(k.kind), s).endsWith(QString(" ") + k.tail))
            << k.kind << " " << Params(Convert(k.kind), s).toStdString();
    }
}

TEST(CutOptions, TheSameChoicesGiveTheSameLengthAgain) {
    const CutSource s = StartupSource();
    const OutputChoices c = Convert("mkv");
    const CutJob first = Build(c, s);
    // Passing back the first job's pixels gives an identical string, and cutLength is still 12.5
    // afterwards, so the 0.2 s is added to the written value only.
    const CutJob again = Build(c, s, first.targetPixels);
    EXPECT_EQ(first.jobParams, again.jobParams);
    EXPECT_TRUE(again.jobParams.contains(" -TimeLength 12.7 "));
    EXPECT_EQ(s.cutLength, 12.5);
}

TEST(CutOptions, SecondsUnderADecimalCommaLocale) {
    // The default locale is saved so it can be restored. The checks are EXPECT, not ASSERT, so the
    // restore line runs even when one of them fails.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CutSource s = StartupSource();
    s.cutLength = 12.5;
    OutputChoices c = Convert("mp4h264");
    // Under a German default locale, both the converted and the copied strings keep a decimal
    // point, and SecondsText writes 1234.5 with no group separator.
    EXPECT_TRUE(Build(c, s, 0, QLocale()).jobParams.contains(" -TimeLength 12.7 "));
    c.streamCopy = true;
    EXPECT_EQ(Build(c, s, 0, QLocale()).jobParams, "-vcodec copy -acodec copy -ss 3.25 -t 12.5");
    EXPECT_EQ(SecondsText(1234.5), "1234.5");
    QLocale::setDefault(previous);
}

// The results show at most 15 significant digits with trailing zeros dropped and a point as
// separator. There is no exponent for 1e-7 or 1e20, and -0 is written as 0, so sums such as 0.1 +
// 0.2 and 12.5 + 0.2 print as 0.3 and 12.7.
TEST(SecondsText, PointAtMostFifteenDigitsNoTrailingZeros) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},
        {12.5 + 0.2, "12.7"},
        {5.3 + 0.2, "5.5"},
        {12, "12"},
        {0, "0"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0 * 100, "66.6666666666667"},
        {3600.25, "3600.25"},
        {0.0000001, "0.0000001"},
        {86399.9, "86399.9"},
        {123456789012.5, "123456789012.5"},
        {1e20, "100000000000000000000"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(SecondsText(k.seconds), k.text) << k.text;
    }
}

// With no positive source bit rate, Normal is base times target pixels over 76800: 512 x 307200 /
// 76800 = 2048. With one, it is the source rate scaled by target over source pixels but never
// raised: 2000 at a quarter of 1280 x 720 gives 500. High is Normal times 1.5 and Low is Normal
// over 1.5, rounded half to even, so 2048 gives 3072 and 1365.
TEST(AutoVideoBitrate, WorkedExamples) {
    struct Case {
        int64_t target;
        int base;
        int sourceBitrate, sourceW, sourceH;
        const char* high;
        const char* normal;
        const char* low;
    } cases[] = {
        {640 * 480, 512, 0, 0, 0, "3072k", "2048k", "1365k"},
        {176 * 144, 330, 0, 0, 0, "164k", "109k", "73k"},
        {1280 * 720, 512, 2000, 1280, 720, "3000k", "2000k", "1333k"},
        {640 * 360, 512, 2000, 1280, 720, "750k", "500k", "333k"},
        {1920 * 1080, 512, 2000, 1280, 720, "3000k", "2000k", "1333k"},  // never scaled up
        {640 * 480, 847, 0, 0, 0, "5082k", "3388k", "2259k"},
        // Halves go to the even neighbour: 107 x 1.5 = 160.5, 109 x 1.5 = 163.5.
        {100, 512, 107, 10, 10, "160k", "107k", "71k"},
        {100, 512, 109, 10, 10, "164k", "109k", "73k"},
        // A source bit rate of 0 or less scales the base.
        {320 * 240, 512, -5, 1280, 720, "768k", "512k", "341k"},
    };
    for (const Case& k : cases) {
        const char* expected[] = {k.high, k.normal, k.low};
        for (int q = kQualityHigh; q <= kQualityLow; ++q) {
            AutoRateInputs in;
            in.targetPixels = k.target;
            in.baseVideoBitrate = k.base;
            in.videoQuality = q;
            in.sourceBitrate = k.sourceBitrate;
            in.sourceWidth = k.sourceW;
            in.sourceHeight = k.sourceH;
            const AutoRate r = AutoVideoBitrate(in);
            // expected[q] relies on q running 0, 1, 2 for High, Normal and Low.
            EXPECT_EQ(r.rate, expected[q]) << k.target << " q" << q;
            // Only Normal quality carries the quantizer option.
            EXPECT_EQ(r.quantizerOption, q == kQualityNormal ? " -qmin 1 -qmax 31" : "");
        }
    }
}

TEST(CropFilter, MarginsAndScale) {
    struct Case {
        const char *top, *bottom, *left, *right;
        int sizeIndex;
        const char* filter;
        bool wrong;
    } cases[] = {
        {"0", "0", "0", "0", 0, "", false},
        {"-5", "0", "-3", "0", 0, "", false},  // no margin above 0
        {"10", "0", "0", "0", 0, "crop=640:470:0:10", false},
        {"10", "10", "20", "20", 0, "crop=600:460:20:10", false},
        {"10", "10", "20", "20", 15, "crop=600:460:20:10,scale=320:240", false},
        {"10.5", "11.5", "0", "0", 0, "crop=640:458:0:10", false},  // rounded, ties to even
        {"wide", "8", "0", "0", 0, "crop=640:472:0:0", false},      // unreadable = 0
        {"240", "240", "0", "0", 0, "", true},
        {"0", "0", "600", "40", 0, "", true},
        {"0", "0", "700", "0", 7, "", true},
    };
    // The filter is crop=W:H:X:Y on the 640 x 480 source, with W = 640 - left - right, H = 480 -
    // top - bottom, X = left and Y = top. Margins at or below zero count as 0, decimals round half
    // to even (10.5 to 10, 11.5 to 12, so H = 458), and unreadable text counts as 0. A width or
    // height of 0 or less gives no filter and sets wrongCrop, even when a size is chosen.
    for (const Case& k : cases) {
        OutputChoices c = Convert("mp4");
        c.edit.cropVideo = true;
        c.edit.cropTop = k.top;
        c.edit.cropBottom = k.bottom;
        c.edit.cropLeft = k.left;
        c.edit.cropRight = k.right;
        c.sizeIndex = k.sizeIndex;
        // The size text is set in every case, but scale=320:240 appears only in the sizeIndex 15
        // case that crops successfully.
        c.textW = "320";
        c.textH = "240";
        const CropFilter f = BuildCropFilter(c, VgaSource());
        EXPECT_EQ(f.text, k.filter) << k.top << k.bottom << k.left << k.right;
        EXPECT_EQ(f.wrongCrop, k.wrong) << k.top << k.bottom << k.left << k.right;
    }

    // Not checked, or no video: no filter and no message.
    OutputChoices c = Convert("mp4");
    c.edit.cropTop = "240";
    c.edit.cropBottom = "240";
    EXPECT_EQ(BuildCropFilter(c, VgaSource()).text, "");
    EXPECT_FALSE(BuildCropFilter(c, VgaSource()).wrongCrop);
    c.edit.cropVideo = true;
    CutSource s = VgaSource();
    s.hasVideo = false;
    EXPECT_FALSE(BuildCropFilter(c, s).wrongCrop);
}

TEST(VideoFilters, ChainOrderAndGuards) {
    struct Case {
        bool crop, vflip, hflip;
        const char* rotate;
        const char* piece;
    } cases[] = {
        {false, false, false, "0", ""},
        {false, true, false, "0", " -vf \"vflip\""},
        {false, false, true, "0", " -vf \"hflip\""},
        {false, true, true, "-90", " -vf \"vflip,hflip,rotate=-90\""},
        {false, false, false, "270", " -vf \"rotate=270\""},
        {true, false, false, "90", " -vf \"crop=640:470:0:10,rotate=90\""},
    };
    // The piece is the whole " -vf \"...\"" text with its leading space, or empty. The chain order
    // is crop, vflip, hflip, rotate, and a rotation of "0" adds nothing.
    for (const Case& k : cases) {
        OutputChoices c = Convert("mp4");
        c.edit.cropVideo = k.crop;
        // cropTop is 10 in every case but only shows up when cropVideo is set.
        c.edit.cropTop = "10";
        c.edit.verticalFlip = k.vflip;
        c.edit.horizontalFlip = k.hflip;
        c.edit.rotate = k.rotate;
        EXPECT_EQ(BuildVideoFilters(c, VgaSource()), k.piece) << k.piece;
    }
    // No filters for an audio-only kind or a source without video.
    OutputChoices c = Convert("mp3");
    c.edit.verticalFlip = true;
    EXPECT_EQ(BuildVideoFilters(c, VgaSource()), "");
    c.targetKind = "mp4";
    CutSource s = VgaSource();
    s.hasVideo = false;
    EXPECT_EQ(BuildVideoFilters(c, s), "");
}

TEST(CutOptions, MarginsThatLeaveNoPictureCutWithoutCropAndWithoutSize) {
    OutputChoices c = Convert("flv");
    c.edit.cropVideo = true;
    c.edit.cropLeft = "400";
    c.edit.cropRight = "400";
    c.edit.verticalFlip = true;
    // Left and right margins of 400 each exceed the 640 width. wrongCrop is set, and both the crop
    // and the -s piece are left out, while vflip remains and the rate is the full 640 x 480 one,
    // 2048k.
    const CutJob job = Build(c, VgaSource());
    EXPECT_TRUE(job.wrongCrop);
    EXPECT_EQ(job.jobParams,
              "-vb 2048k -ab 64k -ar 44100 -vf \"vflip\" -qmin 1 -qmax 31 -TimeLength 12.7");
}

// Grid values reach the string in the form the encoder reads, or are refused.
TEST(CutOptions, GridValuesTheEncoderCouldNotRead) {
    // refused is the grid field the job turns down, or None when it accepts. start is checked only
    // for accepted jobs.
    struct Case {
        const char* locale;
        const char* videoBitrate;
        const char* frameRate;
        const char* aspect;
        const char* audioBitrate;
        const char* sampleRate;
        GridField refused;
        const char* start;  // the string's start when accepted
    } cases[] = {
        {"de_DE", "Auto", "25,5", "Auto", "Auto", "Auto", GridField::None, "-r 25.5 -vcodec"},
        {"de_DE", "Auto", "29.97", "Auto", "Auto", "Auto", GridField::None, "-r 29.97 -vcodec"},
        {"de_DE", "Auto", "1.000", "Auto", "Auto", "Auto", GridField::None, "-r 1000 -vcodec"},
        {"en_US", "Auto", "1,000", "Auto", "Auto", "Auto", GridField::None, "-r 1000 -vcodec"},
        {"en_US", "Auto", "23.976", "Auto", "Auto", "Auto", GridField::None, "-r 23.976 -vcodec"},
        {"en_US", "Auto", "2.5e1", "Auto", "Auto", "Auto", GridField::None, "-r 25 -vcodec"},
        {"en_US", "Auto", "0", "Auto", "Auto", "Auto", GridField::FrameRate, ""},
        {"en_US", "Auto", "-5", "Auto", "Auto", "Auto", GridField::FrameRate, ""},
        {"en_US", "Auto", "fast", "Auto", "Auto", "Auto", GridField::FrameRate, ""},
        {"en_US", "k", "Auto", "Auto", "Auto", "Auto", GridField::VideoBitrate, ""},
        {"en_US", "K", "Auto", "Auto", "Auto", "Auto", GridField::VideoBitrate, ""},
        {"en_US", "Auto", "Auto", "Auto", "k", "Auto", GridField::AudioBitrate, ""},
        {"en_US", "Auto", "Auto", "16:", "Auto", "Auto", GridField::AspectRate, ""},
        {"en_US", "Auto", "Auto", ":9", "Auto", "Auto", GridField::AspectRate, ""},
        {"en_US", "Auto", "Auto", "0:9", "Auto", "Auto", GridField::AspectRate, ""},
        {"en_US", "Auto", "Auto", "4:3", "Auto", "Auto", GridField::None, "-aspect 4:3 -vcodec"},
        {"en_US", "Auto", "Auto", "Auto", "Auto", "44.1", GridField::SampleRate, ""},
        {"en_US", "128", "Auto", "Auto", "128K", "48000", GridField::None,
         "-vcodec libx264 -vpre libx264-veryfast -vb 128k -ab 128K -ar 48000 "},
    };
    for (const Case& k : cases) {
        OutputChoices c = Convert("mp4h264");
        c.grid.videoBitrate = k.videoBitrate;
        c.grid.frameRate = k.frameRate;
        c.grid.aspectRate = k.aspect;
        c.grid.audioBitrate = k.audioBitrate;
        c.grid.sampleRate = k.sampleRate;
        // Each case builds its own QLocale, so the frame rate is read by that locale. Under de_DE,
        // 25,5 becomes 25.5 and 1.000 reads as 1000; under en_US, 1,000 reads as 1000 and 2.5e1
        // becomes 25. The written value always uses a point.
        const CutJob job = Build(c, StartupSource(), 0, QLocale(k.locale));
        // Frame rates at or below 0 and text that is not a number are refused. A lone k is refused
        // for either bit rate. An aspect is refused when one side is empty or the left side is 0,
        // and a sample rate with a point is refused.
        EXPECT_EQ(job.problem.field, k.refused) << k.locale << " " << k.frameRate;
        if (k.refused == GridField::None) {
            // An accepted job carries an empty message, and a refused one a non-empty message.
            EXPECT_TRUE(job.problem.message.isEmpty());
            EXPECT_TRUE(job.jobParams.startsWith(k.start)) << job.jobParams.toStdString();
        } else {
            EXPECT_FALSE(job.problem.message.isEmpty());
        }
    }

    // The messages name the item and the value.
    OutputChoices c = Convert("mp4h264");
    c.grid.videoBitrate = "k";
    // The message quotes the grid item's caption and the value as typed, then says what to enter.
    EXPECT_EQ(Build(c).problem.message,
              "Video Bitrate \"k\" is not a bit rate. Please enter a number of kbit/s such as "
              "1000k, or choose Auto.");
    c = Convert("mp4h264");
    c.grid.frameRate = "0";
    EXPECT_EQ(Build(c).problem.message,
              "Frame Rate (FPS) \"0\" is not a frame rate. Please enter a number of frames per "
              "second above 0 such as 25 or 29.97, or choose Auto.");

    // Values the string does not carry are not refused: the VCD kinds' fixed
    // rates, audio bit rates of removed audio, video rates of audio kinds.
    c = Convert("pal-vcd");
    c.grid.videoBitrate = "k";
    c.grid.audioBitrate = "k";
    // problem tests false when nothing is refused, here because neither the VCD kind's fixed rates
    // nor its audio rate come from the grid.
    EXPECT_FALSE(Build(c).problem);
    c = Convert("mp4");
    c.grid.removeAudio = true;
    c.grid.audioBitrate = "k";
    EXPECT_FALSE(Build(c).problem);
    c = Convert("mp3");
    c.grid.videoBitrate = "k";
    EXPECT_FALSE(Build(c).problem);
}
