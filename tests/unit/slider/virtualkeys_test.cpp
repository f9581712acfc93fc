/*
 * Checks that VirtualKeyCode turns a Qt key with its modifiers into a Windows virtual-key number,
 * and that ShiftMask, ButtonCode and ButtonMask turn Qt modifier and mouse-button flags into small
 * integer masks.
 */
#include "slider/virtualkeys.h"

#include <gtest/gtest.h>

namespace slider {
namespace {

TEST(VirtualKeys, QtKeysMapToWindowsCodes) {
    // Each row gives a Qt key, the modifiers held and the expected code; the keypad modifier
    // changes the code for a digit or minus but not for Enter, and an unknown key gives 0.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        short code;
    } cases[] = {
        {Qt::Key_PageUp, {}, 33}, {Qt::Key_PageDown, {}, 34},
        {Qt::Key_Left, {}, 37},   {Qt::Key_Right, {}, 39},
        {Qt::Key_Up, {}, 38},     {Qt::Key_Down, {}, 40},
        {Qt::Key_Home, {}, 36},   {Qt::Key_End, {}, 35},
        {Qt::Key_A, {}, 65},      {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_5, {}, 53},      {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_F1, {}, 112},    {Qt::Key_F12, {}, 123},
        {Qt::Key_Return, {}, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, {}, 27}, {Qt::Key_Space, {}, 32},
        {Qt::Key_Shift, {}, 16},  {Qt::Key_Control, {}, 17},
        {Qt::Key_Alt, {}, 18},    {Qt::Key_Delete, {}, 46},
        {Qt::Key_Minus, {}, 189}, {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_unknown, {}, 0},
    };
    for (const auto& c : cases) {
        // The key is printed in hex so that a failing row can be told apart from the others.
        EXPECT_EQ(VirtualKeyCode(c.key, c.mods), c.code) << std::hex << c.key;
    }
}

TEST(VirtualKeys, ShiftAndButtonMasks) {
    EXPECT_EQ(ShiftMask({}), 0);
    EXPECT_EQ(ShiftMask(Qt::ShiftModifier), 1);
    // The masks add up: Control with Alt gives 6, and all three modifiers give 7.
    EXPECT_EQ(ShiftMask(Qt::ControlModifier | Qt::AltModifier), 6);
    EXPECT_EQ(ShiftMask(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
    EXPECT_EQ(ButtonCode(Qt::LeftButton), 1);
    EXPECT_EQ(ButtonCode(Qt::RightButton), 2);
    EXPECT_EQ(ButtonCode(Qt::MiddleButton), 4);
    // A button with no code of its own, such as Back, gives 0.
    EXPECT_EQ(ButtonCode(Qt::BackButton), 0);
    EXPECT_EQ(ButtonMask(Qt::LeftButton | Qt::RightButton), 3);
    EXPECT_EQ(ButtonMask(Qt::RightButton), 2);
    EXPECT_EQ(ButtonMask(Qt::MiddleButton), 4);
}

}  // namespace
}  // namespace slider
