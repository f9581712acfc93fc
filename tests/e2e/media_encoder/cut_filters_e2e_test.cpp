// Crop, flip and rotate filter pieces on every video kind.

#include <gtest/gtest.h>
#include <QDir>
#include <QMap>
#include <QSize>

#include "encoder_support.h"
#include "kinds.h"

using namespace encodertest;

namespace {

struct FilterCase {
    bool everyKind;  // otherwise only on a few kinds of each encoder family
    const char* tag;
    QString size;     // size piece
    QString filters;  // filter piece
    int width;        // expected frame (3gp's own size piece aside)
    int height;
};

TEST(EncoderCutFilters, CropFlipAndRotateOnEveryVideoKind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = Clip(dir, "src.mp4", {.seconds = 3, .width = 160, .height = 120});
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));

    const FilterCase cases[] = {
        // Crop Video on Auto size: no size piece, the crop keeps 140x100.
        {true, "crop", "", " -vf \"crop=140:100:10:10\"", 140, 100},
        // Crop with a chosen size, vertical flip and a quarter turn.
        {true, "crop-scale-vflip-rot90", "",
         " -vf \"crop=140:100:10:10,scale=320:240,vflip,rotate=90\"", 240, 320},
        // A quarter turn at Auto size: the frame turns with the picture.
        {true, "rot90", " -s 160x120", " -vf \"rotate=90\"", 120, 160},
        {false, "hflip-rot180", " -s 160x120", " -vf \"hflip,rotate=180\"", 160, 120},
        {false, "rot45", " -s 160x120", " -vf \"rotate=45\"", 160, 120},
        // Odd crop without a size piece is made even.
        {true, "odd-crop-rot-90", "", " -vf \"crop=141:101:9:9,rotate=-90\"", 100, 140},
    };
    std::vector<Job> jobs;
    for (const Kind& k : Kinds()) {
        if (IsAudioKind(k)) {
            continue;
        }
        const bool is3gp = QString(k.key) == "3gp";
        for (const FilterCase& f : cases) {
            static const QStringList few{"3gp",      "avi", "wmv", "flv", "mp4h264",
                                         "ntsc-vcd", "vob", "rm",  "webm"};
            if (!f.everyKind && !few.contains(k.key)) {
                continue;
            }
            CutChoice c;
            c.size = is3gp && !f.size.isEmpty() ? " -s 176x144" : f.size;
            c.filters = f.filters;
            c.vrate = AutoRate(k, f.width * f.height);
            Job job;
            job.name = QString("%1 %2").arg(k.key, f.tag);
            job.inputs = {src};
            job.inputOptions = "-TimeStart 0.4";
            job.output = QDir(out).filePath(QString("%1-%2.%3").arg(k.key, f.tag, k.ext));
            job.options = CutOptions(k, c);
            job.expect = {k.format, k.video, k.audio, c.length + 0.2};
            job.expect.width = f.width;
            job.expect.height = f.height;
            // Without a size piece the VCD and DVD targets write their norm's frame.
            const QMap<QString, QSize> normSize{
                {"ntsc-vcd", {352, 240}}, {"mpg", {352, 240}},  {"pal-vcd", {352, 288}},
                {"ntsc-dvd", {720, 480}}, {"mpg2", {720, 480}}, {"pal-dvd", {720, 576}},
                {"vob", {720, 576}}};  // the source runs at 25 frames per second: PAL
            if (f.size.isEmpty() && normSize.contains(k.key)) {
                job.expect.width = normSize[k.key].width();
                job.expect.height = normSize[k.key].height();
            }
            if (is3gp) {
                const bool h263 = !f.size.isEmpty();
                job.expect.video = h263 ? "h263" : "mpeg4";
                if (h263) {
                    job.expect.width = 176;
                    job.expect.height = 144;
                    if (QString(f.filters).contains("rotate=90")) {
                        // 176x144 turned is no H.263 size any more
                        job.expect.video = "mpeg4";
                        job.expect.width = 144;
                        job.expect.height = 176;
                    }
                }
            }
            jobs.push_back(std::move(job));
        }
    }
    RunAndExpectOutputs(jobs, {src}, out);
}

}  // namespace
