#include "slider/olecolor.h"
#include "sliderfixture.h"

namespace slider::test {
namespace {

// The cutting program's timeline as stored: 8805 x 300 twips, Max 1000 (track 8640).
constexpr QSize kTimeline(587, 20);
constexpr int kMarkerTop = 15;  // (300 - 75) / 15
constexpr int kStripeRow = 6;   // inside the groove and band rows 4 to 8

double X(int32_t v) {
    return 82 + v / 1000.0 * 8640;
}

int DarkIn(const QImage& img, int x0, int x1) {
    return Count(img, x0, x1, kMarkerTop, kMarkerTop + 5, IsDarkGrey);
}

TEST(TimelinePainting, MarkersAndBandFollowTheSegmentRules) {
    const struct {
        int32_t selStart, selLength;
        bool start, end, band;
    } cases[] = {
        {200, 300, true, true, true},    // inside the range
        {300, 0, true, true, false},     // empty segment: end marker at the start, no band
        {600, 400, true, true, true},    // ends exactly at Max
        {600, 500, true, false, false},  // ends above Max
        {1000, 0, false, true, false},   // starts at Max
        {1000, 5, false, false, false},  // starts at Max and ends above it
        {-50, 100, false, true, true},   // starts below Min: no start marker
    };
    Hosted<fendrel::KvSlider> h(kTimeline);
    h.slider->SetShowTicks(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selStart << "+" << c.selLength);
        h.slider->SetSelStart(c.selStart);
        h.slider->SetSelLength(c.selLength);
        const QImage img = h.Shot();
        const int xs = Px(X(c.selStart));
        const int xe = Px(X(c.selStart + c.selLength));
        // The start marker ends at the segment's start, the end marker begins at its end.
        if (c.start) {
            EXPECT_GE(DarkIn(img, xs - 8, xs), 15);
        } else {
            EXPECT_EQ(DarkIn(img, xs - 8, xs), 0);
        }
        if (c.end) {
            EXPECT_GE(DarkIn(img, xe, xe + 8), 10);
        } else {
            EXPECT_EQ(DarkIn(img, xe, xe + 8), 0);
        }
        const int orange = Count(img, 0, img.width(), kStripeRow, kStripeRow + 1, IsOrange);
        if (c.band) {
            const int from = std::max(xs + 1, 12);  // the thumb stands at Value 0
            EXPECT_EQ(Count(img, from, xe - 1, kStripeRow, kStripeRow + 1, IsOrange),
                      xe - 1 - from);
            EXPECT_LE(orange, xe - std::max(xs, 0) + 2);  // nothing beyond the segment
            // The band covers the groove rows only: below them the track's light background.
            EXPECT_EQ(Count(img, from, xe - 1, 10, 14, IsOrange), 0);
        } else {
            EXPECT_EQ(orange, 0);
        }
    }
}

TEST(TimelinePainting, NoMarkerOrBandWithMaxZero) {
    Hosted<fendrel::KvSlider> h(kTimeline);
    h.slider->SetShowTicks(false);
    h.slider->SetMax(0);
    h.slider->SetSelLength(0);
    h.slider->SetSelStart(-10);  // below Max, but its place cannot be computed
    const QImage img = h.Shot();
    EXPECT_EQ(DarkIn(img, 0, img.width()), 0);
    EXPECT_EQ(Count(img, 0, img.width(), 0, 20, IsOrange), 0);
    EXPECT_EQ(h.slider->ThumbX(), 0);
}

TEST(TimelinePainting, ThumbFaceOverTheTrackThroughItsMask) {
    Hosted<fendrel::KvSlider> h(kTimeline);
    h.slider->SetShowTicks(false);
    h.slider->SetSelStart(1000);
    h.slider->SetSelLength(1);
    h.slider->SetValue(500);
    EXPECT_EQ(h.slider->ThumbX(), 4320);
    const QImage img = h.Shot();
    const int left = 4320 / 15;  // 288
    // Inside the shape the face replaces the track, also over the groove rows.
    for (int y : {1, 5, 6, 8, 10}) {
        EXPECT_TRUE(IsBlue(At(img, left + 5, y))) << y;
    }
    EXPECT_TRUE(IsBlue(At(img, left, 6)));  // full width in the middle rows
    EXPECT_TRUE(IsBlue(At(img, left + 10, 6)));
    // Outside the shape (beside the point, in the cut corners) the track shows through.
    const QColor track = At(img, 200, 12);
    EXPECT_EQ(At(img, left, 12), track);
    EXPECT_EQ(At(img, left + 10, 12), track);
    EXPECT_EQ(At(img, left, 0), At(img, 200, 0));
    EXPECT_EQ(At(img, left + 11, 6), At(img, 200, 6));  // right of the thumb: the groove
    EXPECT_FALSE(IsBlue(At(img, left + 11, 6)));
}

TEST(TimelinePainting, PressedAndDisabledFaces) {
    Hosted<fendrel::KvSlider> h(kTimeline);
    h.slider->SetValue(500);
    const QPoint centre(4320 / 15 + 5, 4);
    const QColor normal = At(h.Shot(), centre.x(), centre.y());
    QTest::mousePress(h.slider, Qt::LeftButton, {}, QPoint(293, 10));
    const QColor pressed = At(h.Shot(), centre.x(), centre.y());
    QTest::mouseRelease(h.slider, Qt::LeftButton, {}, QPoint(293, 10));
    EXPECT_TRUE(IsBlue(normal));
    EXPECT_TRUE(IsBlue(pressed));
    EXPECT_LT(pressed.blue() + pressed.green(), normal.blue() + normal.green() - 40);
    // The release paints nothing, but the click after it paints the normal face again.
    EXPECT_EQ(At(h.Shot(), centre.x(), centre.y()), normal);

    h.slider->SetEnabled(false);
    const QColor disabled = At(h.Shot(), centre.x(), centre.y());
    EXPECT_TRUE(IsGrey(disabled));
    EXPECT_FALSE(IsBlue(disabled));
}

TEST(TimelinePainting, ThumbAtTheLeftEndForMinAndCentredOnItsValueAbove) {
    Hosted<fendrel::KvSlider> h(kTimeline);
    h.slider->SetShowTicks(false);
    h.slider->SetMin(10);
    h.slider->SetValue(10);
    EXPECT_EQ(h.slider->ThumbX(), 0);
    EXPECT_EQ(FirstColumn(h.Shot(), 6, IsBlue), 0);
    h.slider->SetValue(11);
    EXPECT_EQ(h.slider->ThumbX(), 95);
    EXPECT_NEAR(h.slider->ThumbX() + h.slider->HalfThumb(), X(11), 0.5);
    EXPECT_EQ(FirstColumn(h.Shot(), 6, IsBlue), 6);  // 95 twips = 6.3 pixels
    h.slider->SetValue(1000);
    EXPECT_EQ(h.slider->ThumbX(), 8640);
    EXPECT_EQ(FirstColumn(h.Shot(), 6, IsBlue), 576);  // the right end: 587 - 11
}

TEST(TimelinePainting, TickColumns) {
    const QColor tick(120, 120, 120);
    auto tickColumns = [&](const QImage& img) {
        std::vector<int> cols;
        for (int x = 0; x < img.width(); ++x) {
            if (At(img, x, 17) == tick && At(img, x, 15) == tick && At(img, x, 19) == tick) {
                cols.push_back(x);
            }
        }
        return cols;
    };
    // 78 pixels: track length 1005, three intervals of 335 twips.
    Hosted<fendrel::KvSlider> h({78, 20});
    ASSERT_EQ(h.slider->TrackLength(), 1005);
    h.slider->SetSelStart(1000);
    h.slider->SetSelLength(1);  // no markers
    h.slider->SetTickNumber(3);
    EXPECT_EQ(tickColumns(h.Shot()), (std::vector<int>{5, 27, 50, 72}));
    EXPECT_NE(At(h.Shot(), 27, 12), tick);  // only the lowest 100 twips
    h.slider->SetTickNumber(0);
    EXPECT_EQ(tickColumns(h.Shot()), std::vector<int>{5});
    h.slider->SetTickNumber(-2);
    EXPECT_EQ(tickColumns(h.Shot()), std::vector<int>{5});
    h.slider->SetTickNumber(10);
    EXPECT_EQ(tickColumns(h.Shot()).size(), 11u);
    h.slider->SetShowTicks(false);
    EXPECT_TRUE(tickColumns(h.Shot()).empty());
}

TEST(TimelinePainting, SharpAtTwiceThePixelRatio) {
    Hosted<fendrel::KvSlider> h(kTimeline);
    h.slider->SetShowTicks(false);
    h.slider->SetSelStart(200);
    h.slider->SetSelLength(300);
    h.slider->SetValue(700);
    const QImage one = h.Shot();
    const QImage two = h.Shot2x();
    ASSERT_EQ(two.size(), kTimeline * 2);
    const int thumb = h.slider->ThumbX() / 15;
    const QPoint probes[] = {{200, 6}, {thumb + 5, 5}, {Px(X(200)) - 2, 16}, {400, 6}};
    for (const QPoint& p : probes) {
        const QColor a = At(one, p.x(), p.y());
        const QColor b = At(two, 2 * p.x(), 2 * p.y());
        EXPECT_EQ(IsOrange(a), IsOrange(b)) << p.x() << "," << p.y();
        EXPECT_EQ(IsBlue(a), IsBlue(b)) << p.x() << "," << p.y();
        EXPECT_EQ(IsDarkGrey(a), IsDarkGrey(b)) << p.x() << "," << p.y();
    }
    // Drawn at the ratio, not magnified: the groove's top edge falls on device row 8.
    EXPECT_EQ(At(two, 400, 7), At(two, 400, 2));
    EXPECT_NE(At(two, 400, 8), At(two, 400, 2));
}

TEST(SimplePainting, BandEndsAtTheThumb) {
    Hosted<KvSlider1> h({72, 13});  // the volume slider: track 900 twips
    h.slider->SetShowTicks(false);
    h.slider->SetMax(128);
    h.slider->SetValue(64);
    h.slider->SetSelLength(64);
    EXPECT_EQ(h.slider->ThumbX(), 450);
    const QImage img = h.Shot();
    EXPECT_EQ(Count(img, 0, 30, kStripeRow, kStripeRow + 1, IsBlue), 30);  // from the left edge
    EXPECT_TRUE(IsBlue(At(img, 36, 7)));                                   // the ball
    EXPECT_EQ(Count(img, 43, 72, kStripeRow, kStripeRow + 1, IsBlue), 0);  // beyond it: groove
    EXPECT_EQ(Count(img, 0, 30, 0, 4, IsBlue), 0);  // the stripe is rows 5 to 8 only
}

TEST(SimplePainting, BandRules) {
    const struct {
        int32_t selStart, selLength;
        int bluePixels;  // in row 6 left of the thumb
    } cases[] = {{0, 0, 0}, {0, 64, 30}, {64, 64, 30}, {65, 64, 0}, {0, -20, 0}};
    Hosted<KvSlider1> h({72, 13});
    h.slider->SetShowTicks(false);
    h.slider->SetMax(128);
    h.slider->SetValue(128);  // thumb at the right end, columns 60 to 71
    for (const auto& c : cases) {
        h.slider->SetSelStart(c.selStart);
        h.slider->SetSelLength(c.selLength);
        EXPECT_EQ(Count(h.Shot(), 0, 58, kStripeRow, kStripeRow + 1, IsBlue),
                  std::min(c.bluePixels, 58))
            << c.selStart << "+" << c.selLength;
    }
}

TEST(SimplePainting, StoredVolumeSliderIsFull) {
    Hosted<marrowin::KvSlider1> h({10, 10});
    ApplyStoredInstance(*h.slider, MarrowinFormPlayerKvSliderVol());
    h.slider->Refresh();
    EXPECT_EQ(h.slider->ThumbX(), 900);
    const QImage img = h.Shot();
    ASSERT_EQ(img.size(), QSize(72, 13));
    EXPECT_EQ(Count(img, 0, 60, kStripeRow, kStripeRow + 1, IsBlue), 60);
    EXPECT_TRUE(IsBlue(At(img, 66, 7)));
}

TEST(SimplePainting, FaceStaysWhileDraggingAndTurnsGreyWhenDisabled) {
    Hosted<KvSlider1> h({72, 13});
    h.slider->SetShowTicks(false);
    h.slider->SetMax(128);
    h.slider->SetValue(64);
    const QImage normal = h.Shot();
    QTest::mousePress(h.slider, Qt::LeftButton, {}, QPoint(36, 6));
    QTest::mouseMove(h.slider, QPoint(36, 6));
    ASSERT_TRUE(h.slider->IsDragging());
    EXPECT_EQ(h.slider->Value(), 64);
    EXPECT_EQ(h.Shot().copy(30, 0, 12, 13), normal.copy(30, 0, 12, 13));
    QTest::mouseRelease(h.slider, Qt::LeftButton, {}, QPoint(36, 6));
    h.slider->SetEnabled(false);
    const QColor ball = At(h.Shot(), 36, 8);
    EXPECT_TRUE(IsGrey(ball));
}

TEST(FlatPainting, StoredPositionSliderWithBandToTheThumb) {
    Hosted<marrowin::KvSlider> h({10, 10});
    ApplyStoredInstance(*h.slider, MarrowinFormPlayerKvSlider1());
    h.slider->SetValue(500);
    h.slider->SetSelLength(500);
    EXPECT_EQ(h.slider->ThumbX(), 1642);  // 1642.5 to even
    const QImage img = h.Shot();
    ASSERT_EQ(img.size(), QSize(235, 12));
    EXPECT_EQ(Count(img, 0, 109, 5, 6, IsBlue), 109);    // band rows 4 to 6
    EXPECT_TRUE(IsBlue(At(img, 117, 5)));                // the bar, 16 pixels from 109
    EXPECT_EQ(Count(img, 127, 235, 5, 6, IsBlue), 0);    // beyond it: groove
    EXPECT_EQ(At(img, 150, 11), QColor(240, 240, 240));  // below the track: BackColor
    h.slider->SetBackColor(OleRgb(255, 0, 0));
    EXPECT_EQ(At(h.Shot(), 150, 11), QColor(255, 0, 0));
}

TEST(SliderPainting, TransparentBackStyleShowsTheHost) {
    Hosted<marrowin::KvSlider> h({235, 12});
    QPalette pal = h.host->palette();
    pal.setColor(QPalette::Window, QColor(0, 200, 0));
    h.host->setPalette(pal);
    h.host->setAutoFillBackground(true);
    h.slider->SetBackColor(OleRgb(255, 0, 0));
    auto below = [&] {
        const QImage img = h.host->grab().toImage();
        return At(img, 20 + 150, 20 + 11);  // the row under the 11-pixel track
    };
    EXPECT_EQ(below(), QColor(255, 0, 0));
    h.slider->SetBackStyle(0);
    EXPECT_EQ(below(), QColor(0, 200, 0));
}

TEST(SliderPainting, BorderShrinksTheSurface) {
    Hosted<KvSlider1> h({72, 15});
    h.slider->SetBorderStyle(1);
    EXPECT_EQ(h.slider->TrackLength(), 70 * 15 - 180);
    const QImage img = h.Shot();
    EXPECT_EQ(At(img, 0, 7), QColor(100, 100, 100));
    EXPECT_EQ(At(img, 71, 7), QColor(100, 100, 100));
}

}  // namespace
}  // namespace slider::test
