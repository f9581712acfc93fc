#pragma once

// A notification popup: a small frameless window that stays above the others at
// the lower right of the screen's available area, built from items (a rectangle
// in pixels, a text, an id), shown for a given time and then hidden by itself.
// Items that are links or buttons report a click; the others are decoration.

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QTimer;

namespace platform {

// Text placement flags of an item, as the Windows text-drawing flags give them.
enum PopupTextFormat : int {
    kTextCenter = 1,       // centred horizontally
    kTextVCenter = 4,      // centred vertically (single line only)
    kTextWordBreak = 16,   // wrapped at word ends
    kTextSingleLine = 32,  // one line
};

// Qt alignment and wrapping for a text format made of the flags above.
struct PopupTextLayout {
    Qt::Alignment alignment;
    bool wordWrap;
};
PopupTextLayout TextLayoutForFormat(int format);

class PopupItem {
  public:
    PopupItem(const QRect& rect, const QString& text) : rect_(rect), text_(text) {}

    QRect Rect() const { return rect_; }
    QString Text() const { return text_; }
    int Id() const { return id_; }
    void SetId(int id) { id_ = id; }
    int TextFormat() const { return textFormat_; }
    void SetTextFormat(int format) { textFormat_ = format; }
    // A link item is underlined and reports clicks; items are links by default.
    bool Hyperlink() const { return hyperlink_; }
    void SetHyperlink(bool on) { hyperlink_ = on; }
    bool Bold() const { return bold_; }
    void SetBold(bool on) { bold_ = on; }
    // Fill and outline; an invalid colour draws nothing.
    QColor BackColor() const { return back_; }
    QColor BorderColor() const { return border_; }
    void SetColors(const QColor& back, const QColor& border) {
        back_ = back;
        border_ = border;
    }
    // A button picture: a strip of `count` square images side by side (normal,
    // under the mouse, pressed). An item with a picture is a button and reports clicks.
    void SetIcons(const QPixmap& strip, int count);
    QPixmap Icon(int state) const;  // 0 normal, 1 under the mouse, 2 pressed
    bool HasIcons() const { return !icons_.empty(); }
    // True when a click on the item is reported.
    bool Clickable() const { return HasIcons() || (hyperlink_ && !text_.isEmpty()); }

  private:
    QRect rect_;
    QString text_;
    int id_ = 0;
    int textFormat_ = 0;
    bool hyperlink_ = true;
    bool bold_ = false;
    QColor back_;
    QColor border_;
    std::vector<QPixmap> icons_;
};

// Where a popup of `size` stands in `available` (the screen's available area):
// its lower right corner at the area's lower right corner.
QPoint PopupPosition(const QRect& available, const QSize& size);

class Popup : public QWidget {
    Q_OBJECT
  public:
    explicit Popup(QWidget* parent = nullptr);
    ~Popup() override;

    // Items are drawn in the order they were added; a click goes to the last
    // added clickable item under the mouse.
    PopupItem* AddItem(const QRect& rect, const QString& text);
    void RemoveAllItems();
    const std::vector<std::unique_ptr<PopupItem>>& Items() const { return items_; }

    void SetPopupSize(const QSize& size);
    QSize PopupSize() const { return size_; }
    // How long the popup stays before it hides by itself, in milliseconds.
    void SetShowDelay(int ms) { showDelayMs_ = ms; }
    int ShowDelay() const { return showDelayMs_; }

    // Shows the popup at the lower right of the screen and starts its time.
    void Show();
    // Hides it at once.
    void Close();
    bool IsShown() const { return isVisible(); }
    QTimer* HideTimer() const { return hideTimer_; }

    // The item at a point of the popup (in pixels), or null.
    PopupItem* ClickableItemAt(const QPoint& pos) const;

  signals:
    void ItemClick(PopupItem* item);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    std::vector<std::unique_ptr<PopupItem>> items_;
    QSize size_{220, 70};
    int showDelayMs_ = 5000;
    QTimer* hideTimer_;
    PopupItem* hot_ = nullptr;
    PopupItem* pressed_ = nullptr;
};

}  // namespace platform
