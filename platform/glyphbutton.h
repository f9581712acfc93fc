#pragma once

// A push button whose caption is a symbol-font code: the text property keeps the
// code ("4" play, ";" pause, "5" up triangle, "6" down triangle) so the window's
// logic can read and write it, and the button paints the symbol itself.

#include <QPushButton>

namespace platform {

enum class Glyph { None, Play, Pause, Up, Down };

// The symbol a code stands for; None for any other text.
Glyph GlyphForCode(const QString& code);

class GlyphButton : public QPushButton {
    Q_OBJECT
  public:
    // pointSize: the size of the symbol font as designed; the symbol is drawn
    // about as high as a glyph of that size would be.
    explicit GlyphButton(const QString& code, double pointSize, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double pointSize_;
};

}  // namespace platform
