/*
 * Tests a store of named properties whose keys match without regard to case, keeping the first
 * spelling and the insertion order, and which writes a value only when it differs from the given
 * default. Also checks the conversion of colour numbers, plain and with the high system bit, to
 * QColor.
 */
#include "slider/designdata.h"

#include <gtest/gtest.h>

#include "slider/olecolor.h"

namespace slider {
namespace {

TEST(DesignData, KeysMatchWithoutCaseAndKeepFirstOrder) {
    DesignData d;
    d.Set("Value", 5);
    d.Set("Max", 10);
    // Replaces Value's content; the key keeps its first spelling and place.
    d.Set("VALUE", 7);
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Keys(), (QStringList{"Value", "Max"}));
    EXPECT_EQ(d.ReadProperty("value", 0).toInt(), 7);
    EXPECT_EQ(d.ReadProperty("mAx", 0).toInt(), 10);
    EXPECT_EQ(d.ReadProperty("Min", 42).toInt(), 42);
    d.Remove("max");
    EXPECT_FALSE(d.Contains("Max"));
}

TEST(DesignData, WriteSkipsDefaultsButKeepsEarlierEntries) {
    DesignData d;
    d.WriteProperty("ShowTicks", true, true);
    EXPECT_FALSE(d.Contains("ShowTicks"));
    d.WriteProperty("BackColor", 15916757, static_cast<qint32>(0x8000000F));
    // Writing a value equal to the default leaves the earlier entry in place.
    d.WriteProperty("BackColor", 15916757, 15916757);
    EXPECT_EQ(d.ReadProperty("BackColor", 0).toInt(), 15916757);
}

TEST(OleColor, PlainAndSystemColours) {
    EXPECT_EQ(OleColorToColor(15916757), QColor(213, 222, 242));
    EXPECT_EQ(OleColorToColor(16446446), QColor(238, 243, 250));
    EXPECT_EQ(OleColorToColor(15790320), QColor(240, 240, 240));
    EXPECT_EQ(OleColorToColor(0x8000000F), QColor(240, 240, 240));
    EXPECT_EQ(OleColorToColor(0x80000012), QColor(0, 0, 0));
    EXPECT_EQ(OleColorToColor(0x8000000A), QColor(180, 180, 180));
    // A system index without a colour of its own gives black.
    EXPECT_EQ(OleColorToColor(0x800000FF), QColor(0, 0, 0));
    // Red sits in the low byte: 213 + 222 × 256 + 242 × 65536 = 15916757.
    EXPECT_EQ(OleRgb(213, 222, 242), 15916757u);
}

}  // namespace
}  // namespace slider
