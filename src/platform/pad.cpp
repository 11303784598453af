// Game-controller buttons by the names SDL gives them, as the keys Windows sends for them.
#include <cstring>

#include "platform/platform.h"

namespace plat {

// Names must match exactly, case included. Null or an unknown name gives 0, which the script
// parser takes as a bad button, so no entry may have the key code 0.
int PadButtonKey(const char* name)
{
    static constexpr struct {
        const char* name;
        int vk;
    } kButtons[] = {
        {"a", VK_GAMEPAD_A},
        {"b", VK_GAMEPAD_B},
        {"x", VK_GAMEPAD_X},
        {"y", VK_GAMEPAD_Y},
        {"back", VK_GAMEPAD_VIEW},
        {"start", VK_GAMEPAD_MENU},
        {"leftstick", VK_GAMEPAD_LEFT_THUMBSTICK_BUTTON},
        {"rightstick", VK_GAMEPAD_RIGHT_THUMBSTICK_BUTTON},
        {"leftshoulder", VK_GAMEPAD_LEFT_SHOULDER},
        {"rightshoulder", VK_GAMEPAD_RIGHT_SHOULDER},
        {"dpup", VK_GAMEPAD_DPAD_UP},
        {"dpdown", VK_GAMEPAD_DPAD_DOWN},
        {"dpleft", VK_GAMEPAD_DPAD_LEFT},
        {"dpright", VK_GAMEPAD_DPAD_RIGHT},
    };
    // Tested first because strcmp must not be given null.
    if (!name) return 0;
    for (const auto& button : kButtons)
        if (std::strcmp(button.name, name) == 0) return button.vk;
    // The parser's message for "pad" lists these names by hand and has to follow changes to the
    // table.
    return 0;
}

}  // namespace plat
