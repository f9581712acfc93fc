#pragma once

// A push button with its picture above its caption, as the large buttons of the
// main windows show them. The caption stays the button's text property.

#include <QPushButton>

namespace platform {

class PictureButton : public QPushButton {
    Q_OBJECT
  public:
    PictureButton(const QIcon& picture, const QString& text, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
