// Font resolution and rendering. Faces are cached by (family, bold): a lookup
// through fontconfig happens once per face, never per call. Bold is synthesised
// when the chosen face has no bold of its own. Each face keeps its sizes and,
// for each size, the glyphs it has rendered (advance, ink extent, coverage), so
// FreeType loads, hints and renders a glyph once per size: a line already seen
// in its glyphs is put together from the cache without allocating.
#include "platform/host/common/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tanrok::host {

namespace {

// Faces of the device's UI and of its Japanese dialogs, which this system has
// under another name. The first family that fontconfig has wins; the requested
// name stays as a fallback after them.
bool is_device_ui_family(std::string_view family) {
    static constexpr std::string_view kNames[] = {"Tahoma", "MS P Gothic", "MS PGothic", "MS UI Gothic",
                                                  "MS Gothic", "MS Shell Dlg", "System"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](std::string_view n) {
        return n.size() == family.size() && std::equal(n.begin(), n.end(), family.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    });
}

// One glyph as FreeType loaded and rendered it at one size.
struct Glyph {
    bool loaded = false;  // a glyph that does not load adds nothing to a line
    FT_Pos advance = 0;   // 26.6
    bool has_outline = false;
    FT_Pos x_max = 0;     // the outline's right edge, 26.6, when has_outline
    int left = 0;         // the bitmap's offset from the pen and above the baseline
    int top = 0;
    int width = 0;
    int rows = 0;
    std::size_t offset = 0;  // into SizeCache::coverage, width * rows bytes
};

// A face at one pixel height: its line metrics and the glyphs rendered so far,
// by glyph index (so every code point the face lacks shares its missing glyph).
struct SizeCache {
    int pixel_height = 0;
    int ascent = 0;
    int descent = 0;
    int average_width = -1;  // not yet measured
    std::unordered_map<FT_UInt, Glyph> glyphs;
    std::vector<uint8_t> coverage;
};

struct Face {
    std::string family;
    bool bold = false;
    std::string file;
    FT_Face face = nullptr;
    bool synthetic_bold = false;
    int set_height = 0;  // the pixel height FreeType's size object holds
    std::vector<SizeCache> sizes;
};

}  // namespace

struct FontRenderer::Impl {
    FT_Library library = nullptr;
    bool started = false;  // fontconfig's set-up has begun (perhaps on `preparing`)
    bool fontconfig_ready = false;
    std::thread preparing;
    std::vector<Face> faces;

    Impl() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~Impl() {
        if (preparing.joinable()) preparing.join();
        for (Face& f : faces)
            if (f.face) FT_Done_Face(f.face);
        if (library) FT_Done_FreeType(library);
    }

    void prepare_in_background() {
        if (started) return;
        try {
            preparing = std::thread([this] { fontconfig_ready = FcInit() == FcTrue; });
            started = true;
        } catch (const std::system_error&) {
            // No thread to be had: the first request sets fontconfig up itself.
        }
    }

    // fontconfig set up, here or on the preparing thread; then every font call
    // stays on the caller's thread.
    void ready() {
        if (preparing.joinable()) preparing.join();
        if (!started) {
            started = true;
            fontconfig_ready = FcInit() == FcTrue;
        }
    }

    std::string resolve(const char* family, bool bold, int& index) {
        index = 0;
        ready();
        if (!fontconfig_ready) return {};
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return {};
        const std::string_view requested = family ? family : "";
        if (is_device_ui_family(requested)) {
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("IPAPGothic"));
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("IPAGothic"));
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        }
        if (!requested.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        std::string file;
        if (match) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return file;
    }

    Face* face_for(const FontRequest& font) {
        const std::string_view family = font.family ? font.family : "";
        for (Face& f : faces)
            if (f.bold == font.bold && f.family == family) return f.face ? &f : nullptr;
        Face f;
        f.family = std::string(family);
        f.bold = font.bold;
        int index = 0;
        f.file = resolve(font.family, font.bold, index);
        if (library && !f.file.empty() && FT_New_Face(library, f.file.c_str(), index, &f.face) != 0) f.face = nullptr;
        if (f.face) f.synthetic_bold = font.bold && !(f.face->style_flags & FT_STYLE_FLAG_BOLD);
        faces.push_back(std::move(f));
        return faces.back().face ? &faces.back() : nullptr;
    }

    // Puts FreeType's size object at the height; a face already there is left
    // alone, since setting a size again makes the next glyph run the face's
    // hinting set-up anew.
    bool set_height(Face& f, int height) {
        if (f.set_height == height) return true;
        f.set_height = 0;
        if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(height)) != 0) return false;
        f.set_height = height;
        return true;
    }

    // The face's cache at a pixel height, made (with its line metrics) the first
    // time; nullptr when FreeType cannot size the face so.
    SizeCache* sized(Face& f, int pixel_height) {
        const int height = std::clamp(pixel_height, 1, 512);
        for (SizeCache& s : f.sizes)
            if (s.pixel_height == height) return &s;
        if (!set_height(f, height)) return nullptr;
        const FT_Size_Metrics& m = f.face->size->metrics;
        SizeCache s;
        s.pixel_height = height;
        s.ascent = static_cast<int>((m.ascender + 63) >> 6);
        s.descent = static_cast<int>((-m.descender + 63) >> 6);
        f.sizes.push_back(std::move(s));
        return &f.sizes.back();
    }

    // The code point's glyph at the size, loaded and rendered at its first use.
    const Glyph& glyph(Face& f, SizeCache& s, char32_t cp) {
        const FT_UInt index = FT_Get_Char_Index(f.face, cp);
        auto found = s.glyphs.find(index);
        if (found != s.glyphs.end()) return found->second;
        Glyph& g = s.glyphs[index];
        if (!set_height(f, s.pixel_height) || FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT) != 0) return g;
        const FT_GlyphSlot slot = f.face->glyph;
        if (f.synthetic_bold) FT_GlyphSlot_Embolden(slot);
        g.loaded = true;
        g.advance = slot->advance.x;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            g.has_outline = true;
            g.x_max = box.xMax;
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
        const FT_Bitmap& bm = slot->bitmap;
        const bool gray = bm.pixel_mode == FT_PIXEL_MODE_GRAY;
        if (!gray && bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;  // no coverage of a kind a mask holds
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.offset = s.coverage.size();
        s.coverage.resize(g.offset + static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
        uint8_t* out = s.coverage.data() + g.offset;
        for (int row = 0; row < g.rows; ++row) {
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            for (int col = 0; col < g.width; ++col, ++out) {
                *out = gray ? src[col] : ((src[col >> 3] >> (7 - (col & 7))) & 1) ? 255 : 0;
            }
        }
        return g;
    }
};

namespace {

int ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

FontRenderer::FontRenderer() : impl_(std::make_unique<Impl>()) {}
FontRenderer::~FontRenderer() = default;

void FontRenderer::prepare_in_background() { impl_->prepare_in_background(); }

std::string FontRenderer::resolved_file(const FontRequest& font) {
    Face* f = impl_->face_for(font);
    return f ? f->file : std::string();
}

bool FontRenderer::metrics(const FontRequest& font, FontMetrics& metrics) {
    Face* f = impl_->face_for(font);
    SizeCache* s = f ? impl_->sized(*f, font.pixel_height) : nullptr;
    if (!s) return false;
    metrics.ascent = s->ascent;
    metrics.descent = s->descent;
    if (s->average_width < 0) {
        // The average width of the Latin letters, as dialog base units use it.
        static constexpr char16_t kAlphabet[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        FT_Pos total = 0;
        for (char16_t c : std::u16string_view(kAlphabet)) {
            const Glyph& g = impl_->glyph(*f, *s, c);
            if (g.loaded) total += g.advance;
        }
        s->average_width = static_cast<int>((total / 64 + 26) / 52);
    }
    metrics.average_width = s->average_width;
    return true;
}

bool FontRenderer::rasterize(const FontRequest& font, std::u16string_view text, TextMask& mask) {
    Face* f = impl_->face_for(font);
    SizeCache* s = f ? impl_->sized(*f, font.pixel_height) : nullptr;
    if (!s) return false;
    const int ascent = s->ascent;
    const int descent = s->descent;

    // First pass: the pen's advance and how far ink reaches past it.
    FT_Pos pen = 0;
    int right = 0;
    platform::for_each_code_point(text, [&](char32_t cp) {
        const Glyph& g = impl_->glyph(*f, *s, cp);
        if (!g.loaded) return;
        if (g.has_outline) right = std::max(right, static_cast<int>((pen + g.x_max + 63) >> 6));
        pen += g.advance;
    });
    const int advance = ceil26(pen);
    const int width = std::max(advance, right);
    mask.width = width;
    mask.height = ascent + descent;
    mask.ascent = ascent;
    mask.advance = advance;
    mask.alpha.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);

    // Second pass: each glyph's coverage, clipped to the line, where it is the
    // larger.
    pen = 0;
    platform::for_each_code_point(text, [&](char32_t cp) {
        const Glyph& g = impl_->glyph(*f, *s, cp);
        if (!g.loaded) return;
        const int ox = static_cast<int>(pen >> 6) + g.left;
        const int oy = ascent - g.top;
        pen += g.advance;
        const int col0 = std::max(0, -ox);
        const int col1 = std::min(g.width, mask.width - ox);
        if (col0 >= col1) return;
        const int row0 = std::max(0, -oy);
        const int row1 = std::min(g.rows, mask.height - oy);
        for (int row = row0; row < row1; ++row) {
            const uint8_t* src = s->coverage.data() + g.offset + static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width);
            uint8_t* dst = mask.alpha.data() + static_cast<std::size_t>(oy + row) * static_cast<std::size_t>(mask.width);
            for (int col = col0; col < col1; ++col) {
                uint8_t& d = dst[ox + col];
                d = std::max(d, src[col]);
            }
        }
    });
    return true;
}

}  // namespace tanrok::host
