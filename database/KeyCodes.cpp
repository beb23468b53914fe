#include "KeyCodes.h"

#include <array>
#include <utility>

namespace zelt::db {

namespace {

// Values of Qt::Key, spelled out so that this layer needs no QtGui.
constexpr int QtEscape = 0x01000000;
constexpr int QtTab = 0x01000001;
constexpr int QtBacktab = 0x01000002;
constexpr int QtBackspace = 0x01000003;
constexpr int QtReturn = 0x01000004;
constexpr int QtEnter = 0x01000005;
constexpr int QtInsert = 0x01000006;
constexpr int QtDelete = 0x01000007;
constexpr int QtHome = 0x01000010;
constexpr int QtEnd = 0x01000011;
constexpr int QtLeft = 0x01000012;
constexpr int QtUp = 0x01000013;
constexpr int QtRight = 0x01000014;
constexpr int QtDown = 0x01000015;
constexpr int QtPageUp = 0x01000016;
constexpr int QtPageDown = 0x01000017;
constexpr int QtShift = 0x01000020;
constexpr int QtControl = 0x01000021;
constexpr int QtMeta = 0x01000022;
constexpr int QtAlt = 0x01000023;
constexpr int QtCapsLock = 0x01000024;
constexpr int QtNumLock = 0x01000025;
constexpr int QtF1 = 0x01000030;
constexpr int QtF24 = 0x01000047;

constexpr std::array<std::pair<int, int>, 22> SpecialKeys{{
    {QtEscape, vk::Escape}, {QtTab, vk::Tab},       {QtBacktab, vk::Tab},      {QtBackspace, vk::Back},
    {QtReturn, vk::Return}, {QtEnter, vk::Return},   {QtInsert, vk::Insert},    {QtDelete, vk::Delete},
    {QtHome, vk::Home},     {QtEnd, vk::End},         {QtLeft, vk::Left},        {QtUp, vk::Up},
    {QtRight, vk::Right},   {QtDown, vk::Down},       {QtPageUp, vk::Prior},     {QtPageDown, vk::Next},
    {QtShift, vk::Shift},   {QtControl, vk::Control}, {QtMeta, 0x5B},            {QtAlt, vk::Menu},
    {QtCapsLock, vk::Capital}, {QtNumLock, vk::NumLock},
}};

// Characters that Shift puts on the digit keys of the US layout, '0' first.
constexpr char16_t ShiftedDigits[] = u")!@#$%^&*(";

} // namespace

bool isDigitKey(int key)
{
    return (key >= vk::Key0 && key <= vk::Key0 + 9) || (key >= vk::Numpad0 && key <= vk::Numpad0 + 9);
}

bool isEditingKey(int key)
{
    switch (key) {
    case vk::Back:
    case vk::Delete:
    case vk::Shift:
    case vk::Control:
    case vk::Left:
    case vk::Right:
    case vk::NumLock:
    case vk::Capital: return true;
    default: return false;
    }
}

int virtualKeyFromQt(int qtKey, bool shift, bool keypad)
{
    for (const auto &[qt, code] : SpecialKeys)
        if (qt == qtKey)
            return code;
    if (qtKey >= QtF1 && qtKey <= QtF24)
        return vk::F1 + (qtKey - QtF1);

    if (keypad) {
        if (qtKey >= '0' && qtKey <= '9')
            return vk::Numpad0 + (qtKey - '0');
        switch (qtKey) {
        case '.':
        case ',': return vk::Decimal;
        case '-': return vk::Subtract;
        case '+': return vk::Add;
        case '*': return vk::Multiply;
        case '/': return vk::Divide;
        default: break;
        }
    }
    if (qtKey >= '0' && qtKey <= '9')
        return qtKey;
    for (int d = 0; d < 10; ++d)
        if (qtKey == ShiftedDigits[d])
            return vk::Key0 + d;
    if (qtKey >= 'A' && qtKey <= 'Z')
        return qtKey;
    if (qtKey >= 'a' && qtKey <= 'z')
        return qtKey - 'a' + 'A';
    switch (qtKey) {
    case ' ': return vk::Space;
    case ',':
        // The Russian layout gives ',' with Shift on the slash key.
        return shift ? vk::OemSlash : vk::OemComma;
    case '<': return vk::OemComma;
    case '-':
    case '_': return vk::OemMinus;
    case '.':
        // Refused on either layout (on the Russian one it comes from the slash key).
        return vk::OemPeriod;
    case '>': return vk::OemPeriod;
    case '/':
    case '?': return vk::OemSlash;
    case 0x0411: // Б: the comma key on the Russian layout
        return vk::OemComma;
    case 0x042E: // Ю: the full stop key on the Russian layout
        return vk::OemPeriod;
    default: return 0;
    }
}

} // namespace zelt::db
