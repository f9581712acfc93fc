#include <gtest/gtest.h>

#include "output/joinoptions.h"

using namespace output;

TEST(JoinOptions, TwoVgaFilesAtStartUp) {
    std::vector<JoinRow> rows = {{"/a/a.mp4", "MP4", "640 X 480", "h264", "aac"},
                                 {"/a/b.mp4", "MP4", "640 X 480", "h264", "aac"}};
    OutputChoices c;
    const JoinJob job = BuildJoinJob(c, rows, 0, QLocale::c());
    EXPECT_EQ(job.jobParams,
              "-ac 2 -vcodec libx264 -vpre libx264-veryfast -vb 2048k -ab 128k -ar 44100 -join");
}
