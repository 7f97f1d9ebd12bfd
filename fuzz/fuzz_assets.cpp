// Material and animation files, each read by a fresh asset cache from a folder of its own.
#include "FuzzSupport.h"
#include "engine/templates/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Harness& h = fuzzing::bench();
    static const std::filesystem::path root = [&] {
        const auto r = h.saveFolder() / "fuzz-assets";
        std::filesystem::create_directories(r / "Materials");
        std::filesystem::create_directories(r / "Animations");
        return r;
    }();
    // The first byte picks the kind, so one corpus covers both.
    if (size == 0) return 0;
    const bool animation = data[0] & 1;
    fuzzing::writeFile(root / (animation ? "Animations/F.json" : "Materials/F.json"), data + 1,
                       size - 1);
    engine::Assets assets(root);
    if (animation) {
        if (engine::AnimationClip* clip = assets.animation("Animations/F"))
            for (const auto& t : clip->tracks) t.sample(clip->length * 0.5f);
    } else {
        assets.material("Materials/F");
    }
    return 0;
}
