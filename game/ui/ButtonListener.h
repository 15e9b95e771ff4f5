#pragma once
// The tap target of every button: a click plays the button sound and runs
// onClick with the button's id. Screens wire it when they open and clear it
// when they close.
#include "engine/reflect/Reflect.h"
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace game {

class ButtonListener : public engine::ComponentOf<ButtonListener>, public engine::ui::IPointerClickHandler {
public:
    std::function<void(int)> onClick;
    int id = 0;
    bool playSound = true;
    static void DeclareFields(engine::reflect::RecordBuilder<ButtonListener>& f);

    void OnPointerClick(const engine::ui::PointerEventData& e) override;
    // What a click does, for callers that press the button themselves.
    void Click();
};

}  // namespace game
