#pragma once

// A Fendrel main window on the scripted media double, with a private settings
// store and program folder, and a desktop that records what was asked of it.

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "fakemedia.h"
#include "fendrel/formmain.h"
#include "modalscript.h"
#include "slider/kvslider.h"

class FendrelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        ASSERT_TRUE(programDir.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        log = std::make_shared<fakemedia::CallLog>();
    }
    void TearDown() override {
        script.DropSteps();
        form.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    fendrel::FormMain* Make() {
        fendrel::MediaSet media;
        auto d = std::make_unique<fakemedia::FakeDecoder>(log);
        auto e = std::make_unique<fakemedia::FakeEncoder>(log);
        auto p = std::make_unique<fakemedia::FakePlayer>(log);
        decoder = d.get();
        encoder = e.get();
        player = p.get();
        media.decoder = std::move(d);
        media.encoder = std::move(e);
        media.player = std::move(p);

        fendrel::Desktop desktop;
        desktop.executableFolder = programDir.path();
        desktop.chooseOpenFile = [this](QWidget*, const QString& start) {
            dialogStarts << start;
            return nextFile;
        };
        desktop.openDocument = [this](const QUrl& url) {
            openedDocuments << url;
            return true;
        };
        desktop.bringMarrowinForward = [this] {
            ++forwardRequests;
            return marrowinRunning;
        };
        desktop.startProgram = [this](const QString& program) {
            startedPrograms << program;
            return startResult;
        };
        form = std::make_unique<fendrel::FormMain>(std::move(media), desktop);
        return form.get();
    }

    // A loaded window, as the program has it before it is first shown.
    fendrel::FormMain* Loaded() {
        Make();
        EXPECT_TRUE(form->Load());
        return form.get();
    }

    // Opens `path` through the open command; the double reports `durationUs`.
    void OpenFile(const QString& path = "/media/clips/holiday.mp4", int64_t durationUs = 90250000) {
        if (!form->isVisible()) {
            form->show();  // the timeline learns its size when it is first shown
        }
        player->duration = Int64Pair::FromInt64(durationUs);
        nextFile = path;
        form->OpenFile();
    }

    template <class T>
    T* Child(const char* name) const {
        T* child = form->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    fendrel::KvSlider* Slider() const { return Child<fendrel::KvSlider>("KvSlider1"); }

    // A mouse event on the timeline at a pixel position.
    void Mouse(QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons held) {
        QWidget* s = Slider();
        const QPointF pos(x, 5);
        QMouseEvent event(type, pos, s->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(s, &event);
    }

    qsizetype SeekCount() const {
        qsizetype n = 0;
        for (const QString& c : log->calls) {
            n += c.startsWith("Seek") ? 1 : 0;
        }
        return n;
    }

    ModalScript script;  // the test's modal windows
    QTemporaryDir config;
    QTemporaryDir programDir;
    std::shared_ptr<fakemedia::CallLog> log;
    fakemedia::FakeDecoder* decoder = nullptr;
    fakemedia::FakeEncoder* encoder = nullptr;
    fakemedia::FakePlayer* player = nullptr;
    std::unique_ptr<fendrel::FormMain> form;

    QString nextFile;
    QStringList dialogStarts;
    QList<QUrl> openedDocuments;
    int forwardRequests = 0;
    bool marrowinRunning = false;
    QStringList startedPrograms;
    bool startResult = true;
};
