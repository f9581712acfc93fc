// Every target kind's cut option string, from clips at 25 and 29.97 frames
// per second, at the automatic size and at a chosen size.

#include <gtest/gtest.h>
#include <QDir>

#include "encoder_support.h"
#include "kinds.h"

using namespace encodertest;

namespace {

// Builds one cut job per kind from Kinds(), each with an explicit size piece and a rate from
// AutoRate over the frame's pixel count. With `chosenSize` every video kind asks for 320x240, and
// audio kinds are skipped. Otherwise each kind asks for the clip's own 160x120, except 3gp at
// 176x144.
std::vector<Job> KindJobs(const QString& source, const QString& tag, const QString& outDir,
                          bool chosenSize) {
    std::vector<Job> jobs;
    for (const Kind& k : Kinds()) {
        if (chosenSize && IsAudioKind(k)) {
            continue;  // audio kinds have no size
        }
        const bool is3gp = QString(k.key) == "3gp";
        CutChoice c;
        // These defaults match the 160x120 clips the test makes, so on Auto the expected frame is
        // the source's own.
        int w = 160, h = 120;
        if (chosenSize) {
            w = 320, h = 240;
        } else if (is3gp) {
            w = 176, h = 144;  // 3gp on Auto always writes 176x144
        }
        c.size = QString(" -s %1x%2").arg(w).arg(h);
        // For example, 320x240 passes 76800 pixels and 160x120 passes 19200.
        c.vrate = AutoRate(k, w * h);
        Job job;
        job.name = QString("%1 %2 %3").arg(k.key, tag, chosenSize ? "320x240" : "auto");
        job.inputs = {source};
        job.inputOptions = "-TimeStart 0.5";
        job.output = QDir(outDir).filePath(
            QString("%1-%2-%3.%4").arg(k.key, tag, chosenSize ? "sized" : "auto", k.ext));
        job.options = CutOptions(k, c);
        job.expect = {k.format, k.video, k.audio, c.length + 0.2};
        // Audio kinds get no expected frame size.
        if (!IsAudioKind(k)) {
            job.expect.width = w;
            job.expect.height = h;
        }
        if (is3gp && chosenSize) {
            job.expect.video = "mpeg4";  // H.263 cannot write 320x240
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

TEST(EncoderCutKinds, EveryKindAtAutoAndChosenSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pal = Clip(dir, "pal clip.mp4", {.seconds = 3, .width = 160, .height = 120});
    const QString ntsc = Clip(dir, "ntsc clip.mp4",
                              {.seconds = 3, .width = 160, .height = 120, .rate = "30000/1001"});
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));

    std::vector<Job> jobs = KindJobs(pal, "25", out, false);
    // Adds the PAL jobs at the chosen size, then the NTSC jobs on Auto, after the PAL Auto jobs.
    // Each heap vector is moved from and then deleted.
    for (auto* more : {new std::vector<Job>(KindJobs(pal, "25", out, true)),
                       new std::vector<Job>(KindJobs(ntsc, "2997", out, false))}) {
        for (Job& j : *more) {
            jobs.push_back(std::move(j));
        }
        delete more;
    }
    // The first and third sets hold every kind and the second only the video kinds, so this
    // asserts 31 kinds, 20 of them video.
    EXPECT_EQ(jobs.size(), 31u + 20u + 31u);
    RunAndExpectOutputs(jobs, {pal, ntsc}, out);
}

}  // namespace
