// Start and end marks: panels, the band, the Cut button and the collapse rules.

#include <QPushButton>

#include "fixture.h"

namespace {

// Every test starts from a loaded window with a 90.25-second clip open, whose timeline runs in
// tenths of a second up to 902.
class Marks : public FendrelFixture {
  protected:
    void SetUp() override {
        FendrelFixture::SetUp();
        Loaded();
        OpenFile("/m/clip.mp4", 90250000);
    }
    // The player reports a position; the thumb follows it.
    void At(int64_t us) { player->RaisePosition(us); }
    void SetStart() { Child<QPushButton>("btnSetStart")->click(); }
    void SetEnd() { Child<QPushButton>("btnSetEnd")->click(); }
    bool CutEnabled() { return Child<QPushButton>("btnCut")->isEnabled(); }
};

TEST_F(Marks, SetStartRightAfterAnOpenKeepsTheEnd) {
    // 12300000 microseconds are 123 tenths, 12.3 seconds.
    At(12300000);
    SetStart();
    EXPECT_EQ(form->PanelText(2), "Start: 00:00:12.3");
    // The end shown at open, the clip's length, stays as it was.
    EXPECT_EQ(form->PanelText(3), "End: 00:01:30.2");
    EXPECT_EQ(Slider()->SelStart(), 123);
    // 902.5 - 123 = 779.5 tenths; the band stops at the timeline's end.
    EXPECT_EQ(Slider()->SelStart() + Slider()->SelLength(), Slider()->Max());
    EXPECT_TRUE(CutEnabled());
    EXPECT_EQ(form->Vars().SelStartTenths, 123);
    EXPECT_DOUBLE_EQ(form->Vars().SelLengthTenths, 779.5);
    EXPECT_EQ(form->Vars().SelStartPos, Int64Pair::FromInt64(12300000));
}

// 45670000 microseconds are 456.7 tenths; the panel shows 45.6 and the slider 456, so the length
// is 456 - 123 = 333.
TEST_F(Marks, SetEndGivesTheBandAndKeepsItsStart) {
    At(12300000);
    SetStart();
    At(45670000);
    SetEnd();
    EXPECT_EQ(form->PanelText(3), "End: 00:00:45.6");
    EXPECT_EQ(Slider()->SelStart(), 123);
    EXPECT_EQ(Slider()->SelLength(), 456 - 123);
    EXPECT_TRUE(CutEnabled());
    EXPECT_EQ(form->Vars().SelEndPos, Int64Pair::FromInt64(45670000));
    EXPECT_DOUBLE_EQ(form->Vars().SelLengthTenths, 333);
}

// Both marks at 200 tenths give a zero-length band and a disabled Cut button.
TEST_F(Marks, StartAndEndAtOnePositionCollapse) {
    At(20000000);
    SetStart();
    SetEnd();
    EXPECT_FALSE(CutEnabled());
    EXPECT_EQ(Slider()->SelLength(), 0);
    EXPECT_EQ(form->Vars().SelStartTenths, 200);
    EXPECT_EQ(form->Vars().SelEndTenths, 200);
    EXPECT_EQ(form->Vars().SelLengthTenths, 0);
}

// Start at 500, end at 300: both marks collapse onto the end at 300, while the stored length keeps
// 300 - 500 = -200.
TEST_F(Marks, EndBeforeTheStartCollapsesOntoTheEnd) {
    At(50000000);
    SetStart();
    At(30000000);
    SetEnd();
    EXPECT_FALSE(CutEnabled());
    EXPECT_EQ(Slider()->SelLength(), 0);
    EXPECT_EQ(Slider()->SelStart(), 300);
    EXPECT_EQ(form->Vars().SelStartTenths, 300);
    EXPECT_EQ(form->Vars().SelEndTenths, 300);
    EXPECT_EQ(form->Vars().SelLengthTenths, -200);
    // Both marks stand at the collapse: panels and the player's positions too.
    EXPECT_EQ(form->PanelText(2), "Start: 00:00:30.0");
    EXPECT_EQ(form->PanelText(3), "End: 00:00:30.0");
    EXPECT_EQ(form->Vars().SelStartPos, Int64Pair::FromInt64(30000000));
    EXPECT_EQ(form->Vars().SelEndPos, Int64Pair::FromInt64(30000000));

    // A later end further on makes the segment valid again from the collapsed point,
    // and the start the job takes is that point as well.
    At(60000000);
    // The new end at 600 counts from the collapsed 300, giving a length of 300.
    SetEnd();
    EXPECT_TRUE(CutEnabled());
    EXPECT_EQ(Slider()->SelStart(), 300);
    EXPECT_EQ(Slider()->SelLength(), 300);
    EXPECT_EQ(form->Vars().SelStartPos, Int64Pair::FromInt64(30000000));
    EXPECT_DOUBLE_EQ(form->Vars().SelLengthTenths, 300);
}

// End at 300, then start at 500: both collapse onto the start at 500.
TEST_F(Marks, StartAfterTheEndCollapsesOntoTheStart) {
    At(30000000);
    SetEnd();
    At(50000000);
    SetStart();
    EXPECT_FALSE(CutEnabled());
    EXPECT_EQ(Slider()->SelLength(), 0);
    EXPECT_EQ(Slider()->SelStart(), 500);
    EXPECT_EQ(form->Vars().SelStartTenths, 500);
    EXPECT_EQ(form->Vars().SelEndTenths, 500);
    EXPECT_EQ(form->PanelText(2), "Start: 00:00:50.0");
    EXPECT_EQ(form->PanelText(3), "End: 00:00:50.0");
    EXPECT_EQ(form->Vars().SelEndPos, Int64Pair::FromInt64(50000000));

    At(70000000);
    // An end at 700 counts from 500, giving a band of 200 tenths.
    SetEnd();
    EXPECT_TRUE(CutEnabled());
    EXPECT_EQ(Slider()->SelStart(), 500);
    EXPECT_EQ(Slider()->SelLength(), 200);
}

// Positions that are not whole tenths show that the go-to buttons seek to the exact microsecond
// positions stored with the marks, not to the rounded tenths.
TEST_F(Marks, GoToButtonsUseThePlayersPositionsOfTheMarks) {
    At(12345678);
    SetStart();
    At(23456789);
    SetEnd();
    log->calls.clear();
    Child<QPushButton>("btnGoStart")->click();
    EXPECT_TRUE(log->calls.contains("Seek 12345678 0 0"));
    Child<QPushButton>("btnGoEnd")->click();
    EXPECT_TRUE(log->calls.contains("Seek 23456789 0 0"));
}

}  // namespace
