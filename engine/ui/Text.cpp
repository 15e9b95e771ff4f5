/*
 * Breaks UTF-8 text into lines, measures them and turns them into textured quads. Measuring and
 * drawing share one layout routine: each caller decodes the text, picks a raster size in screen
 * pixels and passes k, the ratio of fontSize to that size, which brings glyph metrics back to
 * canvas units. Without a font, fixed fractions of fontSize stand in for the metrics and boxes for
 * the letters. The font is loaded on first use and kept, while the layout is computed anew on each
 * call.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void Text::DeclareFields(reflect::RecordBuilder<Text>& f) {
    f.Base<Graphic>();
    f.Field("text", &Text::text);
    f.Field("font", &Text::fontName);
    f.Field("fontSize", &Text::fontSize);
    f.Field("alignment", &Text::alignment);
    f.Field("wrap", &Text::wrap);
    f.Field("truncate", &Text::truncate);
    f.Field("lineSpacing", &Text::lineSpacing);
    f.Field("outline", &Text::outline);
    f.Field("outlineColor", &Text::outlineColor);
    f.Field("outlineDistance", &Text::outlineDistance);
}

// fontTried_ limits loading to one attempt, so a font that fails to load is not requested again on
// each layout. A font passed to SetFont before the first call is used and fontName is not loaded.
const std::shared_ptr<Font>& Text::font() const {
    if (!font_ && !fontTried_) {
        fontTried_ = true;
        font_ = Font::Load(fontName);
    }
    return font_;
}

std::shared_ptr<Texture> Text::MainTexture() const {
    const auto& f = font();
    return f ? f->AtlasTexture() : nullptr;
}

int Text::RasterSize() const {
    Canvas* c = canvas();
    float scale = c ? c->ScaleFactor() : 1.0f;
    // A fontSize of 32 at canvas scale 1.5 rasterises at 48, and callers get k = 32/48. The lower
    // bound of 1 keeps that division away from zero.
    return std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, 512);
}

// Greedy wrapping that remembers the last space on the line. With advances of 10 and maxWidth 35,
// "aa bb" overflows at the first b (30 + 10), so the line {0, 2, 20} is stored and the next starts
// at 3; the space belongs to neither.
std::vector<Text::Line> Text::Layout(const std::u32string& cps, float maxWidth, int px, float k) const {
    std::vector<Line> lines;
    Font* f = font().get();
    auto advance = [&](size_t i) {
        float a = f ? f->GetGlyph(cps[i], px).advance * k : fontSize * 0.6f;
        if (f && i > 0 && cps[i - 1] != U'\n') a += f->Kerning(cps[i - 1], cps[i], px) * k;
        return a;
    };
    size_t start = 0;
    // Empty text still yields one empty line, and "a\n" yields two, because start may equal the
    // size.
    while (start <= cps.size()) {
        size_t end = start;
        float width = 0;
        size_t lastSpace = std::u32string::npos;
        float widthAtSpace = 0;
        while (end < cps.size() && cps[end] != U'\n') {
            float a = advance(end);
            // end > start lets each line take at least one code point; without it a rectangle
            // narrower than a glyph would loop forever.
            if (wrap && maxWidth > 0 && width + a > maxWidth && end > start) {
                if (lastSpace != std::u32string::npos) {
                    lines.push_back({start, lastSpace, widthAtSpace});
                    start = lastSpace + 1;
                } else {
                    // No space to break at, so the word itself is split before the code point that
                    // overflowed.
                    lines.push_back({start, end, width});
                    start = end;
                }
                end = start;
                width = 0;
                lastSpace = std::u32string::npos;
                continue;
            }
            if (cps[end] == U' ') {
                lastSpace = end;
                widthAtSpace = width;
            }
            width += a;
            ++end;
        }
        lines.push_back({start, end, width});
        if (end >= cps.size()) break;
        start = end + 1;  // past the line break
    }
    return lines;
}

Vec2 Text::PreferredSize() const {
    int px = RasterSize();
    float k = static_cast<float>(fontSize) / px;
    auto cps = DecodeUtf8(text);
    Font* f = font().get();
    float lineH = (f ? f->LineHeight(px) * k : fontSize * 1.2f) * lineSpacing;
    float w = 0;
    {
        // Layout reads the wrap member, so it is switched off for the width pass and restored
        // before the height pass below.
        bool saved = wrap;
        const_cast<Text*>(this)->wrap = false;
        for (auto& l : Layout(cps, 0, px, k)) w = std::max(w, l.width);
        const_cast<Text*>(this)->wrap = saved;
    }
    RectTransform* rt = rectTransform();
    float maxW = rt ? rt->GetRect().width : 0;
    auto lines = Layout(cps, maxW, px, k);
    return {w, lineH * static_cast<float>(lines.size())};
}

int Text::LineCount() const {
    int px = RasterSize();
    RectTransform* rt = rectTransform();
    return static_cast<int>(Layout(DecodeUtf8(text), rt ? rt->GetRect().width : 0, px, static_cast<float>(fontSize) / px).size());
}

void Text::PopulateMesh(UIMesh& out) const {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    Rect r = rt->GetRect();
    int px = RasterSize();
    float k = static_cast<float>(fontSize) / px;
    auto cps = DecodeUtf8(text);
    Font* f = font().get();
    auto lines = Layout(cps, r.width, px, k);
    float ascent = f ? f->Ascender(px) * k : fontSize * 0.8f;
    float lineH = (f ? f->LineHeight(px) * k : fontSize * 1.2f) * lineSpacing;
    if (truncate) {
        // Counts whole lines: height 100 with lineH 38.4 keeps 2. The added 0.01 stops rounding
        // from dropping a line that fits exactly.
        size_t fit = static_cast<size_t>(std::max(0.0f, std::floor((r.height + 0.01f) / lineH)));
        if (lines.size() > fit) lines.resize(fit);
    }
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so 5 % 3 = 2 gives hx
    // 1 and 5 / 3 gives row 1.
    int a = static_cast<int>(alignment);
    float hx = (a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    int vrow = a / 3;           // 0 upper, 1 middle, 2 lower
    float total = lineH * static_cast<float>(lines.size());
    // y grows upwards. In the middle row, height 100 and total 60 put the top at r.y + 80, leaving
    // 20 above and below.
    float top = vrow == 0 ? r.y + r.height : vrow == 1 ? r.y + (r.height + total) * 0.5f : r.y + total;
    // Outline copies go first so the face is drawn over them.
    Vec2 offsets[5] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}};
    int firstPass = outline ? 0 : 4;
    Vec4 solid(0.5f / 1024, 0.5f / 512, 1.5f / 1024, 1.5f / 512);
    if (f) solid = Vec4(0.5f / f->AtlasWidth(), 0.5f / f->AtlasHeight(), 1.5f / f->AtlasWidth(), 1.5f / f->AtlasHeight());
    for (int pass = firstPass; pass < 5; ++pass) {
        Vec2 off = offsets[pass] * glm::abs(outlineDistance);
        // The outline's alpha is multiplied by the text's, so both fade together.
        Color c = pass == 4 ? color : Color(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a);
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            float baseline = top - ascent - lineH * static_cast<float>(li);
            float pen = r.x + (r.width - line.width) * hx;
            for (size_t i = line.begin; i < line.end; ++i) {
                if (!f) {
                    // No font at all: a box per letter keeps the layout visible.
                    float w = fontSize * 0.6f;
                    if (cps[i] != U' ')
                        out.AddRect({pen + 1 + off.x, baseline + off.y}, {pen + w - 1 + off.x, baseline + fontSize * 0.7f + off.y},
                                    solid, c);
                    pen += w;
                    continue;
                }
                // Skipped for the first glyph, whose predecessor sits on the line before.
                if (i > line.begin) pen += f->Kerning(cps[i - 1], cps[i], px) * k;
                Font::Glyph g = f->GetGlyph(cps[i], px);
                // Glyphs without an image, such as a space, add no quad but still advance the pen.
                if (g.size.x > 0 && g.size.y > 0) {
                    // bearing.y reaches from the baseline up to the glyph's top, so subtracting
                    // the height gives its bottom: 15 - 20 puts a descender 5 below.
                    Vec2 mn(pen + g.bearing.x * k + off.x, baseline + (g.bearing.y - g.size.y) * k + off.y);
                    out.AddRect(mn, mn + g.size * k, g.uv, c);
                }
                pen += g.advance * k;
            }
        }
    }
}

}  // namespace engine::ui
