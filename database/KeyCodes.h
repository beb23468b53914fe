#pragma once
// Key codes of the entry checks are the Windows virtual-key codes; the GUI maps Qt's
// key events to them with virtualKeyFromQt.

namespace zelt::db {

namespace vk {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12;
inline constexpr int Capital = 0x14;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21;
inline constexpr int Next = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Key0 = 0x30; // '0'..'9' = 0x30..0x39, 'A'..'Z' = 0x41..0x5A
inline constexpr int Numpad0 = 0x60; // keypad 0..9 = 0x60..0x69
inline constexpr int Multiply = 0x6A;
inline constexpr int Add = 0x6B;
inline constexpr int Subtract = 0x6D;
inline constexpr int Decimal = 0x6E;
inline constexpr int Divide = 0x6F;
inline constexpr int F1 = 0x70;
inline constexpr int NumLock = 0x90;
inline constexpr int OemComma = 0xBC;
inline constexpr int OemMinus = 0xBD;
inline constexpr int OemPeriod = 0xBE;
inline constexpr int OemSlash = 0xBF;
} // namespace vk

// '0'..'9' on the main keys or on the keypad.
bool isDigitKey(int key);
// Keys that move the cursor, erase or switch a mode, never entering a character: every
// entry field lets them through.
bool isEditingKey(int key);

// Maps a Qt key code (the int value of Qt::Key), the Shift state and whether the key came
// from the keypad (Qt::KeypadModifier) to the virtual-key code of the same key. Shifted
// characters map back to their key ('%' with Shift is the 5 key). On the Russian layout
// the comma comes from the slash key with Shift and "б" from the comma key; both map to
// the keys the user pressed. Keys without a code give 0, which every check refuses.
int virtualKeyFromQt(int qtKey, bool shift, bool keypad);

} // namespace zelt::db
