#pragma once

// The surface the preview player draws into: a child of the window's picture
// box that shows the last rendered picture, centred on black. The player
// renders into the widget's frame buffer and then asks it to repaint.

#include <QImage>
#include <QWidget>
#include <cstddef>
#include <memory>

namespace media {

// A 32-bit picture whose rows and first pixel are 64-byte aligned, as mpv's
// software renderer prefers; its bytes are B, G, R, unused (mpv's "bgr0").
class FrameBuffer {
  public:
    // Makes the buffer `size` large (keeping it when it already is); its pixels
    // are then undefined until rendered. A size below 1 x 1 frees it.
    void Resize(QSize size);
    void Clear();
    bool IsEmpty() const { return !data_; }
    QSize Size() const { return size_; }
    std::size_t Stride() const { return stride_; }
    void* Data() { return data_.get(); }
    // mpv leaves the unused byte undefined; Qt reads it as alpha, so it is set.
    void MakeOpaque();
    // A view of the pixels (no copy): valid until the next Resize or Clear.
    QImage Image() const;

  private:
    struct Free {
        void operator()(unsigned char* p) const;
    };
    std::unique_ptr<unsigned char, Free> data_;
    QSize size_;
    std::size_t stride_ = 0;
};

class VideoWidget : public QWidget {
    Q_OBJECT
  public:
    explicit VideoWidget(QWidget* parent);

    FrameBuffer& Buffer() { return buffer_; }
    // Forgets the picture: the widget shows black until the next render.
    void ClearPicture();
    // Marks that the buffer now holds a rendered picture to show.
    void PictureRendered();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    FrameBuffer buffer_;
    bool hasPicture_ = false;
};

}  // namespace media
