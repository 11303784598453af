// The live preview: the reader on an unpacked issue folder, laying the page on screen out
// again whenever a file of the folder changes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct Article;

// Reads `folder` through a temporary archive of its files and starts watching it; the
// folder's tunes are played too. `cp437`: its UTF-8 documents are read as `pack --cp437`
// packs them, so the page shows what the archive will hold.
void OpenPreview(const std::string& folder, bool cp437 = false);
bool PreviewActive();
// Once a pass: after changes have settled, repacks the folder and reloads panels, maps,
// font and the document on screen, keeping its row. What would have been a fatal error is
// shown in the title line instead, over the page as it was.
void RefreshPreview();
// Runs `step`. In the preview what would have been a fatal error of the issue (a tune that
// does not load) is shown in the title line instead, and the reader goes on.
void RunForgiving(const std::function<void()>& step);
// The hook every open runs in the preview: what it says of the document, as it was laid out
// (`article`, or null with the reason in `failure`): its warnings in place of its title, or why
// it does not lay out in the title line of the page on screen; every finding on stderr.
void PreviewOpened(const char* path, Article* article, const std::string& failure);
