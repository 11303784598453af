// Links opened by Windows' handler for them (the browser, the mail program). Only web pages
// and mail messages: any other name ShellExecute would run as a program or open as a file.
#include <cctype>
#include <string>

#include "platform/platform.h"
#include "platform/win/wide.h"
// After the platform's names, which its macros would replace.
#include <windows.h>
#include <shellapi.h>

namespace plat {

void ShellOpen(const char* target)
{
    std::string scheme;
    for (const char* c = target; *c && *c != ':'; ++c)
        scheme += char(std::tolower(static_cast<unsigned char>(*c)));
    if (scheme.size() == std::string(target).size()) return;
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return;
    ShellExecuteW(nullptr, L"open", Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace plat
