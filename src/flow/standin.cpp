// Stand-in for the magazine until the real flow lands: a moving gradient, X leaves.
#include <vector>

#include "app/display.h"
#include "app/input.h"
#include "flow/magazine.h"
#include "platform/platform.h"

void RunMagazine()
{
    std::vector<uint16_t> frame(FramePixels);
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            uint16_t r = static_cast<uint16_t>(x * 31 / (FrameWidth - 1));
            uint16_t g = static_cast<uint16_t>(y * 31 / (FrameHeight - 1));
            frame[y * FrameWidth + x] = static_cast<uint16_t>(r << 10 | g << 5 | 8);
        }
    }
    while (InputState.KeyCode != 'X') {
        PresentFrame(frame.data());
        ConsumeClick();
        plat::Sleep(10);
    }
}
