/*
 * Loads fonts through FreeType and keeps their rendered glyphs in one growing atlas per font.
 * GetGlyph renders a missing glyph into coverage_, a CPU copy with one byte per texel, and widens
 * the range of dirty rows; AtlasTexture later copies just those rows to the texture. version_
 * rises whenever the atlas content or its coordinates change. Growing the atlas rescales stored
 * coordinates, while rebuilding it drops the glyphs, so coordinates taken earlier hold only while
 * version_ shows no such change.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace engine::ui {
namespace {
constexpr char32_t kReplacement = 0xFFFD;
constexpr int kMaxAtlasHeight = 4096;

FT_Face Face(void* f) { return static_cast<FT_Face>(f); }

// The size fills the low 16 bits and the code point the bits above: 'A' (0x41) at 32 pixels gives
// 0x410020. Sizes are clamped to 512 before they get here, so the mask loses nothing.
uint64_t Key(char32_t cp, int px) { return (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(px & 0xFFFF); }

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Where a font of this name can be found: the content first, then the system.
std::optional<std::string> FindFontFile(std::string_view name) {
    if (auto f = Resources::Resolve(std::string("Fonts/") + std::string(name), {".ttf", ".otf"})) return f;
    // Names with a path in them are looked up in the content only; the system folders are searched
    // for plain file names.
    if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) return std::nullopt;
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/", "/system/fonts/"}) {
        for (const char* ext : {".ttf", ".otf"}) {
            std::string p = std::string(dir) + std::string(name) + ext;
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    }
    return std::nullopt;
}

// Weak pointers let a font go once its last user drops it; the next Load then replaces the expired
// entry. std::less<> allows lookup by string_view without building a string.
std::map<std::string, std::weak_ptr<Font>, std::less<>>& Cache() {
    static std::map<std::string, std::weak_ptr<Font>, std::less<>> cache;
    return cache;
}
}  // namespace

// Malformed input never fails: a bad byte yields one U+FFFD and decoding resumes at the very next
// byte, so a valid character after it survives.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 means a stray continuation byte or
        // an invalid lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro
            // sign.
            cp = (cp << 6) | (n & 0x3F);
        }
        // Smallest code point allowed for each length, which rejects overlong forms: C0 80 decodes
        // to 0, below 0x80, and becomes two replacements, one per byte.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// The face goes first because FT_Done_FreeType also destroys the library's faces. bytes_ outlives
// both, as members are destroyed after this body.
Font::~Font() {
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::shared_ptr<Font> Font::FromBytes(std::string bytes, const std::string& source, std::string* error) {
    std::shared_ptr<Font> f(new Font());
    f->name_ = source;
    // FreeType reads from this buffer for as long as the face lives and does not copy it, so
    // bytes_ must not change after the face is opened.
    f->bytes_ = std::move(bytes);
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        if (error) *error = source + ": the font library could not start";
        return nullptr;
    }
    // Stored before the face is opened, so the early return below still releases the library
    // through the destructor.
    f->library_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(f->bytes_.data()), static_cast<FT_Long>(f->bytes_.size()),
                           0, &face) != 0) {
        if (error) *error = source + ": not a TrueType or OpenType font";
        return nullptr;
    }
    f->face_ = face;
    f->ResetAtlas(512);
    return f;
}

std::shared_ptr<Font> Font::Load(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end())
        if (auto f = it->second.lock()) return f;
    std::shared_ptr<Font> font;
    if (auto file = FindFontFile(name)) {
        if (auto bytes = ReadFile(*file)) {
            std::string error;
            font = FromBytes(std::move(*bytes), std::string(name), &error);
            if (!font) Log::Error("Font {}: {}", *file, error);
        }
    }
    if (!font) {
        static constexpr std::string_view kDefault = "DejaVuSans";
        if (name == kDefault) {
            Log::Error("Font {}: not found in Fonts/ of the content nor among the system fonts (fonts-dejavu-core)", name);
            return nullptr;
        }
        Log::Error("Font {}: not found; using {}", name, kDefault);
        // Recurses once at most, since the default name returns above. The fallback is cached
        // under the requested name too, so while it lives, repeated requests neither search nor
        // log again.
        font = Load(kDefault);
        if (font) cache[std::string(name)] = font;
        return font;
    }
    cache[std::string(name)] = font;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // This strong reference keeps a loaded default font, and so its cache entry, alive for the
    // rest of the program.
    static std::shared_ptr<Font> font = Load("DejaVuSans");
    return font;
}

// Empties the atlas and forgets its glyphs, which ends the life of references GetGlyph returned.
// The whole height becomes dirty.
void Font::ResetAtlas(int height) {
    atlasH_ = height;
    coverage_.assign(static_cast<size_t>(atlasW_) * static_cast<size_t>(atlasH_), 0);
    // A solid texel block at the corner serves untextured quads (missing glyph boxes).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) coverage_[static_cast<size_t>(y * atlasW_ + x)] = 255;
    // The first shelf starts to the right of the solid block, with one empty column between.
    shelfX_ = 3;
    shelfY_ = 1;
    shelfH_ = 2;
    glyphs_.clear();
    ++version_;
    dirtyMin_ = 0;
    dirtyMax_ = atlasH_ - 1;
}

// A face has a single active size, so anything that reads scaled metrics or renders must call this
// first. A width of 0 means the same as the height.
void Font::SetSize(int px) {
    if (px == currentSize_) return;
    FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(px));
    currentSize_ = px;
}

bool Font::HasGlyph(char32_t cp) const { return face_ && FT_Get_Char_Index(Face(face_), cp) != 0; }

// Fills shelves left to right and stacks them upwards, with a one-texel gap so that filtering does
// not mix neighbours. On a fresh atlas a 10 x 12 glyph lands at (3, 1) and the next starts at
// column 14. A new shelf stays open even when the height check fails, so a retry after growth
// continues on it.
bool Font::Place(int w, int h, int& x, int& y) {
    if (w + 2 > atlasW_) return false;
    if (shelfX_ + w + 1 > atlasW_) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > atlasH_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// The reference points into glyphs_, so a later call that rebuilds the atlas invalidates it; copy
// what must outlast that.
const Font::Glyph& Font::GetGlyph(char32_t cp, int px) {
    px = std::clamp(px, 1, 512);
    if (auto it = glyphs_.find(Key(cp, px)); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = Face(face_);
    SetSize(px);
    FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0 && cp != kReplacement && cp >= 0x20) {
        g.replaced = true;
        index = FT_Get_Char_Index(face, kReplacement);  // 0 when absent: the font's own missing-glyph box
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        g.bearing = Vec2(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top));
        // FreeType advances are in 1/64 pixel: 640 is 10 pixels.
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        // A space has an advance but no bitmap and takes no room in the atlas.
        if (w > 0 && h > 0) {
            int x = 0, y = 0;
            if (!Place(w, h, x, y)) {
                // Full: grow, or start over when it cannot grow (texts re-request their glyphs).
                std::vector<uint8_t> old = coverage_;
                int oldH = atlasH_;
                if (atlasH_ * 2 <= kMaxAtlasHeight) {
                    // The width is unchanged, so the existing rows keep their offsets and the new
                    // ones are appended at the top.
                    coverage_.resize(static_cast<size_t>(atlasW_) * static_cast<size_t>(atlasH_ * 2), 0);
                    atlasH_ *= 2;
                    // Texture coordinates of placed glyphs change with the height.
                    for (auto& [k, other] : glyphs_) {
                        // A glyph edge at row 256 of 512 has coordinate 0.5; at height 1024 the
                        // same row is 0.25.
                        other.uv.y *= static_cast<float>(oldH) / atlasH_;
                        other.uv.w *= static_cast<float>(oldH) / atlasH_;
                    }
                    ++version_;
                    dirtyMin_ = 0;
                    dirtyMax_ = atlasH_ - 1;
                } else {
                    Log::Warning("Font {}: glyph atlas full, rebuilding it", name_);
                    ResetAtlas(atlasH_);
                }
                if (!Place(w, h, x, y)) {
                    Log::Error("Font {}: glyph of {} pixels does not fit the atlas", name_, px);
                    // Cached without a place in the atlas, so the error is not logged again on
                    // each request.
                    return glyphs_[Key(cp, px)] = g;
                }
            }
            // Bitmap rows run top-down; atlas rows bottom-up.
            for (int row = 0; row < h; ++row) {
                const unsigned char* src = bm.buffer + row * bm.pitch;
                // With y = 1 and h = 12, bitmap row 0 goes to atlas row 12 and row 11 to row 1.
                uint8_t* dst = coverage_.data() + static_cast<size_t>((y + h - 1 - row) * atlasW_ + x);
                std::copy(src, src + w, dst);
            }
            g.uv = Vec4(static_cast<float>(x) / atlasW_, static_cast<float>(y) / atlasH_,
                        static_cast<float>(x + w) / atlasW_, static_cast<float>(y + h) / atlasH_);
            // A maximum below the minimum means nothing is dirty; the minimum then starts at y,
            // since std::min would keep the stale 0.
            dirtyMin_ = dirtyMax_ < dirtyMin_ ? y : std::min(dirtyMin_, y);
            dirtyMax_ = std::max(dirtyMax_, y + h - 1);
            ++version_;
        }
    } else {
        // No outline at all: an empty box the width of a space stands in.
        g.replaced = true;
        g.advance = px * 0.5f;
    }
    return glyphs_[Key(cp, px)] = g;
}

// Horizontal adjustment in pixels between two neighbouring glyphs, negative when they move closer.
// Fonts without a kerning table give 0.
float Font::Kerning(char32_t left, char32_t right, int px) {
    FT_Face face = Face(face_);
    if (!FT_HAS_KERNING(face)) return 0.0f;
    SetSize(std::clamp(px, 1, 512));
    FT_Vector k{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &k) != 0)
        return 0.0f;
    return static_cast<float>(k.x) / 64.0f;
}

float Font::Ascender(int px) {
    SetSize(std::clamp(px, 1, 512));
    return static_cast<float>(Face(face_)->size->metrics.ascender) / 64.0f;
}

// Distance from one baseline to the next as the font recommends it, converted from 1/64 pixel.
float Font::LineHeight(int px) {
    SetSize(std::clamp(px, 1, 512));
    return static_cast<float>(Face(face_)->size->metrics.height) / 64.0f;
}

}  // namespace engine::ui

namespace engine::ui {

// Growth of the atlas replaces the texture object, so fetch it again for drawing instead of
// holding on to an old pointer.
std::shared_ptr<Texture> Font::AtlasTexture() {
    if (!texture_ || texture_->Height() != atlasH_ || texture_->Width() != atlasW_) {
        texture_ = std::make_shared<Texture>(atlasW_, atlasH_, TextureFormat::RGBA32, false);
        texture_->SetName("Font atlas " + name_);
        texture_->wrapMode = WrapMode::Clamp;
        textureVersion_ = 0;
        // The new texture holds none of the atlas yet, so all rows must be copied, not just the
        // recent ones.
        dirtyMin_ = 0;
        dirtyMax_ = atlasH_ - 1;
    }
    if (textureVersion_ != version_ && dirtyMax_ >= dirtyMin_) {
        Color32* px = texture_->MutablePixels();
        for (int y = dirtyMin_; y <= dirtyMax_; ++y)
            for (int x = 0; x < atlasW_; ++x) {
                size_t i = static_cast<size_t>(y * atlasW_ + x);
                // White with coverage as alpha, so multiplying by a text colour gives that colour
                // with soft edges.
                px[i] = Color32{255, 255, 255, coverage_[i]};
            }
        texture_->MarkDirty({0, dirtyMin_, atlasW_, dirtyMax_ - dirtyMin_ + 1});
        texture_->Apply(false);
        // The range 0 to -1 is the empty state that GetGlyph tests for.
        dirtyMin_ = 0;
        dirtyMax_ = -1;
    }
    textureVersion_ = version_;
    return texture_;
}

}  // namespace engine::ui
