// Font resolution and rendering. Faces are cached by (family, bold): a lookup
// through fontconfig happens once per face, never per call. Bold is synthesised
// when the chosen face has no bold of its own.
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

struct Face {
    std::string family;
    bool bold = false;
    std::string file;
    FT_Face face = nullptr;
    bool synthetic_bold = false;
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

    bool sized(Face& f, int pixel_height) {
        return FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(std::clamp(pixel_height, 1, 512))) == 0;
    }

    bool load(Face& f, char32_t cp) {
        const FT_UInt glyph = FT_Get_Char_Index(f.face, cp);
        if (FT_Load_Glyph(f.face, glyph, FT_LOAD_DEFAULT) != 0) return false;
        if (f.synthetic_bold) FT_GlyphSlot_Embolden(f.face->glyph);
        return true;
    }
};

namespace {

// Walks UTF-16 text by code point; unpaired surrogates give U+FFFD.
template <typename Fn>
void for_each_code_point(std::u16string_view text, Fn&& fn) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        fn(cp);
    }
}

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
    if (!f || !impl_->sized(*f, font.pixel_height)) return false;
    const FT_Size_Metrics& m = f->face->size->metrics;
    metrics.ascent = ceil26(m.ascender);
    metrics.descent = ceil26(-m.descender);
    // The average width of the Latin letters, as dialog base units use it.
    static constexpr char16_t kAlphabet[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    FT_Pos total = 0;
    for (char16_t c : std::u16string_view(kAlphabet))
        if (impl_->load(*f, c)) total += f->face->glyph->advance.x;
    metrics.average_width = static_cast<int>((total / 64 + 26) / 52);
    return true;
}

bool FontRenderer::rasterize(const FontRequest& font, std::u16string_view text, TextMask& mask) {
    Face* f = impl_->face_for(font);
    if (!f || !impl_->sized(*f, font.pixel_height)) return false;
    const FT_Size_Metrics& m = f->face->size->metrics;
    const int ascent = ceil26(m.ascender);
    const int descent = ceil26(-m.descender);

    // First pass: the pen's advance and how far ink reaches past it.
    FT_Pos pen = 0;
    int right = 0;
    for_each_code_point(text, [&](char32_t cp) {
        if (!impl_->load(*f, cp)) return;
        const FT_GlyphSlot g = f->face->glyph;
        if (g->format == FT_GLYPH_FORMAT_OUTLINE && g->outline.n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(&g->outline, &box);
            right = std::max(right, static_cast<int>((pen + box.xMax + 63) >> 6));
        }
        pen += g->advance.x;
    });
    const int advance = ceil26(pen);
    const int width = std::max(advance, right);
    mask.width = width;
    mask.height = ascent + descent;
    mask.ascent = ascent;
    mask.advance = advance;
    mask.alpha.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);

    pen = 0;
    for_each_code_point(text, [&](char32_t cp) {
        if (!impl_->load(*f, cp)) return;
        const FT_GlyphSlot g = f->face->glyph;
        const FT_Pos x26 = pen;
        pen += g->advance.x;
        if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0) return;
        const FT_Bitmap& bm = g->bitmap;
        const int ox = static_cast<int>(x26 >> 6) + g->bitmap_left;
        const int oy = ascent - g->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const int y = oy + static_cast<int>(row);
            if (y < 0 || y >= mask.height) continue;
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = ox + static_cast<int>(col);
                if (x < 0 || x >= mask.width) continue;
                uint8_t& dst = mask.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) +
                                          static_cast<std::size_t>(x)];
                dst = std::max(dst, src[col]);
            }
        }
    });
    return true;
}

}  // namespace tanrok::host
