// Bytes from outside (member names, paths, article text) made safe to print on a terminal.
#pragma once
#include <string>
#include <string_view>

// Valid UTF-8 text stays as it is; control bytes (C0, DEL, C1) and bytes that are not UTF-8
// become \xHH, so nothing can move the cursor, colour the terminal or forge a line.
std::string PrintableText(std::string_view bytes);
