// OK of the cutting program's output settings and Join Now of the joining
// program's refuse an output whose file cannot be created, before any job
// starts: a name too long for the file system, a read-only file system, a
// folder without write permission. The message names the reason, the dialog
// stays open and nothing is left in the folder. A name right at the file
// system's limit (255 bytes with its extension, counted in UTF-8 bytes, not
// characters) is taken.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <iostream>
#include <optional>

#include "common/programstate.h"
#include "fakemedia.h"
#include "modalscript.h"
#include "output/cutaccept.h"
#include "output/formvideoformat.h"
#include "output/joinaccept.h"
#include "unwritablefolder.h"

namespace {

using output::FormVideoFormat;
using output::OutputVariant;

enum class Trouble { None, ReadOnlyMount, NoPermission };

// Names of the output file before its extension ".mp4" (4 bytes).
const QString kPlainName = "holiday-1";
const QString kName300 = QString(296, 'n');
const QString kName255 = QString(251, 'n');
const QString kName256 = QString(252, 'n');
// "é" is 2 bytes in UTF-8: 125 of them and one "n" make 251 bytes (126
// characters), 126 of them 252 bytes (126 characters).
const QString kUtf8Name255 = QString(125, QChar(0xE9)) + 'n';
const QString kUtf8Name256 = QString(126, QChar(0xE9));

struct Case {
    const char* name;
    QString fileName;
    Trouble trouble;
    bool existing;       // a file of that name is there already
    const char* reason;  // nullptr: the output is taken
};

const Case kCases[] = {
    {"a name of 300 bytes", kName300, Trouble::None, false, "File name too long"},
    {"a name of 256 bytes", kName256, Trouble::None, false, "File name too long"},
    {"a name of 255 bytes", kName255, Trouble::None, false, nullptr},
    {"a name of 256 bytes in 130 characters", kUtf8Name256, Trouble::None, false,
     "File name too long"},
    {"a name of 255 bytes in 130 characters", kUtf8Name255, Trouble::None, false, nullptr},
    {"a read-only file system", kPlainName, Trouble::ReadOnlyMount, false, "Read-only file system"},
    {"a folder without write permission", kPlainName, Trouble::NoPermission, false,
     "Permission denied"},
    {"a file of that name on a read-only file system", kPlainName, Trouble::ReadOnlyMount, true,
     "Read-only file system"},
};

// Runs OK (or Join Now) of `variant` for each case and checks what came of it.
void ExpectRefusedOrTaken(OutputVariant variant) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + "/out";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString source = dir.path() + "/holiday.mp4";
        {
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const QString& name = c.fileName;
        const QString path = folder + "/" + name + ".mp4";
        if (c.existing) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("an earlier cut");
        }
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);

        app::SourceFile = source;
        app::JobParams = "before";
        app::JobCancelled = true;
        FormVideoFormat dlg(variant);
        dlg.show();
        dlg.TextFolder->setText(folder);
        dlg.TextFileName->setText(name);
        dlg.Option2->setChecked(true);  // a conversion to mp4

        std::optional<UnwritableFolder> unwritable;
        if (c.trouble != Trouble::None) {
            unwritable.emplace(folder, c.trouble == Trouble::ReadOnlyMount
                                           ? UnwritableFolder::Way::ReadOnlyMount
                                           : UnwritableFolder::Way::NoPermission);
            if (!unwritable->Problem().isEmpty()) {
                std::cout << "[ SKIPPED  ] " << c.name << ": "
                          << unwritable->Problem().toStdString() << "\n";
                continue;
            }
        }
        ModalScript script;
        script.Answer(QMessageBox::Yes);  // a question to replace the file, should one come
        bool prepared = false;
        if (variant == OutputVariant::Fendrel) {
            fakemedia::FakeDecoder decoder(std::make_shared<fakemedia::CallLog>());
            prepared = output::PrepareCutJob(dlg, decoder);
        } else {
            prepared = output::PrepareJoinJob(
                dlg, {{source, "mp4", "640 X 480", "h264", "aac"},
                      {dir.path() + "/b.mp4", "mp4", "640 X 480", "h264", "aac"}});
        }
        unwritable.reset();

        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), before);
        if (c.reason == nullptr) {
            EXPECT_TRUE(prepared);
            EXPECT_EQ(script.seen.size(), 0u);
            EXPECT_EQ(app::OutName, name);
            EXPECT_FALSE(app::JobCancelled);
            continue;
        }
        EXPECT_FALSE(prepared);
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].icon, QMessageBox::Critical);
        EXPECT_EQ(script.seen[0].title, "Error");
        EXPECT_EQ(script.seen[0].text.toStdString(),
                  ("Cannot save '" + path + "': " + c.reason +
                   ".\nPlease choose another file name or folder.")
                      .toStdString());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(app::JobParams, "before");
        EXPECT_TRUE(app::JobCancelled);
    }
}

TEST(OutputFileCheck, OkRefusesAnOutputThatCannotBeCreated) {
    ExpectRefusedOrTaken(OutputVariant::Fendrel);
}

TEST(OutputFileCheck, JoinNowRefusesAnOutputThatCannotBeCreated) {
    ExpectRefusedOrTaken(OutputVariant::Marrowin);
}

}  // namespace
