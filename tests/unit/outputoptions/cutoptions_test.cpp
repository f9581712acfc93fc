#include <gtest/gtest.h>

#include <QLocale>

#include "output/cutoptions.h"

using namespace output;

namespace {

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// The cut at start-up: a 640 x 360 source with two audio channels, no source
// bit rate, two processors, 12.5 s from 3.25 s, everything on Auto at Normal.
CutSource StartupSource() {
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

OutputChoices Convert(const char* kind) {
    OutputChoices c;
    c.streamCopy = false;
    c.targetKind = kind;
    return c;
}

QString Params(const OutputChoices& c, const CutSource& s = StartupSource()) {
    const CutJob job = BuildCutJob(c, s, 0, QLocale::c());
    EXPECT_FALSE(job.problem) << job.problem.message.toStdString();
    return job.jobParams;
}

}  // namespace

TEST(CutOptions, Mp4H264AtStartUp) {
    const CutJob job = BuildCutJob(Convert("mp4h264"), StartupSource(), 0, QLocale::c());
    EXPECT_EQ(job.jobParams,
              "-vcodec libx264 -vpre libx264-veryfast -vb 1536k -ab 128k -ar 44100 -s 640x360 "
              "-qmin 1 -qmax 31 -TimeLength 12.7 -threads 2");
    EXPECT_EQ(job.outExt, "mp4");
    EXPECT_FALSE(job.streamCopy);
    EXPECT_EQ(job.targetPixels, 230400);
}

TEST(CutOptions, StreamCopy) {
    OutputChoices c = Convert("mp4h264");
    c.streamCopy = true;
    // Conversion settings chosen before do not reach a stream copy.
    c.edit.cropVideo = true;
    c.edit.cropTop = "10";
    c.edit.verticalFlip = true;
    c.grid.frameRate = "25";
    const CutJob job = BuildCutJob(c, StartupSource(), 77, QLocale::c());
    EXPECT_EQ(job.jobParams, "-vcodec copy -acodec copy -ss 3.25 -t 12.5");
    EXPECT_EQ(job.outExt, "mkv");
    EXPECT_TRUE(job.streamCopy);
    EXPECT_EQ(job.targetPixels, 77);
}
