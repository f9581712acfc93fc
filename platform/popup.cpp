/*
 * Lays out a notification popup from owned items, each painted in its rectangle as fill, outline,
 * an icon picked by mouse state, and text aligned by Windows-style format flags. Show places the
 * window at the lower right of the primary screen's available area, ties it to any active modal
 * window and starts a single-shot timer that calls Close. Mouse tracking keeps hot_ on the
 * clickable item under the pointer. A press records pressed_, and a release over that same item
 * emits ItemClick.
 */
#include "platform/popup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace platform {

PopupTextLayout TextLayoutForFormat(int format) {
    // Example: format 37 (centre, vertical centre, single line) gives AlignHCenter | AlignVCenter
    // without wrapping. Format 20 gives AlignLeft | AlignTop with wrapping, since the vertical
    // flag is ignored on multi-line text.
    Qt::Alignment alignment = (format & kTextCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    const bool single = (format & kTextSingleLine) != 0;
    // Vertical centring applies to single lines only, as with the Windows flags.
    alignment |= (single && (format & kTextVCenter)) ? Qt::AlignVCenter : Qt::AlignTop;
    return {alignment, !single && (format & kTextWordBreak) != 0};
}

void PopupItem::SetIcons(const QPixmap& strip, int count) {
    icons_.clear();
    if (strip.isNull() || count <= 0) {
        return;
    }
    const int side = strip.height();
    // The strip's height sets the square side, and images that would run past the strip's width
    // are dropped: a 48 by 16 strip with count 4 yields three icons.
    for (int i = 0; i < count && (i + 1) * side <= strip.width(); ++i) {
        icons_.push_back(strip.copy(i * side, 0, side, side));
    }
}

QPixmap PopupItem::Icon(int state) const {
    if (icons_.empty()) {
        return {};
    }
    // Out-of-range states are clamped: -1 gives the first image, and 2 on a strip of two gives the
    // second.
    return icons_[std::min<size_t>(static_cast<size_t>(std::max(state, 0)), icons_.size() - 1)];
}

QPoint PopupPosition(const QRect& available, const QSize& size) {
    // QRect's right() and bottom() are one less than left + width and top + height, hence the + 1.
    // An area of (0, 0, 1920, 1040) and a 220 by 70 popup give (1700, 970).
    return {available.right() + 1 - size.width(), available.bottom() + 1 - size.height()};
}

Popup::Popup(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      hideTimer_(new QTimer(this)) {
    setObjectName("Popup");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    hideTimer_->setSingleShot(true);
    connect(hideTimer_, &QTimer::timeout, this, &Popup::Close);
    setFixedSize(size_);
}

Popup::~Popup() = default;

PopupItem* Popup::AddItem(const QRect& rect, const QString& text) {
    items_.push_back(std::make_unique<PopupItem>(rect, text));
    update();
    return items_.back().get();
}

void Popup::RemoveAllItems() {
    // Clearing hot_ and pressed_ first keeps them from pointing into the items about to be
    // destroyed. Pointers returned by AddItem also become invalid here.
    hot_ = nullptr;
    pressed_ = nullptr;
    items_.clear();
    update();
}

void Popup::SetPopupSize(const QSize& size) {
    size_ = size;
    setFixedSize(size);
}

void Popup::Show() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        move(PopupPosition(screen->availableGeometry(), size_));
    }
    // A notice shown while a modal window waits (the progress dialog at the end
    // of a job) belongs to that window, so that the modal block leaves it its
    // clicks; otherwise it stands alone.
    QWidget* modal = QApplication::activeModalWidget();
    // Forces the native window to exist so that windowHandle() is not null on a first Show.
    winId();  // the native window that carries the tie
    windowHandle()->setTransientParent(modal != nullptr ? modal->windowHandle() : nullptr);
    show();
    raise();
    // A negative delay starts the timer at zero, which hides the popup on the next pass of the
    // event loop.
    hideTimer_->start(std::max(showDelayMs_, 0));
}

void Popup::Close() {
    hideTimer_->stop();
    hot_ = nullptr;
    pressed_ = nullptr;
    hide();
}

PopupItem* Popup::ClickableItemAt(const QPoint& pos) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        const PopupItem& item = **it;
        // Items are cut at the popup's edges.
        if (item.Clickable() && item.Rect().intersected(rect()).contains(pos)) {
            return it->get();
        }
    }
    return nullptr;
}

void Popup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (const auto& owned : items_) {
        const PopupItem& item = *owned;
        const QRect r = item.Rect();
        if (item.BackColor().isValid()) {
            p.fillRect(r, item.BackColor());
        }
        if (item.BorderColor().isValid()) {
            p.setPen(item.BorderColor());
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (item.HasIcons()) {
            // Pressed wins over hot, so an item pressed under the mouse shows image 2.
            const int state = &item == pressed_ ? 2 : &item == hot_ ? 1 : 0;
            p.drawPixmap(r.topLeft(), item.Icon(state));
        }
        if (item.Text().isEmpty()) {
            continue;
        }
        QFont f = font();
        f.setBold(item.Bold());
        const bool link = item.Hyperlink();
        f.setUnderline(link && &item == hot_);
        p.setFont(f);
        p.setPen(link ? QColor(0, 0, 255) : palette().color(QPalette::WindowText));
        const PopupTextLayout layout = TextLayoutForFormat(item.TextFormat());
        int flags = static_cast<int>(layout.alignment);
        if (layout.wordWrap) {
            flags |= Qt::TextWordWrap;
        }
        p.drawText(r, flags, item.Text());
    }
}

void Popup::mouseMoveEvent(QMouseEvent* event) {
    PopupItem* item = ClickableItemAt(event->position().toPoint());
    if (item != hot_) {
        hot_ = item;
        // Only text links get the hand cursor; icon buttons keep the arrow.
        setCursor(item != nullptr && !item->HasIcons() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void Popup::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = ClickableItemAt(event->position().toPoint());
        update();
    }
}

void Popup::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    PopupItem* item = ClickableItemAt(event->position().toPoint());
    // A press on one item and a release on another, or a press outside any item, gives no click.
    const bool click = item != nullptr && item == pressed_;
    pressed_ = nullptr;
    update();
    if (click) {
        emit ItemClick(item);
    }
}

void Popup::leaveEvent(QEvent*) {
    if (hot_ != nullptr) {
        hot_ = nullptr;
        unsetCursor();
        update();
    }
}

}  // namespace platform
