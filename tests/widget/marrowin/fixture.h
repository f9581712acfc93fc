#pragma once

// A Marrowin main window on a scripted decoder, with a private settings store,
// program folder and clip folder, and a desktop that records what was asked of it.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <memory>

#include "fakemedia.h"
#include "marrowin/formmain.h"
#include "marrowin/formwait.h"
#include "modalscript.h"
#include "testsupport.h"

// The decoder double with an answer per file name: durations, rejected files, and a
// hook that runs inside each open.
class ScriptedDecoder : public fakemedia::FakeDecoder {
  public:
    using FakeDecoder::FakeDecoder;
    QHash<QString, int64_t> durationsUs;  // by file name; 0 when not given
    QSet<QString> rejected;               // file names the decoder cannot open
    std::function<void(const QString& path)> onOpen;

    bool Open(const QString& path) override {
        FakeDecoder::Open(path);
        current_ = QFileInfo(path).fileName();
        if (onOpen) {
            onOpen(path);
        }
        return !rejected.contains(current_);
    }
    QString LastError() const override { return "Invalid data found when processing input"; }
    Int64Pair Duration() const override {
        return Int64Pair::FromInt64(durationsUs.value(current_, 0));
    }

  private:
    QString current_;
};

class MarrowinFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(clips.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        log = std::make_shared<fakemedia::CallLog>();
    }
    void TearDown() override {
        script.DropSteps();
        form.reset();
        QLocale::setDefault(QLocale::system());
        qunsetenv("XDG_CONFIG_HOME");
    }

    marrowin::FormMain* Make() {
        marrowin::MediaSet media;
        auto d = std::make_unique<ScriptedDecoder>(log);
        auto e = std::make_unique<fakemedia::FakeEncoder>(log);
        decoder = d.get();
        encoder = e.get();
        media.decoder = std::move(d);
        media.encoder = std::move(e);

        marrowin::Desktop desktop;
        desktop.executableFolder = programDir.path();
        desktop.chooseFiles = [this](QWidget*, const QString& start) {
            dialogStarts << start;
            if (!nextChoices.isEmpty()) {
                return nextChoices.takeFirst();
            }
            return QStringList();
        };
        desktop.openUrl = [this](const QUrl& url) {
            openedUrls << url;
            return true;
        };
        desktop.endProcess = [this] { ++processEnds; };
        form = std::make_unique<marrowin::FormMain>(std::move(media), desktop);
        form->SetPlayHandler([this](const QString& path) { played << path; });
        form->SetJoinHandler([this] { ++joins; });
        return form.get();
    }

    marrowin::FormMain* Loaded() {
        Make();
        EXPECT_TRUE(form->Load());
        return form.get();
    }

    // A file in the clip folder (sparse when large); its duration for the decoder.
    QString Clip(const QString& name, double seconds = 0, qint64 bytes = 1000) {
        const QString path = clips.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(bytes));
        f.close();
        decoder->durationsUs[name] = static_cast<int64_t>(seconds * 1e6);
        return path;
    }

    // Chooses `paths` in the next add-files dialog and runs the Add command.
    void Add(const QStringList& paths) {
        nextChoices << paths;
        form->RunCommand(marrowin::ID_ADDFILES);
    }

    // Adds rows a.mp4, b.mp4, ... with 10, 20, ... seconds, one by one.
    QStringList AddRows(int n) {
        QStringList paths;
        for (int i = 0; i < n; ++i) {
            paths << Clip(QString("%1.mp4").arg(QChar('a' + i)), 10.0 * (i + 1));
            Add({paths.last()});
        }
        return paths;
    }

    QTreeWidget* List() const { return form->ListView1(); }
    QStringList Paths() const {
        QStringList p;
        for (int i = 0; i < form->RowCount(); ++i) {
            p << form->RowText(i, marrowin::ColFileName);
        }
        return p;
    }
    QList<int> SelectedRows() const {
        QList<int> rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            if (List()->topLevelItem(i)->isSelected()) {
                rows << i;
            }
        }
        return rows;
    }
    void Select(const QList<int>& rows) {
        List()->clearSelection();
        for (int r : rows) {
            List()->topLevelItem(r)->setSelected(true);
        }
    }
    // Whether a wait window is shown right now.
    static bool WaitShown() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<marrowin::FormWait*>(w) && w->isVisible()) {
                return true;
            }
        }
        return false;
    }

    ModalScript script;  // the test's modal windows
    QTemporaryDir config;
    QTemporaryDir programDir;
    QTemporaryDir clips;
    std::shared_ptr<fakemedia::CallLog> log;
    ScriptedDecoder* decoder = nullptr;
    fakemedia::FakeEncoder* encoder = nullptr;
    std::unique_ptr<marrowin::FormMain> form;

    QList<QStringList> nextChoices;
    QStringList dialogStarts;
    QList<QUrl> openedUrls;
    int processEnds = 0;
    QStringList played;
    int joins = 0;
};
