// The pieces of `html` beside its pages: the web fonts and the output folder.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/output.h"

// A file name of our own for an archive name (or a font file's): nothing can leave the folder.
std::string SafeName(const std::string& member);

// ---- Web fonts -------------------------------------------------------------------------------
// A face file as the edition ships it: only the characters the pages use, drawn `Stretch`
// times as wide as the file draws them (the engine stretches a face to the width a document
// asks for, and CSS cannot stretch running text), renamed as the font licences ask of a
// modified font, WOFF2.
struct WebFont {
    std::string File;  // the face file the engine draws with
    double Stretch;    // horizontal scale, 1 for none
    std::string Name;  // file name under fonts/ without ".woff2", and the CSS family
    std::set<uint32_t> Characters;
};

class WebFonts {
public:
    WebFonts();
    ~WebFonts();
    // The font of `file` at `stretch`, made on first use; its name depends on nothing else.
    WebFont& Get(const std::string& file, double stretch);
    // Width in pixels that a browser gives `text` in `font` at `emPixels` pixels an em, before
    // letter and word spacing: the sum of the advances, with no kerning or ligatures (the
    // pages turn both off, as the engine has neither).
    double Width(const WebFont& font, const std::u32string& text, double emPixels);
    // The shipped file; empty with `why` set when the face cannot be made into one.
    std::vector<uint8_t> Encode(const WebFont& font, std::string* why);
    const std::map<std::string, WebFont>& All() const { return fonts_; }

private:
    struct Face;
    Face& FaceOf(const std::string& file);
    std::map<std::string, WebFont> fonts_;  // by name
    std::map<std::string, std::unique_ptr<Face>> faces_;
};

// ---- Output folder ---------------------------------------------------------------------------
// The edition's files in an output folder (plat::OutputFolder: written new and renamed into
// place, a link found there replaced, never written through). A manifest records every file
// the edition wrote with a hash of what it wrote, so that a later run removes those it no
// longer writes, when they still hold just that, and leaves everything else alone. Failures are
// one line on stderr and an exception.
class EditionFolder {
public:
    struct Failed {};
    // The edition in `folder`, its names under `prefix` ("" or "text/"); `shown` is the
    // folder's path as the lines name it.
    EditionFolder(plat::OutputFolder& folder, const std::string& prefix, const std::string& shown);
    // `name` is a file name of our own, or "FOLDER/NAME" for one of the edition's folders.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes);
    void Write(const std::string& name, const std::string& text);
    // Removes what a previous run wrote and this one did not, writes the manifest, and names
    // on stderr what else the folder holds.
    void Finish();

private:
    void WriteManifest();
    void SayReplacedLinks();
    [[noreturn]] void Fail(const std::string& what, const std::string& why);

    plat::OutputFolder& folder_;
    std::string prefix_;
    std::string shown_;
    size_t linksSaid_ = 0;
    std::map<std::string, std::string> previous_;  // the last manifest: name, hash
    std::map<std::string, std::string> written_;
};
