#pragma once

// Shared steps of the output settings dialog's tests: finding menu actions,
// editing grid values the way a user does.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "output/formatmenu.h"
#include "output/formvideoformat.h"
#include "platform/propertygrid.h"

namespace dialogtest {

// The command action with this caption anywhere in `menu`; null when none.
inline QAction* FindCommand(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions()) {
        if (a->menu() != nullptr) {
            if (QAction* found = FindCommand(a->menu(), caption)) {
                return found;
            }
        } else if (a->text() == caption) {
            return a;
        }
    }
    return nullptr;
}

// Chooses a format command by its caption, as a click in the menu does.
inline bool Choose(output::FormVideoFormat& dlg, const QString& caption) {
    QAction* action = FindCommand(dlg.FormatMenu, caption);
    if (action == nullptr) {
        return false;
    }
    action->trigger();
    return true;
}

inline QLineEdit* LineEditOf(platform::PropertyGrid* grid, platform::PropertyGridItem* item) {
    QWidget* editor = grid->editorOf(item);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        return combo->lineEdit();
    }
    return qobject_cast<QLineEdit*>(editor);
}

// Types `text` over the item's value and presses Enter.
inline void TypeInto(platform::PropertyGrid* grid, platform::PropertyGridItem* item,
                     const QString& text) {
    QLineEdit* edit = LineEditOf(grid, item);
    if (edit == nullptr) {
        ADD_FAILURE() << "no text editor for " << item->caption().toStdString();
        return;
    }
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Clicks the check box of a yes/no item.
inline void ClickCheck(platform::PropertyGrid* grid, platform::PropertyGridItem* item) {
    QWidget* editor = grid->editorOf(item);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(6, editor->height() / 2));
}

}  // namespace dialogtest
