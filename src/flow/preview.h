// The live preview: the reader on an unpacked issue folder, laying the page on screen out
// again whenever a file of the folder changes.
#pragma once
#include <cstdint>
#include <string>

struct Article;

// Reads `folder` through a temporary archive of its files and starts watching it; the
// folder's tunes are played too.
void OpenPreview(const std::string& folder);
bool PreviewActive();
// Once a pass: after changes have settled, repacks the folder and reloads panels, maps,
// font and the document on screen, keeping its row. What would have been a fatal error is
// shown in the title line instead, over the page as it was.
void RefreshPreview();
// What the preview says of a document the reader moves to, as OpenDocument gave it (`article`,
// or null with the reason in `failure`): its warnings in place of its title, or why it does not
// lay out in the title line of the page on screen, which stays; every finding on stderr. Gives
// `article`.
Article* PreviewOpened(const char* path, Article* article, const std::string& failure);
// TopRow = row, or the last row when the document no longer reaches it.
void KeepRow(Article* article, int32_t row);
