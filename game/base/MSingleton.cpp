/*
 * Supplies the readable class name that MSingleton uses in its warning and in the name of its
 * process-wide slot.
 */
#include "game/base/MSingleton.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace game::detail {

std::string ShortTypeName(const std::type_info& type) {
    std::string name = engine::reflect::detail::Demangle(type.name());
    // Drop namespaces, keep the class name itself.
    size_t angle = name.find('<');
    // Searching backwards from the first '<' ignores any "::" inside template arguments:
    // "a::Box<b::Item>" gives "Box<b::Item>".
    size_t colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void WarnMissingInstance(const std::type_info& type) {
    engine::Log::Warning("{} forget addComponent ? /// get _instance before this.awake? /// forge base.awake ? ",
                         ShortTypeName(type));
}

}  // namespace game::detail
