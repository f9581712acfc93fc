#pragma once

// The wait window shown while files are read: a caption and one line of text.
// The user cannot close it; only the routine that showed it closes it.

#include <QWidget>

class QLabel;

namespace marrowin {

class FormWait : public QWidget {
    Q_OBJECT
  public:
    explicit FormWait(QWidget* owner);

    // The close by the program; any other close request is refused.
    void CloseByProgram();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* label3_;
    bool closingByProgram_ = false;
};

}  // namespace marrowin
