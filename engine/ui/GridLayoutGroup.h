#pragma once
// Lays its active children out in a grid of equal cells, row by row from the
// top-left, within the padding; the block of cells is aligned in the rectangle.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine::ui {

class GridLayoutGroup : public ComponentOf<GridLayoutGroup> {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    Alignment childAlignment = Alignment::UpperLeft;
    Vec4 padding{0, 0, 0, 0};  // left, right, top, bottom

    static void DeclareFields(reflect::RecordBuilder<GridLayoutGroup>& f);

    // Columns the current rectangle and child count give.
    int ColumnCount() const;
    // Positions and sizes every active child; the canvas calls it each layout.
    void Arrange();
};

}  // namespace engine::ui

RB_ENUM_NAMES(engine::ui::GridLayoutGroup::Constraint,
              {"Flexible", engine::ui::GridLayoutGroup::Constraint::Flexible},
              {"FixedColumnCount", engine::ui::GridLayoutGroup::Constraint::FixedColumnCount},
              {"FixedRowCount", engine::ui::GridLayoutGroup::Constraint::FixedRowCount})
RB_ENUM_NAMES(engine::ui::GridLayoutGroup::Alignment,
              {"UpperLeft", engine::ui::GridLayoutGroup::Alignment::UpperLeft},
              {"UpperCenter", engine::ui::GridLayoutGroup::Alignment::UpperCenter},
              {"UpperRight", engine::ui::GridLayoutGroup::Alignment::UpperRight},
              {"MiddleLeft", engine::ui::GridLayoutGroup::Alignment::MiddleLeft},
              {"MiddleCenter", engine::ui::GridLayoutGroup::Alignment::MiddleCenter},
              {"MiddleRight", engine::ui::GridLayoutGroup::Alignment::MiddleRight},
              {"LowerLeft", engine::ui::GridLayoutGroup::Alignment::LowerLeft},
              {"LowerCenter", engine::ui::GridLayoutGroup::Alignment::LowerCenter},
              {"LowerRight", engine::ui::GridLayoutGroup::Alignment::LowerRight})
