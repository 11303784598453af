/*
 * Holds the wording of the findings in one static table and turns its rows into text in two ways.
 * For a single finding, Say looks the row up by kind through MessageOf and copies its template,
 * putting the caller's parts where the bracketed labels stand. For documentation,
 * CheckMessagesMarkdown walks the whole table in order and leaves the labels as they are.
 * Templates and callers are tied together only by the number and order of the parts, so a changed
 * template needs its Say calls changed with it. A mismatch in that number, or a kind without a
 * row, ends the program.
 */
#include "check/messages.h"

#include <cstdlib>
#include <cstring>

// The table is built on the first call and lives until the program ends, so references to it and
// to its rows can be kept. Its strings are literals, which the rows point to without owning them.
const std::vector<CheckMessage>& CheckMessages()
{
    using enum Said;
    // Each row gives kind, error flag, text and fix, in the order of the fields of CheckMessage.
    // Lookup goes by kind, so the order of the rows matters only to the Markdown table. A label
    // that begins with punctuation or a blank, such as the "DID YOU MEAN" one, carries its own
    // separator, so an empty part drops the whole phrase; the part must still be passed, as it
    // counts.
    static const std::vector<CheckMessage> table = {
        {MissingMember, true, "missing member; the reader <WHAT IT DOES WITH IT>",
         "Add the member: `mivora-tool new` writes a complete set to start from."},
        {ScreenSize, true, "picture is <W> x <H>, not 640 x 480", "Make the cover or panel 640 x 480."},
        {MapSize, true, "map is <W> x <H>, not 640 x 480", "Make the hot-spot map 640 x 480."},
        {FontSize, true, "bitmap font is <N> bytes, not 4096",
         "A `.fnt` is 256 glyphs of 16 rows, one byte a row: take the sample's and change it."},
        {SameName, true, "name equals that of member <NAME>; the reader finds only that one",
         "Rename one of the two: names are told apart without regard to case, `/` and `\\` "
         "alike."},
        {Unterminated, true, "unterminated tag '<TAG>': no \"#>\" follows", "Close the tag with `#>`."},
        {NoTarget, true, "ART: target <PATH> matches no member<; DID YOU MEAN NAME?>",
         "Write the path of a document of the issue (a member one letter away, or with two letters swapped, is offered)."},
        {NoPicture, true, "picture <NAME> matches no member<; DID YOU MEAN NAME?>",
         "Write the path of a picture of the issue, or add the picture."},
        {PictureRefused, true, "picture <NAME>: <THE LOADER'S MESSAGE>",
         "Save the picture again as PNG, baseline JPEG or GIF, and within the sizes the guide "
         "gives."},
        {ModuleRefused, true, "module <NAME>: <WHY NEITHER PLAYER LOADS IT>",
         "Put the tune beside the archive (in the folder), as XM, MOD, S3M or IT."},
        {ReaderMessage, true, "<THE READER'S OWN MESSAGE>",
         "What the reader would stop on: mend the member the line names."},

        {RowTooWide, false, "row is <N> pixels wider than its column (<WIDTH>)",
         "Break the line, or make its text smaller: rows are never wrapped."},
        {FaceFallsBack, false, "face '<FACE>' falls back to <FAMILY>",
         "Name a face the reader's machines have (Arial, Times New Roman, Courier New)."},
        {NotATag, false, "'<#<XX>' is not a tag; the reader shows it as text",
         "Write the tag word in capitals, or `<<#COPY#>#` to show `<#`."},
        {TagOpenOnLine, false,
         "tag '<TAG>' has no \"#>\" on its line; the reader reads on to the \"#>\" on line <N>, "
         "and the text in between does not show",
         "Close the tag on its own line."},
        {UnknownTagWord, false,
         "tag word '<WORD>' is unknown (the reader knows <WORDS>); the tag is removed and does "
         "nothing",
         "Write one of the words the guide lists."},
        {ColourNotRead, false,
         "COLR '<VALUE>' is not six hex digits (RRGGBB); the reader <SHOWS OR KEEPS A COLOUR>",
         "Write six hexadecimal digits, RRGGBB, without `#`."},
        {SizeNotRead, false,
         "FTSZ '<VALUE>' is not 'WIDTH, HEIGHT' in whole pixels; the reader <WHAT IT READS>",
         "Write two decimal numbers without a leading 0: `<#FTSZ=9, 20#>`."},
        {WidthOutOfRange, false,
         "FTSZ '<VALUE>': width <N> is out of range (0 to 100; 0 is the face's own width)",
         "Give a width from 0 to 100."},
        {HeightOutOfRange, false,
         "FTSZ '<VALUE>': line height <N> is out of range (1 to 335; the page is 336 rows high)",
         "Give a line height from 1 to 335."},
        {NoStyleWord, false,
         "FTPE '<VALUE>' is no style word (<WORDS>); the reader keeps the style in force",
         "Write one of the style words."},
        {JustNotEnded, false, "JUST is not ended by JEND; every row from here to the end is justified",
         "End the paragraph with `<#JEND#>` on its last line."},
        {TitleTooLong, false, "title is <N> characters; the title box shows 62 and cuts '<TEXT>'",
         "Shorten the title to 62 characters."},
        {Utf8Text, false,
         "text is UTF-8; the reader reads code page 437 and shows '<C>' as '<BYTES>' (pack "
         "--cp437 converts it< ONCE THE CHARACTERS CODE PAGE 437 LACKS ARE REPLACED>)",
         "Pack (and make the web edition) with `--cp437`, preview with `--cp437`, or save the "
         "file in code page 437."},
        {NoCodePagePlace, false,
         "column <N>: '<C>' has no place in code page 437, nor a neighbour there; pack --cp437 "
         "stops at it: write it otherwise",
         "Replace the character with one the code page has (see the table of neighbours)."},
        {Tab, false,
         "tab at column <N>; the reader shows a tab as '\u25CB', one character, not a jump to a "
         "tab stop: indent with spaces",
         "Replace the tabs with spaces."},
        {LoneCarriageReturn, false,
         "a carriage return without a line feed; the reader ends no row there and shows it as "
         "'\u266A', so the lines run together: save with CR LF or LF line ends",
         "Save the file with CR LF or LF line ends."},
        {PictureTooWide, false,
         "picture <NAME> (<W> x <H>) reaches x <X>, past its column (<WIDTH>); <WHAT THE READER "
         "DOES>: make it at most <N> pixels wide< OR PLACE IT FURTHER LEFT>",
         "Make the picture narrower (632 pixels in one column, 312 in two or with HALF), or "
         "move its tag left."},
        {PictureOverText, false,
         "picture <NAME> (<W> x <H>) is drawn over the text of line <N> (pictures are drawn "
         "over the text); it takes <ROWS> rows of <HEIGHT> pixels below its own line: leave them "
         "empty from x <X> to <X>",
         "Leave as many empty lines under the picture's line, or move the text beside it."},
        {PictureOverItsLine, false,
         "picture <NAME> (<W> x <H>) is drawn over the text after it on its line (pictures are "
         "drawn over the text): start that text right of x <X>",
         "Put spaces between the tag and the text, or the text on a line below the picture."},
        {LinkAtRightEdge, false,
         "<LINK OR PICTURE> reaches x <X>; a click on it right of x 530 turns the page on as "
         "well as following it: end it at x 531 or further left",
         "Break the line before the link, or move the picture left."},
        {LinkAtLeftEdge, false,
         "<LINK OR PICTURE> starts at x <X>; a click on it left of x 10 turns the page back as "
         "well as following it: start it at x 9 or further right",
         "Put two spaces before the link's tag (before `<#SELC`), or the picture's."},
        {HighlightSize, false, "highlight holds <N> pixels; button <V> of <MAP> has <N> in rows 395 to 479",
         "Cut the highlight again from the lit panel by the map (one 16-bit pixel for each "
         "pixel of the button)."},
        {Unreached, false, "no link reaches this article",
         "Link it from the contents page or another article, or leave it out of the folder."},
        {BehindError, false,
         "the links to this article are in <DOCUMENT>, which has an error; the reader reaches it "
         "once that is mended",
         "Mend the error of that document."},
        {LinksGoRound, false,
         "ART: links go round (<PATH>); the reader keeps the 32 most recent documents, so after "
         "32 steps round Esc no longer leads back to where the reader came in",
         "Let the last document link back to the contents page (or leave the way back to Esc)."},
        {LinksTooDeep, false,
         "ART: links lead 33 documents deep (<PATH>); the reader keeps the 32 most recent "
         "documents, so from the last one Esc no longer leads back to <DOCUMENT>",
         "Link some of the documents from the contents page, or shorten the chain."},
        {MalformedUrl, false, "malformed URL: <TARGET>", "Write the scheme and the host: `https://example.org/`."},
        {NotAWebAddress, false,
         "URL '<TARGET>' is not an http:, https: or mailto: address; the web edition shows it as "
         "plain text",
         "Use an http:, https: or mailto: address for a link the web edition keeps."},
        {MalformedMail, false, "malformed mail address: <COMMAND>",
         "Write `mailto:name@host`, a subject after `?` if you like."},
        {NameFromRoot, false,
         "name starts with '<C>'; unpacked by name, it would be written from the root of the "
         "disk",
         "Name the member without a leading `/` or `\\`."},
        {NameWithDotDot, false, "name has a '..' part; unpacked by name, it would land outside the folder",
         "Name the member without `..`."},
        {NameWithControlBytes, false,
         "name holds control bytes; a terminal that shows it may take them as commands",
         "Rename the file with printable characters."},
    };
    return table;
}

// Returns a reference into the static table, so nothing is copied and the result stays valid after
// the call.
const CheckMessage& MessageOf(Said kind)
{
    // The first row with the kind wins, so a second row for the same kind would show in the
    // Markdown table but never be found here.
    for (const CheckMessage& m : CheckMessages())
        if (m.Kind == kind) return m;
    // Nothing checks at compile time that a new value of Said has a row; it shows here, when that
    // kind is first looked up. abort cannot be caught, unlike the fatal errors that are made to
    // throw during a check.
    std::abort();  // every kind has its row
}

// Parts are matched by position and the label's wording is ignored. A label that occurs twice
// therefore takes two parts: HighlightSize needs four, for N, V, MAP and N again. ScreenSize with
// "320" and "200" gives "picture is 320 x 200, not 640 x 480".
std::string Say(Said kind, std::initializer_list<std::string> parts)
{
    const char* text = MessageOf(kind).Text;
    std::string out;
    auto part = parts.begin();
    for (const char* c = text; *c; ++c) {
        // A label runs from '<' to the first '>' after it, so its wording cannot hold a '>'. "<#"
        // is excepted because the messages quote tags: in the NotATag row the '<' before '#' is
        // copied, and the next '<' opens the label XX. A '<' with no '>' after it is copied too,
        // as is the '>' of a quoted "#>".
        const char* end = *c == '<' && c[1] != '#' ? std::strchr(c, '>') : nullptr;
        if (!end) {
            out += *c;
            continue;
        }
        // A message worded with fewer or more parts than its row has is the checker's fault.
        if (part == parts.end()) std::abort();
        // The part goes straight to the output and is not scanned again, so text quoted from a
        // document may itself hold '<' or '>' without being taken for a label.
        out += *part++;
        // Leaves c on the closing '>', which the loop's own step then passes.
        c = end;
    }
    // Catches surplus parts, which the loop cannot notice: Unterminated has one label, so with two
    // parts the loop ends normally and one is left over.
    if (part != parts.end()) std::abort();
    return out;
}

// Uses the raw templates rather than Say, so the labels appear in the table to show what varies.
std::string CheckMessagesMarkdown()
{
    // The first column has an empty heading and holds "error" or "warning". The dashes must mark
    // as many columns as the rows below have cells, here three.
    std::string out = "| | What `check` says | What to change |\n|---|---|---|\n";
    for (const CheckMessage& m : CheckMessages()) {
        std::string text;
        // A bare '|' would end the table cell even inside a code span, so it is written with a
        // backslash before it.
        for (const char* c = m.Text; *c; ++c) text += *c == '|' ? "\\|" : std::string(1, *c);
        // The text goes between backquotes so that its angle brackets are not read as HTML; it
        // must therefore hold no backquote itself. The fix is already Markdown with code spans of
        // its own and is copied unescaped, so a '|' in it has to be escaped in the table. Starting
        // from a std::string makes each + join strings, as two literals cannot be added.
        out += std::string("| ") + (m.Error ? "error" : "warning") + " | `" + text + "` | " +
               m.Fix + " |\n";
    }
    return out;
}
