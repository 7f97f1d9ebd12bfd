#pragma once
// A headless scene with an empty save folder in which the profile manager starts from its
// template, as the loader makes it, and can be started again to play a new launch of the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "profile/ProfileComponents.h"
#include "profile/clProfileManager.h"

namespace profile_testing {

class ProfileTest : public ::testing::Test {
protected:
    ProfileTest() : h(options()) {}

    static engine::HarnessOptions options() {
        engine::HarnessOptions o;
        o.registerComponents = registerProfileComponents;
        return o;
    }

    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        engine::LogCapture::instance().reset();
    }

    clProfileManager& start() {
        engine::Ref<engine::SceneObject> object =
            h.runtime().templates().instantiate(h.scene(), "Managers/ProfileManager");
        if (!object) throw std::runtime_error("no ProfileManager template");
        return *object->getComponent<clProfileManager>();
    }
    // A new launch: the old manager goes, the new one reads what the old one left.
    clProfileManager& restart() {
        h.scene().clear();
        return start();
    }

    std::filesystem::path file() const { return h.saveFolder() / "profiles.dat"; }
    std::vector<std::uint8_t> fileBytes() const {
        std::vector<std::uint8_t> bytes;
        std::string error;
        engine::Platform::readFile(file(), bytes, error);
        return bytes;
    }
    void writeFileBytes(const std::vector<std::uint8_t>& aBytes) const {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(aBytes.data()),
                  static_cast<std::streamsize>(aBytes.size()));
    }
    static std::size_t countLog(const char* aText) {
        return engine::LogCapture::instance().count(aText);
    }

    engine::Harness h;
};

// Little-endian pieces of a hand-made file.
inline void put32(std::vector<std::uint8_t>& aOut, std::int32_t aValue) {
    const auto bits = static_cast<std::uint32_t>(aValue);
    for (int shift = 0; shift < 32; shift += 8)
        aOut.push_back(static_cast<std::uint8_t>(bits >> shift));
}
inline std::int32_t get32(const std::vector<std::uint8_t>& aBytes, std::size_t aAt) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(aBytes[aAt + i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

} // namespace profile_testing
