/*
 * Builds a two-column property editor on a QTreeWidget. The grid owns every PropertyGridItem, and
 * each item keeps its tree row. Each row's value column holds a container with one editor widget
 * and an optional in-place button. Item setters store the value and call syncEditor, which writes
 * it into the editor with signals blocked, so changes made in code never emit valueChanged.
 * Setters that change which editor is needed call rebuildEditor instead. User edits flow the other
 * way: editor signals write the item's field and emit valueChanged, unless the item is read-only
 * or the value is unchanged.
 */
#include "platform/propertygrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace platform {

namespace {

// Each row's column 0 carries its item's address under this role, and ItemOfRow reads it back.
constexpr int kItemRole = Qt::UserRole + 1;

// The editor widgets of one row sit in a small container in the value column;
// these object names find them again.
constexpr char kEditorName[] = "PropertyEditor";
constexpr char kButtonName[] = "PropertyInplaceButton";
constexpr char kItemProperty[] = "propertyGridItem";

PropertyGridItem* ItemOfRow(const QTreeWidgetItem* row) {
    if (row == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<PropertyGridItem*>(row->data(0, kItemRole).value<quintptr>());
}

void ForEachItem(const std::vector<PropertyGridItem*>& items,
                 const std::function<bool(PropertyGridItem*)>& visit) {
    // Children are pushed in reverse so the stack pops them in the order they were added, giving a
    // depth-first walk in tree order. A visit that returns false ends the walk at once.
    std::vector<PropertyGridItem*> stack(items.rbegin(), items.rend());
    while (!stack.empty()) {
        PropertyGridItem* item = stack.back();
        stack.pop_back();
        if (!visit(item)) {
            return;
        }
        const auto& children = item->children();
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// PropertyGridItem

PropertyGridItem::PropertyGridItem(PropertyGrid* grid, PropertyGridItem* parent, PropertyKind kind,
                                   const QString& caption)
    : grid_(grid), parent_(parent), kind_(kind), caption_(caption) {}

PropertyGridItem* PropertyGridItem::addChild(PropertyKind kind, const QString& caption,
                                             const QString& value) {
    PropertyGridItem* child = grid_->createItem(this, kind, caption);
    // A null value leaves the new child's value as it is, while an empty string still sets it,
    // clearing a text item.
    if (!value.isNull()) {
        child->setValue(value);
    }
    return child;
}

void PropertyGridItem::setCaption(const QString& caption) {
    caption_ = caption;
    row_->setText(0, caption);
    grid_->updateHelp();
}

void PropertyGridItem::setDescription(const QString& description) {
    description_ = description;
    row_->setToolTip(0, description);
    grid_->updateHelp();
}

QString PropertyGridItem::value() const {
    switch (kind_) {
        case PropertyKind::YesNo:
            // YesNo values read as the strings True and False, enumerations as their number, and
            // other kinds as their stored text.
            return checked_ ? QStringLiteral("True") : QStringLiteral("False");
        case PropertyKind::Enumeration:
            return QString::number(enumValue_);
        default:
            return text_;
    }
}

void PropertyGridItem::setValue(const QString& value) {
    switch (kind_) {
        case PropertyKind::Category:
            return;
        case PropertyKind::YesNo: {
            // Numbers count as true unless zero, and the words true and false match in any case.
            // So " 0.0 " unchecks, "TRUE" checks, and "yes" is ignored, leaving the item as it
            // was.
            const QString v = value.trimmed();
            bool isNumber = false;
            const double n = v.toDouble(&isNumber);
            if (isNumber) {
                setChecked(n != 0);
            } else if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
                setChecked(true);
            } else if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                setChecked(false);
            }
            return;
        }
        case PropertyKind::Enumeration: {
            // The text of a listed entry is tried first, then a plain number. With entries Low = 0
            // and High = 1, "High" gives 1, while "7" gives 7 even though no entry has it, and
            // enumText then returns an empty string.
            for (const Entry& e : values_) {
                if (e.text == value) {
                    setEnumValue(e.number);
                    return;
                }
            }
            bool isNumber = false;
            const int n = value.trimmed().toInt(&isNumber);
            if (isNumber) {
                setEnumValue(n);
            }
            return;
        }
        default:
            text_ = value;
            grid_->syncEditor(this);
    }
}

void PropertyGridItem::setChecked(bool checked) {
    checked_ = checked;
    grid_->syncEditor(this);
}

void PropertyGridItem::setEnumValue(int number) {
    enumValue_ = number;
    grid_->syncEditor(this);
}

QString PropertyGridItem::enumText() const {
    for (const Entry& e : values_) {
        if (e.number == enumValue_) {
            return e.text;
        }
    }
    return QString();
}

void PropertyGridItem::setFlags(int flags) {
    flags_ = flags;
    // The flags, the entry list and the check-box style decide which editor widget a row gets, so
    // their setters rebuild it; the value and read-only setters only sync the existing editor.
    grid_->rebuildEditor(this);
}

void PropertyGridItem::addValue(const QString& text, int number) {
    values_.append(Entry{text, number});
    grid_->rebuildEditor(this);
}

void PropertyGridItem::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    grid_->syncEditor(this);
}

void PropertyGridItem::setHidden(bool hidden) {
    hidden_ = hidden;
    row_->setHidden(hidden);
}

void PropertyGridItem::setCheckBoxStyle(bool on) {
    checkBoxStyle_ = on;
    grid_->rebuildEditor(this);
}

bool PropertyGridItem::isExpanded() const {
    return row_->isExpanded();
}

void PropertyGridItem::setExpanded(bool expanded) {
    row_->setExpanded(expanded);
}

void PropertyGridItem::select() {
    // Hidden rows are never made current, so the help pane does not describe an item the user
    // cannot see.
    if (!hidden_) {
        grid_->tree_->setCurrentItem(row_);
    }
}

// ---------------------------------------------------------------------------
// PropertyGrid

PropertyGrid::PropertyGrid(QWidget* parent)
    : QWidget(parent), tree_(new QTreeWidget(this)), help_(new QLabel(this)) {
    // The tree takes all spare height, and the help label keeps a fixed 74 pixels below it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    tree_->setColumnCount(2);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setIndentation(14);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->header()->setStretchLastSection(true);
    tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    layout->addWidget(tree_, 1);

    help_->setObjectName(QStringLiteral("PropertyGridHelp"));
    help_->setWordWrap(true);
    help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help_->setFrameShape(QFrame::StyledPanel);
    help_->setMargin(4);
    help_->setTextFormat(Qt::RichText);
    help_->setFixedHeight(74);
    layout->addWidget(help_);

    // Every change of current row, whether by mouse, keyboard or select(), refreshes the help
    // pane.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { updateHelp(); });
}

PropertyGrid::~PropertyGrid() = default;

PropertyGridItem* PropertyGrid::addCategory(const QString& caption) {
    PropertyGridItem* category = createItem(nullptr, PropertyKind::Category, caption);
    categories_.push_back(category);
    return category;
}

PropertyGridItem* PropertyGrid::createItem(PropertyGridItem* parent, PropertyKind kind,
                                           const QString& caption) {
    // items_ owns every item, and the rows, editor properties and editor lambdas below keep raw
    // pointers into it.
    items_.push_back(
        std::unique_ptr<PropertyGridItem>(new PropertyGridItem(this, parent, kind, caption)));
    PropertyGridItem* item = items_.back().get();
    // An item without a parent, such as a category from addCategory, hangs from the tree itself;
    // others hang from their parent's row.
    auto* row = parent ? new QTreeWidgetItem(parent->row_) : new QTreeWidgetItem(tree_);
    item->row_ = row;
    row->setText(0, caption);
    row->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    if (parent != nullptr) {
        // Categories start expanded, items with children collapsed.
        parent->children_.push_back(item);
    }
    // Category rows span both columns in bold on the button colour and get no editor.
    if (kind == PropertyKind::Category) {
        QFont bold = row->font(0);
        bold.setBold(true);
        row->setFont(0, bold);
        row->setFirstColumnSpanned(true);
        row->setBackground(0, palette().brush(QPalette::Button));
        row->setExpanded(true);
    } else {
        rebuildEditor(item);
    }
    return item;
}

void PropertyGrid::rebuildEditor(PropertyGridItem* item) {
    if (item->isCategory()) {
        return;
    }
    // A new container is built on each call and replaces the row's old one at the end. Its editor
    // is found again later by object name through editorOf.
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget* editor = nullptr;
    const bool hasList = !item->values_.isEmpty();
    switch (item->kind_) {
        case PropertyKind::YesNo:
            if (item->checkBoxStyle_) {
                auto* check = new QCheckBox;
                // Writes checked_ directly rather than through setChecked, which would sync the
                // editor again, and emits only on a real change.
                connect(check, &QCheckBox::clicked, this, [this, item](bool on) {
                    if (item->readOnly_ || on == item->checked_) {
                        return;
                    }
                    item->checked_ = on;
                    emit valueChanged(item);
                });
                editor = check;
            } else {
                auto* combo = new QComboBox;
                combo->addItems({QStringLiteral("True"), QStringLiteral("False")});
                connect(combo, &QComboBox::activated, this, [this, item](int index) {
                    // Index 0 is True and 1 is False, the same order syncEditor uses.
                    const bool on = index == 0;
                    if (item->readOnly_ || on == item->checked_) {
                        return;
                    }
                    item->checked_ = on;
                    emit valueChanged(item);
                });
                editor = combo;
            }
            break;
        case PropertyKind::Enumeration: {
            auto* combo = new QComboBox;
            for (const auto& e : item->values_) {
                // Each entry's number is stored as item data, so the chosen index maps back to its
                // number even when the numbers are not consecutive.
                combo->addItem(e.text, e.number);
            }
            connect(combo, &QComboBox::activated, this, [this, item, combo](int index) {
                const int number = combo->itemData(index).toInt();
                if (item->readOnly_ || number == item->enumValue_) {
                    return;
                }
                item->enumValue_ = number;
                emit valueChanged(item);
            });
            editor = combo;
            break;
        }
        default:
            if (hasList && (item->flags_ & kPropertyDropDown)) {
                auto* combo = new QComboBox;
                for (const auto& e : item->values_) {
                    combo->addItem(e.text);
                }
                // With kPropertyEdit the user may type free text. NoInsert keeps typed text out of
                // the list, and no completer is offered. Both editingFinished and activated may
                // report the same text; commitText ignores the repeat.
                const bool typed = (item->flags_ & kPropertyEdit) != 0;
                combo->setEditable(typed);
                if (typed) {
                    combo->setInsertPolicy(QComboBox::NoInsert);
                    combo->setCompleter(nullptr);
                    connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                            [this, item, combo] { commitText(item, combo->currentText()); });
                }
                connect(combo, &QComboBox::activated, this, [this, item, combo](int index) {
                    commitText(item, combo->itemText(index));
                });
                editor = combo;
            } else {
                auto* edit = new QLineEdit;
                edit->setFrame(false);
                if (item->kind_ == PropertyKind::Number) {
                    // Accepts optional surrounding spaces, an optional minus and at most nine
                    // digits, so the number always fits in an int. An empty field or a lone minus
                    // also passes.
                    edit->setValidator(new QRegularExpressionValidator(
                        QRegularExpression(QStringLiteral("\\s*-?\\d{0,9}\\s*")), edit));
                }
                connect(edit, &QLineEdit::editingFinished, this,
                        [this, item, edit] { commitText(item, edit->text()); });
                editor = edit;
            }
    }
    // editorOf finds this widget inside the container by this object name.
    editor->setObjectName(kEditorName);
    layout->addWidget(editor, 1);
    if (item->flags_ & kPropertyInplaceButton) {
        auto* button = new QToolButton;
        button->setObjectName(kButtonName);
        button->setText(QStringLiteral("..."));
        // NoFocus keeps a click on the button from taking the focus away from the editor.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this,
                [this, item] { emit inplaceButtonClicked(item); });
        layout->addWidget(button);
    }
    // Selecting the row when its editor takes the focus keeps the help pane current.
    editor->setProperty(kItemProperty, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    editor->installEventFilter(this);
    // The line edit inside an editable combo takes the focus itself, so it carries the same item
    // address and the same filter.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) {
        combo->lineEdit()->setProperty(kItemProperty, editor->property(kItemProperty));
        combo->lineEdit()->installEventFilter(this);
    }
    // The view deletes the replaced editor later; hide it now, since "later" waits
    // for the end of any modal loop the grid was built in, and until then it would
    // stand at its last place over the rows.
    if (QWidget* old = tree_->itemWidget(item->row_, 1)) {
        old->hide();
    }
    tree_->setItemWidget(item->row_, 1, box);
    // The new editor starts out showing the item's current value and read-only state.
    syncEditor(item);
}

void PropertyGrid::syncEditor(PropertyGridItem* item) {
    QWidget* editor = editorOf(item);
    if (editor == nullptr) {
        return;
    }
    const QSignalBlocker block(editor);
    if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        check->setChecked(item->checked_);
        check->setEnabled(!item->readOnly_);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (item->kind_ == PropertyKind::YesNo) {
            combo->setCurrentIndex(item->checked_ ? 0 : 1);
        } else if (item->kind_ == PropertyKind::Enumeration) {
            // findData and findText give -1 for a value not in the list, which leaves the combo
            // with no current entry.
            combo->setCurrentIndex(combo->findData(item->enumValue_));
        } else if (combo->isEditable()) {
            // The line edit is blocked as well, since blocking the combo does not silence its
            // child's own signals.
            const QSignalBlocker blockEdit(combo->lineEdit());
            combo->setEditText(item->text_);
        } else {
            combo->setCurrentIndex(combo->findText(item->text_));
        }
        combo->setEnabled(!item->readOnly_);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(item->text_);
        // Putting the cursor at 0 shows the start of long text rather than its end.
        edit->setCursorPosition(0);
        edit->setReadOnly(item->readOnly_);
    }
    if (QWidget* button = inplaceButtonOf(item)) {
        button->setEnabled(!item->readOnly_);
    }
}

void PropertyGrid::commitText(PropertyGridItem* item, const QString& text) {
    if (item->readOnly_ || text == item->text_) {
        return;
    }
    item->text_ = text;
    emit valueChanged(item);
}

QWidget* PropertyGrid::editorOf(const PropertyGridItem* item) const {
    if (item == nullptr || item->row_ == nullptr) {
        return nullptr;
    }
    QWidget* box = tree_->itemWidget(item->row_, 1);
    // A row with no container, such as a category row, gives null.
    return box ? box->findChild<QWidget*>(kEditorName, Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* PropertyGrid::inplaceButtonOf(const PropertyGridItem* item) const {
    if (item == nullptr || item->row_ == nullptr) {
        return nullptr;
    }
    QWidget* box = tree_->itemWidget(item->row_, 1);
    return box ? box->findChild<QWidget*>(kButtonName, Qt::FindDirectChildrenOnly) : nullptr;
}

PropertyGridItem* PropertyGrid::selectedItem() const {
    return ItemOfRow(tree_->currentItem());
}

PropertyGridItem* PropertyGrid::findItem(const QString& caption) const {
    PropertyGridItem* found = nullptr;
    // The walk starts from categories_, so only items under a category are searched. The first
    // match in tree order wins, and categories themselves can match.
    ForEachItem(categories_, [&](PropertyGridItem* item) {
        if (item->caption() == caption) {
            found = item;
            return false;
        }
        return true;
    });
    return found;
}

PropertyGridItem* PropertyGrid::findItemById(int id) const {
    PropertyGridItem* found = nullptr;
    ForEachItem(categories_, [&](PropertyGridItem* item) {
        // Categories are skipped, so no category is ever returned by id.
        if (!item->isCategory() && item->id() == id) {
            found = item;
            return false;
        }
        return true;
    });
    return found;
}

bool PropertyGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const QVariant v = watched->property(kItemProperty);
        if (v.isValid()) {
            // Selecting the row makes it current, which fires currentItemChanged and refreshes the
            // help pane. The event is not consumed, so the editor still takes the focus.
            reinterpret_cast<PropertyGridItem*>(v.value<quintptr>())->select();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PropertyGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The caption column takes 11/20 of the grid's width: a 300-pixel grid gives 165 pixels.
    tree_->setColumnWidth(0, width() * 11 / 20);
}

void PropertyGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting Return and Enter stops them from travelling on to the parent, such as a dialog
        // whose default button would otherwise fire.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PropertyGrid::setHelpVisible(bool visible) {
    help_->setVisible(visible);
}

bool PropertyGrid::isHelpVisible() const {
    // isHidden reports the setting itself, so the answer stays true while the whole grid is off
    // screen.
    return !help_->isHidden();
}

void PropertyGrid::updateHelp() {
    const PropertyGridItem* item = selectedItem();
    if (item == nullptr) {
        help_->clear();
        return;
    }
    // The label shows rich text, so the caption and description are escaped to show any < or &
    // literally.
    help_->setText(QStringLiteral("<b>%1</b><br>%2")
                       .arg(item->caption().toHtmlEscaped(), item->description().toHtmlEscaped()));
}

}  // namespace platform
