/*
 * Binds the part classes to the names under which the component registry finds them, all in one
 * function that has to run before a prefab using those names is built.
 */
#include "game/mechanics/MechanicsComponents.h"

#include "engine/prefab/ComponentRegistry.h"
#include "game/mechanics/Button.h"
#include "game/mechanics/ClearDust.h"
#include "game/mechanics/Connection.h"
#include "game/mechanics/DragDisplaceItem.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/mechanics/Film.h"
#include "game/mechanics/FixedPart.h"
#include "game/mechanics/GussetPlate.h"
#include "game/mechanics/PolishingPaint.h"
#include "game/mechanics/PolishingPaintInGraphics.h"
#include "game/mechanics/PressDragDisplaceItem.h"
#include "game/mechanics/RemoveRust.h"
#include "game/mechanics/RepairShape.h"
#include "game/mechanics/RotateDragDisplaceItem.h"
#include "game/mechanics/Rust.h"
#include "game/mechanics/Screw.h"
#include "game/mechanics/Sticker.h"

namespace game {

// The strings are lookup keys: changing one still compiles but breaks data that uses the old name.
// A new part kind needs its header included above and a line here. The key may differ from the
// class name, as it does for Button.
void RegisterMechanicsComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<FixedPart>("FixedPart");
    ComponentRegistry::Register<Screw>("Screw");
    ComponentRegistry::Register<DragMoveCap>("DragMoveCap");
    ComponentRegistry::Register<GussetPlate>("GussetPlate");
    ComponentRegistry::Register<Connection>("Connection");
    ComponentRegistry::Register<ClearDust>("ClearDust");
    ComponentRegistry::Register<DragDisplaceItem>("DragDisplaceItem");
    ComponentRegistry::Register<RotateDragDisplaceItem>("RotateDragDisplaceItem");
    ComponentRegistry::Register<PressDragDisplaceItem>("PressDragDisplaceItem");
    // "Button" names the interface button in screens; the panel part kind goes by its own name.
    ComponentRegistry::Register<Button>("PushButtonPanel");
    ComponentRegistry::Register<Film>("Film");
    ComponentRegistry::Register<Sticker>("Sticker");
    ComponentRegistry::Register<RemoveRust>("RemoveRust");
    ComponentRegistry::Register<Rust>("Rust");
    ComponentRegistry::Register<RepairShape>("RepairShape");
    // RepairShape brings a highlight shader of its own, registered next to the class so that both
    // are in place before such a part is created.
    RepairShape::RegisterHighlightShader();
    ComponentRegistry::Register<PolishingPaint>("PolishingPaint");
    ComponentRegistry::Register<PolishingPaintInGraphics>("PolishingPaintInGraphics");
}

}  // namespace game
