/*
 * Holds a 64-byte aligned 32-bit pixel buffer and a widget that paints it. The caller resizes and
 * fills the FrameBuffer through Buffer(), then calls PictureRendered, and paintEvent draws the
 * buffer centred over black. ClearPicture only drops the flag, so the buffer keeps its bytes while
 * black is shown.
 */
#include "media/videowidget.h"

#include <QPainter>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace media {

namespace {
constexpr std::size_t kAlign = 64;
}

void FrameBuffer::Free::operator()(unsigned char* p) const {
    std::free(p);
}

void FrameBuffer::Resize(QSize size) {
    if (size.width() < 1 || size.height() < 1) {
        Clear();
        return;
    }
    if (data_ && size == size_) {
        return;
    }
    // Each row is rounded up to a multiple of kAlign: a width of 100 needs 400 bytes, padded to
    // 448. Because the stride is such a multiple, stride times height is one too, which
    // aligned_alloc requires of its size.
    const std::size_t stride =
        (static_cast<std::size_t>(size.width()) * 4 + kAlign - 1) / kAlign * kAlign;
    const std::size_t bytes = stride * static_cast<std::size_t>(size.height());
    data_.reset(static_cast<unsigned char*>(std::aligned_alloc(kAlign, bytes)));
    if (!data_) {
        size_ = {};
        stride_ = 0;
        return;
    }
    // A new buffer starts zeroed, so it reads as black until a picture is rendered into it.
    std::memset(data_.get(), 0, bytes);
    size_ = size;
    stride_ = stride;
}

void FrameBuffer::MakeOpaque() {
    for (int y = 0; y < size_.height(); ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(data_.get() + stride_ * static_cast<std::size_t>(y));
        for (int x = 0; x < size_.width(); ++x) {
            row[x] |= 0xFF000000u;
        }
    }
}

void FrameBuffer::Clear() {
    data_.reset();
    size_ = {};
    stride_ = 0;
}

QImage FrameBuffer::Image() const {
    if (!data_) {
        return {};
    }
    return QImage(data_.get(), size_.width(), size_.height(), static_cast<qsizetype>(stride_),
                  QImage::Format_RGB32);
}

VideoWidget::VideoWidget(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void VideoWidget::ClearPicture() {
    hasPicture_ = false;
    update();
}

void VideoWidget::PictureRendered() {
    hasPicture_ = true;
    update();
}

void VideoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!hasPicture_ || buffer_.IsEmpty()) {
        return;
    }
    const QImage image = buffer_.Image();
    const QPoint origin((width() - image.width()) / 2, (height() - image.height()) / 2);
    painter.drawImage(origin, image);
}

}  // namespace media
