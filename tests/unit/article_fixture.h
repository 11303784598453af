// Shared set-up of the article tests: a scratch directory holding a small archive, the GDI
// objects the magazine loop would make, and a blank or striped bitmap font.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "article/article.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "data/picture_writer.h"
#include "test_support.h"

namespace article_test {

using Members = std::vector<std::pair<std::string, std::string>>;

inline std::string SolidPng(int width, int height, uint16_t colour)
{
    const std::vector<uint16_t> pixels(size_t(width) * height, colour);
    const std::vector<uint8_t> png = EncodePng555(width, height, pixels.data());
    return std::string(png.begin(), png.end());
}

class ArticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_.emplace();
        CreateTextObjects();
        ASSERT_NE(DefaultFont, nullptr);
        std::memset(LinkCommand, 0, sizeof LinkCommand);
        ColumnOffset = 0;
        std::memset(&bitFont_, 0, sizeof bitFont_);
        std::memset(&article_, 0, sizeof article_);
    }

    void TearDown() override
    {
        if (laidOut_) ReleaseArticle(&article_);
        FreeBitmapFont(&bitFont_);
        FreeArchive();
        text::DeleteBitmap(font_bitmap);
        text::DeleteFont(DefaultFont);
        text::DeleteDC(CompatibleHDC);
        font_bitmap = nullptr;
        DefaultFont = nullptr;
        CompatibleHDC = nullptr;
        scratch_.reset();
    }

    // Writes the archive and opens it; a bitmap font member is added unless given.
    void Archive(Members members, bool withFont = true)
    {
        if (withFont) members.emplace_back("DATA/font1.fnt", StripedFont());
        std::vector<uint8_t> image;
        for (auto& [name, data] : members)
            AppendArchiveMember(&image, name, reinterpret_cast<const uint8_t*>(data.data()),
                                data.size(), false);
        FILE* file = std::fopen("test.rs", "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(image.data(), 1, image.size(), file);
        std::fclose(file);
        OpenArchive("test.rs");
        if (withFont) LoadBitmapFont(&bitFont_, "DATA/font1.fnt");
    }

    // Every glyph: its top row has the leftmost pixel set, all other rows empty.
    static std::string StripedFont()
    {
        std::string font(4096, '\0');
        for (int code = 0; code < 256; ++code) font[size_t(code) * 16] = char(0x80);
        return font;
    }

    // Lays out `markup` as "ARTS/t.txt" next to `extra` members.
    Article& Layout(const std::string& markup, Members extra = {})
    {
        extra.emplace_back("ARTS/t.txt", markup);
        Archive(extra);
        LayoutArticle(&article_, "ARTS/t.txt", 60, 396, &bitFont_);
        laidOut_ = true;
        return article_;
    }

    uint16_t Pixel(int x, int y) const { return font_bitmap->Pixels[y * 640 + x]; }
    void Clear(uint16_t value = 0)
    {
        for (int i = 0; i < 640 * 480; ++i) font_bitmap->Pixels[i] = value;
    }
    // Any pixel of the box [x0, x1) x [y0, y1) equal to `value`.
    bool AnyPixel(int x0, int y0, int x1, int y1, uint16_t value) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Pixel(x, y) == value) return true;
        return false;
    }

    bool AnyInk(int x0, int y0, int x1, int y1) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Pixel(x, y) != 0) return true;
        return false;
    }

    std::optional<ScratchDirectory> scratch_;
    Article article_;
    bool laidOut_ = false;
    BitmapFont bitFont_;
};

}  // namespace article_test
