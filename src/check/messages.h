// Every line `check` writes, with what to change. The checker words its findings from this
// table, and the guide's table of them is written from it (mivora-tool check --messages).
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

enum class Said {
    // Errors: what would stop the reader.
    MissingMember,
    ScreenSize,
    MapSize,
    FontSize,
    SameName,
    Unterminated,
    NoTarget,
    NoPicture,
    PictureRefused,
    ModuleRefused,
    ReaderMessage,
    // Warnings: what the reader would show otherwise than meant.
    RowTooWide,
    FaceFallsBack,
    NotATag,
    TagOpenOnLine,
    UnknownTagWord,
    ColourNotRead,
    SizeNotRead,
    WidthOutOfRange,
    HeightOutOfRange,
    NoStyleWord,
    JustNotEnded,
    TitleTooLong,
    Utf8Text,
    NoCodePagePlace,
    Tab,
    LoneCarriageReturn,
    PictureTooWide,
    PictureOverText,
    PictureOverItsLine,
    LinkAtRightEdge,
    LinkAtLeftEdge,
    HighlightSize,
    Unreached,
    BehindError,
    LinksGoRound,
    LinksTooDeep,
    MalformedUrl,
    NotAWebAddress,
    MalformedMail,
    NameFromRoot,
    NameWithDotDot,
    NameWithControlBytes,
};

struct CheckMessage {
    Said Kind;
    bool Error;
    // The text after "error: " or "warning: "; a part in <ANGLE BRACKETS> stands for what
    // varies ("<#" is text).
    const char* Text;
    const char* Fix;
};
// In the guide's order: errors first.
const std::vector<CheckMessage>& CheckMessages();
const CheckMessage& MessageOf(Said kind);
// The message's text with its parts filled in, in order.
std::string Say(Said kind, std::initializer_list<std::string> parts = {});
// The table as Markdown, one row a message.
std::string CheckMessagesMarkdown();
