/*
 * Shows a snapshot of the player's current frame in a scroll area, where the crop rectangle is
 * drawn and dragged. All outlines and handles are drawn by inverting pixels directly in Picture1's
 * image. Picture2 keeps the clean copy, which every press restores. CropPicture passes its mouse
 * events through callbacks to the PictureMouse handlers. The geometry helpers do the hit tests,
 * anchors and the final rectangle. Load turns the owner's margins into a selection by replaying a
 * drag, and OK turns the selection back into margins of the source frame.
 */
#include "output/formcrop.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include "common/programstate.h"
#include "common/routines.h"
#include "media/media.h"
#include "output/formvideoformat.h"
#include "platform/design.h"

namespace output {

namespace {

// The file the player saves the frame to in the temporary folder; it is deleted right after
// reading.
const QString kSnapshotName = QStringLiteral("KftTmp$_.jpg");

// Designed measures, twips.
constexpr int kEmptyPictureSide = 1680;  // the picture without a snapshot
constexpr int kExtraOuterWidth = 380;    // window beyond the picture
constexpr int kExtraOuterHeight = 1380;
constexpr int kNonClientWidth = 90;  // borders, and title bar with borders
constexpr int kNonClientHeight = 420;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;

// Pixels to twips by the platform factor; Px converts back through TwipsToPixels.
int Twips(int pixels) {
    return pixels * platform::kTwipsPerPixel;
}

int Px(double twips) {
    return platform::TwipsToPixels(twips);
}

}  // namespace

// ---------------------------------------------------------------------------
// The picture

CropPicture::CropPicture(QWidget* parent) : QWidget(parent) {
    // Tracking delivers moves with no button held, which the hover hit test needs to set the
    // cursor.
    setMouseTracking(true);
    // The widget is sized to the image, so painting the image covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CropPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void CropPicture::mousePressEvent(QMouseEvent* e) {
    if (onPress) {
        onPress(e->button(), e->position());
    }
}

void CropPicture::mouseMoveEvent(QMouseEvent* e) {
    if (onMove) {
        onMove(e->buttons(), e->position());
    }
}

void CropPicture::mouseReleaseEvent(QMouseEvent* e) {
    if (onRelease) {
        onRelease(e->button(), e->position());
    }
}

// ---------------------------------------------------------------------------
// The dialog

FormCrop::FormCrop(FormVideoFormat& owner, media::Player& player)
    : QDialog(&owner), owner_(owner), player_(player) {
    setWindowTitle(QStringLiteral("Crop"));
    setFont(platform::TahomaFont(9));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(false);

    Resizer1 = new QScrollArea(this);
    Resizer1->setObjectName(QStringLiteral("Resizer1"));
    Resizer1->setFrameShape(QFrame::NoFrame);
    Resizer1->setWidgetResizable(false);
    Resizer1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Picture1 = new CropPicture;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->onPress = [this](Qt::MouseButton b, QPointF p) { PictureMouseDown(b, p); };
    Picture1->onMove = [this](Qt::MouseButtons b, QPointF p) { PictureMouseMove(b, p); };
    Picture1->onRelease = [this](Qt::MouseButton b, QPointF p) { PictureMouseUp(b, p); };
    Resizer1->setWidget(Picture1);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->resize(Px(kButtonWidth), Px(kButtonHeight));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->resize(Px(kButtonWidth), Px(kButtonHeight));
    btnOK->setDefault(true);  // Enter where no push button has the focus
    connect(btnOK, &QPushButton::clicked, this, &FormCrop::OKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

FormCrop::~FormCrop() = default;

void FormCrop::load() {
    source_ = QSize(app::SourceWidth, app::SourceHeight);

    // The snapshot of the frame now shown, read once and not left behind.
    const QString path = app::TempFolder + kSnapshotName;
    QImage snapshot;
    if (player_.SaveFrame(path)) {
        // If the save fails or the file cannot be read, the image stays null and is replaced
        // below.
        snapshot.load(path, "JPEG");
    }
    // Removed whether or not the save succeeded.
    QFile::remove(path);

    if (snapshot.isNull()) {
        const int side = Px(kEmptyPictureSide);
        // With no snapshot, a square of the designed empty side filled with the window colour
        // stands in.
        snapshot = QImage(side, side, QImage::Format_RGB32);
        snapshot.fill(palette().color(QPalette::Window));
    }
    // The inverting helpers work on this format.
    Picture1->image = snapshot.convertToFormat(QImage::Format_RGB32);
    Picture1->move(0, 0);
    Picture1->setFixedSize(Picture1->image.size());
    Picture1->setCursor(Qt::CrossCursor);

    hasSelection_ = false;
    hitMode_ = kCropNewRect;
    // Taken before anything is drawn, so restoring it removes all drawing.
    Picture2 = Picture1->image.copy();

    const QSize picture = Picture1->image.size();
    const std::optional<CropSelection> sel = SelectionFromMargins(
        owner_.ItemCropLeft->value(), owner_.ItemCropTop->value(), owner_.ItemCropRight->value(),
        owner_.ItemCropBottom->value(), source_, picture);
    // When the margins give no selection, the whole picture is selected.
    if (!sel) {
        // hitMode_ was just reset to a new rectangle, so this replayed drag starts a fresh
        // selection at the first corner.
        SelectRect(0, 0, picture.width(), picture.height());
    } else {
        SelectRect(sel->left, sel->top, sel->right, sel->bottom);
    }

    // The window fits the snapshot, as far as the screen it opens on allows;
    // beyond that the snapshot scrolls.
    const QSize client(Px(Twips(picture.width()) + kExtraOuterWidth - kNonClientWidth),
                       Px(Twips(picture.height()) + kExtraOuterHeight - kNonClientHeight));
    const QSize frame = NonClientSize();
    place_ = QRect(QPoint(), client + frame);
    if (const QScreen* s = OpeningScreen()) {
        // Without a screen, the frame stays at the origin with its full size.
        place_ = CropWindowPlace(client + frame, s->geometry(), s->availableGeometry());
    }
    // resize takes the client size, so the frame is taken off again.
    resize(place_.size() - frame);

    if (QWidget* main = owner_.parentWidget()) {
        setWindowIcon(main->window()->windowIcon());
    }
    SetSmallIcon(this);
}

QScreen* FormCrop::OpeningScreen() const {
    return owner_.screen() != nullptr ? owner_.screen() : QGuiApplication::primaryScreen();
}

QSize FormCrop::NonClientSize() const {
    // The designed borders and title bar, or the owner's frame where the
    // window manager draws a larger one.
    const QSize designed(Px(kNonClientWidth), Px(kNonClientHeight));
    if (!owner_.isVisible()) {
        return designed;
    }
    // Each dimension takes the larger of the designed border and the owner's real frame.
    return designed.expandedTo(owner_.frameGeometry().size() - owner_.size());
}

void FormCrop::showEvent(QShowEvent* e) {
    // The computed position is applied on the first show only, so later shows keep wherever the
    // user moved the window.
    if (!placed_) {
        // Centred on the screen, within its available area.
        placed_ = true;
        move(place_.topLeft());
    }
    QDialog::showEvent(e);
}

void FormCrop::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Outer size in twips; control positions are inside the borders.
    const double w = Twips(width()) + kNonClientWidth;
    const double h = Twips(height()) + kNonClientHeight;
    const double okTop = h - Twips(btnOK->height()) - 600;
    // The buttons sit 100 twips either side of the centre line and 600 twips above the bottom. At
    // w = 6000 and an OK width of 1215 twips, OK starts at 1685 and Cancel at 3100.
    btnOK->move(Px(w / 2 - Twips(btnOK->width()) - 100), Px(okTop));
    btnCancel->move(Px(w / 2 + 100), Px(okTop));
    const double areaWidth = w - 100;
    const double areaHeight = okTop - 120;
    if (areaWidth < 0 || areaHeight < 0) {
        return;  // a window too small for the picture area
    }
    Resizer1->setGeometry(0, 0, Px(areaWidth), Px(areaHeight));
}

// ---------------------------------------------------------------------------
// Drawing

void FormCrop::DrawSRect(double sr, double sl, double st, double sb) {
    // Inverting twice restores the pixels, so the same call also erases these handles.
    InvertHandles(Picture1->image, sr, sl, st, sb);
    Picture1->update();
}

void FormCrop::drawBand(QPointF corner) {
    // The corner is kept so eraseBand can invert exactly the same outline again and remove it.
    InvertRectOutline(Picture1->image, start_, corner);
    bandShown_ = true;
    bandCorner_ = corner;
    Picture1->update();
}

void FormCrop::eraseBand() {
    if (bandShown_) {
        InvertRectOutline(Picture1->image, start_, bandCorner_);
        bandShown_ = false;
    }
}

// ---------------------------------------------------------------------------
// Mouse

void FormCrop::PictureMouseDown(Qt::MouseButton button, QPointF p) {
    if (button != Qt::LeftButton) {
        return;
    }
    start_ = p;
    // Wipe the previous outline and handles.
    Picture1->image = Picture2.copy();
    bandShown_ = false;
    Picture1->update();
    if (hitMode_ != kCropNewRect) {
        // On a handle or edge, the anchor becomes the fixed side taken from the current selection,
        // and the band is drawn at once.
        start_ = CropAnchor(hitMode_, sel_, p);
        drawBand(CropBandCorner(hitMode_, sel_, p));
    }
}

void FormCrop::PictureMouseMove(Qt::MouseButtons buttons, QPointF p) {
    p = ClampToPicture(p, Picture1->image.size());
    // With no button held, only the cursor changes, and only once a selection exists.
    if (buttons == Qt::NoButton) {
        if (hasSelection_) {
            hitMode_ = CropHitTest(sel_, p);
            Picture1->setCursor(CropHitCursor(hitMode_));
        }
        return;
    }
    // A drag counts only with the left button alone; any other combination is ignored.
    if (buttons != Qt::LeftButton) {
        return;
    }
    eraseBand();
    drawBand(CropBandCorner(hitMode_, sel_, p));
}

void FormCrop::PictureMouseUp(Qt::MouseButton button, QPointF p) {
    if (button != Qt::LeftButton) {
        return;
    }
    const QPointF end = ClampToPicture(p, Picture1->image.size());
    // The new selection comes from the hit mode, the old selection, the anchor and the clamped end
    // point.
    sel_ = CropRelease(hitMode_, sel_, start_, end);
    DrawSRect(sel_.right, sel_.left, sel_.bottom, sel_.top);
    // From now on, hovering hit-tests against this selection.
    hasSelection_ = true;
}

void FormCrop::SelectRect(double x1, double y1, double x2, double y2) {
    PictureMouseDown(Qt::LeftButton, QPointF(x1, y1));
    // LeftButton is passed as the button set, so the move counts as a left drag.
    PictureMouseMove(Qt::LeftButton, QPointF(x2, y2));
    PictureMouseUp(Qt::LeftButton, QPointF(x2, y2));
}

// ---------------------------------------------------------------------------
// Buttons

void FormCrop::OKClick() {
    // The selection in picture pixels is scaled to margins of the source frame size kept in
    // source_.
    const CropMargins m = MarginsFromSelection(sel_, source_, Picture1->image.size());
    owner_.ItemCropLeft->setValue(QString::number(m.left));
    owner_.ItemCropTop->setValue(QString::number(m.top));
    owner_.ItemCropRight->setValue(QString::number(m.right));
    owner_.ItemCropBottom->setValue(QString::number(m.bottom));
    accept();
}

void InstallCropDialog(FormVideoFormat& dlg, media::Player& player) {
    // The player is held by reference. Each opening builds a new modal dialog, with a new
    // snapshot, on the stack.
    dlg.setCropDialogOpener([&player](FormVideoFormat& owner) {
        FormCrop crop(owner, player);
        crop.exec();
    });
}

}  // namespace output
