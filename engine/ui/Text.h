#pragma once
// A text label: UTF-8 text in a TrueType font at a size in canvas units, with
// colour, alignment, word wrapping, vertical truncation and an outline.
// Glyphs are rasterised at the canvas's pixel scale so text stays sharp on
// every screen.
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public ComponentOf<Text, Graphic> {
public:
    std::string text;
    std::string fontName = "DejaVuSans";
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;        // break lines at the rectangle's width
    bool truncate = false;   // drop lines that do not fit the rectangle's height
    float lineSpacing = 1.0f;
    bool outline = false;
    Color outlineColor = Color::Black();
    Vec2 outlineDistance{2.0f, -2.0f};

    static void DeclareFields(reflect::RecordBuilder<Text>& f);

    void SetText(std::string t) { text = std::move(t); }
    const std::shared_ptr<Font>& font() const;
    void SetFont(std::shared_ptr<Font> f) { font_ = std::move(f); }

    // Size the text needs without wrapping (width) and with the current wrapping (height).
    Vec2 PreferredSize() const;
    // Lines after wrapping, as laid out for the current rectangle.
    int LineCount() const;

    void PopulateMesh(UIMesh& out) const override;
    std::shared_ptr<Texture> MainTexture() const override;

private:
    struct Line {
        size_t begin, end;  // code point range
        float width;
    };
    int RasterSize() const;
    std::vector<Line> Layout(const std::u32string& cps, float maxWidth, int px, float k) const;

    mutable std::shared_ptr<Font> font_;
    mutable bool fontTried_ = false;
};

}  // namespace engine::ui

RB_ENUM_NAMES(engine::ui::TextAnchor, {"UpperLeft", engine::ui::TextAnchor::UpperLeft},
              {"UpperCenter", engine::ui::TextAnchor::UpperCenter}, {"UpperRight", engine::ui::TextAnchor::UpperRight},
              {"MiddleLeft", engine::ui::TextAnchor::MiddleLeft}, {"MiddleCenter", engine::ui::TextAnchor::MiddleCenter},
              {"MiddleRight", engine::ui::TextAnchor::MiddleRight}, {"LowerLeft", engine::ui::TextAnchor::LowerLeft},
              {"LowerCenter", engine::ui::TextAnchor::LowerCenter}, {"LowerRight", engine::ui::TextAnchor::LowerRight})
