#pragma once

// The crop dialog "Crop": the current video frame as a still picture on which
// the user draws the rectangle to keep. It opens with the selection given by
// the output dialog's four crop margins; a new rectangle is dragged anywhere,
// the corners and edges of the selection are dragged by their handles. OK
// writes the margins back (pixels of the stored picture), Cancel and the close
// box leave them. Each opening is a new dialog with a new snapshot.

#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <functional>

#include "output/cropgeometry.h"

class QPushButton;
class QScreen;
class QScrollArea;

namespace media {
class Player;
}

namespace output {

class FormVideoFormat;

// The snapshot, drawn from an image that keeps whatever was drawn on it.
// Mouse events go to the handlers the dialog sets.
class CropPicture : public QWidget {
    Q_OBJECT
  public:
    explicit CropPicture(QWidget* parent = nullptr);

    QImage image;  // Format_RGB32, the widget's size

    std::function<void(Qt::MouseButton button, QPointF p)> onPress;
    std::function<void(Qt::MouseButtons buttons, QPointF p)> onMove;
    std::function<void(Qt::MouseButton button, QPointF p)> onRelease;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class FormCrop : public QDialog {
    Q_OBJECT
  public:
    // Takes the snapshot from `player` and the margins from `owner`'s items.
    FormCrop(FormVideoFormat& owner, media::Player& player);
    ~FormCrop() override;

    // Controls, named as designed.
    QScrollArea* Resizer1 = nullptr;
    CropPicture* Picture1 = nullptr;
    QImage Picture2;  // the clean snapshot, to wipe the drawing
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Draws the eight handle squares of a selection in inverting mode.
    void DrawSRect(double sr, double sl, double st, double sb);

    // Handlers of the picture's mouse events, in its pixels.
    void PictureMouseDown(Qt::MouseButton button, QPointF p);
    void PictureMouseMove(Qt::MouseButtons buttons, QPointF p);
    void PictureMouseUp(Qt::MouseButton button, QPointF p);

    void OKClick();

    // For tests: the current selection and what a press would do.
    CropSelection Selection() const { return sel_; }
    bool HasSelection() const { return hasSelection_; }
    int HitMode() const { return hitMode_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void load();
    QScreen* OpeningScreen() const;
    QSize NonClientSize() const;
    void SelectRect(double x1, double y1, double x2, double y2);
    void drawBand(QPointF corner);
    void eraseBand();

    FormVideoFormat& owner_;
    media::Player& player_;
    QSize source_;  // the stored frame size the margins are pixels of
    bool placed_ = false;
    QRect place_;  // the window's frame where it opens

    QPointF start_;  // the anchor of the drag
    bool bandShown_ = false;
    QPointF bandCorner_;
    CropSelection sel_;
    bool hasSelection_ = false;
    int hitMode_ = kCropNewRect;
};

// Makes the crop items' in-place button of `dlg` open the crop dialog on a
// snapshot of `player`'s current frame. `player` must outlive `dlg`.
void InstallCropDialog(FormVideoFormat& dlg, media::Player& player);

}  // namespace output
