#pragma once

// Marrowin's main window on the scripted media with the Join Files command, an
// output folder of its own, and a job desktop whose clock, sound and folder
// opening the test controls.

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <ostream>

#include "../marrowin/fixture.h"
#include "common/programstate.h"
#include "jobdesktop.h"
#include "marrowin/joincommand.h"

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class JoinFixture : public MarrowinFixture, protected ControlledJobDesktop {
  protected:
    void SetUp() override {
        MarrowinFixture::SetUp();
        ASSERT_TRUE(outDir.isValid());
        app::OutFolder.clear();
        Loaded();
        log->calls.clear();  // the start-up's library load
        join = std::make_unique<marrowin::JoinCommand>(*form, output::PrepareJoinJob,
                                                       ControlledDesktop());
    }
    void TearDown() override {
        join.reset();
        MarrowinFixture::TearDown();
    }

    // The output folder as the dialog's folder box takes it.
    QString OutFolder() const { return outDir.path() + "/"; }

    QStringList EncoderCalls() const { return log->Starting("Encoder."); }

    QTemporaryDir outDir;
    std::unique_ptr<marrowin::JoinCommand> join;
};
