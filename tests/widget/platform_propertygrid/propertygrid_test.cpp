/*
 * Tests platform::PropertyGrid on its own, with one category holding items of each kind. The kind
 * and flags of an item decide which editor widget the grid builds. The tests reach that widget,
 * simulate keys and clicks, and check the item value and the grid's valueChanged and
 * inplaceButtonClicked signals. The grid stores typed text as it is, and changes made from code
 * never raise valueChanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/propertygrid.h"

using platform::PropertyGrid;
using platform::PropertyGridItem;
using platform::PropertyKind;

namespace {

// An editable combo hands back its inner line edit, and a plain line edit is returned as it is.
// Any other editor, such as a check box or a non-editable combo, gives nullptr.
QLineEdit* LineEditOf(PropertyGrid& grid, PropertyGridItem* item) {
    QWidget* editor = grid.editorOf(item);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        return combo->lineEdit();
    }
    return qobject_cast<QLineEdit*>(editor);
}

// Selecting all and pressing Backspace clears the old text so the new text replaces it rather than
// being added to it. Return commits the edit. If there is no line edit, ASSERT_NE fails the test
// and leaves this helper early.
void Type(PropertyGrid& grid, PropertyGridItem* item, const QString& text) {
    QLineEdit* edit = LineEditOf(grid, item);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The text item has Edit and DropDown, which gives an editable combo with three entries. Number
// has Edit and InplaceButton, plus id 7. YesNo uses check-box style. The enumeration maps Auto, 1
// and 2 to 0, 1 and 2. Plain has no flags. With the category, the tree shows six rows.
class PropertyGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grid.resize(330, 340);
        category = grid.addCategory("Settings");
        text = category->addChild(PropertyKind::Text, "Name", "Auto");
        text->setFlags(platform::kPropertyEdit | platform::kPropertyDropDown);
        for (const char* v : {"Auto", "64k", "128k"}) {
            text->addValue(v);
        }
        number = category->addChild(PropertyKind::Number, "Count", "0");
        number->setFlags(platform::kPropertyEdit | platform::kPropertyInplaceButton);
        number->setId(7);
        yes = category->addChild(PropertyKind::YesNo, "Flag", "False");
        yes->setCheckBoxStyle(true);
        choice = category->addChild(PropertyKind::Enumeration, "Channels");
        choice->addValue("Auto", 0);
        choice->addValue("1", 1);
        choice->addValue("2", 2);
        plain = category->addChild(PropertyKind::Text, "Plain", "");
        grid.show();
    }

    PropertyGrid grid;
    PropertyGridItem* category = nullptr;
    PropertyGridItem* text = nullptr;
    PropertyGridItem* number = nullptr;
    PropertyGridItem* yes = nullptr;
    PropertyGridItem* choice = nullptr;
    PropertyGridItem* plain = nullptr;
};

}  // namespace

TEST_F(PropertyGridTest, EditorsFollowTheKindAndFlags) {
    auto* combo = qobject_cast<QComboBox*>(grid.editorOf(text));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Auto");
    EXPECT_NE(qobject_cast<QLineEdit*>(grid.editorOf(number)), nullptr);
    EXPECT_NE(grid.inplaceButtonOf(number), nullptr);
    EXPECT_EQ(grid.inplaceButtonOf(text), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(grid.editorOf(yes)), nullptr);
    auto* enumCombo = qobject_cast<QComboBox*>(grid.editorOf(choice));
    ASSERT_NE(enumCombo, nullptr);
    EXPECT_FALSE(enumCombo->isEditable());
    EXPECT_EQ(grid.findItem("Count"), number);
    EXPECT_EQ(grid.findItemById(7), number);
    EXPECT_EQ(grid.findItem("Missing"), nullptr);
}

// setCurrentIndex alone does not emit QComboBox::activated, so the test emits it to stand in for a
// user choosing from the list. The count rises once per committed change: 1 after typing, 2 after
// the list choice, and no higher when the same "128k" is committed again.
TEST_F(PropertyGridTest, UserEditsRaiseValueChangedAndProgramSetsDoNot) {
    QSignalSpy spy(&grid, &PropertyGrid::valueChanged);
    text->setValue("64k");
    number->setValue("5");
    yes->setChecked(true);
    choice->setEnumValue(2);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(qobject_cast<QComboBox*>(grid.editorOf(text))->currentText(), "64k");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(grid.editorOf(yes))->isChecked());

    Type(grid, text, " 256k ");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<PropertyGridItem*>(), text);
    EXPECT_EQ(text->value(), " 256k ");

    // Choosing from the list.
    auto* combo = qobject_cast<QComboBox*>(grid.editorOf(text));
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    EXPECT_EQ(text->value(), "128k");
    EXPECT_EQ(spy.count(), 2);

    // Committing the same text again is no change.
    Type(grid, text, "128k");
    EXPECT_EQ(spy.count(), 2);

    Type(grid, number, "-20");
    EXPECT_EQ(number->value(), "-20");
    EXPECT_EQ(spy.count(), 3);

    QWidget* check = grid.editorOf(yes);
    // yes was set to true above, so this click near the left edge, at half height, toggles it to
    // false and raises the fourth signal.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_FALSE(yes->isChecked());
    EXPECT_EQ(spy.count(), 4);

    auto* enumCombo = qobject_cast<QComboBox*>(grid.editorOf(choice));
    enumCombo->setCurrentIndex(1);
    emit enumCombo->activated(1);
    EXPECT_EQ(choice->enumValue(), 1);
    EXPECT_EQ(spy.count(), 5);
}

// Letters are dropped as they are typed, so the digits are kept in order: "1a2" becomes "12".
TEST_F(PropertyGridTest, NumberItemsRefuseLetters) {
    Type(grid, number, "1a2");
    EXPECT_EQ(number->value(), "12");
}

// A YesNo item parses "true" and "0" and always reports its value back as "True" or "False".
TEST_F(PropertyGridTest, ValuesAsText) {
    EXPECT_EQ(yes->value(), "False");
    yes->setValue("true");
    EXPECT_TRUE(yes->isChecked());
    EXPECT_EQ(yes->value(), "True");
    yes->setValue("0");
    EXPECT_FALSE(yes->isChecked());

    // Enumerations take an entry's text or number; anything else changes nothing.
    choice->setValue("2");
    EXPECT_EQ(choice->enumValue(), 2);
    EXPECT_EQ(choice->value(), "2");
    choice->setValue("Auto");
    EXPECT_EQ(choice->enumValue(), 0);
    EXPECT_EQ(choice->enumText(), "Auto");
    choice->setValue("stereo");
    EXPECT_EQ(choice->enumValue(), 0);
}

// A read-only number item keeps "0" against typed text and raises no signal, and its inplace
// button is disabled. Once it is editable again, a click reports that same item. A read-only check
// box is disabled.
TEST_F(PropertyGridTest, ReadOnlyItemsRefuseEditsAndTheirButtons) {
    QSignalSpy changed(&grid, &PropertyGrid::valueChanged);
    QSignalSpy pressed(&grid, &PropertyGrid::inplaceButtonClicked);
    number->setReadOnly(true);
    EXPECT_TRUE(LineEditOf(grid, number)->isReadOnly());
    EXPECT_FALSE(grid.inplaceButtonOf(number)->isEnabled());
    Type(grid, number, "9");
    EXPECT_EQ(number->value(), "0");
    EXPECT_EQ(changed.count(), 0);

    number->setReadOnly(false);
    ASSERT_TRUE(grid.inplaceButtonOf(number)->isEnabled());
    QTest::mouseClick(grid.inplaceButtonOf(number), Qt::LeftButton);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).value<PropertyGridItem*>(), number);

    yes->setReadOnly(true);
    EXPECT_FALSE(grid.editorOf(yes)->isEnabled());
}

// Hiding the category removes its row from view, so the tree gives it no valid rectangle.
TEST_F(PropertyGridTest, HiddenItemsAndCategoriesLeaveTheTree) {
    QTreeWidget* tree = grid.tree();
    auto visibleRows = [&] {
        int n = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            n += (*it)->isHidden() ? 0 : 1;
        }
        return n;
    };
    EXPECT_EQ(visibleRows(), 6);
    choice->setHidden(true);
    EXPECT_TRUE(choice->isHidden());
    EXPECT_EQ(visibleRows(), 5);
    choice->setHidden(false);
    EXPECT_EQ(visibleRows(), 6);
    category->setHidden(true);
    EXPECT_FALSE(tree->visualItemRect(tree->topLevelItem(0)).isValid());
}

// Widgets inside a combo, such as its own line edit, are skipped. Every other editor-like widget
// that is not a current editor must be hidden.
TEST_F(PropertyGridTest, ReplacedEditorsDoNotStayOnScreen) {
    // Editors are rebuilt when an item changes style or gains values. Inside a
    // modal dialog opened from an event handler the replaced ones are not
    // deleted until that dialog closes: none of them may stay visible.
    PropertyGridItem* later = category->addChild(PropertyKind::YesNo, "Later", "False");
    later->setCheckBoxStyle(true);
    text->addValue("256k");
    QApplication::processEvents();
    QList<QWidget*> current;
    for (PropertyGridItem* item : {text, number, yes, choice, plain, later}) {
        current << grid.editorOf(item);
    }
    for (auto* w : grid.findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively)) {
        const bool editorLike = qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
                                qobject_cast<QLineEdit*>(w);
        if (!editorLike || w->parentWidget() == nullptr ||
            qobject_cast<QComboBox*>(w->parentWidget())) {
            continue;
        }
        if (!current.contains(w)) {
            EXPECT_FALSE(w->isVisibleTo(&grid)) << w->metaObject()->className();
        }
    }
}

// The help label, found by the object name PropertyGridHelp, shows both the selected item's
// caption and its description.
TEST_F(PropertyGridTest, HelpShowsTheSelectedItemsDescription) {
    number->setDescription("How many");
    number->select();
    EXPECT_EQ(grid.selectedItem(), number);
    auto* help = grid.findChild<QLabel*>("PropertyGridHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->text().contains("How many"));
    EXPECT_TRUE(help->text().contains("Count"));
}
