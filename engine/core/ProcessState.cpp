#include "engine/core/ProcessState.h"

#include <utility>

namespace engine {
namespace {
struct Entry {
    std::string name;
    ProcessState::ResetFn reset;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

void ProcessState::Register(std::string name, ResetFn reset) {
    Entries().push_back({std::move(name), std::move(reset)});
}

void ProcessState::ResetAll() {
    // By index on a copy of each function: a reset may register a module it
    // touches for the first time, which grows the list under us.
    for (size_t i = Entries().size(); i-- > 0;) {
        ResetFn reset = Entries()[i].reset;
        if (reset) reset();
    }
}

std::vector<std::string> ProcessState::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.push_back(e.name);
    return names;
}

}  // namespace engine
