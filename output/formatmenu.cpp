/*
 * Builds the format menu as a tree of submenus and actions from the chosen program's layout table,
 * recursing into each node's children. A triggered leaf calls the given callback with the action's
 * current text and its id.
 */
#include "output/formatmenu.h"

#include <QAction>
#include <QMenu>

#include "output/targetkinds.h"

namespace output {

namespace {

void AddNodes(QMenu* menu, const std::vector<MenuNode>& nodes,
              const std::function<void(const QString&, int)>& onCommand) {
    for (const MenuNode& node : nodes) {
        // A node without a command becomes a submenu; its menu action still gets the id and
        // symbol, so submenus are marked like leaves.
        if (node.command == nullptr) {
            QMenu* sub = menu->addMenu(node.caption);
            sub->setObjectName(node.symbol);
            sub->menuAction()->setData(node.id);
            sub->menuAction()->setObjectName(node.symbol);
            AddNodes(sub, node.children, onCommand);
            continue;
        }
        QAction* action = menu->addAction(node.caption);
        action->setData(node.id);
        action->setObjectName(node.symbol);
        const int id = node.id;
        // The text is read when the action fires, not at build time; the menu is the connection's
        // context, so the connection ends with the menu.
        QObject::connect(action, &QAction::triggered, menu,
                         [action, id, onCommand] { onCommand(action->text(), id); });
    }
}

}  // namespace

QMenu* BuildFormatMenu(OutputVariant variant, QWidget* parent,
                       const std::function<void(const QString& caption, int id)>& onCommand) {
    auto* menu = new QMenu(QString::fromLatin1(kFormatMenuTitle), parent);
    menu->setObjectName(QString::fromLatin1(kFormatMenuTitle));
    menu->menuAction()->setData(kFormatMenuId);
    AddNodes(menu, FormatMenuLayout(variant), onCommand);
    return menu;
}

}  // namespace output
