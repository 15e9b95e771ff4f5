#pragma once
// Subscribes and unsubscribes a Commond's four handlers to the touch events.
// The broadcaster's rules apply: subscribing twice makes every handler run
// twice, and one RemoveListener takes away one subscription.
#include "game/base/Commond.h"

namespace game {

struct CommondCenter {
    static void AddListener(Commond* commond);
    static void RemoveListener(Commond* commond);
    // How many times the commond is subscribed right now (its "OnUpdate" handler).
    static int SubscriptionCount(const Commond* commond);
};

}  // namespace game
