// The save folder's "settings.json" over the game's own settings.
#include "FuzzSupport.h"
#include "services/clSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Harness& h = fuzzing::bench();
    static const std::filesystem::path defaults =
        h.runtime().assets().file("Settings/Settings", ".json");
    static const std::filesystem::path override = h.saveFolder() / "settings.json";
    // Rewritten before each load, so mLoad() meets this run's bytes as the override, while the
    // defaults path stays the one found on the first run.
    fuzzing::writeFile(override, data, size);
    clSettings::mLoad(defaults, override);
    return 0;
}
