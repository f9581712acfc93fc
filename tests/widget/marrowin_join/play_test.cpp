// The Play command: the preview window plays the selected row's file with that
// row's Duration text.

#include <QDialog>

#include "joinfixture.h"
#include "marrowin/formplayer.h"
#include "marrowin/playcommand.h"

namespace {

using marrowin::FormPlayer;
using marrowin::ID_PLAY;

using Play = JoinFixture;

TEST_F(Play, PlaysTheSelectedRowWithItsDuration) {
    const QStringList paths = AddRows(3);  // 10, 20 and 30 seconds
    fakemedia::FakePlayer player(log);
    FormPlayer preview(player, form.get());
    marrowin::ConnectPlayCommand(*form, preview);

    QString durationText;
    bool modal = false;
    script.On<FormPlayer>([&](FormPlayer& p) {
        durationText = p.Vars().DurationText;
        modal = p.isModal();
        p.close();
    });
    Select({1});
    log->calls.clear();
    form->RunCommand(ID_PLAY);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(log->calls.contains("Player.Open " + paths[1] + " 0"))
        << log->calls.join('\n').toStdString();
    EXPECT_EQ(durationText, "00:00:20");
    EXPECT_TRUE(modal);

    // The same window serves the next row; with nothing selected nothing opens.
    script.On<FormPlayer>([&](FormPlayer& p) {
        durationText = p.Vars().DurationText;
        p.close();
    });
    Select({2});
    form->RunCommand(ID_PLAY);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(durationText, "00:00:30");
    Select({});
    log->calls.clear();
    form->RunCommand(ID_PLAY);
    EXPECT_FALSE(log->calls.join('\n').contains("Player.Open"));
}

}  // namespace
