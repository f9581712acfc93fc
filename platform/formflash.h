#pragma once

// The About box: a borderless picture with the version and a copyright line that
// closes on a click or by itself ten seconds after it opened. Both programs show
// it; each describes its own variant.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTimer;

struct AboutVariant {
    QString title;       // the program title, the box's caption
    QString version;     // "Version 9.0"
    QPixmap picture;     // 416 x 228 pixels
    bool takeOwnerIcon;  // take the owner's icon (the owner then gives the small icon)
};

// The About picture drawn in code: the program name on a dark gradient.
QPixmap DrawAboutPicture(const QString& productName, const QColor& accent);

class FormFlash : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kAutoCloseMs = 10000;

    FormFlash(const AboutVariant& variant, QWidget* owner);

    QLabel* LabelVer() const { return labelVer_; }
    QLabel* LabelCopyright() const { return labelCopyright_; }
    QTimer* Timer1() const { return timer1_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
    QLabel* labelVer_;
    QLabel* labelCopyright_;
    QTimer* timer1_;
};
