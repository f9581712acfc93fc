// Every kind's cut string from a clip without audio, a clip without video and
// a clip of odd frame size; stream-copy cuts of songs with a cover picture.

#include <gtest/gtest.h>
#include <QDir>
#include <QMap>

#include "encoder_support.h"
#include "kinds.h"

using namespace encodertest;

namespace {

enum class Source { VideoOnly, AudioOnly, OddSize };

std::vector<Job> SourceJobs(const QString& source, Source kind, const QString& outDir) {
    std::vector<Job> jobs;
    for (const Kind& k : Kinds()) {
        const bool is3gp = QString(k.key) == "3gp";
        if (IsAudioKind(k) && kind != Source::AudioOnly) {
            continue;
        }
        CutChoice c;
        Expect e{k.format, k.video, k.audio, c.length + 0.2};
        QString tag;
        switch (kind) {
            case Source::VideoOnly:
                tag = "noaudio";
                c.size = is3gp ? " -s 176x144" : " -s 160x120";
                c.channelsPrefix = "-ac 2 ";  // the decoder finds no audio stream
                e.audio.clear();
                e.width = is3gp ? 176 : 160;
                e.height = is3gp ? 144 : 120;
                break;
            case Source::AudioOnly:
                tag = "novideo";
                c.size = is3gp ? " -s 176x144" : " -vn ";
                e.video.clear();
                break;
            case Source::OddSize:
                tag = "odd";
                c.size = is3gp ? " -s 176x144" : " -s 161x121";
                e.width = is3gp ? 176 : 160;
                e.height = is3gp ? 144 : 120;
                break;
        }
        c.vrate = AutoRate(k, 161 * 121);
        Job job;
        job.name = QString("%1 %2").arg(k.key, tag);
        job.inputs = {source};
        job.inputOptions = "-TimeStart 1";
        job.output = QDir(outDir).filePath(QString("%1-%2.%3").arg(k.key, tag, k.ext));
        job.options = CutOptions(k, c);
        job.expect = e;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

TEST(EncoderCutSources, EveryKindFromVideoOnlyAudioOnlyAndOddClips) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString video =
        Clip(dir, "video only.mp4", {.seconds = 3, .width = 160, .height = 120, .audio = false});
    const QString audio = Clip(dir, "audio only.m4a", {.seconds = 3, .width = 0});
    const QString base = Clip(dir, "base.mp4", {.seconds = 3, .width = 160, .height = 120});
    const QString odd = OddClip(dir, base, 161, 121);
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));

    std::vector<Job> jobs;
    for (auto [src, kind] : {std::pair{video, Source::VideoOnly},
                             {audio, Source::AudioOnly},
                             {odd, Source::OddSize}}) {
        for (Job& j : SourceJobs(src, kind, out)) {
            jobs.push_back(std::move(j));
        }
    }
    EXPECT_EQ(jobs.size(), 20u + 31u + 20u);
    RunAndExpectOutputs(jobs, {video, audio, odd}, out);
}

// A 24 s song of `audioCodec` in the container of `name`'s extension, with a
// JPEG cover stored as an attached picture.
QString CoverSong(const QTemporaryDir& dir, const QString& name, const QString& audioCodec) {
    const QString cover = dir.filePath("cover.jpg");
    const QString song = dir.filePath(name);
    QByteArray out;
    const int coverRc =
        testsupport::RunProgram("ffmpeg",
                                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=320x240:duration=1", "-frames:v", "1", cover},
                                &out);
    const int songRc = testsupport::RunProgram("ffmpeg",
                                               {"-hide_banner",
                                                "-loglevel",
                                                "error",
                                                "-y",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "sine=frequency=330:duration=24",
                                                "-i",
                                                cover,
                                                "-map",
                                                "0:a",
                                                "-map",
                                                "1:v",
                                                "-c:a",
                                                audioCodec,
                                                "-c:v",
                                                "copy",
                                                "-disposition:v",
                                                "attached_pic",
                                                song},
                                               &out);
    if (coverRc != 0 || songRc != 0) {
        qFatal("cannot make %s: %s", qPrintable(song), out.constData());
    }
    return song;
}

// When a file's sound starts (its audio stream's start, not counted from the
// file's start), and how many of its streams are attached pictures.
struct SongFacts {
    double soundStart = -1;
    int covers = 0;
};

SongFacts SongFactsOf(const QString& path) {
    QByteArray out;
    testsupport::RunProgram("ffprobe",
                            {"-v", "error", "-show_entries",
                             "stream=codec_type,start_time:stream_disposition=attached_pic", "-of",
                             "compact=p=0", path},
                            &out);
    SongFacts facts;
    for (const QByteArray& line : out.split('\n')) {
        QMap<QByteArray, QByteArray> f;
        for (const QByteArray& pair : line.trimmed().split('|')) {
            const qsizetype eq = pair.indexOf('=');
            f[pair.left(eq)] = pair.mid(eq + 1);
        }
        if (f.value("codec_type") == "audio" && facts.soundStart < 0) {
            facts.soundStart = f.value("start_time").toDouble();
        }
        if (f.value("disposition:attached_pic") == "1") {
            ++facts.covers;
        }
    }
    return facts;
}

// A stream copy of songs with a cover, cut from a point or joined, starts
// with its sound, lasts as long as it should, and keeps a cover.
TEST(EncoderCutSources, StreamCopyOfSongsWithACoverStartsWithTheirSound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString m4a = CoverSong(dir, "song.m4a", "aac");
    const QString mp3 = CoverSong(dir, "song.mp3", "libmp3lame");
    // Fendrel's stream copy of the marks 7.2 to 16.8, into the source's container.
    const QString cut = "-vcodec copy -acodec copy -ss 7.2 -t 9.6";
    const QString join = "-vcodec copy -acodec copy -join";
    const struct {
        const char* output;
        QStringList inputs;
        QString options;
        Expect expect;
        double soundStart;  // MP3 keeps a few milliseconds of its encoder's delay
    } cases[] = {
        {"cut.m4a", {m4a}, cut, {"mp4", "", "aac", 9.6, 0.05}, 0.0},
        {"cut.mp3", {mp3}, cut, {"mp3", "", "mp3", 9.6, 0.05}, 0.012},
        {"joined.m4a", {m4a, m4a}, join, {"mp4", "", "aac", 48.0, 0.05}, 0.0},
        {"joined.mp3", {mp3, mp3}, join, {"mp3", "", "mp3", 48.0, 0.1}, 0.025},
    };
    std::vector<Job> jobs;
    for (const auto& c : cases) {
        Job job;
        job.name = c.output;
        job.inputs = c.inputs;
        job.output = QDir(out).filePath(c.output);
        job.options = c.options;
        job.expect = c.expect;
        jobs.push_back(std::move(job));
    }
    RunAndExpectOutputs(jobs, {m4a, mp3}, out);
    for (size_t i = 0; i < jobs.size(); ++i) {
        const SongFacts f = SongFactsOf(jobs[i].output);
        EXPECT_NEAR(f.soundStart, cases[i].soundStart, 0.005) << cases[i].output;
        EXPECT_EQ(f.covers, 1) << cases[i].output;
    }
}

}  // namespace
