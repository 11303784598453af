// The pictures every issue needs, drawn for its title (the sample issue's and the one
// `mivora-tool new` starts), and the pieces the sample issue's own pictures share with them.
#pragma once
#include <string>
#include <vector>

#include "image.h"

namespace gen {

enum class Icon { Up, Right, Down, Left, Music, Exit, Help };
void DrawIcon(Canvas& c, Icon icon, float cx, float cy, float s, Rgb col);
// Letters of the bitmap font `scale` times their size, shaded from top to bottom, centred on cx.
void BigTitle(Canvas& c, const BitFont& font, const std::string& s, int cx, int y, int scale,
              Rgb top, Rgb bottom);

// What the panels and covers say, in code page 437.
struct Masthead {
    std::string name;      // the title: large on the opening cover, on both panels
    std::string number;    // after the title, in a second colour ("#2"); may be empty
    std::string tagline;   // on the right of panel 0's head
    std::string subtitle;  // under the opening cover's title
    std::string thanks;    // on the closing cover, under THANKS
    std::string farewell;  // under that
};

// The two panels as drawn, plain and with every button lit.
struct PanelPictures {
    std::vector<Canvas> plain, lit;
};
// DATA/panel0.png, DATA/panel1.png, their maps DATA/smap.gif and DATA/smap2.gif, the button
// highlights data/butt_1.dat ... butt_6.dat and data/tt_5.dat ... tt_7.dat, the dissolve map
// DATA/pmap.gif and the covers DATA/begcvr.png and DATA/endcvr.jpg.
PanelPictures DrawScreens(const BitFont& font, const Masthead& masthead, Files* files);
// A round key with a caption for a link made of a picture: PICS/NAME.png and, lit under the
// mouse, PICS/NAMEh.png.
void DrawKey(const BitFont& font, const std::string& name, const std::string& caption, Icon icon,
             Rgb face, Files* files);

}  // namespace gen
