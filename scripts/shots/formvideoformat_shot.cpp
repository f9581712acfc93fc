// Saves a picture of the output settings dialog in conversion mode with its
// grid out, for looking at the layout: formvideoformat_shot <picture file>.
// Run by scripts/shot-settings.

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <cstdio>

#include "common/programstate.h"
#include "output/formvideoformat.h"
#include "output/targetkinds.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: formvideoformat_shot <picture file>\n");
        return 2;
    }
    app::OutFolder = "/home/user/Videos/";
    app::SourceFile = "/home/user/Videos/holiday.mp4";
    app::CutCounter = 1;
    output::FormVideoFormat dlg(output::OutputVariant::Fendrel);
    dlg.Option2->setChecked(true);
    for (const output::TargetCommand& c : output::TargetCommands()) {
        if (QString::fromUtf8(c.caption) == "iPhone - H.264 Video") {
            dlg.FormatCommand(QString::fromUtf8(c.caption), c.id);
        }
    }
    dlg.MoreClick();
    dlg.show();
    dlg.move(100, 100);
    if (!QTest::qWaitForWindowExposed(&dlg)) {
        std::fprintf(stderr, "the dialog was not shown\n");
        return 1;
    }
    dlg.ItemFrameRate->select();
    QApplication::processEvents();
    if (!dlg.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
