#pragma once

// A property grid: a tree of categories and items with a value editor beside
// each caption and a help pane with the selected item's description.
// Items come in four kinds (text, number, yes/no, enumeration), may offer a
// list of values, may be typed into, may carry an in-place button, and can be
// read-only or hidden. Values set by the program never raise `valueChanged`;
// only a value the user commits does.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {

enum class PropertyKind { Category = -1, Text = 0, Number = 1, YesNo = 2, Enumeration = 8 };

// Item flags.
inline constexpr int kPropertyEdit = 1;           // the value can be typed
inline constexpr int kPropertyInplaceButton = 2;  // a "..." button beside the value
inline constexpr int kPropertyDropDown = 4;       // a drop-down list of the item's values

class PropertyGrid;

class PropertyGridItem {
  public:
    struct Entry {
        QString text;
        int number = 0;  // the entry's number (enumerations)
    };

    PropertyKind kind() const { return kind_; }
    bool isCategory() const { return kind_ == PropertyKind::Category; }
    PropertyGridItem* parent() const { return parent_; }
    const std::vector<PropertyGridItem*>& children() const { return children_; }
    PropertyGrid* grid() const { return grid_; }

    // Adds a child item; `value` is the initial value as text (see setValue).
    PropertyGridItem* addChild(PropertyKind kind, const QString& caption,
                               const QString& value = QString());

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QString description() const { return description_; }
    void setDescription(const QString& description);

    // The value as text: the text itself for text and number items, "True" or
    // "False" for yes/no items, the chosen entry's number for enumerations.
    QString value() const;
    // Text and number items store the text. Yes/no items take "True"/"False"
    // (any case) or a number (non-zero is True). Enumerations select the entry
    // with that text, else the entry with that number; other texts change nothing.
    void setValue(const QString& value);
    bool isChecked() const { return checked_; }
    void setChecked(bool checked);
    int enumValue() const { return enumValue_; }
    void setEnumValue(int number);
    QString enumText() const;  // the text of the chosen entry; "" when none matches

    int flags() const { return flags_; }
    void setFlags(int flags);
    const QList<Entry>& values() const { return values_; }
    void addValue(const QString& text, int number = 0);

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    int id() const { return id_; }
    void setId(int id) { id_ = id; }
    bool checkBoxStyle() const { return checkBoxStyle_; }
    void setCheckBoxStyle(bool on);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    void select();

  private:
    friend class PropertyGrid;
    PropertyGridItem(PropertyGrid* grid, PropertyGridItem* parent, PropertyKind kind,
                     const QString& caption);

    PropertyGrid* grid_;
    PropertyGridItem* parent_;
    PropertyKind kind_;
    QString caption_;
    QString description_;
    QString text_;
    bool checked_ = false;
    int enumValue_ = 0;
    int flags_ = 0;
    QList<Entry> values_;
    bool readOnly_ = false;
    bool hidden_ = false;
    int id_ = 0;
    bool checkBoxStyle_ = false;
    std::vector<PropertyGridItem*> children_;
    QTreeWidgetItem* row_ = nullptr;
};

class PropertyGrid : public QWidget {
    Q_OBJECT
  public:
    explicit PropertyGrid(QWidget* parent = nullptr);
    ~PropertyGrid() override;

    PropertyGridItem* addCategory(const QString& caption);
    const std::vector<PropertyGridItem*>& categories() const { return categories_; }

    // First item (depth first, in creation order) with this caption or id; null when none.
    PropertyGridItem* findItem(const QString& caption) const;
    PropertyGridItem* findItemById(int id) const;

    void setHelpVisible(bool visible);
    bool isHelpVisible() const;

    // The widgets that edit an item's value and press its in-place button
    // (null when it has none); for keyboard access and tests.
    QWidget* editorOf(const PropertyGridItem* item) const;
    QWidget* inplaceButtonOf(const PropertyGridItem* item) const;
    QTreeWidget* tree() const { return tree_; }
    PropertyGridItem* selectedItem() const;

  signals:
    void valueChanged(platform::PropertyGridItem* item);
    void inplaceButtonClicked(platform::PropertyGridItem* item);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Enter in the grid finishes the value being edited and goes no further:
    // it does not press the dialog's default button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class PropertyGridItem;
    PropertyGridItem* createItem(PropertyGridItem* parent, PropertyKind kind,
                                 const QString& caption);
    void rebuildEditor(PropertyGridItem* item);
    void syncEditor(PropertyGridItem* item);
    void commitText(PropertyGridItem* item, const QString& text);
    void updateHelp();

    QTreeWidget* tree_;
    QLabel* help_;
    std::vector<std::unique_ptr<PropertyGridItem>> items_;
    std::vector<PropertyGridItem*> categories_;
};

}  // namespace platform

Q_DECLARE_METATYPE(platform::PropertyGridItem*)
