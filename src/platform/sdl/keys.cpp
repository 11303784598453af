// Keys and the mouse of the main window: SDL's keys as virtual-key codes, typed text as
// characters, buttons, motion and the wheel as the window procedure's messages, and the keys
// the window handles itself (Alt+Enter, Alt+S, Alt+F4, the screenshot keys); game
// controllers, plugged in and out at any time, as keys and the stick's message.
#include <cstdlib>

#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/text/text.h"

namespace plat::sdl {
namespace {

intptr_t MouseLParam(int x, int y)
{
    // Letterbox bars and captured drags give positions outside the frame.
    x = x < 0 ? 0 : (x >= Width ? Width - 1 : x);
    y = y < 0 ? 0 : (y >= Height ? Height - 1 : y);
    return static_cast<intptr_t>(static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x));
}

uintptr_t MouseWParam()
{
    uint32_t bits = S().buttons;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) bits |= MK_SHIFT;
    if (mod & KMOD_CTRL) bits |= MK_CONTROL;
    return bits;
}

// Whether a key or button is held or the stick is off its centre: the worker then goes on
// composing frames, as a held key acts on every pass.
void UpdateHeld()
{
    State& s = S();
    constexpr int StickRest = 8000;
    s.held = s.keysDown.any() || s.buttons != 0 || std::abs(s.stickX) > StickRest ||
             std::abs(s.stickY) > StickRest;
}

void TranslateKey(const SDL_KeyboardEvent& key)
{
    int vk = VirtualKey(key.keysym);
    if (vk == 0) return;
    bool down = key.type == SDL_KEYDOWN;
    State& s = S();
    s.keysDown[static_cast<size_t>(vk) & 0xFF] = down;
    UpdateHeld();
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // F10 and keys held with Alt are system keys; they never reach KeyCode.
    bool system = vk == 121 || vk == 18 || alt;
    uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    intptr_t lParam =
        down ? (key.repeat ? KeyRepeatBit | 1 : 1) : static_cast<intptr_t>(0xC0000001u);
    DeliverInput(message, static_cast<uintptr_t>(vk), lParam);
    if (!down || key.repeat) return;
    if (alt && vk == 115) Deliver(WM_CLOSE, 0, 0);  // Alt+F4
    if (alt && vk == VK_RETURN) ToggleFullscreen();
    if (alt && vk == 'S') ToggleScaling();
    if (IsScreenshotKey(vk)) SaveShownFrame();
}

}  // namespace

bool DispatchInput(const SDL_Event& event)
{
    State& s = S();
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (IsMainWindowEvent(event.key.windowID)) TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        if (IsMainWindowEvent(event.text.windowID))
            for (uint32_t character : text::Utf8CodePoints(event.text.text))
                DeliverInput(WM_CHAR, character, 1);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (int vk = PadKey(event)) {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            DeliverInput(down ? WM_KEYDOWN : WM_KEYUP, static_cast<uintptr_t>(vk),
                         down ? 1 : static_cast<intptr_t>(0xC0000001u));
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) s.stickX = event.caxis.value;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) s.stickY = event.caxis.value;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
            event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            Deliver(WM_APP_STICK,
                    static_cast<uint16_t>(s.stickX) | uintptr_t(static_cast<uint16_t>(s.stickY))
                                                          << 16,
                    0);
            UpdateHeld();
            InputQueued();
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: ControllerPlugged(event); break;
    case SDL_MOUSEMOTION:
        // A finger's own events say more than the mouse SDL makes of it.
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        if (IsMainWindowEvent(event.motion.windowID))
            DeliverInput(WM_MOUSEMOVE, MouseWParam(), MouseLParam(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!IsMainWindowEvent(event.button.windowID) || event.button.which == SDL_TOUCH_MOUSEID)
            break;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t bit = 0, message = 0;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: bit = MK_LBUTTON; message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: bit = MK_RBUTTON; message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: bit = MK_MBUTTON; message = down ? 0x0207 : 0x0208; break;
        default: return true;
        }
        s.buttons = down ? (s.buttons | bit) : (s.buttons & ~bit);
        UpdateHeld();
        DeliverInput(message, MouseWParam(), MouseLParam(event.button.x, event.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (!IsMainWindowEvent(event.wheel.windowID)) break;
        const int flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        const int y = event.wheel.y * flip, x = event.wheel.x * flip;
        if (y != 0) s.input.PushWheel(y, (SDL_GetModState() & KMOD_SHIFT) != 0);
        if (x != 0) s.input.PushWheel(-x, true);  // to the right: the next page
        InputQueued();
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (IsMainWindowEvent(event.tfinger.windowID)) DispatchTouch(event.tfinger);
        break;
    default:
        return false;
    }
    return true;
}

int PadKey(const SDL_Event& event)
{
    return PadButtonKey(SDL_GameControllerGetStringForButton(
        static_cast<SDL_GameControllerButton>(event.cbutton.button)));
}

void ControllerPlugged(const SDL_Event& event)
{
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // Kept open for as long as it is plugged in; SDL closes what is left at the end.
        SDL_GameControllerOpen(event.cdevice.which);
    } else if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which)) {
        SDL_GameControllerClose(pad);
    }
}

int VirtualKey(const SDL_Keysym& key)
{
    SDL_Keycode k = key.sym;
    // With Num Lock off the keypad is the cursor block.
    if ((key.mod & KMOD_NUM) == 0) {
        switch (k) {
        case SDLK_KP_8: return 38;
        case SDLK_KP_2: return 40;
        case SDLK_KP_4: return 37;
        case SDLK_KP_6: return 39;
        case SDLK_KP_9: return 33;
        case SDLK_KP_3: return 34;
        case SDLK_KP_7: return 36;
        case SDLK_KP_1: return 35;
        case SDLK_KP_0: return 45;
        case SDLK_KP_PERIOD: return 46;
        default: break;
        }
    }
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 0x61 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

}  // namespace plat::sdl
