// Crop, flip and rotate filter pieces on every video kind.

#include <gtest/gtest.h>
#include <QDir>
#include <QMap>
#include <QRectF>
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
    QRectF mark;  // where the source's box lands: left, top, width, height as fractions
};

// Fractions of the frame from the edges of a box.
QRectF Box(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

TEST(EncoderCutFilters, CropFlipAndRotateOnEveryVideoKind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Black, with a white box from 20 to 60 across and 15 to 45 down.
    const QString src =
        Clip(dir, "src.mp4", {.seconds = 3, .width = 160, .height = 120, .marked = true});
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));

    const FilterCase cases[] = {
        // Crop Video on Auto size: no size piece, the crop keeps 140x100 from 15, 5:
        // the box stands at 5 to 45 of 140 and 10 to 40 of 100.
        {true, "crop", "", " -vf \"crop=140:100:15:5\"", 140, 100,
         Box(5 / 140.0, 0.10, 45 / 140.0, 0.40)},
        // Crop with a chosen size, vertical flip and a quarter turn clockwise: the
        // box at 10 to 50 of 140 and 5 to 35 of 100 is flipped to the bottom
        // (65 to 95 of 100) and turned to the top left.
        {true, "crop-scale-vflip-rot90", "",
         " -vf \"crop=140:100:10:10,scale=320:240,vflip,rotate=90\"", 240, 320,
         Box(0.05, 10 / 140.0, 0.35, 50 / 140.0)},
        // A quarter turn at Auto size: the frame turns with the picture, the box
        // from the top left to the top right.
        {true, "rot90", " -s 160x120", " -vf \"rotate=90\"", 120, 160,
         Box(0.625, 0.125, 0.875, 0.375)},
        // Mirrored left to right, then a half turn: at the bottom left.
        {false, "hflip-rot180", " -s 160x120", " -vf \"hflip,rotate=180\"", 160, 120,
         Box(0.125, 0.625, 0.375, 0.875)},
        // An eighth turn clockwise about the middle: the box's middle goes from
        // (40, 30) to (72.9, 10.5), its corners reach 24.7 to either side.
        {false, "rot45", " -s 160x120", " -vf \"rotate=45\"", 160, 120,
         Box(48.2 / 160, 0, 97.6 / 160, 35.2 / 120)},
        // Odd crop without a size piece is made even; a quarter turn back: the box
        // at 11 to 51 of 141 and 6 to 36 of 101 goes to the bottom left.
        {true, "odd-crop-rot-90", "", " -vf \"crop=141:101:9:9,rotate=-90\"", 100, 140,
         Box(6 / 101.0, 1 - 51 / 141.0, 36 / 101.0, 1 - 11 / 141.0)},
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
            job.expect.mark = f.mark;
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
