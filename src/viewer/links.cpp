// The commands links carry: open a document, drive the CD and the music, open a URL or a mail
// message, switch the panel.

#include "article/article.h"
#include "platform/platform.h"
#include "sound/cd.h"
#include "sound/player.h"
#include "viewer/panel.h"
#include "viewer/viewer.h"

// Keywords match their length of the command, ASCII letters in either case.
bool CommandIs(const char* command, const char* keyword)
{
    for (; *keyword; ++command, ++keyword) {
        char a = *command;
        char b = *keyword;
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

void ExecuteLinkCommand()
{
    const char* command = PageDrawing.LinkCommand;
    if (CommandIs(command, "ART:")) {
        RequestOpen(command + 4);
        return;
    }
    if (CommandIs(command, "CD_TRAY")) {
        CdControl(CD_EJECT);
        plat::Sleep(250);
        return;
    }
    if (CommandIs(command, "CD_FRWD")) {
        CdControl(CD_NEXT);
        PlayerOps.StopModule();
        return;
    }
    if (CommandIs(command, "CD_BCKW")) {
        CdControl(CD_PREVIOUS);
        PlayerOps.StopModule();
        return;
    }
    if (CommandIs(command, "CD_STOP")) {
        CdControl(CD_STOP);
        return;
    }
    if (CommandIs(command, "PMSX:")) {
        CdControl(CD_STOP);
        PlayerOps.PlayModule(command + 5);
        return;
    }
    // SILENT goes on with the tests below, which it can never match.
    if (CommandIs(command, "SILENT")) PlayerOps.StopModule();
    if (CommandIs(command, "URL:")) {
        // The opener would take a target beginning with '-' for one of its options.
        if (command[4] != '-') plat::ShellOpen(command + 4);
        return;
    }
    if (CommandIs(command, "mailto:")) {
        plat::ShellOpen(command);
        return;
    }
    if (CommandIs(command, "PANEL_V0")) {
        SelectPanelVariant(0);
        return;
    }
    if (CommandIs(command, "PANEL_V1")) SelectPanelVariant(1);
}
