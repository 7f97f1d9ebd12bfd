/*
 * Builds a private resource folder on disk, starts a headless engine on it and lets a test make
 * the playfield, the asset manager and filled pools on demand. FixtureResources writes the folder
 * first, then PlayfieldTest points the harness at it and registers the component types its
 * templates name. The helpers build on one another: fillPools asks for assetManager, which asks
 * for playfield, and the results are kept in the static references of clGameRefs. Those references
 * and clMonoBase::pWarmUpDone outlive a test, so SetUp and TearDown both reset them.
 */
#pragma once
// A headless scene over a resource folder of its own: the game's Playfield and AssetManager
// templates, and a stand-in template for every pooled actor kind (the real actors come with their
// looks), each carrying a test actor that records how it was set up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/clGameDefs.h"
#include "core/clGameRefs.h"
#include "core/clMonoBase.h"
#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/templates/TemplateReader.h"
#include "engine/templates/Templates.h"
#include "playfield/PlayfieldComponents.h"
#include "playfield/clActorDefs.h"
#include "playfield/clAssetManager.h"
#include "playfield/clPlayfield.h"
#include "presentation/PresentationComponents.h"

namespace playfield_testing {

// An actor that warms up as every actor does and writes down each set-up it gets.
class clTestActor : public clMonoBase {
public:
    using clMonoBase::mDefaults;
    // The six overrides differ in the digit that opens the recorded line, so a test sees which
    // overload ran as well as its arguments. This one has nothing more to record than "1".
    void mDefaults(std::int32_t aType, std::int32_t aID) override { mSet(aType, aID, "1"); }
    void mDefaults(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition) override {
        mSet(aType, aID, "2 " + mText(aPosition));
    }
    void mDefaults(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition,
                   std::int32_t aNodeIdx) override {
        // Position (1,2,3) and node 7 give the line "3 (1,2,3) 7".
        mSet(aType, aID, "3 " + mText(aPosition) + " " + std::to_string(aNodeIdx));
    }
    // The rotation stays out of the record: a test can tell that this overload ran, but not which
    // rotation it got.
    void mDefaults(std::int32_t aType, std::int32_t aID, const engine::Vec3& aPosition,
                   const engine::Quat&) override {
        mSet(aType, aID, "4 " + mText(aPosition));
    }
    void mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx, float aSpeed,
                   float aStartTime) override {
        mSet(aType, aID,
             "5 " + std::to_string(aNodeIdx) + " " + mText(aSpeed) + " " + mText(aStartTime));
    }
    void mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aIndex,
                   std::int32_t aNodeIdx) override {
        // mSet does not take the index, so it is stored here; a set-up through one of the other
        // five overloads leaves pIndex as it was.
        pIndex = aIndex;
        mSet(aType, aID, "6 " + std::to_string(aIndex) + " " + std::to_string(aNodeIdx));
    }
    void mTriggerEnter(engine::Collider& aOther) override {
        pContacts.push_back(aOther.object().name());
    }
    void onFrame() override {
        mWarmUp();
        ++pFrames;
    }

    std::vector<std::string> pSetUps;   // one line per set-up: overload number and arguments
    std::vector<std::string> pContacts; // names of the objects whose colliders touched
    int pFrames = 0;                    // frame steps run

private:
    // Shared end of all six overloads. Lines are appended and never cleared here, so an actor that
    // is set up again shows its whole history, newest last.
    void mSet(std::int32_t aType, std::int32_t aID, const std::string& aCall) {
        pType = aType;
        pID = aID;
        pEnabled = true;
        pSetUps.push_back(aCall);
    }
    static std::string mText(float aValue) {
        char b[32];
        // %g keeps six significant digits and drops trailing zeros, so 2.0f becomes "2" and 0.5f
        // stays "0.5". Expected strings in tests have to be written that way.
        std::snprintf(b, sizeof b, "%g", static_cast<double>(aValue));
        return b;
    }
    static std::string mText(const engine::Vec3& aValue) {
        return "(" + mText(aValue.x) + "," + mText(aValue.y) + "," + mText(aValue.z) + ")";
    }
};

// A fresh resource folder for one test, removed with it.
class FixtureResources {
public:
    FixtureResources() {
        // The process id keeps test programs running side by side apart, the counter keeps
        // fixtures within one program apart: process 812 gets a folder ending in 812-0, then
        // 812-1.
        static std::atomic<int> counter{0};
        pRoot =
            std::filesystem::temp_directory_path() /
            ("gyrolla-playfield-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A run that was killed can leave its folder behind, and process ids come round again.
        // copy_file below throws when its target exists, so the folder has to start out empty.
        std::filesystem::remove_all(pRoot);
        const std::filesystem::path game = GYROLLA_RESOURCE_DIR;
        for (const char* file : {"Playfield.json", "Managers/AssetManager.json"}) {
            std::filesystem::create_directories((pRoot / file).parent_path());
            std::filesystem::copy_file(game / file, pRoot / file);
        }
        // The playfield's scenery and what it is drawn with come along unchanged.
        for (const char* folder : {"Scenery", "Materials/Track"}) {
            std::filesystem::create_directories(pRoot / folder);
            std::filesystem::copy(game / folder, pRoot / folder,
                                  std::filesystem::copy_options::recursive);
        }
        mActors(clEnemyDefs::cASSET_PATH, clEnemyDefs::cTYPES_DEF());
        mActors(clHazardDefs::cASSET_PATH, clHazardDefs::cTYPES_DEF());
        mActors(clItemDefs::cASSET_PATH, clItemDefs::cTYPES_DEF());
        mActors(clProjectileDefs::cASSET_PATH, clProjectileDefs::cTYPES_DEF());
        // A looping effect that can run out by itself, and one without that component.
        mWrite("Particles/PAR_Loop",
               {{"name", "Loop"},
                {"components",
                 {{{"type", "clAutoDestructParticleSystem"},
                   {"particles", {{{"particleSystem", "@Emitter#ParticleSystem"}}}}}}},
                {"children",
                 {{{"name", "Emitter"},
                   {"components",
                    {{{"type", "ParticleSystem"}, {"looping", true}, {"rate", 20}}}}}}}});
        mWrite("Particles/PAR_Plain", {{"name", "Plain"}, {"position", {1, 2, 3}}});
        // A short burst that returns to the effect pool, placed by its template.
        mWrite("Particles/PAR_Burst",
               {{"name", "Burst"},
                {"position", {1, 2, 3}},
                {"components",
                 {{{"type", "clAutoDestructParticleSystem"},
                   {"particles", {{{"particleSystem", "@Emitter#ParticleSystem"}}}}}}},
                {"children",
                 {{{"name", "Emitter"},
                   {"components",
                    {{{"type", "ParticleSystem"}, {"duration", 0.1}, {"rate", 20}}}}}}}});
    }
    // The error_code form reports a failed delete without throwing; an exception leaving a
    // destructor would end the whole test program.
    ~FixtureResources() {
        std::error_code ec;
        std::filesystem::remove_all(pRoot, ec);
    }
    // A copy would share pRoot, and the first of the two to be destroyed would delete the folder
    // under the other.
    FixtureResources(const FixtureResources&) = delete;
    FixtureResources& operator=(const FixtureResources&) = delete;

    // aPath goes without its ".json". An existing file is overwritten, so a test can replace a
    // template, and the temporary stream is closed by the end of the statement, which leaves the
    // file complete on return.
    void mWrite(const std::string& aPath, const nlohmann::json& aTemplate) const {
        const std::filesystem::path file = pRoot / (aPath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << aTemplate.dump(2);
    }
    void mRemove(const std::string& aPath) const {
        std::filesystem::remove(pRoot / (aPath + ".json"));
    }
    // The stand-in of one actor kind.
    static nlohmann::json mActor(const std::string& aName) {
        return {
            {"name", aName + " (template)"},
            {"components", {{{"type", "clTestActor"}, {"pParticles", "@Particles"}}}},
            {"children", {{{"name", "Colliders"}}, {{"name", "Meshes"}}, {{"name", "Particles"}}}}};
    }

    std::filesystem::path pRoot;

private:
    // Prefix and asset path are joined as they are, with no separator put between them.
    void mActors(const std::string& aPrefix, std::span<const clGameDefs::stAssetDef> aDefs) const {
        for (const auto& def : aDefs) mWrite(aPrefix + def.pAssetPath, mActor(def.pName));
    }
};

class PlayfieldTest : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so the files are on disk when pRoot is
    // handed over. They are destroyed in reverse, so the harness goes before its folder.
    PlayfieldTest() : h(options(res)) {}

    static engine::HarnessOptions options(const FixtureResources& aResources) {
        engine::HarnessOptions o;
        o.resources = aResources.pRoot;
        // The name passed to add has to equal the "type" string that mActor writes into its
        // templates.
        o.registerComponents = [](engine::ComponentRegistry& r) {
            registerPlayfieldComponents(r);
            registerPresentationComponents(r);
            r.add<clTestActor>("clTestActor");
        };
        return o;
    }

    void SetUp() override {
        engine::LogCapture::instance().setEcho(false);
        // The harness is already built by now, so this drops whatever it logged while starting;
        // countLog counts from here on.
        engine::LogCapture::instance().reset();
        clGameRefs::mClear();
        clMonoBase::pWarmUpDone = false;
    }
    // Runs while the harness is still alive, so the static references are let go before the scene
    // they refer to.
    void TearDown() override {
        clGameRefs::mClear();
        clMonoBase::pWarmUpDone = false;
    }

    engine::SceneObject& instantiate(std::string_view aPath) {
        engine::Ref<engine::SceneObject> o = h.runtime().templates().instantiate(h.scene(), aPath);
        // Throwing lets callers use the returned reference without a check; googletest reports the
        // exception as a failure of the test.
        if (!o) throw std::runtime_error("no template " + std::string(aPath));
        return *o;
    }
    engine::SceneObject& instantiateText(const nlohmann::json& aTemplate) {
        engine::Ref<engine::SceneObject> o =
            h.runtime().templates().instantiateText(h.scene(), aTemplate.dump(), "test.json");
        if (!o)
            throw std::runtime_error("bad test template " +
                                     engine::LogCapture::instance().lastError());
        return *o;
    }
    // The playfield as the loader makes it, registered where the game finds it.
    clPlayfield& playfield() {
        // Built on the first call and reused after that, so a test that wants a changed Playfield
        // template must write it before anything here asks for the playfield.
        if (!clGameRefs::pPlayfield)
            clGameRefs::pPlayfield = instantiate("Playfield").getComponent<clPlayfield>();
        return *clGameRefs::pPlayfield;
    }
    clAssetManager& assetManager() {
        playfield();
        if (!clGameRefs::pAssetManager)
            clGameRefs::pAssetManager =
                instantiate("Managers/AssetManager").getComponent<clAssetManager>();
        return *clGameRefs::pAssetManager;
    }
    // The four loading steps, one a frame as the loader does them, then the hand-over.
    void fillPools() {
        // mPerformCache is called until it returns true, with a frame after each false; the extra
        // frame below follows the last step. Three times false and then true make four frames.
        // pWarmUpDone is raised only after them, so each of these frames still counts as warm-up.
        clAssetManager& m = assetManager();
        while (!m.mPerformCache()) h.frame();
        h.frame();
        clMonoBase::pWarmUpDone = true;
    }
    // Gives null when the asset has no script or one of another type, so check it before use.
    static clTestActor* actor(const clAssetManager::stAsset& aAsset) {
        return dynamic_cast<clTestActor*>(aAsset.pScript.get());
    }
    static std::size_t countLog(std::string_view aText) {
        return engine::LogCapture::instance().count(aText);
    }

    FixtureResources res; // before the harness, which reads it
    engine::Harness h;
};

} // namespace playfield_testing
