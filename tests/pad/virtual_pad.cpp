// Loaded with LD_PRELOAD into the real program: a game controller (SDL's virtual joystick) is
// plugged in as soon as the program starts SDL's controllers, for the tests and benchmarks of
// a machine without one. With MIVORA_PAD_INPUT set, each line read from that file (a FIFO)
// names a button (SDL's names: a, start, dpdown ...) to press and release.
#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

void PressFromFile(int device, const std::string& path)
{
    std::thread([device, path] {
        SDL_Joystick* pad = SDL_JoystickOpen(device);
        std::ifstream input(path);
        for (std::string name; std::getline(input, name);) {
            const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
            if (button == SDL_CONTROLLER_BUTTON_INVALID) continue;
            SDL_JoystickSetVirtualButton(pad, button, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            SDL_JoystickSetVirtualButton(pad, button, 0);
        }
    }).detach();
}

}  // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags)
{
    using Init = int (*)(Uint32);
    static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
    static bool plugged = false;
    const int result = real(flags);
    if (result == 0 && (flags & SDL_INIT_GAMECONTROLLER) && !plugged) {
        plugged = true;
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                     SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (const char* input = std::getenv("MIVORA_PAD_INPUT"); input && device >= 0)
            PressFromFile(device, input);
    }
    return result;
}
