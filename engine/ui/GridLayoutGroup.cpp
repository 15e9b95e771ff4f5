/*
 * Turns a rectangle, a cell size and a child count into a grid and writes the result into the
 * children's rect transforms. Arrange gathers the children, gets the column count, derives the
 * rows, aligns the block inside the padding and then places the cells one by one. Nothing is
 * cached between calls, so a change in size or children shows at the next Arrange.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {
// Inactive children and those without a RectTransform take no cell. ColumnCount and Arrange both
// use this list, so their counts agree.
std::vector<RectTransform*> LaidOutChildren(const GameObject* go) {
    std::vector<RectTransform*> out;
    for (Transform* c : go->transform()->Children())
        if (c->gameObject()->ActiveSelf())
            if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}
}  // namespace

void GridLayoutGroup::DeclareFields(reflect::RecordBuilder<GridLayoutGroup>& f) {
    f.Field("cellSize", &GridLayoutGroup::cellSize);
    f.Field("spacing", &GridLayoutGroup::spacing);
    f.Field("constraint", &GridLayoutGroup::constraint);
    f.Field("constraintCount", &GridLayoutGroup::constraintCount);
    f.Field("childAlignment", &GridLayoutGroup::childAlignment);
    f.Field("padding", &GridLayoutGroup::padding);
}

int GridLayoutGroup::ColumnCount() const {
    int n = static_cast<int>(LaidOutChildren(gameObject()).size());
    int count = std::max(constraintCount, 1);
    if (constraint == Constraint::FixedColumnCount) return count;
    // Rounds up so that no child is left over: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
    if (constraint == Constraint::FixedRowCount) return std::max(1, (n + count - 1) / count);
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    float width = rt ? rt->GetRect().width - padding.x - padding.y : cellSize.x;
    float step = cellSize.x + spacing.x;
    // The last column has no spacing after it, so one spacing is added before dividing: width 320,
    // cells 100, spacing 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from rounding down.
    int fit = step > 0 ? static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)) : 1;
    return std::clamp(fit, 1, std::max(n, 1));
}

void GridLayoutGroup::Arrange() {
    RectTransform* self = gameObject()->GetComponent<RectTransform>();
    if (!self) return;
    auto children = LaidOutChildren(gameObject());
    if (children.empty()) return;
    int n = static_cast<int>(children.size());
    int cols = std::min(ColumnCount(), n);
    int rows = (n + cols - 1) / cols;
    Rect r = self->GetRect();
    Vec2 block(cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
    int a = static_cast<int>(childAlignment);
    // Relies on the enumerators' order, three per row: LowerCenter is 7, so ax = 0.5 and ay = 1.
    float ax = (a % 3) * 0.5f, ay = (a / 3) * 0.5f;  // 0 = left/top, 1 = right/bottom
    float innerW = r.width - padding.x - padding.y, innerH = r.height - padding.z - padding.w;
    float left = r.x + padding.x + (innerW - block.x) * ax;
    float top = r.y + r.height - padding.z - (innerH - block.y) * ay;
    for (int i = 0; i < n; ++i) {
        RectTransform* c = children[static_cast<size_t>(i)];
        int col = i % cols, row = i / cols;
        Vec2 cellMin(left + col * (cellSize.x + spacing.x), top - (row + 1) * cellSize.y - row * spacing.y);
        // Anchored at the grid's bottom-left corner, so positions do not depend on the child's anchors.
        c->anchorMin = c->anchorMax = Vec2(0.0f);
        c->sizeDelta = cellSize;
        Vec2 fromCorner = cellMin - r.Min();
        // The anchored position places the pivot, not the corner, hence the pivot's share of the
        // cell.
        c->SetAnchoredPosition(fromCorner + c->pivot * cellSize);
    }
}

}  // namespace engine::ui
