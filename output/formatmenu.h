#pragma once

// The format menu of the output settings dialog and the drop-down list that
// opens it in place of its own list.

#include <QComboBox>
#include <QString>
#include <functional>

#include "output/outputvariant.h"

class QMenu;
class QWidget;

namespace output {

// A drop-down list whose drop-down raises `dropDown` instead of showing its list.
class DropDownCombo : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    void showPopup() override { emit dropDown(); }

  signals:
    void dropDown();
};

// Builds `FormatMenu` for the program from the command table. Every command
// action carries its id as data and its symbol as object name, and reaches
// `onCommand` with its caption and id when it is triggered.
QMenu* BuildFormatMenu(OutputVariant variant, QWidget* parent,
                       const std::function<void(const QString& caption, int id)>& onCommand);

}  // namespace output
