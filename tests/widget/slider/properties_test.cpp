/*
 * Tests the properties shared by the three slider classes through KvSliderBase. It covers the
 * defaults of a new control, how the widget's width becomes track length, how Value writes clamp,
 * and which writes notify or repaint. It also covers how DesignData stores and restores the
 * members. Each setter emits PropertyChanged with the property's name, but only Value, SelStart
 * and SelLength lead to a Paint. Reading design data sets members directly: it neither clamps nor
 * emits PropertyChanged, and its key lookups accept any letter case.
 */
#include <QSignalSpy>

#include <functional>

#include "sliderfixture.h"

namespace slider::test {
namespace {

// Every class starts from the same defaults, checked through the common base.
TEST(SliderProperties, NewControlDefaults) {
    std::vector<std::unique_ptr<KvSliderBase>> controls;
    controls.push_back(std::make_unique<fendrel::KvSlider>());
    controls.push_back(std::make_unique<KvSlider1>());
    controls.push_back(std::make_unique<marrowin::KvSlider>());
    for (const auto& s : controls) {
        EXPECT_EQ(s->Value(), 0);
        EXPECT_EQ(s->Min(), 0);
        EXPECT_EQ(s->Max(), 1000);
        EXPECT_EQ(s->SmallChange(), 1);
        EXPECT_EQ(s->LargeChange(), 10);
        EXPECT_TRUE(s->ShowTicks());
        EXPECT_EQ(s->TickNumber(), 10);
        EXPECT_EQ(s->SelStart(), 0);
        EXPECT_EQ(s->SelLength(), 0);
        EXPECT_EQ(s->BackColor(), 0x8000000Au);
        EXPECT_EQ(s->ForeColor(), 0x80000012u);
        EXPECT_TRUE(s->Enabled());
        EXPECT_EQ(s->BackStyle(), 1);
        EXPECT_EQ(s->BorderStyle(), 0);
    }
}

// 200 pixels are 3000 twips, and the track is that width less the thumb. The thumb is twice
// HalfThumb, plus one for the fendrel control's 165.
TEST(SliderProperties, ThumbWidthsGiveHalfThumbAndTrackLength) {
    const struct {
        std::function<KvSliderBase*(QWidget*)> make;
        int half;
        int thumb;
    } cases[] = {
        {[](QWidget* p) { return new fendrel::KvSlider(p); }, 82, 165},
        {[](QWidget* p) { return new KvSlider1(p); }, 90, 180},
        {[](QWidget* p) { return new marrowin::KvSlider(p); }, 120, 240},
    };
    for (const auto& c : cases) {
        QWidget host;
        KvSliderBase* s = c.make(&host);
        s->setGeometry(0, 0, 200, 20);
        host.show();
        // The host is shown and exposed before the size-dependent values are read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        EXPECT_EQ(s->HalfThumb(), c.half);
        EXPECT_EQ(s->TrackLength(), 3000 - c.thumb);
        s->resize(300, 20);
        EXPECT_EQ(s->TrackLength(), 4500 - c.thumb);
    }
}

TEST(SliderProperties, ValueWritesClamp) {
    KvSlider1 s;
    const struct {
        int32_t min, max, write, stored;
    } cases[] = {
        {0, 1000, 1005, 1000}, {0, 1000, -5, 0},  {0, 1000, 500, 500}, {10, 5, 7, 10},
        {10, 5, 100, 10},      {10, 5, -100, 10}, {-50, 50, -60, -50},
    };
    // The same control is reused, so each case sets Min and Max before writing Value.
    for (const auto& c : cases) {
        s.SetMin(c.min);
        s.SetMax(c.max);
        s.SetValue(c.write);
        EXPECT_EQ(s.Value(), c.stored) << c.min << ".." << c.max << " <- " << c.write;
    }
}

TEST(SliderProperties, WritesNotifyAndOnlySomePaint) {
    Hosted<fendrel::KvSlider> h({300, 20});
    KvSliderBase* s = h.slider;
    QSignalSpy changed(s, &KvSliderBase::PropertyChanged);
    QSignalSpy painted(s, &KvSliderBase::Paint);
    const struct {
        const char* name;
        std::function<void()> write;
        bool paints;
    } cases[] = {
        {"ForeColor", [s] { s->SetForeColor(255); }, false},
        {"Enabled", [s] { s->SetEnabled(false); }, false},
        {"Enabled", [s] { s->SetEnabled(true); }, false},
        {"Font", [s] { s->SetFont(QFont("Sans", 11)); }, false},
        {"BorderStyle", [s] { s->SetBorderStyle(0); }, false},
        {"Min", [s] { s->SetMin(-5); }, false},
        {"SmallChange", [s] { s->SetSmallChange(3); }, false},
        {"LargeChange", [s] { s->SetLargeChange(30); }, false},
        {"ShowTicks", [s] { s->SetShowTicks(false); }, false},
        {"Max", [s] { s->SetMax(400); }, false},
        {"TickNumber", [s] { s->SetTickNumber(4); }, false},
        {"Value", [s] { s->SetValue(100); }, true},
        {"SelStart", [s] { s->SetSelStart(10); }, true},
        {"SelLength", [s] { s->SetSelLength(20); }, true},
    };
    for (const auto& c : cases) {
        changed.clear();
        painted.clear();
        // The same control takes every write in turn. BorderStyle 0 is already its value, yet the
        // write still notifies once.
        c.write();
        // A paint the write only asked for comes with the pending events.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(changed.count(), 1) << c.name;
        EXPECT_EQ(changed.at(0).at(0).toString(), QString(c.name));
        // Max and TickNumber change the geometry but still request no paint; only the three
        // value-like members do.
        EXPECT_EQ(painted.count(), c.paints ? 1 : 0) << c.name;
    }
}

TEST(SliderProperties, WritingMaxNeitherReclampsNorPaints) {
    Hosted<fendrel::KvSlider> h({300, 20});
    h.slider->SetValue(800);
    const int thumb = h.slider->ThumbX();
    QSignalSpy painted(h.slider, &KvSliderBase::Paint);
    // Lowering Max below the current 800 leaves Value, ThumbX and the picture unchanged.
    h.slider->SetMax(100);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(h.slider->Value(), 800);
    EXPECT_EQ(painted.count(), 0);
    EXPECT_EQ(h.slider->ThumbX(), thumb);
    h.slider->SetValue(h.slider->Value());  // the host's next write clamps
    EXPECT_EQ(h.slider->Value(), 100);
}

TEST(SliderProperties, SelectionWritesStoreUnchecked) {
    KvSlider1 s;
    s.SetSelStart(5000);
    // Neither member is checked against Min, Max or sign: 5000 lies past Max 1000 and the length
    // is negative.
    s.SetSelLength(-7);
    EXPECT_EQ(s.SelStart(), 5000);
    EXPECT_EQ(s.SelLength(), -7);
}

TEST(SliderDesignData, NewControlStoresOnlyItsBackColour) {
    QWidget host;
    fendrel::KvSlider s(&host);
    DesignData data;
    s.WriteProperties(data);
    EXPECT_EQ(data.Keys(), QStringList{"BackColor"});
    // The key is looked up in lower case and still finds "BackColor".
    EXPECT_EQ(static_cast<uint32_t>(data.ReadProperty("backcolor", 0).toLongLong()), 0x8000000Au);
}

TEST(SliderDesignData, EmptyDataGivesTheSecondBackColourDefault) {
    QWidget host;
    KvSlider1 s(&host);
    s.SetValue(50);
    // Empty data resets each member to its read default, so the earlier Value 50 becomes 0. The
    // BackColor read default is not the constructor's.
    s.ReadProperties(DesignData());
    EXPECT_EQ(s.BackColor(), 15916757u);
    EXPECT_EQ(s.ForeColor(), 0x80000012u);
    EXPECT_EQ(s.Value(), 0);
    EXPECT_EQ(s.Max(), 1000);
    EXPECT_TRUE(s.ShowTicks());
    // Writing it back stores BackColor once (it differs from the first default only).
    DesignData data;
    s.WriteProperties(data);
    EXPECT_EQ(data.Keys(), QStringList{"BackColor"});
    EXPECT_EQ(data.ReadProperty("BackColor", 0).toLongLong(), 15916757);
}

TEST(SliderDesignData, RoundTripKeepsEveryMember) {
    QWidget host;
    fendrel::KvSlider a(&host);
    a.SetBackColor(0x00123456);
    a.SetForeColor(0x8000000F);
    a.SetEnabled(false);
    a.SetFont(QFont("Serif", 14));
    a.SetBackStyle(0);
    a.SetBorderStyle(1);
    a.SetMin(-20);
    a.SetMax(500);
    a.SetValue(250);
    a.SetSmallChange(0);
    a.SetLargeChange(25);
    a.SetShowTicks(false);
    a.SetTickNumber(7);
    a.SetSelStart(30);
    a.SetSelLength(40);
    DesignData data;
    a.WriteProperties(data);
    // Every member changed from its default is written, and the keys come in this fixed order.
    EXPECT_EQ(data.Keys(),
              (QStringList{"BackColor", "ForeColor", "Enabled", "Font", "BackStyle", "BorderStyle",
                           "Value", "Min", "SmallChange", "LargeChange", "ShowTicks", "Max",
                           "TickNumber", "SelStart", "SelLength"}));

    fendrel::KvSlider b(&host);
    QSignalSpy changed(&b, &KvSliderBase::PropertyChanged);
    b.ReadProperties(data);
    // Reading restores members silently: no PropertyChanged even though every member changes.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(b.BackColor(), 0x00123456u);
    EXPECT_EQ(b.ForeColor(), 0x8000000Fu);
    EXPECT_FALSE(b.Enabled());
    EXPECT_EQ(b.Font().family(), QString("Serif"));
    EXPECT_EQ(b.Font().pointSize(), 14);
    EXPECT_EQ(b.BackStyle(), 0);
    EXPECT_EQ(b.BorderStyle(), 1);
    EXPECT_EQ(b.Min(), -20);
    EXPECT_EQ(b.Max(), 500);
    EXPECT_EQ(b.Value(), 250);
    EXPECT_EQ(b.SmallChange(), 0);
    EXPECT_EQ(b.LargeChange(), 25);
    EXPECT_FALSE(b.ShowTicks());
    EXPECT_EQ(b.TickNumber(), 7);
    EXPECT_EQ(b.SelStart(), 30);
    EXPECT_EQ(b.SelLength(), 40);
}

TEST(SliderDesignData, ReadingSetsValuesWithoutClamping) {
    DesignData data;
    data.Set("value", 5000);
    data.Set("MAX", 100);
    data.Set("min", 200);
    KvSlider1 s;
    // Keys match in any case, and neither Value 5000 above Max 100 nor Min 200 above Max is
    // clamped.
    s.ReadProperties(data);
    EXPECT_EQ(s.Value(), 5000);
    EXPECT_EQ(s.Max(), 100);
    EXPECT_EQ(s.Min(), 200);
}

TEST(SliderDesignData, StoredInstancesOfBothPrograms) {
    {
        Hosted<fendrel::KvSlider> h({10, 10});
        // The stored data replaces the 10 x 10 size: 8805 twips / 15 = 587 pixels. The track is
        // that width less the 165-twip thumb.
        ApplyStoredInstance(*h.slider, FendrelFormMainKvSlider1());
        KvSliderBase& s = *h.slider;
        EXPECT_EQ(s.size(), QSize(587, 20));
        EXPECT_EQ(s.BackColor(), 16446446u);
        EXPECT_FALSE(s.Enabled());
        EXPECT_EQ(s.Font().family(), QString("Tahoma"));
        EXPECT_EQ(s.Font().pointSize(), 9);
        EXPECT_EQ(s.SmallChange(), 0);
        EXPECT_EQ(s.LargeChange(), 0);
        EXPECT_FALSE(s.ShowTicks());
        EXPECT_EQ(s.Max(), 1000);
        EXPECT_EQ(s.TrackLength(), 8805 - 165);
    }
    {
        Hosted<marrowin::KvSlider> h({10, 10});
        // 3525 twips give 235 pixels, and this class's thumb is 240 twips (HalfThumb 120).
        ApplyStoredInstance(*h.slider, MarrowinFormPlayerKvSlider1());
        KvSliderBase& s = *h.slider;
        EXPECT_EQ(s.size(), QSize(235, 12));
        EXPECT_EQ(s.BackColor(), 15790320u);
        EXPECT_TRUE(s.Enabled());
        EXPECT_EQ(s.SmallChange(), 0);
        EXPECT_EQ(s.LargeChange(), 0);
        EXPECT_FALSE(s.ShowTicks());
        EXPECT_EQ(s.HalfThumb(), 120);
        EXPECT_EQ(s.TrackLength(), 3525 - 240);
    }
    {
        Hosted<marrowin::KvSlider1> h({10, 10});
        // 1080 twips give 72 pixels. Value, Max and SelLength all come from the stored data rather
        // than the defaults.
        ApplyStoredInstance(*h.slider, MarrowinFormPlayerKvSliderVol());
        KvSliderBase& s = *h.slider;
        EXPECT_EQ(s.size(), QSize(72, 13));
        EXPECT_EQ(s.BackColor(), 0x8000000Au);
        EXPECT_EQ(s.Value(), 128);
        EXPECT_EQ(s.Max(), 128);
        EXPECT_EQ(s.SelLength(), 128);
        EXPECT_EQ(s.SmallChange(), 1);
        EXPECT_FALSE(s.ShowTicks());
        EXPECT_EQ(s.TrackLength(), 1080 - 180);
    }
}

}  // namespace
}  // namespace slider::test
