// Every join option string: stream copy of alike files (also FLAC songs), and
// conversion of files of different sizes, frame rates and audio presence.

#include <gtest/gtest.h>
#include <QDir>
#include <QMap>
#include <QSize>

#include "audioclips.h"
#include "encoder_support.h"

using namespace encodertest;

namespace {

// One join target kind. The body gets VRATE, PRESET and SIZE filled in, the key names the job and
// its output file and looks up the norm frame, and the last three fields are the expected
// container and codecs.
struct JoinKind {
    const char* key;
    const char* ext;
    const char* body;  // VRATE, PRESET and SIZE to fill in; ends with " -join"
    const char* base;  // automatic rate's base; "" when the kind has a fixed rate
    bool framePrefix29;
    const char* format;
    const char* video;
    const char* audio;
};

const JoinKind kJoinKinds[] = {
    {"3gp", "3gp", "-vb VRATE -ab 6700 -ac 1 -ar 8000SIZE -join", "330", false, "3gp", "h263",
     "aac"},
    {"avi", "avi", "-vcodec libxvid -vb VRATE -acodec libmp3lame -ab 128k -ar 44100SIZE -join",
     "847", false, "avi", "mpeg4", "mp3"},
    {"asf", "asf", "-vcodec msmpeg4v2 -vb VRATE -acodec wmav2 -ab 128k -ar 44100SIZE -join", "512",
     false, "asf", "msmpeg4v2", "wmav2"},
    {"wmv", "wmv", "-vcodec wmv2 -vb VRATE -acodec wmav2 -ab 128k -ar 44100SIZE -join", "512",
     false, "asf", "wmv2", "wmav2"},
    {"flv", "flv", "-vb VRATE -ab 64k -ar 44100SIZE -join", "512", false, "flv", "flv1", "mp3"},
    {"swf", "swf", "-vb VRATE -ab 64k -ar 44100SIZE -join", "512", false, "swf", "flv1", "mp3"},
    {"f4v", "f4v",
     "-vcodec libx264 -vpre PRESET -f flv -vb VRATE -acodec libfaac -ab 128k -ar 44100 -ac "
     "2SIZE -join",
     "512", false, "flv", "h264", "aac"},
    {"mkv", "mkv",
     "-vcodec libx264 -vpre PRESET -vb VRATE  -acodec libmp3lame -ab 128k -ar 44100SIZE -join",
     "512", false, "matroska", "h264", "mp3"},
    {"mov", "mov", "-vb VRATE -ab 256k -ar 44100SIZE -join", "512", true, "mov", "h264", "aac"},
    {"mp4", "mp4", "-vb VRATE -ab 128k -ar 44100SIZE -join", "512", true, "mp4", "h264", "aac"},
    {"mp4h264", "mp4", "-vcodec libx264 -vpre PRESET -vb VRATE -ab 128k -ar 44100SIZE -join", "512",
     false, "mp4", "h264", "aac"},
    {"mpg", "mpg", "-vb VRATE -ab 128k -ar 44100SIZE -join", "512", false, "mpeg", "mpeg1video",
     "mp2"},
    {"ntsc-vcd", "mpg", "-target ntsc-vcd -vb 1150k -ab 224k -ar 44100SIZE -join", "", false,
     "mpeg", "mpeg1video", "mp2"},
    {"pal-vcd", "mpg", "-target pal-vcd -vb 1150k -ab 224k -ar 44100SIZE -join", "", false, "mpeg",
     "mpeg1video", "mp2"},
    {"mpg2", "mpg", "-vcodec mpeg2video -vb VRATE -ab 128k -ar 44100SIZE -join", "512", false,
     "mpeg", "mpeg2video", "mp2"},
    {"ntsc-dvd", "mpg", "-target ntsc-dvd -ab 128k -ar 44100SIZE -join", "", false, "mpeg",
     "mpeg2video", "ac3"},
    {"pal-dvd", "mpg", "-target pal-dvd -ab 128k -ar 44100SIZE -join", "", false, "mpeg",
     "mpeg2video", "ac3"},
    {"rm", "rm", "-vcodec rv20 -vb VRATE -ab 128k -ar 44100SIZE -join", "512", false, "rm", "rv20",
     "ac3"},
    {"vob", "vob", "-target dvd -vb 3300k -ab 192k -ar 48000SIZE -join", "", false, "mpeg",
     "mpeg2video", "ac3"},
};

// The frame a kind writes: the size piece's, or the norm's for VCD and DVD
// targets without one.
QSize ExpectedFrame(const JoinKind& k, QSize size) {
    const QMap<QString, QSize> norm{{"ntsc-vcd", {352, 240}},
                                    {"pal-vcd", {352, 288}},
                                    {"ntsc-dvd", {720, 480}},
                                    {"pal-dvd", {720, 576}},
                                    {"vob", {720, 576}}};
    // A default QSize is invalid, so without a size piece the norm frame applies. For example,
    // pal-dvd gives 720x576. Kinds not in the map fall back to 160x120, the first clip's frame.
    return size.isValid() ? size : norm.value(k.key, QSize(160, 120));
}

TEST(EncoderJoin, EveryJoinStringOfMixedInputs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The three clips total 6.5 s, which every join job expects. b has twice the frame size and an
    // NTSC rate, and c has no audio.
    const QString a = Clip(dir, "a small.mp4", {.seconds = 2, .width = 160, .height = 120});
    const QString b = Clip(dir, "b large ntsc.mp4",
                           {.seconds = 2.5, .width = 320, .height = 240, .rate = "30000/1001"});
    const QString c =
        Clip(dir, "c silent.mp4", {.seconds = 2, .width = 160, .height = 120, .audio = false});
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));

    std::vector<Job> jobs;
    for (const JoinKind& k : kJoinKinds) {
        const bool is3gp = QString(k.key) == "3gp";
        // Auto size: the first file has the smallest frame, so no size piece
        // (3gp always writes 176x144); then a chosen 320x240.
        for (const bool chosen : {false, true}) {
            // A chosen size always adds a size piece. On auto, only 3gp gets one, 176x144; the
            // other kinds get no size piece.
            QSize size = chosen ? QSize(320, 240) : is3gp ? QSize(176, 144) : QSize();
            const QSize frame = ExpectedFrame(k, size);
            QString body = k.body;
            const int pixels = frame.width() * frame.height();
            // The rate scales the kind's base to the frame, relative to 320x240 (76800 pixels).
            // avi at 160x120 gives 19200 / 76800 × 847 = 211.75, which rounds to "212k". 3gp at
            // 176x144 gives 0.33 × 330 = 108.9, which becomes "109k".
            body.replace("VRATE", QString::number(std::nearbyint(pixels / 76800.0 *
                                                                 QString(k.base).toDouble())) +
                                      "k");
            body.replace("PRESET", "libx264-veryfast");
            // The size piece attaches directly to "-ar 44100", because each body writes
            // "44100SIZE".
            body.replace("SIZE", size.isValid()
                                     ? QString(" -s %1x%2").arg(size.width()).arg(size.height())
                                     : QString());
            Job job;
            job.name = QString("join %1 %2").arg(k.key, chosen ? "320x240" : "auto");
            job.inputs = {a, b, c};
            job.output = QDir(out).filePath(
                QString("%1-%2.%3").arg(k.key, chosen ? "sized" : "auto", k.ext));
            // For example, mp4 on auto gives "-r 29.97 -ac 2 -vb 128k -ab 128k -ar 44100 -join".
            job.options = QString(k.framePrefix29 ? "-r 29.97 " : "") + "-ac 2 " + body;
            // The tolerance stays at its default of 0.3 s.
            job.expect = {k.format, k.video, k.audio, 6.5};
            job.expect.width = frame.width();
            job.expect.height = frame.height();
            // Only 3gp at the chosen 320x240 expects mpeg4 video instead of h263.
            if (is3gp && chosen) {
                job.expect.video = "mpeg4";
            }
            jobs.push_back(std::move(job));
        }
    }
    // The first file without audio, the larger one in the middle; High and Low presets.
    for (const auto& [name, preset] :
         {std::pair{"default", "libx264-default"}, std::pair{"ultrafast", "libx264-ultrafast"}}) {
        Job job;
        job.name = QString("join silent first %1").arg(name);
        job.inputs = {c, b, a};
        job.output = QDir(out).filePath(QString("silent-first-%1.mp4").arg(name));
        job.options =
            QString("-ac 2 -vcodec libx264 -vpre %1 -vb 128k -ab 128k -ar 44100 -join").arg(preset);
        job.expect = {"mp4", "h264", "aac", 6.5, 0.3, 160, 120};
        jobs.push_back(std::move(job));
    }
    // The output folder must end up holding exactly the 40 outputs: two per kind plus these two.
    RunAndExpectOutputs(jobs, {a, b, c}, out);
}

TEST(EncoderJoin, StreamCopyJoinOfAlikeFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const testsupport::ClipSpec spec{.seconds = 2, .width = 160, .height = 120};
    const QString a = Clip(dir, "one.mp4", spec);
    // This name tests quoting, a non-ASCII letter and an upper-case extension, and m2's name
    // starts with '-'.
    const QString b =
        Clip(dir, "two 'quoted' ü.MP4", {.seconds = 1.5, .width = 160, .height = 120});
    const QString m1 = Clip(dir, "one.mkv", spec);
    const QString m2 = Clip(dir, "-two.mkv", spec);
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));

    std::vector<Job> jobs(2);
    jobs[0].name = "copy join mp4";
    // Expected durations: a, b, a gives 2 + 1.5 + 2 = 5.5 s, and the two mkv clips give 4.0 s.
    jobs[0].inputs = {a, b, a};
    jobs[0].output = QDir(out).filePath("joined.mp4");
    jobs[0].expect = {"mp4", "h264", "aac", 5.5};
    jobs[1].name = "copy join mkv";
    jobs[1].inputs = {m1, m2};
    jobs[1].output = QDir(out).filePath("joined.mkv");
    jobs[1].expect = {"matroska", "h264", "aac", 4.0};
    for (Job& j : jobs) {
        j.options = "-vcodec copy -acodec copy -join";
    }
    RunAndExpectOutputs(jobs, {a, b, m1, m2}, out);
}

// A stream copy join of FLAC songs made by the flac tool: the output ends
// well, passes "flac -t" (its sound matches the MD5 sum of its header), holds
// exactly the songs' samples one after another, its header counts them, and
// 24 bits stay 24 bits. A copy once kept the first song's header and was
// refused as a damaged source.
TEST(EncoderJoin, StreamCopyJoinOfFlacSongsIsWholeAndTrue) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    // Failing to make a song aborts the whole test program.
    const auto song = [&](const QString& name, const audioclips::SignalSpec& spec) {
        const QString flac = dir.filePath(name);
        QString error;
        if (!audioclips::MakeFlacSong(flac, spec, {}, &error)) {
            qFatal("cannot make %s: %s", qPrintable(flac), qPrintable(error));
        }
        return flac;
    };
    const QString cd1 = song("cd one.flac", {.seconds = 30});
    const QString cd2 = song("cd two.flac", {.seconds = 13});
    const QString hires1 = song("hires one.flac", {.seconds = 8, .sampleRate = 48000, .bits = 24});
    const QString hires2 = song("hires two.flac", {.seconds = 6, .sampleRate = 48000, .bits = 24});
    const struct {
        const char* output;
        QStringList inputs;
        double seconds;
        qint64 samples;  // per channel
        int rate;
        int bits;
    } cases[] = {
        {"joined cd.flac", {cd1, cd2}, 43.0, 1896300, 44100, 16},
        {"joined hires.flac", {hires1, hires2}, 14.0, 672000, 48000, 24},
    };
    std::vector<Job> jobs;
    for (const auto& c : cases) {
        Job job;
        job.name = c.output;
        job.inputs = c.inputs;
        job.output = QDir(out).filePath(c.output);
        job.options = "-vcodec copy -acodec copy -join";
        job.expect.format = "flac";
        job.expect.audio = "flac";
        job.expect.seconds = c.seconds;
        // 0.001 s is less than one sample period's worth of slack at scale, so the duration must
        // come out essentially exact.
        job.expect.tolerance = 0.001;
        jobs.push_back(std::move(job));
    }
    RunAndExpectOutputs(jobs, {cd1, cd2, hires1, hires2}, out);
    for (size_t i = 0; i < jobs.size(); ++i) {
        const auto& c = cases[i];
        const QString& output = jobs[i].output;
        // Checks the sample count, bit depth, rate and two channels; an empty text means no
        // problem was found.
        EXPECT_EQ(audioclips::FlacFileProblem(output, {c.samples, c.bits, c.rate, 2}), "")
            << c.output;
        // The check of the output judged it from the arguments: a conversion.
        EXPECT_FALSE(jobs[i].args.contains("copy")) << c.output;
        const QByteArray joined = audioclips::FlacSamples(output);
        // The byte count is samples × 2 channels × bytes per sample. For the CD case that is
        // 1896300 × 2 × 2 = 7585200; for the hi-res case, 672000 × 2 × 3 = 4032000.
        EXPECT_EQ(joined.size(), c.samples * 2 * (c.bits / 8)) << c.output;
        // Byte equality with the concatenated inputs shows that no sample was lost, added or
        // changed at the seam.
        EXPECT_TRUE(joined ==
                    audioclips::FlacSamples(c.inputs[0]) + audioclips::FlacSamples(c.inputs[1]))
            << c.output << ": not the songs' samples one after another";
    }
}

}  // namespace
