// The skin on rendered controls: a disabled control looks disabled, as the
// style draws it without a skin, for every kind of control the two programs
// disable (drop-downs, text boxes, labels, check and option boxes, buttons,
// menu entries).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>
#include <memory>

#include "../output/dialogtesthelpers.h"
#include "common/programstate.h"
#include "output/formvideoformat.h"
#include "platform/skin.h"

namespace {

// Pixels dark enough to be text or an arrow drawn in an enabled control's
// colour; the greyed ink of a disabled control is lighter than this.
int DarkInk(QWidget* w) {
    const QImage image = w->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += std::max({c.red(), c.green(), c.blue()}) < 120 ? 1 : 0;
        }
    }
    return dark;
}

class Skin : public ::testing::Test {
  protected:
    void SetUp() override {
        before = qApp->styleSheet();
        ASSERT_TRUE(platform::ApplySkin(qEnvironmentVariable("KV_PROGRAM_DIR") + "/skin.cjstyles"));
    }
    void TearDown() override { qApp->setStyleSheet(before); }

    QString before;
};

struct Control {
    const char* kind;
    std::function<QWidget*()> make;
};

std::unique_ptr<QWidget> Made(const Control& c, bool enabled) {
    std::unique_ptr<QWidget> w(c.make());
    w->setEnabled(enabled);
    w->adjustSize();
    w->resize(std::max(w->width(), 160), w->height());
    return w;
}

}  // namespace

TEST_F(Skin, DisabledControlsLookDisabled) {
    const Control controls[] = {
        {"drop-down",
         [] {
             auto* combo = new QComboBox;
             combo->addItems({"High (larger file size)", "Normal"});
             return combo;
         }},
        {"text box", [] { return new QLineEdit("1280"); }},
        {"label", [] { return new QLabel("Video Quality:"); }},
        {"check box", [] { return new QCheckBox("Remove Audio"); }},
        {"option button", [] { return new QRadioButton("Convert to another format"); }},
        {"push button", [] { return new QPushButton("More >>"); }},
        {"tool button",
         [] {
             auto* tool = new QToolButton;
             tool->setText("Remove");
             tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
             return tool;
         }},
        {"group box", [] { return new QGroupBox("Advanced"); }},
        {"menu entry",
         [] {
             auto* menu = new QMenu;
             menu->addAction("Remove Selected Files");
             return menu;
         }},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.kind);
        const auto enabled = Made(c, true);
        const auto disabled = Made(c, false);
        if (auto* menu = qobject_cast<QMenu*>(disabled.get())) {
            // A menu's entries are disabled one by one.
            menu->setEnabled(true);
            menu->actions().first()->setEnabled(false);
        }
        const int enabledInk = DarkInk(enabled.get());
        EXPECT_GT(enabledInk, 20);
        EXPECT_LT(DarkInk(disabled.get()), enabledInk / 10);
    }
}

// With MP3 chosen the size and the video quality are disabled: they must not
// look like the audio quality beside them, which stays enabled.
TEST_F(Skin, TheVideoChoicesOfAnAudioTargetLookDisabled) {
    app::SourceFile = "/clips/holiday.mp4";
    output::FormVideoFormat dlg(output::OutputVariant::Fendrel);
    dlg.show();
    dlg.Option2Click();
    ASSERT_TRUE(dialogtest::Choose(dlg, "MP3 - MPEG Layer-3 Audio (*.mp3)"));
    ASSERT_FALSE(dlg.ComboSize->isEnabled());
    ASSERT_FALSE(dlg.ComboVideoQ->isEnabled());
    ASSERT_TRUE(dlg.ComboAudioQ->isEnabled());
    // Video and audio quality show the same entry, so only the state differs.
    dlg.SelectVideoQuality(1);
    dlg.SelectAudioQuality(1);
    const int audioInk = DarkInk(dlg.ComboAudioQ);
    EXPECT_GT(audioInk, 20);
    EXPECT_LT(DarkInk(dlg.ComboVideoQ), audioInk / 10);
    EXPECT_LT(DarkInk(dlg.ComboSize), audioInk / 10);
}
