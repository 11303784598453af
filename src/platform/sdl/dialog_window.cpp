// Modal dialogs drawn by us in a small window of their own: a grey face, bevelled buttons,
// check boxes, radio buttons, group boxes and a focus rectangle, text through FreeType.
// The keyboard and click rules are the shared dialog manager's.
// In a browser every window shares the one canvas and each window receives every event, so
// there the dialog is drawn with a frame and caption in the middle of the main window.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/text/text.h"

namespace plat {
namespace {

// The dialog font's pixel height; dialog units follow from its measured base units.
constexpr int FontPixels = 16;
// The smallest a dialog is set when it has to fit inside the main window.
constexpr int MinFontPixels = 9;

// One character's picture: `coverage` holds width x height bytes, row after row, 0 for untouched
// to 255 for full. `left` is the way from the pen to the first column, `top` from the baseline up
// to the first row.
struct Glyph {
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

// Glyphs are found by the text's byte, one byte to a character. Codes below 32, and those that
// fail to load, keep an empty glyph with no advance, so they draw nothing and take no room.
struct Font {
    bool loaded = false;
    int ascent = 0, height = 0;
    std::array<Glyph, 256> glyphs;
};

std::string FindFontFile()
{
    std::string path;
    if (!text::InitFonts()) return path;
    // Fontconfig answers with the nearest font it has, not only with the one named, so a later
    // name gets its turn only when a match brought no file.
    for (const char* name : {"Liberation Sans", "Arial", "DejaVu Sans", "sans-serif"}) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        // `file` points into `match`, so the path is copied before the pattern is destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        if (!path.empty()) break;
    }
    return path;
}

const Font& DialogFont(int pixels)
{
    // Each size is loaded once and kept. A map leaves its entries where they are when others are
    // added, so the references handed out, and the pointer in Layout, stay good.
    static std::map<int, Font> fonts;
    const auto [at, fresh] = fonts.try_emplace(pixels);
    Font& font = at->second;
    // The entry exists before loading starts, so a size that failed is not tried again: its empty
    // font comes back with `loaded` false.
    if (!fresh) return font;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return font;
    std::string file = FindFontFile();
    FT_Face face;
    if (file.empty() || FT_New_Face(library, file.c_str(), 0, &face) != 0) return font;
    FT_Set_Pixel_Sizes(face, 0, pixels);
    // FreeType's metrics are in 64ths of a pixel and the descender is negative, so subtracting it
    // adds the part below the baseline: 960 and -256 give an ascent of 15 and a height of 19.
    font.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    font.height = static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
    for (int c = 32; c < 256; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        Glyph& g = font.glyphs[c];
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // Adding 32, half a pixel in 64ths, rounds to the nearest: 608 (9.5 pixels) becomes 10.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        // Copied row by row, since FreeType's rows may be longer than the glyph is wide, and
        // copied at all because the slot is used again for the next character.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[y * g.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    font.loaded = true;
    return font;
}

int TextWidth(const Font& font, const std::string& text)
{
    int width = 0;
    // As plain char, bytes from 128 up could be negative and index in front of the array.
    for (unsigned char c : text) width += font.glyphs[c].advance;
    return width;
}

struct Rgb {
    uint8_t r, g, b;
};
// Bevels take their colours from these: light at the top left and dark at the bottom right looks
// raised, the other way round looks sunk.
constexpr Rgb Face{212, 208, 200};
constexpr Rgb Light{255, 255, 255};
constexpr Rgb Shadow{128, 128, 128};
constexpr Rgb Dark{64, 64, 64};
constexpr Rgb Black{0, 0, 0};
constexpr Rgb White{255, 255, 255};

// A 32-bit canvas over the window's surface; coordinates are the dialog's, `origin` away from
// the surface's.
struct Canvas {
    // The canvas owns neither the surface nor the font; both must outlive it.
    SDL_Surface* surface;
    SDL_Point origin;
    const Font& font;

    void Pixel(int x, int y, Rgb c)
    {
        x += origin.x;
        y += origin.y;
        // Checked after the origin is added, so whatever reaches past the surface is cut off
        // instead of written beyond its memory.
        if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) return;
        // Rows are found by `pitch`, which may exceed the width in bytes. The pixel is written as
        // 32 bits, which holds only for the surfaces Draw lets through.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        row[x] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
    }
    void Blend(int x, int y, Rgb c, int alpha)
    {
        x += origin.x;
        y += origin.y;
        if (x < 0 || y < 0 || x >= surface->w || y >= surface->h || alpha == 0) return;
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        uint8_t r, g, b;
        SDL_GetRGB(row[x], surface->format, &r, &g, &b);
        // Moves each channel alpha/255 of the way to the new colour: black at alpha 128 over white
        // gives 255 - 128 = 127.
        auto mix = [alpha](int from, int to) { return static_cast<uint8_t>(from + (to - from) * alpha / 255); };
        row[x] = SDL_MapRGB(surface->format, mix(r, c.r), mix(g, c.g), mix(b, c.b));
    }
    void Fill(int x, int y, int w, int h, Rgb c)
    {
        SDL_Rect rect{x + origin.x, y + origin.y, w, h};
        // SDL_FillRect clips to the surface itself, so no bounds check is needed here.
        SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, c.r, c.g, c.b));
    }
    void HLine(int x, int y, int w, Rgb c) { Fill(x, y, w, 1, c); }
    void VLine(int x, int y, int h, Rgb c) { Fill(x, y, 1, h, c); }
    void Bevel(int x, int y, int w, int h, Rgb topLeft, Rgb bottomRight)
    {
        // The top and left lines stop one pixel short, which leaves the top right and bottom left
        // corners to the other colour.
        HLine(x, y, w - 1, topLeft);
        VLine(x, y, h - 1, topLeft);
        HLine(x, y + h - 1, w, bottomRight);
        VLine(x + w - 1, y, h, bottomRight);
    }
    void Dotted(int x, int y, int w, int h)
    {
        // Every second pixel is set; the steps start from the same corner on both sides of the
        // rectangle.
        for (int i = 0; i < w; i += 2) {
            Pixel(x + i, y, Black);
            Pixel(x + i, y + h - 1, Black);
        }
        for (int i = 0; i < h; i += 2) {
            Pixel(x, y + i, Black);
            Pixel(x + w - 1, y + i, Black);
        }
    }
    // Text with its top at `y`.
    void Text(int x, int y, const std::string& text, Rgb c)
    {
        for (unsigned char ch : text) {
            const Glyph& g = font.glyphs[ch];
            // y + ascent is the baseline and `top` counts up from it: with an ascent of 15 and a
            // top of 12 the glyph starts 3 rows below y.
            for (int gy = 0; gy < g.height; ++gy)
                for (int gx = 0; gx < g.width; ++gx)
                    Blend(x + g.left + gx, y + font.ascent - g.top + gy, c, g.coverage[gy * g.width + gx]);
            x += g.advance;
        }
    }
};

// The scale from dialog units to pixels, with the font it was measured from. The starting values 6
// and 13 serve when no font loads: the controls then still have a size, though no text.
struct Layout {
    const Font* font;
    int baseX = 6, baseY = 13;
    SDL_Rect Place(const DialogControl& c) const
    {
        // A unit is a quarter of baseX across and an eighth of baseY down. Multiplying first keeps
        // the fractions until the end: at 6 and 13, a control of 50 x 14 units is 75 x 22 pixels.
        return {c.X * baseX / 4, c.Y * baseY / 8, c.Width * baseX / 4, c.Height * baseY / 8};
    }
};

Layout MeasureLayout(int pixels)
{
    const Font& font = DialogFont(pixels);
    Layout layout{&font};
    if (!font.loaded) return layout;
    // Windows' dialog base units: the average width of the alphabet and the font height.
    int sum = 0;
    for (char c = 'a'; c <= 'z'; ++c) sum += font.glyphs[static_cast<unsigned char>(c)].advance;
    for (char c = 'A'; c <= 'Z'; ++c) sum += font.glyphs[static_cast<unsigned char>(c)].advance;
    // The average over 52 letters, rounded to the nearest: a sum of 390 gives 15, then (15 + 1) /
    // 2 = 8 for a true average of 7.5.
    layout.baseX = (sum / 26 + 1) / 2;
    layout.baseY = font.height;
    return layout;
}

// Paints one control from the dialog's present state. Focus and check marks are read from the
// dialog, while `pressed` comes from the caller, because a button held by the mouse is known only
// to the event loop.
void DrawControl(Canvas& canvas, const Layout& layout, const Dialog& dialog, int index, bool pressed)
{
    const DialogControl& c = dialog.Template.Controls[index];
    SDL_Rect r = layout.Place(c);
    const Font& font = *layout.font;
    const bool focused = dialog.Focus == index;
    const bool checked = dialog.Checked[index] != 0;
    const int textY = r.y + (r.h - font.height) / 2;
    switch (c.Kind) {
    case ControlKind::PushButton: {
        canvas.Fill(r.x, r.y, r.w, r.h, Face);
        if (pressed) {
            // Pressed, the outer edge swaps its light and dark sides, and the caption below moves
            // one pixel right and down with it.
            canvas.Bevel(r.x, r.y, r.w, r.h, Dark, Light);
            canvas.Bevel(r.x + 1, r.y + 1, r.w - 2, r.h - 2, Shadow, Face);
        } else {
            canvas.Bevel(r.x, r.y, r.w, r.h, Light, Dark);
            canvas.Bevel(r.x + 1, r.y + 1, r.w - 2, r.h - 2, Face, Shadow);
        }
        // This frame lies one pixel outside the control's own rectangle, so the bevel keeps its
        // full size.
        if (focused) canvas.Bevel(r.x - 1, r.y - 1, r.w + 2, r.h + 2, Black, Black);
        int shift = pressed ? 1 : 0;
        canvas.Text(r.x + (r.w - TextWidth(font, c.Caption)) / 2 + shift, textY + shift, c.Caption, Black);
        if (focused) canvas.Dotted(r.x + 4, r.y + 4, r.w - 8, r.h - 8);
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        // The box fits both the control's height and the text line, whichever is smaller.
        const int box = std::min(r.h, layout.baseY - 1);
        const int bx = r.x, by = r.y + (r.h - box) / 2;
        if (c.Kind == ControlKind::CheckBox) {
            canvas.Fill(bx, by, box, box, pressed ? Face : White);
            canvas.Bevel(bx, by, box, box, Shadow, Light);
            canvas.Bevel(bx + 1, by + 1, box - 2, box - 2, Dark, Face);
            if (checked) {
                // A tick from the lower left up to the right.
                for (int t = 0; t < 3; ++t) {
                    // Three strokes one below the other make the tick three pixels thick. In a box
                    // of 18 each goes 4 pixels down to the right, then 8 up.
                    int x0 = bx + box / 4, y0 = by + box / 2 - 1 + t;
                    for (int i = 0; i < box / 4; ++i) canvas.Pixel(x0 + i, y0 + i, Black);
                    int x1 = x0 + box / 4, y1 = y0 + box / 4;
                    for (int i = 0; i < box / 2 - 1; ++i) canvas.Pixel(x1 + i, y1 - i, Black);
                }
            }
        } else {
            // Measured between pixels when the box is even: at 18 the centre is 8.5 and the radius
            // 9, so the circle is the same on all sides.
            const double centre = (box - 1) / 2.0, radius = box / 2.0;
            for (int y = 0; y < box; ++y) {
                for (int x = 0; x < box; ++x) {
                    double dx = x - centre, dy = y - centre, d = std::sqrt(dx * dx + dy * dy);
                    if (d > radius) continue;
                    // The half towards the upper left is dark and the other light, so the circle
                    // looks sunk like the check box.
                    Rgb ring = dx + dy < 0 ? Shadow : Light;
                    canvas.Pixel(bx + x, by + y, d > radius - 1.5 ? ring : (pressed ? Face : White));
                    if (checked && d < radius / 2.5) canvas.Pixel(bx + x, by + y, Black);
                }
            }
        }
        int tx = bx + box + layout.baseX / 2 + 1;
        canvas.Text(tx, textY, c.Caption, Black);
        if (focused) canvas.Dotted(tx - 2, textY - 1, TextWidth(font, c.Caption) + 4, font.height + 2);
        break;
    }
    case ControlKind::GroupBox: {
        // The frame starts half a text line down, so that its top edge runs through the middle of
        // the caption. The heights below take that off again to keep the bottom edge in place.
        int top = r.y + font.height / 2;
        canvas.Bevel(r.x, top, r.w, r.h - (top - r.y), Shadow, Light);
        canvas.Bevel(r.x + 1, top + 1, r.w - 2, r.h - (top - r.y) - 2, Light, Shadow);
        int width = TextWidth(font, c.Caption);
        // Wipes the frame's line behind the caption, with two pixels to spare on either side,
        // before the text goes over it.
        canvas.Fill(r.x + layout.baseX - 2, r.y, width + 4, font.height, Face);
        canvas.Text(r.x + layout.baseX, r.y, c.Caption, Black);
        break;
    }
    case ControlKind::Static:
        canvas.Text(r.x, r.y, c.Caption, Black);
        break;
    }
}

// The caption bar's height when the dialog draws its own frame.
int CaptionHeight(const Font& font) { return font.height + 4; }

// The frame a window manager would give the dialog, around (0, 0, w, h).
void DrawFrame(Canvas& canvas, int w, int h, const std::string& caption)
{
    // The frame lies outside the dialog's area, hence the negative coordinates; the canvas's
    // origin brings them onto the surface. With a font height of 19 the caption bar is 23 high and
    // the frame starts at -26.
    const int top = -CaptionHeight(canvas.font) - 3;
    canvas.Fill(-3, top, w + 6, h + 3 - top, Face);
    canvas.Bevel(-3, top, w + 6, h + 3 - top, Light, Dark);
    canvas.Fill(-1, top + 2, w + 2, CaptionHeight(canvas.font), Rgb{0, 0, 128});
    canvas.Text(3, top + 4, caption, White);
}

// Repaints the whole dialog, so no caller has to work out what changed. `pressed` is the index of
// the control to show held down, or -1.
void Draw(SDL_Window* window, SDL_Point origin, int width, int height, const Layout& layout,
          const Dialog& dialog, int pressed)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // Canvas writes 32-bit pixels, so with any other format nothing is drawn.
    if (!surface || surface->format->BytesPerPixel != 4) return;
    SDL_LockSurface(surface);
    Canvas canvas{surface, origin, *layout.font};
    if (sdl::DialogsInOwnWindow()) {
        canvas.Fill(0, 0, surface->w, surface->h, Face);
    } else {
        // Taking the origin off cancels what Fill adds, so the black covers the surface from its
        // own corner, around the dialog too.
        canvas.Fill(-origin.x, -origin.y, surface->w, surface->h, Black);
        DrawFrame(canvas, width, height, dialog.Template.Caption);
    }
    // Group boxes first, so the controls inside stay on top.
    for (size_t i = 0; i < dialog.Template.Controls.size(); ++i)
        if (dialog.Template.Controls[i].Kind == ControlKind::GroupBox)
            DrawControl(canvas, layout, dialog, static_cast<int>(i), false);
    for (size_t i = 0; i < dialog.Template.Controls.size(); ++i)
        if (dialog.Template.Controls[i].Kind != ControlKind::GroupBox)
            DrawControl(canvas, layout, dialog, static_cast<int>(i), static_cast<int>(i) == pressed);
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

// Finds the control at a point in the dialog's coordinates; -1 when there is none. The first match
// in template order wins, and controls that cannot take the focus are passed over, so a group box
// does not catch the clicks meant for what is inside it.
int HitTest(const Layout& layout, const Dialog& dialog, int x, int y)
{
    const auto& controls = dialog.Template.Controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!CanFocus(controls[i])) continue;
        SDL_Rect r = layout.Place(controls[i]);
        SDL_Point p{x, y};
        if (SDL_PointInRect(&p, &r)) return static_cast<int>(i);
    }
    return -1;
}

// Gives the Windows key codes the shared dialog rules work with. 0 stands for a key the dialog has
// no use for, and the event loop drops it.
int DialogVirtualKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_TAB: return 9;
    case SDLK_SPACE: return 32;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    default: return 0;
    }
}

}  // namespace

// Shows the dialog and runs an event loop of its own until the dialog is marked Ended or WaitEvent
// returns false. Input goes to the shared dialog manager, which changes the dialog's state, and
// the dialog is then painted again from that state.
void RunModalDialog(Dialog& dialog)
{
    // Done before anything can fail, so the early ways out below end a dialog that has been
    // started.
    StartDialog(dialog);
    std::string error;
    if (!sdl::EnsureVideo(error)) {
        // No display at all: nothing can be chosen, so nothing runs.
        EndDialog(dialog, 0);
        return;
    }
    Layout layout = MeasureLayout(FontPixels);
    int width = dialog.Template.Width * layout.baseX / 4;
    int height = dialog.Template.Height * layout.baseY / 8;
    const bool ownWindow = sdl::DialogsInOwnWindow();
    SDL_Window* window = ownWindow ? SDL_CreateWindow(dialog.Template.Caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                                      SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN)
                                   : sdl::MainWindow();
    if (!window) {
        EndDialog(dialog, 0);
        return;
    }
    SDL_Point origin{0, 0};
    if (!ownWindow) {
        int w, h;
        SDL_GetWindowSize(window, &w, &h);
        // A dialog larger than the window, frame and caption included, is set in a smaller
        // font: dialog units scale with it, as on Windows.
        for (int pixels = FontPixels - 1;
             pixels >= MinFontPixels && (width + 6 > w || height + CaptionHeight(*layout.font) + 6 > h); --pixels) {
            // Measured anew at 15, 14 and so on down to 9 pixels. The first size that fits is
            // kept; at 9 the dialog is shown even if it is still too large. The 6 in the test is
            // the frame's 3 pixels on either side.
            layout = MeasureLayout(pixels);
            width = dialog.Template.Width * layout.baseX / 4;
            height = dialog.Template.Height * layout.baseY / 8;
        }
        // Centres dialog and caption together, so the dialog itself sits half a caption lower: in
        // a window 480 high, a dialog of 200 with a caption of 23 starts at 151, which leaves 125
        // rows above the frame and 126 below.
        origin = {(w - width) / 2, (h - height + CaptionHeight(*layout.font)) / 2};
        SDL_ShowWindow(window);
    }
    SDL_RaiseWindow(window);
    // Events for other windows arrive in this loop as well; the id tells them apart.
    const Uint32 windowId = SDL_GetWindowID(window);
    // `captured` is the control the mouse button went down on and stays set until the release;
    // `pressed` is whether it looks held down at the moment.
    int pressed = -1, captured = -1;
    // Painted once before waiting, or the dialog would stay blank until the first event.
    Draw(window, origin, width, height, layout, dialog, pressed);
    SDL_Event event;
    while (!dialog.Ended && sdl::WaitEvent(event)) {
        if (sdl::HandleOwnEvent(event)) continue;
        switch (event.type) {
        case SDL_QUIT:
            DialogCloseBox(dialog);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != windowId) break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) DialogCloseBox(dialog);
            break;
        case SDL_KEYDOWN:
            if (event.key.windowID != windowId) break;
            if (int vk = DialogVirtualKey(event.key.keysym.sym))
                DialogKeyDown(dialog, vk, (event.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        case SDL_KEYUP:
            if (event.key.windowID != windowId) break;
            if (int vk = DialogVirtualKey(event.key.keysym.sym)) DialogKeyUp(dialog, vk);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Controller events carry no window id, so there is nothing to compare here.
            if (int vk = sdl::PadKey(event))
                DialogPadButton(dialog, vk, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: sdl::ControllerPlugged(event); break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.windowID != windowId || event.button.button != SDL_BUTTON_LEFT) break;
            // The mouse is reported in the window's coordinates; taking the origin off gives the
            // dialog's.
            captured = HitTest(layout, dialog, event.button.x - origin.x, event.button.y - origin.y);
            pressed = captured;
            break;
        case SDL_MOUSEMOTION:
            // Dragging off the control lets it spring up and coming back pushes it down again,
            // while other controls on the way do not react.
            if (captured >= 0)
                pressed = HitTest(layout, dialog, event.motion.x - origin.x, event.motion.y - origin.y) == captured
                              ? captured
                              : -1;
            break;
        case SDL_MOUSEBUTTONUP:
            // The window is not compared here, so a release reported for another window still ends
            // the capture.
            if (event.button.button != SDL_BUTTON_LEFT) break;
            // A click counts only when the button is released over the control it went down on;
            // moving away first calls it off.
            if (captured >= 0 &&
                HitTest(layout, dialog, event.button.x - origin.x, event.button.y - origin.y) == captured)
                ClickControl(dialog, captured);
            captured = pressed = -1;
            break;
        default:
            break;
        }
        // The event may just have ended the dialog, and then it is not painted again. A control
        // held by the mouse goes before the one the dialog manager has marked as Pushed.
        if (!dialog.Ended)
            Draw(window, origin, width, height, layout, dialog, pressed >= 0 ? pressed : dialog.Pushed);
    }
    // Only a window made here is destroyed; the main window was borrowed and stays.
    if (ownWindow) SDL_DestroyWindow(window);
}

}  // namespace plat
