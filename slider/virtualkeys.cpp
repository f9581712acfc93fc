/*
 * Maps Qt key and mouse input to small integer codes: key codes in the vk:: numbering that
 * ValueAfterKey switches on, a modifier mask, and mouse button codes and masks. VirtualKeyCode
 * tries the keypad table first when KeypadModifier is set. It then tries the letter, digit and
 * function-key ranges, and last the single keys; a key it does not know gives 0. ShiftMask and
 * ButtonMask build their masks from the bits 1, 2 and 4. ButtonCode returns the single bit for one
 * button.
 */
#include "slider/virtualkeys.h"

namespace slider {

namespace {

// Keypad digits form a run of ten codes from 96; e.g. Qt::Key_7 with KeypadModifier gives 103.
short KeypadCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return static_cast<short>(96 + (qtKey - Qt::Key_0));
    }
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
        // Period and comma give the same code, so a keypad separator reported as either key maps
        // alike.
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            // 0 makes VirtualKeyCode fall back to the main-keyboard mapping.
            return 0;
    }
}

}  // namespace

short VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier) {
        // A keypad key outside that table falls through and is mapped like the same key off the
        // keypad.
        if (const short code = KeypadCode(qtKey)) {
            return code;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        // Qt reports letter keys in upper case, so the code is the uppercase letter whatever Shift
        // is; e.g. Qt::Key_C gives 'C'.
        return static_cast<short>('A' + (qtKey - Qt::Key_A));
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return static_cast<short>('0' + (qtKey - Qt::Key_0));
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // Function keys form a run from 112; e.g. Qt::Key_F5 gives 116.
        return static_cast<short>(112 + (qtKey - Qt::Key_F1));
    }
    switch (qtKey) {
        case Qt::Key_Backspace:
            return vk::kBack;
        case Qt::Key_Tab:
        // Shift+Tab arrives as Key_Backtab and gets the same code as Tab.
        case Qt::Key_Backtab:
            return vk::kTab;
        case Qt::Key_Clear:
            return 12;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vk::kReturn;
        case Qt::Key_Shift:
            return vk::kShift;
        case Qt::Key_Control:
            return vk::kControl;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return vk::kMenu;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return vk::kEscape;
        case Qt::Key_Space:
            return vk::kSpace;
        case Qt::Key_PageUp:
            return vk::kPrior;
        case Qt::Key_PageDown:
            return vk::kNext;
        case Qt::Key_End:
            return vk::kEnd;
        case Qt::Key_Home:
            return vk::kHome;
        case Qt::Key_Left:
            return vk::kLeft;
        case Qt::Key_Up:
            return vk::kUp;
        case Qt::Key_Right:
            return vk::kRight;
        case Qt::Key_Down:
            return vk::kDown;
        case Qt::Key_Print:
            return 44;
        case Qt::Key_Insert:
            return vk::kInsert;
        case Qt::Key_Delete:
            return vk::kDelete;
        case Qt::Key_Meta:
            return 91;
        case Qt::Key_Menu:
            return 93;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return 186;
        case Qt::Key_Equal:
        // The shifted and unshifted symbols of one key share a code; Key_Plus reaches this case
        // only without KeypadModifier, since the keypad table catches it first.
        case Qt::Key_Plus:
            return 187;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return 188;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return 189;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return 190;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return 191;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return 192;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return 219;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return 220;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return 221;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return 222;
        // Asterisk reaches this case only off the keypad, and it gets the same code there as on
        // it.
        case Qt::Key_Asterisk:
            return 106;
        default:
            return 0;
    }
}

short ShiftMask(Qt::KeyboardModifiers modifiers) {
    // Bits are 1 for Shift, 2 for Control and 4 for Alt, and other modifiers are ignored; e.g.
    // Ctrl+Alt gives 6.
    short mask = 0;
    if (modifiers & Qt::ShiftModifier) {
        mask |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        mask |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        mask |= 4;
    }
    return mask;
}

short ButtonCode(Qt::MouseButton button) {
    // One button only; any button other than these three gives 0.
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

short ButtonMask(Qt::MouseButtons buttons) {
    // Uses the same bit values as ButtonCode, so left and middle held together give 5.
    short mask = 0;
    if (buttons & Qt::LeftButton) {
        mask |= 1;
    }
    if (buttons & Qt::RightButton) {
        mask |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        mask |= 4;
    }
    return mask;
}

}  // namespace slider
