/*
 * Implements the slider widget. Each property setter stores its member, reports the change through
 * Notify as PropertyChanged and, for some members, paints at once. WriteProperties and
 * ReadProperties move the members to and from DesignData. Painting renders a device-pixel image of
 * the contents area, with the track, ticks and selection drawn in twips through a scaled painter
 * and the thumb combined in afterwards by raster operations. Mouse and key handlers convert
 * positions to twips, move Value through the slidergeometry helpers and forward the events as
 * signals. geometry_ is recomputed on resize and on border changes, and both painting and input
 * read it.
 */
#include "slider/kvslider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <cmath>

#include "slider/olecolor.h"
#include "slider/sliderpictures.h"
#include "slider/virtualkeys.h"

namespace slider {

namespace {

// This is BackColor's default in the first pass of the stored appearance values; WriteProperties
// and ReadProperties use it.
constexpr uint32_t kFirstBackColorDefault = 0x8000000Fu;
const QColor kTickColor(120, 120, 120);
const QColor kBorderColor(100, 100, 100);

enum class RasterOp { Copy, And, Or };

// Combines `src` into `dst` with its top-left at device pixel `at`, pixel by pixel,
// on the colour bits; parts outside `dst` are left out.
void Blit(QImage& dst, QPoint at, const QImage& src, RasterOp op) {
    // Clipping to dst keeps out-of-range source pixels unread. For example, a 20-pixel thumb at x
    // = -5 copies source columns 5 to 19 into destination columns 0 to 14.
    const QRect area = QRect(at, src.size()).intersected(dst.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Both images are read as 32 bits per pixel. The surface that RenderSurface makes is
        // ARGB32_Premultiplied.
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb sp = s[x - at.x()];
            QRgb& dp = d[x];
            switch (op) {
                case RasterOp::Copy:
                    // Copy makes the destination pixel fully opaque, whatever alpha the source
                    // has.
                    dp = sp | 0xFF000000u;
                    break;
                case RasterOp::And:
                    // And and Or keep the destination's alpha and combine only the colour bits.
                    // DrawThumb clears the thumb's area with the mask and then adds the face.
                    dp = (dp & 0xFF000000u) | (dp & sp & 0x00FFFFFFu);
                    break;
                case RasterOp::Or:
                    dp = (dp & 0xFF000000u) | ((dp | sp) & 0x00FFFFFFu);
                    break;
            }
        }
    }
}

uint32_t ColorFromVariant(const QVariant& v) {
    // The low 32 bits are kept, so a colour stored as a negative qint32 comes back with its top
    // bit set; for example, -1 gives 0xFFFFFFFF.
    return static_cast<uint32_t>(v.toLongLong() & 0xFFFFFFFFll);
}

QVariant ColorVariant(uint32_t c) {
    // Stored as qint32 so colours with the top bit set round-trip through the variant.
    // WriteProperty compares these signed values with the default.
    return QVariant(static_cast<qint32>(c));
}

QFont FontFromVariant(const QVariant& v, const QFont& fallback) {
    // A QFont variant is taken as it is, and a string is parsed in the QFont::toString form.
    // Anything else, or a string that fails to parse, gives the fallback.
    if (v.metaType().id() == QMetaType::QFont) {
        return v.value<QFont>();
    }
    if (v.canConvert<QString>()) {
        QFont f;
        if (f.fromString(v.toString())) {
            return f;
        }
    }
    return fallback;
}

// The thumb's left edge in device pixels.
int DevicePixel(double twips, qreal dpr) {
    // Twips are divided by 15 to get logical pixels, then multiplied by the ratio and rounded to
    // the nearest pixel: 150 twips at ratio 1.5 is 10 × 1.5 = 15.
    return static_cast<int>(std::lround(twips / kTwipsPerPixel * dpr));
}

}  // namespace

KvSliderBase::KvSliderBase(PictureSet pictureSet, QWidget* parent)
    : QWidget(parent), pictureSet_(pictureSet) {
    // Tracking is on so that MouseMove is raised even with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Sets the palette and the opaque-paint attribute from the design back colour and BackStyle.
    ApplyBackground();
}

KvSliderBase::~KvSliderBase() = default;

// ---- appearance members

void KvSliderBase::SetBackColor(uint32_t oleColor) {
    backColor_ = oleColor;
    // The palette is set first and update schedules the painting. changeEvent drops the resulting
    // PaletteChange, so update alone brings the new colour on screen.
    ApplyBackground();
    update();
    Notify(QStringLiteral("BackColor"));
}

void KvSliderBase::SetForeColor(uint32_t oleColor) {
    // Kept as the control's fore colour only: nothing is drawn with it, and a new
    // palette would have the surface painted again.
    foreColor_ = oleColor;
    Notify(QStringLiteral("ForeColor"));
}

bool KvSliderBase::Enabled() const {
    // This reports the control's own setting, not isEnabled, so a control inside a disabled parent
    // still reads true here.
    return !testAttribute(Qt::WA_ForceDisabled);
}

void KvSliderBase::SetEnabled(bool enabled) {
    setEnabled(enabled);
    Notify(QStringLiteral("Enabled"));
}

void KvSliderBase::SetFont(const QFont& f) {
    setFont(f);
    Notify(QStringLiteral("Font"));
}

void KvSliderBase::SetBackStyle(int16_t style) {
    backStyle_ = style;
    ApplyBackground();
    update();
    Notify(QStringLiteral("BackStyle"));
}

void KvSliderBase::SetBorderStyle(int16_t style) {
    borderStyle_ = style;
    ApplyBorder();
    Notify(QStringLiteral("BorderStyle"));
}

void KvSliderBase::Refresh() {
    PaintNow();
}

// ---- value members

void KvSliderBase::SetValue(int32_t value) {
    // ClampValue gets min_ and max_ as they stand. Notify runs before the painting, so a
    // PropertyChanged slot sees the clamped value before the surface is redrawn.
    value_ = ClampValue(value, min_, max_);
    Notify(QStringLiteral("Value"));
    PaintNow();
}

void KvSliderBase::SetMin(int32_t v) {
    // Like SetMax, this leaves value_ unclamped and paints nothing; the new range shows at the
    // next painting or SetValue.
    min_ = v;
    Notify(QStringLiteral("Min"));
}

void KvSliderBase::SetSmallChange(int32_t v) {
    smallChange_ = v;
    Notify(QStringLiteral("SmallChange"));
}

void KvSliderBase::SetLargeChange(int32_t v) {
    largeChange_ = v;
    Notify(QStringLiteral("LargeChange"));
}

void KvSliderBase::SetShowTicks(bool v) {
    // Ticks change only at the next painting.
    showTicks_ = v;
    Notify(QStringLiteral("ShowTicks"));
}

void KvSliderBase::SetMax(int32_t v) {
    max_ = v;
    Notify(QStringLiteral("Max"));
}

void KvSliderBase::SetTickNumber(int32_t v) {
    tickNumber_ = v;
    Notify(QStringLiteral("TickNumber"));
}

void KvSliderBase::SetSelStart(int32_t v) {
    // Stored without checking it against Min, Max or SelLength; PaintTimeline and PaintSimple
    // decide what is drawn.
    selStart_ = v;
    Notify(QStringLiteral("SelStart"));
    PaintNow();
}

void KvSliderBase::SetSelLength(int32_t v) {
    selLength_ = v;
    Notify(QStringLiteral("SelLength"));
    PaintNow();
}

// ---- stored settings

void KvSliderBase::WriteProperties(DesignData& data) const {
    // Every key is removed first, so a member that is now at its default leaves no old entry
    // behind.
    static const char* const kKeys[] = {"BackColor",   "ForeColor",   "Enabled",   "Font",
                                        "BackStyle",   "BorderStyle", "Value",     "Min",
                                        "SmallChange", "LargeChange", "ShowTicks", "Max",
                                        "TickNumber",  "SelStart",    "SelLength"};
    for (const char* key : kKeys) {
        data.Remove(QString::fromLatin1(key));
    }
    // The font is stored only when it differs from the host's font, which the control otherwise
    // inherits.
    const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
    // There are two passes because BackColor is checked against two defaults. WriteProperty never
    // removes, so a colour equal to the first default is still stored in the second pass, and vice
    // versa. The other appearance values are simply written twice with the same result.
    for (uint32_t backDefault : {kFirstBackColorDefault, kStoredBackColorDefault}) {
        data.WriteProperty(QStringLiteral("BackColor"), ColorVariant(backColor_),
                           ColorVariant(backDefault));
        data.WriteProperty(QStringLiteral("ForeColor"), ColorVariant(foreColor_),
                           ColorVariant(kDesignForeColor));
        data.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
        data.WriteProperty(QStringLiteral("Font"), font(), ambient);
        data.WriteProperty(QStringLiteral("BackStyle"), backStyle_, int16_t{1});
        data.WriteProperty(QStringLiteral("BorderStyle"), borderStyle_, int16_t{0});
    }
    // The value members are written once each, against the defaults that InitProperties sets.
    data.WriteProperty(QStringLiteral("Value"), value_, 0);
    data.WriteProperty(QStringLiteral("Min"), min_, 0);
    data.WriteProperty(QStringLiteral("SmallChange"), smallChange_, 1);
    data.WriteProperty(QStringLiteral("LargeChange"), largeChange_, 10);
    data.WriteProperty(QStringLiteral("ShowTicks"), showTicks_, true);
    data.WriteProperty(QStringLiteral("Max"), max_, 1000);
    data.WriteProperty(QStringLiteral("TickNumber"), tickNumber_, 10);
    data.WriteProperty(QStringLiteral("SelStart"), selStart_, 0);
    data.WriteProperty(QStringLiteral("SelLength"), selLength_, 0);
}

void KvSliderBase::ReadProperties(const DesignData& data) {
    // Notifications while reading would have the host write back a half-read state.
    const bool wasReading = reading_;
    // The flag is saved and restored rather than cleared, so a read nested inside another read
    // does not end the outer read's silence.
    reading_ = true;
    const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
    // These are the same two passes as in WriteProperties. A stored BackColor wins in both;
    // without one, the second pass leaves kStoredBackColorDefault. The setters still repaint and
    // apply the border but notify nobody.
    for (uint32_t backDefault : {kFirstBackColorDefault, kStoredBackColorDefault}) {
        SetBackColor(ColorFromVariant(
            data.ReadProperty(QStringLiteral("BackColor"), ColorVariant(backDefault))));
        SetForeColor(ColorFromVariant(
            data.ReadProperty(QStringLiteral("ForeColor"), ColorVariant(kDesignForeColor))));
        SetEnabled(data.ReadProperty(QStringLiteral("Enabled"), true).toBool());
        const QVariant f = data.ReadProperty(QStringLiteral("Font"), QVariant());
        // A stored font that cannot be read falls back to the host's font, set explicitly instead
        // of inherited.
        if (f.isValid()) {
            SetFont(FontFromVariant(f, ambient));
        } else {
            setFont(QFont());  // the ambient font: inherited from the host
        }
        SetBackStyle(
            static_cast<int16_t>(data.ReadProperty(QStringLiteral("BackStyle"), 1).toInt()));
        SetBorderStyle(
            static_cast<int16_t>(data.ReadProperty(QStringLiteral("BorderStyle"), 0).toInt()));
    }
    // The value members are assigned directly: nothing is clamped to the stored Min and Max,
    // nothing is notified and nothing is painted.
    value_ = data.ReadProperty(QStringLiteral("Value"), 0).toInt();
    min_ = data.ReadProperty(QStringLiteral("Min"), 0).toInt();
    smallChange_ = data.ReadProperty(QStringLiteral("SmallChange"), 1).toInt();
    largeChange_ = data.ReadProperty(QStringLiteral("LargeChange"), 10).toInt();
    showTicks_ = data.ReadProperty(QStringLiteral("ShowTicks"), true).toBool();
    max_ = data.ReadProperty(QStringLiteral("Max"), 1000).toInt();
    tickNumber_ = data.ReadProperty(QStringLiteral("TickNumber"), 10).toInt();
    selStart_ = data.ReadProperty(QStringLiteral("SelStart"), 0).toInt();
    selLength_ = data.ReadProperty(QStringLiteral("SelLength"), 0).toInt();
    reading_ = wasReading;
}

void KvSliderBase::InitProperties() {
    // Only the font and the value members are reset; the appearance members keep their values, and
    // nothing is notified or painted.
    setFont(QFont());  // the ambient font: inherited from the host
    value_ = 0;
    min_ = 0;
    smallChange_ = 1;
    largeChange_ = 10;
    showTicks_ = true;
    max_ = 1000;
    tickNumber_ = 10;
    selStart_ = 0;
    selLength_ = 0;
}

// ---- geometry

int32_t KvSliderBase::SurfaceWidth() const {
    // The contents width in pixels times 15: a 587-pixel contents rect gives 8805 twips.
    return contentsRect().width() * kTwipsPerPixel;
}

int32_t KvSliderBase::SurfaceHeight() const {
    return contentsRect().height() * kTwipsPerPixel;
}

int32_t KvSliderBase::ThumbWidthTwips() const {
    return ThumbPixelSize(pictureSet_).width() * kTwipsPerPixel;
}

QSize KvSliderBase::sizeHint() const {
    const QMargins m = contentsMargins();
    // The track picture's pixel size plus the margins, which are 1 pixel on each side with
    // BorderStyle 1.
    return TrackPixelSize(pictureSet_).grownBy(m);
}

int32_t KvSliderBase::ValueAtRelease(float xTwips) const {
    // The x is rounded with RoundEven as mouseReleaseEvent rounds clickX_, so this gives exactly
    // the value that Click will set.
    return ValueFromClick(geometry_, RoundEven(xTwips), min_, max_);
}

void KvSliderBase::UpdateGeometry() {
    // halfThumb and trackLength stay 0 until the first resize event arrives.
    geometry_ = ComputeGeometry(SurfaceWidth(), ThumbWidthTwips());
}

void KvSliderBase::resizeEvent(QResizeEvent*) {
    // The geometry is updated first, so Resize slots read the new HalfThumb and TrackLength.
    UpdateGeometry();
    emit Resize();
}

void KvSliderBase::ApplyBackground() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, OleColorToColor(backColor_));
    setPalette(pal);
    // The widget is opaque only when BackStyle is not 0. With 0, Qt paints the parent beneath
    // first, and it shows through the transparent surface. Auto fill stays off because
    // RenderSurface fills the surface itself.
    setAttribute(Qt::WA_OpaquePaintEvent, backStyle_ != 0);
    setAutoFillBackground(false);
}

void KvSliderBase::ApplyBorder() {
    const int m = borderStyle_ != 0 ? 1 : 0;
    // The margins change only when they differ, so setting the same BorderStyle again neither
    // recomputes the geometry nor raises Resize. A border shrinks the contents rect by 1 pixel on
    // each side.
    if (contentsMargins() != QMargins(m, m, m, m)) {
        setContentsMargins(m, m, m, m);
        UpdateGeometry();
        emit Resize();
        update();  // the surface within the border changed
    }
}

void KvSliderBase::changeEvent(QEvent* event) {
    // A change of Enabled paints nothing by itself: the face follows at the next painting.
    // Nothing is drawn with the font or the fore colour, so their changes paint nothing
    // either (a new back colour asks for its painting itself).
    switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
            return;
        default:
            QWidget::changeEvent(event);
    }
}

// The control draws no focus mark: taking or losing the focus (as a disabling does
// when the control has it) paints nothing.
void KvSliderBase::focusInEvent(QFocusEvent*) {}

void KvSliderBase::focusOutEvent(QFocusEvent*) {}

// ---- painting

void KvSliderBase::Notify(const QString& name) {
    // Silent while ReadProperties runs, so the host does not write back a half-read state.
    if (!reading_) {
        emit PropertyChanged(name);
    }
}

void KvSliderBase::PaintNow() {
    // Inside paintEvent and its Paint slots, a repaint would re-enter the painting, so only an
    // update is queued.
    if (inPaint_) {
        update();
    } else {
        repaint();
    }
}

const SliderPictures& KvSliderBase::PicturesFor(qreal dpr) const {
    // The pictures are rebuilt only when the device pixel ratio changes, for instance when the
    // window moves to a screen of another scale.
    if (!pictures_ || pictures_->Dpr() != dpr) {
        pictures_ = std::make_unique<SliderPictures>(pictureSet_, dpr);
    }
    return *pictures_;
}

void KvSliderBase::paintEvent(QPaintEvent*) {
    const bool wasInPaint = inPaint_;
    // The flag is saved rather than set to false afterwards, so a nested painting does not clear
    // the outer one's flag.
    inPaint_ = true;
    {
        QPainter p(this);
        // Drawn at the ratio of the device actually painted on (the window's backing
        // store, or an image the widget is rendered into).
        const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
        const qreal dpr = target ? target->devicePixelRatioF() : devicePixelRatioF();
        const QImage surface = RenderSurface(dpr);
        // With BackStyle 0 the surface is transparent wherever nothing was drawn, and it is
        // blended over the background Qt painted beneath.
        if (backStyle_ == 0) {
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        p.drawImage(contentsRect().topLeft(), surface);
        if (borderStyle_ != 0) {
            p.setPen(kBorderColor);
            p.setBrush(Qt::NoBrush);
            // The rect is shrunk by one so the 1-pixel outline lies on the margin that ApplyBorder
            // reserved.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    // Paint slots may delete the control; the QPointer shows whether inPaint_ can still be
    // written.
    QPointer<KvSliderBase> self(this);
    emit Paint();
    if (self) {
        inPaint_ = wasInPaint;
    }
}

QImage KvSliderBase::RenderSurface(qreal dpr) {
    const SliderPictures& pics = PicturesFor(dpr);
    const QSize logical = contentsRect().size();
    // Rounded up so the image covers the logical area at fractional ratios: 100×20 at 1.25 gives
    // 125×25. expandedTo keeps an empty control's image at least 1×1.
    const QSize device(static_cast<int>(std::ceil(logical.width() * dpr)),
                       static_cast<int>(std::ceil(logical.height() * dpr)));
    QImage surface(device.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(dpr);
    surface.fill(backStyle_ != 0 ? OleColorToColor(backColor_) : QColor(Qt::transparent));
    const int32_t width = SurfaceWidth();
    const int32_t height = SurfaceHeight();
    {
        QPainter p(&surface);
        // One painter unit becomes one twip: 15 units make a logical pixel, and the image's ratio
        // maps that to device pixels.
        p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);  // draw in twips
        if (pictureSet_ == PictureSet::Timeline) {
            PaintTimeline(p, pics, width, height);
        } else {
            PaintSimple(p, pics, width, height);
        }
    }
    // thumbX_ is updated only here, at each painting. ThumbLeft gets the previous position as its
    // last argument.
    thumbX_ = ThumbLeft(geometry_, value_, min_, max_, thumbX_);
    // The thumb is combined straight into device pixels, outside the scaled painter.
    DrawThumb(surface, pics, dpr);
    return surface;
}

namespace {

// Draws `image` at its designed size with its top-left at (x, y) twips, or stretched
// to `width` twips when given.
void DrawPicture(QPainter& p, const SliderPictures& pics, const QImage& image, double x, double y,
                 std::optional<double> width = std::nullopt) {
    const QSize designed = pics.DesignedSize(image);
    // The default width is the picture's designed width in twips. The negated test also rejects
    // NaN, so a zero, negative or NaN width draws nothing.
    const double w = width.value_or(designed.width() * kTwipsPerPixel);
    if (!(w > 0)) {
        return;
    }
    p.drawImage(QRectF(x, y, w, designed.height() * kTwipsPerPixel), image);
}

// The track in three slices: the middle stretched over the whole width, then the caps.
void DrawTrack(QPainter& p, const SliderPictures& pics, int32_t width) {
    const QImage& track = pics.track;
    // For example, at ratio 2 this is 2/15 image pixels per twip.
    const double scale = pics.Dpr() / kTwipsPerPixel;  // image pixels per twip
    const double height = pics.DesignedSize(track).height() * kTwipsPerPixel;
    const double picWidth = pics.DesignedSize(track).width() * kTwipsPerPixel;
    const auto source = [&](double from, double length) {
        return QRectF(from * scale, 0, length * scale, track.height());
    };
    // The middle slice (source twips 100 to 200) is stretched over the whole width first; then the
    // two 100-twip caps cover its ends.
    p.drawImage(QRectF(0, 0, width, height), track, source(100, 100));
    p.drawImage(QRectF(0, 0, 100, height), track, source(0, 100));
    p.drawImage(QRectF(width - 100, 0, 100, height), track, source(picWidth - 100, 100));
}

void DrawTicks(QPainter& p, const SliderGeometry& g, int32_t tickNumber, int32_t width,
               int32_t height) {
    for (int32_t x : TickPositions(g, tickNumber, width)) {
        // One pixel column from the bottom edge up 100 twips.
        const double column = std::floor(x / static_cast<double>(kTwipsPerPixel));
        p.fillRect(QRectF(column * kTwipsPerPixel, height - 100, kTwipsPerPixel, 100), kTickColor);
    }
}

}  // namespace

void KvSliderBase::PaintTimeline(QPainter& p, const SliderPictures& pics, int32_t width,
                                 int32_t height) {
    DrawTrack(p, pics, width);
    if (showTicks_) {
        DrawTicks(p, geometry_, tickNumber_, width, height);
    }
    // The start marker is drawn only for a SelStart in [Min, Max), 120 twips left of its point and
    // 75 above the bottom.
    if (min_ <= selStart_ && selStart_ < max_) {
        if (const auto x = TrackPoint(geometry_, selStart_, max_)) {
            DrawPicture(p, pics, pics.startMarker, *x - 120, height - 75);
        }
    }
    const int64_t selEnd = static_cast<int64_t>(selStart_) + selLength_;
    // The test is written as a subtraction in 64 bits, so SelStart plus SelLength cannot overflow.
    // With Max 1000 and SelStart 900, a SelLength of 100 passes and 101 does not.
    if (static_cast<int64_t>(max_) - selStart_ >= selLength_) {
        if (const auto x = TrackPoint(geometry_, static_cast<double>(selEnd), max_)) {
            DrawPicture(p, pics, pics.endMarker, *x, height - 75);
        }
        if (selLength_ > 0) {
            if (const auto x = TrackPoint(geometry_, selStart_, max_)) {
                // The band's width is the SelLength/Max share of the track: 250 of 1000 on a
                // 4000-twip track is 1000 twips.
                const double w = geometry_.trackLength * (static_cast<double>(selLength_) / max_);
                DrawPicture(p, pics, pics.band, *x, 0, w);
            }
        }
    }
}

void KvSliderBase::PaintSimple(QPainter& p, const SliderPictures& pics, int32_t width,
                               int32_t height) {
    DrawTrack(p, pics, width);
    if (showTicks_) {
        DrawTicks(p, geometry_, tickNumber_, width, height);
    }
    // The max_ != 0 test keeps the division defined. The band starts at the left edge, so the
    // volume instance (SelLength 128 of Max 128) fills the whole track.
    if (static_cast<int64_t>(max_) - selStart_ >= selLength_ && max_ != 0) {
        const double w = static_cast<double>(selLength_) / max_ * geometry_.trackLength;
        DrawPicture(p, pics, pics.band, 0, 0, w);
    }
}

void KvSliderBase::DrawThumb(QImage& surface, const SliderPictures& pics, qreal dpr) const {
    const QPoint at(DevicePixel(thumbX_, dpr), 0);
    const bool disabled = !isEnabled();
    if (pictureSet_ == PictureSet::Timeline) {
        // Disabled wins over pressed, so a drag on a disabled control still shows the disabled
        // face.
        const QImage& face = disabled    ? pics.disabledFace
                             : dragging_ ? pics.pressedFace
                                         : pics.face;
        // The mask is ANDed in first to clear the thumb's area, then the face is ORed into it.
        Blit(surface, at, pics.mask, RasterOp::And);
        Blit(surface, at, face, RasterOp::Or);
    } else {
        // Copy overwrites the area with an opaque thumb.
        Blit(surface, at, disabled ? pics.disabledFace : pics.face, RasterOp::Copy);
    }
}

// ---- input

float KvSliderBase::TwipsX(double pixelX) const {
    // Measured from the contents rect, so with a border, pixel x 1 is twip 0.
    return static_cast<float>((pixelX - contentsRect().left()) * kTwipsPerPixel);
}

float KvSliderBase::TwipsY(double pixelY) const {
    return static_cast<float>((pixelY - contentsRect().top()) * kTwipsPerPixel);
}

void KvSliderBase::mousePressEvent(QMouseEvent* event) {
    const short button = ButtonCode(event->button());
    // Buttons that ButtonCode maps to 0 are not reported; the event is ignored and goes on to the
    // parent.
    if (button == 0) {
        event->ignore();
        return;
    }
    // Any reported button starts a drag, but only a left press can lead to Click.
    dragging_ = true;
    if (button == 1) {
        leftPressPending_ = true;
    }
    const QPointF pos = event->position();
    emit MouseDown(button, ShiftMask(event->modifiers()), TwipsX(pos.x()), TwipsY(pos.y()));
}

void KvSliderBase::mouseMoveEvent(QMouseEvent* event) {
    const short buttons = ButtonMask(event->buttons());
    if (buttons == 2) {
        return;  // the right button alone moves nothing and tells nobody
    }
    const QPointF pos = event->position();
    const float x = TwipsX(pos.x());
    // While dragging, Value follows the pointer before MouseMove is raised. SetValue's slots may
    // delete the control, hence the check.
    if (dragging_) {
        QPointer<KvSliderBase> self(this);
        SetValue(ValueFromDrag(geometry_, x, min_, max_));
        if (!self) {
            return;
        }
    }
    emit MouseMove(buttons, ShiftMask(event->modifiers()), x, TwipsY(pos.y()));
}

void KvSliderBase::mouseReleaseEvent(QMouseEvent* event) {
    const short button = ButtonCode(event->button());
    if (button == 0) {
        event->ignore();
        return;
    }
    // Any reported release ends the drag, even while another button is still held.
    dragging_ = false;
    const QPointF pos = event->position();
    const float x = TwipsX(pos.x());
    if (button == 1) {
        clickX_ = RoundEven(x);
    }
    // Only a left press on this control sets the flag. The second press of a double click arrives
    // in mouseDoubleClickEvent, which leaves it unset, so its release raises no Click.
    const bool click = button == 1 && leftPressPending_;
    if (button == 1) {
        leftPressPending_ = false;
    }
    QPointer<KvSliderBase> self(this);
    emit MouseUp(button, ShiftMask(event->modifiers()), x, TwipsY(pos.y()));
    if (!self || !click) {
        return;
    }
    // The click after the release: the thumb goes to the release point first.
    SetValue(ValueFromClick(geometry_, clickX_, min_, max_));
    // Checked again because SetValue's PropertyChanged or Paint slots may delete the control.
    if (self) {
        emit Click();
    }
}

void KvSliderBase::mouseDoubleClickEvent(QMouseEvent* event) {
    if (ButtonCode(event->button()) == 0) {
        event->ignore();
        return;
    }
    emit DblClick();
}

void KvSliderBase::keyPressEvent(QKeyEvent* event) {
    const short code = VirtualKeyCode(event->key(), event->modifiers());
    const short shift = ShiftMask(event->modifiers());
    QPointer<KvSliderBase> self(this);
    // Only kPrior, kNext, kLeft and kRight move Value, through ValueAfterKey; any other key still
    // repaints at once.
    if (code == vk::kPrior || code == vk::kNext || code == vk::kLeft || code == vk::kRight) {
        SetValue(ValueAfterKey(code, value_, min_, max_, smallChange_, largeChange_));
    } else {
        PaintNow();
    }
    if (!self) {
        return;
    }
    emit KeyDown(code, shift);
    const QString text = event->text();
    // KeyPress gets a single character with a code from 1 to 255; longer or wider text raises only
    // KeyDown.
    if (self && text.size() == 1 && text.at(0).unicode() != 0 && text.at(0).unicode() < 256) {
        emit KeyPress(static_cast<short>(text.at(0).unicode()));
    }
}

void KvSliderBase::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat releases are dropped, so a held key gives repeated KeyDown but one KeyUp.
    if (event->isAutoRepeat()) {
        return;
    }
    emit KeyUp(VirtualKeyCode(event->key(), event->modifiers()), ShiftMask(event->modifiers()));
}

// ---- stored instances

namespace {

QFont Tahoma9() {
    return platform::TahomaFont(9);
}

}  // namespace

StoredInstance FendrelFormMainKvSlider1() {
    // Entries are stored with Set, not WriteProperty, so each one is kept even where it equals a
    // default.
    StoredInstance s;
    s.sizeTwips = QSize(8805, 300);
    s.data.Set(QStringLiteral("BackColor"), static_cast<qint32>(16446446));
    s.data.Set(QStringLiteral("Enabled"), false);
    s.data.Set(QStringLiteral("Font"), Tahoma9());
    s.data.Set(QStringLiteral("SmallChange"), 0);
    s.data.Set(QStringLiteral("LargeChange"), 0);
    s.data.Set(QStringLiteral("ShowTicks"), false);
    return s;
}

StoredInstance MarrowinFormPlayerKvSlider1() {
    StoredInstance s;
    s.sizeTwips = QSize(3525, 180);
    s.data.Set(QStringLiteral("BackColor"), static_cast<qint32>(15790320));
    s.data.Set(QStringLiteral("Font"), Tahoma9());
    s.data.Set(QStringLiteral("SmallChange"), 0);
    s.data.Set(QStringLiteral("LargeChange"), 0);
    s.data.Set(QStringLiteral("ShowTicks"), false);
    return s;
}

StoredInstance MarrowinFormPlayerKvSliderVol() {
    StoredInstance s;
    s.sizeTwips = QSize(1080, 195);
    // The colour is kept in its signed 32-bit form, and ColorFromVariant reads it back as those
    // same bits.
    s.data.Set(QStringLiteral("BackColor"), static_cast<qint32>(-2147483638));
    s.data.Set(QStringLiteral("Font"), Tahoma9());
    s.data.Set(QStringLiteral("Value"), 128);
    s.data.Set(QStringLiteral("ShowTicks"), false);
    s.data.Set(QStringLiteral("Max"), 128);
    s.data.Set(QStringLiteral("SelLength"), 128);
    return s;
}

void ApplyStoredInstance(KvSliderBase& control, const StoredInstance& instance) {
    // Twips become pixels by integer division: 8805×300 gives 587×20, and 3525×180 gives 235×12.
    control.resize(instance.sizeTwips.width() / kTwipsPerPixel,
                   instance.sizeTwips.height() / kTwipsPerPixel);
    // The control is resized before its settings are read; ReadProperties then sets the members
    // without notifying the host.
    control.ReadProperties(instance.data);
}

}  // namespace slider
