#include "game/ui/ButtonListener.h"

#include "game/ui/ScreenServices.h"

namespace game {

void ButtonListener::OnPointerClick(const engine::ui::PointerEventData&) { Click(); }

void ButtonListener::Click() {
    if (!IsActiveAndEnabled()) return;
    if (playSound) ScreenServices::PlaySound("Button");
    // A copy: the handler may rewire this button.
    if (auto fn = onClick) fn(id);
}

}  // namespace game
