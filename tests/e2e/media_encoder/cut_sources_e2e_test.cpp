// Every kind's cut string from a clip without audio, a clip without video and
// a clip of odd frame size; stream-copy cuts of songs with a cover picture,
// of songs of every container users bring and of FLAC songs.

#include <gtest/gtest.h>
#include <QDir>
#include <QMap>

#include "audioclips.h"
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

// What a finished output of sound only must be.
Expect SoundOnly(const QString& format, const QString& codec, double seconds, double tolerance) {
    Expect e;
    e.format = format;
    e.audio = codec;
    e.seconds = seconds;
    e.tolerance = tolerance;
    return e;
}

// The sound is decoded at this rate to find where a piece of it came from.
constexpr int kFindRate = 8000;
// What the search may be off by: its own step and a lossy codec's blur.
constexpr double kFindSlack = 0.003;

// A song of `seconds` of the signal (audioclips) made by `make` from a WAV
// that sox writes.
template <typename Make>
QString SignalSong(const QTemporaryDir& dir, const QString& name, const Make& make,
                   double seconds = 30.0) {
    const QString wav = dir.filePath(name + ".wav");
    const QString song = dir.filePath(name);
    QString error;
    if (!audioclips::MakeSignalWav(wav, {.seconds = seconds}, &error) || !make(wav, song, &error)) {
        qFatal("cannot make %s: %s", qPrintable(song), qPrintable(error));
    }
    return song;
}

// Where the marks of a cut from `oggFile` go so that its seek lands seconds
// early: 90 % into its longest page (of those from which a cut of `length`
// still ends within the song); 0 when the song has no page of 3.5 s.
double MarkLateInALongPage(const QString& oggFile, double length, double seconds) {
    const std::vector<double> ends = audioclips::OggPageEnds(oggFile);
    double mark = 0.0;
    double longest = 3.5;
    for (size_t i = 1; i < ends.size(); ++i) {
        const double page = ends[i] - ends[i - 1];
        const double at = ends[i - 1] + 0.9 * page;
        if (page >= longest && at + length <= seconds - 0.5) {
            longest = page;
            mark = std::round(at * 1000) / 1000;
        }
    }
    return mark;
}

// A stream copy of a song without a picture, cut from the marks: the output's
// first sound is the source's sound at the mark, and its last the source's at
// the mark's end, each within one packet of the source's codec. (Vorbis and
// Opus decoders give no sound for the start of what they decode: Vorbis for
// its first packet, Opus for its pre-skip.) Containers that store sound in
// blocks (Matroska's clusters, Ogg's pages) once began the copy with the
// whole block before the mark, up to seconds too early and as much too long.
TEST(EncoderCutSources, StreamCopiesOfSongsStartAtTheMark) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    const auto oggenc = [](const QStringList& options) {
        return [options](const QString& wav, const QString& song, QString* error) {
            return audioclips::EncodeWithOggenc(wav, song, options, error);
        };
    };
    const auto ffmpeg = [](const QStringList& codec) {
        return [codec](const QString& wav, const QString& song, QString* error) {
            return audioclips::EncodeWithFfmpeg(wav, song, codec, error);
        };
    };
    const QString longPages =
        SignalSong(dir, "long pages.ogg", oggenc({"-q", "-1", "--resample", "32000"}));
    // oggenc at its lowest quality fills a page with about 4 s of sound.
    const double longPageMark = MarkLateInALongPage(longPages, 9.6, 30.0);
    ASSERT_GT(longPageMark, 0.0) << "no Ogg page of 3.5 s in " << longPages.toStdString();

    const double vorbis = 1024.0 / 44100;  // a long block's packet at 44.1 kHz
    const double opusSkip = 312.0 / 48000;
    const struct {
        const char* name;
        QString source;
        double mark;
        double length;
        double packet;   // the longest packet of the source's codec, in seconds
        double priming;  // the decoder's silence at the start of what it decodes
        const char* format;
        const char* codec;
    } cases[] = {
        {"oggenc.ogg", SignalSong(dir, "oggenc.ogg", oggenc({})), 7.8, 10.0, vorbis, vorbis, "ogg",
         "vorbis"},
        {"oggenc long pages.ogg", longPages, longPageMark, 9.6, 2048.0 / 32000, 2048.0 / 32000,
         "ogg", "vorbis"},
        {"opusenc.opus",
         SignalSong(dir, "opusenc.opus",
                    [](const QString& wav, const QString& song, QString* error) {
                        return audioclips::EncodeWithOpusenc(wav, song, error);
                    }),
         7.8, 10.0, 0.020, opusSkip, "ogg", "opus"},
        {"ffmpeg.mka", SignalSong(dir, "ffmpeg.mka", ffmpeg({"-c:a", "libvorbis"})), 7.8, 10.0,
         vorbis, vorbis, "matroska", "vorbis"},
        {"ffmpeg.webm", SignalSong(dir, "ffmpeg.webm", ffmpeg({"-c:a", "libopus"})), 7.8, 10.0,
         0.020, opusSkip, "matroska", "opus"},
        {"ffmpeg.ogg", SignalSong(dir, "ffmpeg.ogg", ffmpeg({"-c:a", "libvorbis"})), 7.8, 10.0,
         vorbis, vorbis, "ogg", "vorbis"},
        {"ffmpeg.wma", SignalSong(dir, "ffmpeg.wma", ffmpeg({"-c:a", "wmav2"})), 7.8, 10.0,
         2048.0 / 44100, 0.0, "asf", "wmav2"},
        {"ffmpeg.ra", SignalSong(dir, "ffmpeg.ra", ffmpeg({"-c:a", "ac3"})), 7.8, 10.0,
         1536.0 / 44100, 0.0, "rm", "ac3"},
        // Their seek lands on the packet that holds the mark.
        {"ffmpeg.m4a", SignalSong(dir, "ffmpeg.m4a", ffmpeg({"-c:a", "aac"})), 7.8, 10.0,
         1024.0 / 44100, 0.0, "mp4", "aac"},
        {"ffmpeg.mp3", SignalSong(dir, "ffmpeg.mp3", ffmpeg({"-c:a", "libmp3lame"})), 7.8, 10.0,
         1152.0 / 44100, 0.0, "mp3", "mp3"},
        {"ffmpeg.ac3", SignalSong(dir, "ffmpeg.ac3", ffmpeg({"-c:a", "ac3"})), 7.8, 10.0,
         1536.0 / 44100, 0.0, "ac3", "ac3"},
        // Read in packets of 4096 bytes.
        {"ffmpeg.wav", SignalSong(dir, "ffmpeg.wav", ffmpeg({"-c:a", "pcm_s16le"})), 7.8, 10.0,
         1024.0 / 44100, 0.0, "wav", "pcm_s16le"},
    };
    std::vector<Job> jobs;
    QStringList sources;
    for (const auto& c : cases) {
        Job job;
        job.name = c.name;
        job.inputs = {c.source};
        job.output = QDir(out).filePath(QString("cut ") + c.name);
        // Fendrel's stream copy of the marks, into the source's container.
        job.options = QString("-vcodec copy -acodec copy -ss %1 -t %2").arg(c.mark).arg(c.length);
        job.expect = SoundOnly(c.format, c.codec, c.length, 2 * c.packet + c.priming + 0.01);
        jobs.push_back(std::move(job));
        sources << c.source;
    }
    RunAndExpectOutputs(jobs, sources, out);

    constexpr double kWindow = 0.5;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const auto& c = cases[i];
        const std::string name = c.name;
        const std::vector<float> source = audioclips::DecodedMono(c.source, kFindRate);
        const std::vector<float> cut = audioclips::DecodedMono(jobs[i].output, kFindRate);
        if (cut.size() < size_t(2 * kWindow * kFindRate)) {
            ADD_FAILURE() << name << ": no output to compare";
            continue;
        }
        const double cutSeconds = double(cut.size()) / kFindRate;
        const audioclips::Match first = audioclips::FindInSource(
            source, cut, kFindRate, 0.0, kWindow, c.mark - 6.0, c.mark + 1.0);
        const audioclips::Match last =
            audioclips::FindInSource(source, cut, kFindRate, cutSeconds - kWindow, kWindow,
                                     c.mark + c.length - 6.0, c.mark + c.length + 1.0);
        EXPECT_GT(first.likeness, 0.9) << name;
        EXPECT_GT(last.likeness, 0.9) << name;
        // The first sound: the source's at the mark, at most a packet early
        // (the packet that holds the mark), at most a packet late (the first
        // packet from the mark on) and the decoder's priming.
        EXPECT_GE(first.at, c.mark - c.packet - kFindSlack) << name << ": starts early";
        EXPECT_LE(first.at, c.mark + c.packet + c.priming + kFindSlack) << name << ": starts late";
        const double end = last.at + kWindow;
        EXPECT_NEAR(end, c.mark + c.length, c.packet + kFindSlack) << name;
    }
}

// True when some sample of 24 bits uses its lowest byte: a copy cut to 16 bits
// would lose it.
bool UsesAll24Bits(const QByteArray& samples) {
    for (qsizetype i = 0; i + 2 < samples.size(); i += 3) {
        if (samples[i] != 0) {
            return true;
        }
    }
    return false;
}

// A stream copy cut of FLAC songs made by the flac tool: the output ends well,
// passes "flac -t" (its sound matches the MD5 sum of its header), holds exactly
// the source's samples from the mark on for the marked length, its header
// counts them, and 24 bits stay 24 bits. A copy once kept the source's header
// and was refused as a 30 s file; the cover of a song stays.
TEST(EncoderCutSources, StreamCopiesOfFlacSongsAreWholeAndTrue) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    QByteArray log;
    const QString cover = dir.filePath("cover.jpg");
    ASSERT_EQ(
        testsupport::RunProgram("ffmpeg",
                                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=320x240:duration=1", "-frames:v", "1", cover},
                                &log),
        0)
        << log.constData();
    const auto song = [&](const QString& name, const audioclips::SignalSpec& spec,
                          const QString& picture) {
        const QString flac = dir.filePath(name);
        QString error;
        if (!audioclips::MakeFlacSong(flac, spec, picture, &error)) {
            qFatal("cannot make %s: %s", qPrintable(flac), qPrintable(error));
        }
        return flac;
    };
    const QString cd = song("cd.flac", {.seconds = 30}, {});
    const QString hires = song("hires.flac", {.seconds = 22, .sampleRate = 48000, .bits = 24}, {});
    const QString covered = song("covered.flac", {.seconds = 24}, cover);
    ASSERT_TRUE(UsesAll24Bits(audioclips::FlacSamples(hires, 0, 48000)));

    const struct {
        const char* output;
        QString source;
        qint64 firstSample;  // the mark, 7.2 s, in samples
        qint64 samples;      // the marked length, 9.6 s
        int rate;
        int bits;
        int covers;
    } cases[] = {
        {"cut cd.flac", cd, 317520, 423360, 44100, 16, 0},
        {"cut hires.flac", hires, 345600, 460800, 48000, 24, 0},
        {"cut covered.flac", covered, 317520, 423360, 44100, 16, 1},
    };
    std::vector<Job> jobs;
    for (const auto& c : cases) {
        Job job;
        job.name = c.output;
        job.inputs = {c.source};
        job.output = QDir(out).filePath(c.output);
        job.options = "-vcodec copy -acodec copy -ss 7.2 -t 9.6";
        job.expect = SoundOnly("flac", "flac", 9.6, 0.001);
        jobs.push_back(std::move(job));
    }
    RunAndExpectOutputs(jobs, {cd, hires, covered}, out);
    for (size_t i = 0; i < jobs.size(); ++i) {
        const auto& c = cases[i];
        const QString& output = jobs[i].output;
        EXPECT_EQ(audioclips::FlacFileProblem(output, {c.samples, c.bits, c.rate, 2}), "")
            << c.output;
        const QByteArray samples = audioclips::FlacSamples(output);
        EXPECT_EQ(samples.size(), c.samples * 2 * (c.bits / 8)) << c.output;
        EXPECT_TRUE(samples == audioclips::FlacSamples(c.source, c.firstSample, c.samples))
            << c.output << ": not the source's samples of the marked range";
        EXPECT_EQ(SongFactsOf(output).covers, c.covers) << c.output;
        // The check of the output judges it from the arguments: a conversion
        // of the sound, a copy only of a cover.
        EXPECT_EQ(jobs[i].args.contains("copy"), c.covers > 0)
            << c.output << ": " << jobs[i].args.join(' ').toStdString();
    }
}

}  // namespace
