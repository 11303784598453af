// Every line `check` writes, with what to change: the guide's table of them is written from
// this one (mivora-tool check --messages), and the tests hold every finding they make to it.
#pragma once
#include <string>
#include <vector>

struct CheckMessage {
    bool Error;
    // The text after "error: " or "warning: "; a part in <ANGLE BRACKETS> stands for what
    // varies ("<#" is text). A text that is all one such part is the reader's own message.
    const char* Text;
    const char* Fix;
};
const std::vector<CheckMessage>& CheckMessages();
// The table as Markdown, one row a message, errors first.
std::string CheckMessagesMarkdown();
