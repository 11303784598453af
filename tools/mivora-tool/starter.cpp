// The documents of the issue `new` starts: a contents page, the help, and one article that
// uses every tag, for an author to copy from. "@TITLE@" stands for the issue's title.
#include "starter.h"

namespace {

// Holds the text of a new issue's three documents as string constants and hands them out, paired
// with their paths, through StarterDocuments. The texts depend on one another by path: the
// contents page links to ARTS/markup.txt and ARTS/help.txt, and the markup article links to the
// help, so these targets must match the names in the list at the end. Each literal is raw, so its
// line breaks and leading spaces reach the page as typed, and a closing parenthesis directly
// followed by a double quote would end the text early. Font, size, style and colour stay in force
// until another tag changes them, which is why rows restate what they need.
const char kMenu[] = R"(<#TITL=@TITLE@ - Contents#>
<#FTPE=BITS#><#COLR=F4B860#>
  @TITLE@
<#FTNM=Arial#><#FTSZ=9, 20#><#FTPE=NORM#><#COLR=B8C4D8#>  a disk magazine

<#FTSZ=10, 22#><#FTPE=BOLD#><#COLR=F4B860#>  IN THIS ISSUE<#FTSZ=9, 20#><#FTPE=NORM#><#COLR=8A9AB8#>     point at a title and click; Esc comes back

<#FTSZ=10, 22#><#FTPE=BOLD#><#COLR=8CC8FF#>  <#SELC=ART:ARTS/markup.txt#>The Markup, Tag by Tag<#ENDS#>
<#FTSZ=9, 20#><#FTPE=NORM#><#COLR=D8D0BC#>     Every tag the reader knows, each with an example to copy.
<#FTSZ=10, 22#><#FTPE=BOLD#><#COLR=8CC8FF#>  <#SELC=ART:ARTS/help.txt#>Help: Keys and Buttons<#ENDS#>
<#FTSZ=9, 20#><#FTPE=NORM#><#COLR=D8D0BC#>     Everything the keyboard and the panel can do. Press H.

<#COLR=8A9AB8#>  This issue was started by mivora-tool new. Write your articles as
  text files in ARTS/ and link them from this page; the author's guide,
  authoring.md, explains every tag and every file of an issue.
)";

// Each key row starts in Courier New so that the padding lines up: the key part is 18 characters
// in every row, such as two spaces, "Up, Down" and eight more spaces. The row then changes to
// Arial for the description. Both sizes, 8, 20 and 9, 20, share the line height 20, so changing
// face within a row keeps the spacing even; change both heights together. A longer key name has to
// take its room from the padding, or its description moves out of line with the others.
const char kHelp[] =
    R"(<#TITL=@TITLE@ - Help#><#FTNM=Arial#><#FTSZ=12, 28#><#FTPE=BOLD#><#COLR=F4B860#>  Keys and Buttons
<#FTSZ=9, 20#><#FTPE=NORM#><#COLR=D8D0BC#>
<#JUST#>Everything works with the mouse alone, but the keyboard is quicker.
A key acts for as long as you hold it down, so tap it rather than lean
<#JEND#>  on it. Esc or a right click takes you back to the page you came from.

<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  Up, Down        <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>scroll by a row (by a page in two-column articles)
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  Left, Right     <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>turn back or forward one page
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  Home, End       <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>jump to the first or the last page
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  Enter, click    <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>follow the link under the mouse
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  Esc             <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>back to the previous page, where you left it
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  H               <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>this help
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  0 (zero)        <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>half view on or off, in half-page articles
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  /, Ctrl+F       <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>find words in the issue; F3 the next match
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  S               <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>save the page as text, art-0.txt, art-1.txt ...
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  P               <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>switch between the two panel designs
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  F1 to F4        <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>how pages turn: plain, slide, dissolve, text only
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  1, 2, 3         <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>play one of the issue's three tunes
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  F9              <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>music off
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  F5 to F8, F11   <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>CD: play, next, previous, stop, open the tray
<#FTNM=Courier New#><#FTSZ=8, 20#><#COLR=F4B860#>  X               <#FTNM=Arial#><#FTSZ=9, 20#><#COLR=D8D0BC#>leave the magazine

<#JUST#>The buttons at the bottom of the screen light up under the mouse: the
arrows scroll and turn pages, the note switches the music off and on,
<#JEND#>  the power sign leaves, and the question mark opens this page.
)";

// Two columns of 312 pixels: every line is short.
const char kMarkup[] = R"(<#TITL=@TITLE@ - Markup reference#><#TWOC#><#HALF#><#NLSC#>
<#FTNM=Arial#><#FTSZ=10, 24#><#FTPE=BOLD#><#COLR=F4B860#>The Markup, Tag by Tag
<#FTSZ=8, 18#><#FTPE=NORM#><#COLR=E0D8C4#>
This page uses every tag the reader
knows. Open ARTS/markup.txt in your
editor beside it and copy from there.
A tag is <<#COPY#>#WORD=parameter#>; a
line ends where your file breaks it.

<#FTPE=BOLD#><#COLR=70D0D0#>The page: TITL TWOC HALF NLSC
<#FTPE=NORM#><#COLR=E0D8C4#>The first line of this file names the
page for the title box, sets two
columns, allows the half view (key 0)
and turns pages with the Up and Down
keys. Write them once, at the top.

<#FTPE=BOLD#><#COLR=70D0D0#>Faces and sizes: FTNM FTSZ
<#FTPE=NORM#><#COLR=E0D8C4#><#FTNM=Times New Roman#>Times New Roman, for long reading
<#FTNM=Courier New#>Courier New, every letter as wide
<#FTNM=Arial#><#FTSZ=6, 14#>FTSZ=6, 14: width and line height
<#FTSZ=12, 28#>FTSZ=12, 28: a headline
<#FTSZ=8, 18#>
<#FTPE=BOLD#><#COLR=70D0D0#>Styles: FTPE
<#FTPE=NORM#><#COLR=E0D8C4#>NORM normal  <#FTPE=BOLD#>BOLD bold  <#FTPE=ITAL#>ITAL italic<#FTPE=NORM#>
<#FTPE=UNDE#>UNDE underlined<#FTPE=NORM#>  <#FTPE=UNBO#>UNBO and bold<#FTPE=NORM#>
<#FTPE=ITBO#>ITBO italic bold<#FTPE=NORM#>  <#FTPE=IUBO#>IUBO all three<#FTPE=NORM#>
<#FTPE=BITS#>BITS: the title's bitmap font
<#FTNM=Arial#><#FTSZ=8, 18#><#FTPE=NORM#>
<#FTPE=BOLD#><#COLR=70D0D0#>Colour: COLR
<#FTPE=NORM#><#COLR=F4B860#>F4B860 amber  <#COLR=8CC8FF#>8CC8FF sky
<#COLR=E89AB0#>E89AB0 rose  <#COLR=E0D8C4#>six hex digits, RRGGBB

<#FTPE=BOLD#><#COLR=70D0D0#>Justified text: JUST JEND
<#FTPE=NORM#><#COLR=E0D8C4#><#JUST#>Between the two tags every row
is stretched to the column's
edges. End the paragraph with
<#JEND#>JEND on its last line.

<#FTPE=BOLD#><#COLR=70D0D0#>Links: SELC and ENDS
<#FTPE=NORM#><#COLR=8CC8FF#>  <#SELC=ART:ARTS/help.txt#>ART: opens a page (the help)<#ENDS#>
  <#SELC=URL:https://example.org/#>URL: opens a web page<#ENDS#>
  <#SELC=mailto:editor@example.org#>mailto: writes a letter<#ENDS#>
  <#SELC=PMSX:Msx1.xm#>PMSX: plays the second tune<#ENDS#>
  <#SELC=SILENT#>SILENT stops the music<#ENDS#>
  <#SELC=PANEL_V0#>PANEL_V0<#ENDS#>, <#SELC=PANEL_V1#>PANEL_V1<#ENDS#>: a panel
<#COLR=E0D8C4#>
<#FTPE=BOLD#><#COLR=70D0D0#>Pictures: ICON
<#FTPE=NORM#><#COLR=E0D8C4#>A picture sits where its tag stands;
leave blank lines for its height.
<#ICON=PICS/key.png#><#ICAL=A round key with a question mark#>


With a hover picture and a command,
it is a link; rest the mouse on it:
<#ICON=PICS/key.png*PICS/keyh.png*ART:ARTS/help.txt#>


ICAL after an ICON describes the
picture in the web edition.
)";

}  // namespace

// The vector is returned by value, but its entries only point at the constant arrays above. Those
// live as long as the program, so the pointers stay valid after the vector is gone, and nobody may
// free them or write through them. The texts come back with the title mark still in place, and the
// caller has to substitute it in every spot, not just the first: the contents page has it twice,
// in its TITL tag and in the heading. With the title Dawn, that tag becomes "Dawn - Contents".
std::vector<StarterDocument> StarterDocuments()
{
    // Path first, text second: both fields are plain character pointers, so a swapped pair would
    // still compile. A path here is what follows "ART:" in a link, so renaming ARTS/help.txt means
    // changing the links in kMenu and kMarkup too. The pictures and the tune that the markup
    // article names, such as PICS/key.png and Msx1.xm, are not in this list and must come from
    // elsewhere.
    return {{"ARTS/help.txt", kHelp}, {"ARTS/markup.txt", kMarkup}, {"ARTS/menu.lg2", kMenu}};
}
