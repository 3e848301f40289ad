// The keyboard: toolkit keys as virtual-key codes, and the key state as the
// backend last saw it (GetAsyncKeyState).
#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/qt/backend.h"

namespace platform::qt
{
namespace
{

// Turns Qt key events into virtual-key codes and keeps a table of the keys that are down. TrackKey
// writes presses and releases to it and MarkKeyDown sets single entries. GetAsyncKeyState reads it
// and, for modifiers, also asks Qt.
constexpr int kKeyCount = 256;
bool g_keyDown[kKeyCount] = {};

// X11 key codes of the modifier keys, which tell left from right.
constexpr quint32 kX11LeftShift = 50;
constexpr quint32 kX11RightShift = 62;
constexpr quint32 kX11LeftControl = 37;
constexpr quint32 kX11RightControl = 105;
constexpr quint32 kX11LeftAlt = 64;
constexpr quint32 kX11RightAlt = 108;

} // namespace

UINT VirtualKeyOf(const QKeyEvent* e)
{
    int k = e->key();
    // Qt gives the same key value with or without Shift, so Key_C is 'C' either way.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return UINT('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return UINT('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return UINT(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    default:
        return 0;
    }
}

// Left and right modifier keys told apart by the X11 key codes where the
// event carries them.
void TrackKey(const QKeyEvent* e, bool down)
{
    UINT vk = VirtualKeyOf(e);
    // Zero means the key has no mapping, and it must not mark entry 0.
    if (vk)
        g_keyDown[vk] = down;
    switch (e->nativeScanCode()) {
    case kX11LeftShift:
        g_keyDown[VK_LSHIFT] = down;
        break;
    case kX11RightShift:
        g_keyDown[VK_RSHIFT] = down;
        break;
    case kX11LeftControl:
        g_keyDown[VK_LCONTROL] = down;
        break;
    case kX11RightControl:
        g_keyDown[VK_RCONTROL] = down;
        break;
    case kX11LeftAlt:
        g_keyDown[VK_LMENU] = down;
        break;
    case kX11RightAlt:
        g_keyDown[VK_RMENU] = down;
        break;
    default:
        // With no known key code the left key is assumed, unless the right one is already marked
        // down; the event then leaves the left entry alone.
        if (vk == VK_SHIFT && !g_keyDown[VK_RSHIFT])
            g_keyDown[VK_LSHIFT] = down;
        if (vk == VK_CONTROL && !g_keyDown[VK_RCONTROL])
            g_keyDown[VK_LCONTROL] = down;
        if (vk == VK_MENU && !g_keyDown[VK_RMENU])
            g_keyDown[VK_LMENU] = down;
        break;
    }
}

void MarkKeyDown(UINT vk)
{
    if (vk < UINT(kKeyCount))
        g_keyDown[vk] = true;
}

} // namespace platform::qt

using platform::qt::g_keyDown;

short GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk >= platform::qt::kKeyCount)
        return 0;
    bool down = g_keyDown[vk];
    Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    switch (vk) {
    case VK_SHIFT:
        // Releasing one Shift clears the common entry even while the other is held, so both sides
        // are asked too. Qt's modifiers add a press that never reached TrackKey.
        down = down || g_keyDown[VK_LSHIFT] || g_keyDown[VK_RSHIFT] || (mods & Qt::ShiftModifier);
        break;
    case VK_CONTROL:
        down = down || g_keyDown[VK_LCONTROL] || g_keyDown[VK_RCONTROL] || (mods & Qt::ControlModifier);
        break;
    case VK_MENU:
        down = down || g_keyDown[VK_LMENU] || g_keyDown[VK_RMENU] || (mods & Qt::AltModifier);
        break;
    default:
        break;
    }
    // Only the top bit is reported, which makes the result negative, -32768, for a key that is
    // down. The low bit, a press since the last call, stays clear.
    constexpr short kKeyIsDown = short(0x8000);
    return down ? kKeyIsDown : 0;
}
