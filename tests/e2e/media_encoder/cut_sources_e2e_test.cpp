// Every kind's cut string from a clip without audio, a clip without video and
// a clip of odd frame size.

#include <gtest/gtest.h>
#include <QDir>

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

}  // namespace
