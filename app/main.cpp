// repair-bench: parses the command line, applies the options every mode shares,
// then runs the chosen mode (see Modes.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Modes.h"
#include "app/Options.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/SdlApp.h"
#include "engine/platform/WebStorage.h"
#include "engine/resources/Resources.h"
#include "engine/store/SettingsStore.h"

int main(int argc, char** argv) {
    std::vector<app::OptionDef> modeOptions;
    for (const app::AppMode& m : app::Modes()) modeOptions.insert(modeOptions.end(), m.options.begin(), m.options.end());

    std::string error;
    auto options = app::ParseOptions(argc, argv, modeOptions, error);
    if (!options) {
        std::fprintf(stderr, "repair-bench: %s\nRun 'repair-bench --help' for the options.\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(app::Usage(modeOptions).c_str(), stdout);
        return 0;
    }

#ifdef __EMSCRIPTEN__
    // In a web page saved data lives in the browser's storage, which the page
    // mounts; each saved change is copied there.
    if (!options->dataDir) options->dataDir = engine::WebStorage::kDataDir;
    engine::SettingsStore::SetOnSaved(engine::WebStorage::Persist);
#endif

    for (const app::AppMode& m : app::Modes()) {
        if (!m.selects || !m.selects(*options)) continue;
        std::error_code ec;
        if (m.usesContent && !std::filesystem::is_directory(options->contentDir, ec)) {
            // Only a folder that is not there is said to be missing; any other
            // failure to look (no access, no memory) is named as it is.
            bool missing = ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
            const char* dir = options->contentDir.c_str();
            if (missing)
                std::fprintf(stderr, "repair-bench: content folder '%s' does not exist (--content DIR)\n", dir);
            else if (!ec)
                std::fprintf(stderr, "repair-bench: content folder '%s' is not a folder (--content DIR)\n", dir);
            else
                std::fprintf(stderr, "repair-bench: cannot look at content folder '%s': %s (--content DIR)\n", dir,
                             ec.message().c_str());
            return 1;
        }
        if (m.usesContent) engine::Resources::SetContentRoot(options->contentDir);
        if (options->dataDir) engine::SettingsStore::SetDataDir(*options->dataDir);
        int code = m.run(*options);
        engine::ProcessState::ResetAll();  // every module lets go (the saved store closes) before exit
        // No device thread outlives main: the audio device's and the GL driver's are joined now.
        engine::audio::AudioDevice::Close();
        engine::SdlApp::ShutDown();
        return code;
    }
    std::fprintf(stderr, "repair-bench: no mode accepts these options\n");
    return 2;
}
