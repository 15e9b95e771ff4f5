/*
 * Finds the loaded shared libraries that have a thread-local storage segment and reopens each by
 * name with flags that keep it mapped; on platforms other than non-Android Linux it does nothing.
 */
#include "engine/platform/PinDriver.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace engine {

#if defined(__linux__) && !defined(__ANDROID__)
namespace {
int CollectWithThreadStorage(dl_phdr_info* info, size_t, void* out) {
    if (!info->dlpi_name || !info->dlpi_name[0]) return 0;  // the program itself
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_TLS) {
            static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            break;
        }
    }
    // Zero lets dl_iterate_phdr go on to the next library; any other value would end the walk.
    return 0;
}
}  // namespace

void PinDriverLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(CollectWithThreadStorage, &names);
    // NOLOAD only touches what is loaded already; NODELETE keeps it mapped.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void PinDriverLibraries() {}
#endif

}  // namespace engine
