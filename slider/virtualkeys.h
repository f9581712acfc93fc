#pragma once

// Key codes and mouse/shift masks as the controls report them to their hosts:
// Windows virtual-key codes, mouse buttons 1 left / 2 right / 4 middle and
// shift states 1 Shift / 2 Ctrl / 4 Alt.

#include <Qt>
#include <cstdint>

namespace slider {

namespace vk {
inline constexpr short kBack = 8;
inline constexpr short kTab = 9;
inline constexpr short kReturn = 13;
inline constexpr short kShift = 16;
inline constexpr short kControl = 17;
inline constexpr short kMenu = 18;
inline constexpr short kEscape = 27;
inline constexpr short kSpace = 32;
inline constexpr short kPrior = 33;  // Page Up
inline constexpr short kNext = 34;   // Page Down
inline constexpr short kEnd = 35;
inline constexpr short kHome = 36;
inline constexpr short kLeft = 37;
inline constexpr short kUp = 38;
inline constexpr short kRight = 39;
inline constexpr short kDown = 40;
inline constexpr short kInsert = 45;
inline constexpr short kDelete = 46;
}  // namespace vk

// The virtual-key code of a Qt key; 0 when it has none. Keys typed on the keypad
// (`modifiers` holding Qt::KeypadModifier) give the keypad codes for digits and operators.
short VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// Shift state mask: 1 Shift, 2 Ctrl, 4 Alt.
short ShiftMask(Qt::KeyboardModifiers modifiers);

// One button as 1 left, 2 right, 4 middle; 0 for any other button.
short ButtonCode(Qt::MouseButton button);

// The buttons held as a mask of the codes above.
short ButtonMask(Qt::MouseButtons buttons);

}  // namespace slider
