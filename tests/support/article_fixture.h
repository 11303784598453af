// Shared set-up of the article tests: a scratch directory holding a small archive, the GDI
// objects the magazine loop would make, and a blank or striped bitmap font.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "article/article.h"
#include "data/archive.h"
#include "test_support.h"

namespace article_test {

// Archive members with their bytes as text.
using Members = std::vector<std::pair<std::string, std::string>>;

// A picture of one 5-5-5 colour as PNG bytes.
std::string SolidPng(int width, int height, uint16_t colour);

class ArticleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the archive and opens it; a bitmap font member is added unless given.
    void Archive(Members members, bool withFont = true);
    // Every glyph: its top row has the leftmost pixel set, all other rows empty.
    static std::string StripedFont();
    // Lays out `markup` as "ARTS/t.txt" next to `extra` members.
    Article& Layout(const std::string& markup, Members extra = {});

    uint16_t Pixel(int x, int y) const { return font_bitmap->Pixels[y * 640 + x]; }
    void Clear(uint16_t value = 0);
    // Any pixel of the box [x0, x1) x [y0, y1) equal to `value`.
    bool AnyPixel(int x0, int y0, int x1, int y1, uint16_t value) const;
    // Any pixel of the box that is not black.
    bool AnyInk(int x0, int y0, int x1, int y1) const;

    std::optional<ScratchDirectory> scratch_;
    Article article_;
    bool laidOut_ = false;
    BitmapFont bitFont_;
};

}  // namespace article_test
