#pragma once

// The horizontal slider control of both programs. One implementation, three
// picture sets:
//   fendrel::KvSlider   the cutting program's timeline (track, ticks, marked segment
//                       as a band between start and end markers, masked thumb with
//                       normal, pressed and disabled faces);
//   slider::KvSlider1   the simple slider (fill band from the left edge up to
//                       SelLength, round thumb without mask); the joining program's
//                       volume slider (marrowin::KvSlider1 is the same class);
//   marrowin::KvSlider  the simple slider with the joining program's flat pictures
//                       (its preview window's position slider).
//
// The control raises no change event: hosts learn of the user's moves from the
// forwarded mouse events and Click. Positions are twips of the control's surface
// (15 to the pixel). During MouseUp Value is still unchanged; when Click is raised
// Value already holds the release point. Writing Max neither re-clamps nor paints.
//
// Notes for hosts:
// - The geometry (HalfThumb, TrackLength) follows the widget's resize events, which
//   Qt delivers when the control is first shown (or grabbed); until then it is 0.
// - "Painting at once" is a synchronous repaint(); a hidden control paints nothing
//   and keeps its last ThumbX.
// - Click follows the release of a left-button press on the surface (also when the
//   release is outside it). The second press of a double click raises only
//   DblClick; its release raises MouseUp but no Click.
// - Notifications (PropertyChanged) are not raised while ReadProperties runs.

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "slider/designdata.h"
#include "slider/slidergeometry.h"

class QPainter;

namespace slider {

enum class PictureSet {
    Timeline,  // the cutting program's KvSlider
    Simple,    // KvSlider1
    Flat,      // the joining program's KvSlider
};

class SliderPictures;

class KvSliderBase : public QWidget {
    Q_OBJECT

  public:
    // The surface's design colours of a new control.
    static constexpr uint32_t kDesignBackColor = 0x8000000Au;
    static constexpr uint32_t kDesignForeColor = 0x80000012u;
    // BackColor's default in the second pass of the stored appearance values.
    static constexpr uint32_t kStoredBackColorDefault = 15916757u;  // &HF2DED5

    KvSliderBase(PictureSet pictureSet, QWidget* parent = nullptr);
    ~KvSliderBase() override;

    PictureSet PictureKind() const { return pictureSet_; }

    // Appearance members (the surface's own properties).
    uint32_t BackColor() const { return backColor_; }
    void SetBackColor(uint32_t oleColor);
    uint32_t ForeColor() const { return foreColor_; }
    void SetForeColor(uint32_t oleColor);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    QFont Font() const { return font(); }
    void SetFont(const QFont& font);
    int16_t BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
    void SetBackStyle(int16_t style);
    int16_t BorderStyle() const { return borderStyle_; }  // 0 none, 1 fixed single
    void SetBorderStyle(int16_t style);

    // Repaints the surface at once.
    void Refresh();

    // Value members.
    int32_t Value() const { return value_; }
    void SetValue(int32_t value);  // clamps (Max first, then Min), stores, paints
    int32_t Min() const { return min_; }
    void SetMin(int32_t v);
    int32_t SmallChange() const { return smallChange_; }
    void SetSmallChange(int32_t v);
    int32_t LargeChange() const { return largeChange_; }
    void SetLargeChange(int32_t v);
    bool ShowTicks() const { return showTicks_; }
    void SetShowTicks(bool v);
    int32_t Max() const { return max_; }
    void SetMax(int32_t v);  // no clamping of Value, no painting
    int32_t TickNumber() const { return tickNumber_; }
    void SetTickNumber(int32_t v);
    int32_t SelStart() const { return selStart_; }
    void SetSelStart(int32_t v);  // stores unchanged, paints
    int32_t SelLength() const { return selLength_; }
    void SetSelLength(int32_t v);  // stores unchanged, paints

    // Stored settings in the host's design data, keyed by member name.
    void WriteProperties(DesignData& data) const;
    void ReadProperties(const DesignData& data);
    // A control placed anew: the ambient font and the value defaults.
    void InitProperties();

    // Read-only geometry, in twips.
    int32_t HalfThumb() const { return geometry_.halfThumb; }
    int32_t TrackLength() const { return geometry_.trackLength; }
    int32_t ThumbX() const { return thumbX_; }
    bool IsDragging() const { return dragging_; }
    // The value a left-button release at x (twips) gives: where Click puts the thumb.
    int32_t ValueAtRelease(float xTwips) const;
    // The surface's size in twips.
    int32_t SurfaceWidth() const;
    int32_t SurfaceHeight() const;
    // The thumb's width in twips at 96 dots per inch.
    int32_t ThumbWidthTwips() const;

    QSize sizeHint() const override;

  signals:
    void Resize();
    void Click();
    void DblClick();
    void KeyDown(short keyCode, short shift);
    void KeyPress(short keyAscii);
    void KeyUp(short keyCode, short shift);
    void MouseDown(short button, short shift, float x, float y);
    void MouseMove(short button, short shift, float x, float y);
    void MouseUp(short button, short shift, float x, float y);
    void Paint();
    // The named property changed; the host writes its stored design data again.
    void PropertyChanged(const QString& name);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void Notify(const QString& name);
    void PaintNow();
    void UpdateGeometry();
    void ApplyBackground();
    void ApplyBorder();
    QImage RenderSurface(qreal dpr);
    void PaintTimeline(QPainter& p, const SliderPictures& pics, int32_t width, int32_t height);
    void PaintSimple(QPainter& p, const SliderPictures& pics, int32_t width, int32_t height);
    void DrawThumb(QImage& surface, const SliderPictures& pics, qreal dpr) const;
    const SliderPictures& PicturesFor(qreal dpr) const;
    float TwipsX(double pixelX) const;
    float TwipsY(double pixelY) const;

    PictureSet pictureSet_;
    uint32_t backColor_ = kDesignBackColor;
    uint32_t foreColor_ = kDesignForeColor;
    int16_t backStyle_ = 1;
    int16_t borderStyle_ = 0;

    int32_t value_ = 0;
    int32_t min_ = 0;
    int32_t smallChange_ = 1;
    int32_t largeChange_ = 10;
    bool showTicks_ = true;
    int32_t max_ = 1000;
    int32_t tickNumber_ = 10;
    int32_t selStart_ = 0;
    int32_t selLength_ = 0;

    bool dragging_ = false;
    int32_t clickX_ = 0;
    bool leftPressPending_ = false;  // a left press on the surface awaits its release
    SliderGeometry geometry_;
    int32_t thumbX_ = 0;

    bool inPaint_ = false;
    bool reading_ = false;
    mutable std::unique_ptr<SliderPictures> pictures_;
};

// The simple slider (KvSlider1).
class KvSlider1 : public KvSliderBase {
    Q_OBJECT
  public:
    explicit KvSlider1(QWidget* parent = nullptr) : KvSliderBase(PictureSet::Simple, parent) {}
};

// A configured instance as the designed window stores it.
struct StoredInstance {
    QSize sizeTwips;
    DesignData data;
};

// The cutting program's timeline FormMain.KvSlider1.
StoredInstance FendrelFormMainKvSlider1();
// The joining program's position slider FormPlayer.KvSlider1 and volume slider
// FormPlayer.KvSliderVol.
StoredInstance MarrowinFormPlayerKvSlider1();
StoredInstance MarrowinFormPlayerKvSliderVol();

// Sizes the control as stored and reads its stored settings.
void ApplyStoredInstance(KvSliderBase& control, const StoredInstance& instance);

}  // namespace slider

namespace fendrel {

// The timeline slider (type name Fendrel.KvSlider).
class KvSlider : public slider::KvSliderBase {
    Q_OBJECT
  public:
    explicit KvSlider(QWidget* parent = nullptr)
        : KvSliderBase(slider::PictureSet::Timeline, parent) {}
};

using KvSlider1 = slider::KvSlider1;

}  // namespace fendrel

namespace marrowin {

// The position slider with the flat pictures (type name Marrowin.KvSlider).
class KvSlider : public slider::KvSliderBase {
    Q_OBJECT
  public:
    explicit KvSlider(QWidget* parent = nullptr) : KvSliderBase(slider::PictureSet::Flat, parent) {}
};

// The volume slider (type name Marrowin.KvSlider1).
using KvSlider1 = slider::KvSlider1;

}  // namespace marrowin
