#include "engine/platform/WebStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void WebStorage::Persist() {
#ifdef __EMSCRIPTEN__
    // Module.rbPersist (app/web/pre.js) does the folding; a page without it has nothing to sync.
    EM_ASM({
        if (Module["rbPersist"]) Module["rbPersist"]();
    });
#endif
}

}  // namespace engine
