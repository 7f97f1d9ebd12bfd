/*
 * Gives each kind of game element a folder object to be parented under. The template fills the
 * folder references, creation warns about the ones left unset, and mGetParentFolder turns an
 * element type into the folder's transform. Clearing the playfield empties the particle folder
 * alone.
 */
#include "playfield/clPlayfield.h"

#include <string>

#include "core/clGameDefs.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"

namespace {
// The folders by template key, in the order the template lists them.
// clang-format off
constexpr engine::Ref<engine::SceneObject> clPlayfield::clTransform::* cFOLDERS[] = {
    &clPlayfield::clTransform::pPlayers,
    &clPlayfield::clTransform::pPlatforms,
    &clPlayfield::clTransform::pItems,
    &clPlayfield::clTransform::pSpecials,
    &clPlayfield::clTransform::pBarriers,
    &clPlayfield::clTransform::pHazards,
    &clPlayfield::clTransform::pEnemies,
    &clPlayfield::clTransform::pProps,
    &clPlayfield::clTransform::pProjectiles,
    &clPlayfield::clTransform::pParticles,
};
// Runs parallel to cFOLDERS: entry 3, "pSpecials", fills the member at index 3 there. A new folder
// goes into both lists at the same position; the assertion below checks the counts, not the
// pairing.
constexpr const char* cFOLDER_KEYS[] = {
    "pPlayers", "pPlatforms", "pItems", "pSpecials", "pBarriers",
    "pHazards", "pEnemies", "pProps", "pProjectiles", "pParticles",
};
// clang-format on
static_assert(std::size(cFOLDERS) == 10 && std::size(cFOLDER_KEYS) == 10);
} // namespace

void clPlayfield::readTemplate(engine::TemplateReader& r) {
    // keys: pFolder { pPlayers, pPlatforms, pItems, pSpecials, pBarriers, pHazards, pEnemies,
    //                 pProps, pProjectiles, pParticles } ("@Path" each; empty when absent)
    engine::TemplateReader folders = r.record("pFolder");
    for (std::size_t i = 0; i < std::size(cFOLDERS); ++i)
        pFolder.*cFOLDERS[i] = folders.object(cFOLDER_KEYS[i]);
}

void clPlayfield::onCreate() {
    pTransform = &transform();
    // An unset folder is only a warning. The parentheses in the test matter, since ! binds tighter
    // than .* and would otherwise apply to pFolder itself.
    for (std::size_t i = 0; i < std::size(cFOLDERS); ++i)
        if (!(pFolder.*cFOLDERS[i]))
            engine::logWarning(std::string("clPlayfield: the folder ") + cFOLDER_KEYS[i] +
                               " is not set; what goes there stays at the root");
}

// Null means either an unknown type or a folder that isn't set, so callers need to cope with it.
// The type is matched by name and is not an index into cFOLDERS.
engine::Transform* clPlayfield::mGetParentFolder(std::int32_t aType) const {
    const engine::Ref<engine::SceneObject>* folder = nullptr;
    switch (aType) {
    case clGameDefs::cGAME_ELEMENT_PLAYER:
        folder = &pFolder.pPlayers;
        break;
    case clGameDefs::cGAME_ELEMENT_PLATFORM:
        folder = &pFolder.pPlatforms;
        break;
    case clGameDefs::cGAME_ELEMENT_ITEM:
        folder = &pFolder.pItems;
        break;
    case clGameDefs::cGAME_ELEMENT_BARRIER:
        folder = &pFolder.pBarriers;
        break;
    case clGameDefs::cGAME_ELEMENT_HAZARD:
        folder = &pFolder.pHazards;
        break;
    case clGameDefs::cGAME_ELEMENT_ENEMY:
        folder = &pFolder.pEnemies;
        break;
    case clGameDefs::cGAME_ELEMENT_PROP:
        folder = &pFolder.pProps;
        break;
    case clGameDefs::cGAME_ELEMENT_SPECIAL:
        folder = &pFolder.pSpecials;
        break;
    case clGameDefs::cGAME_ELEMENT_PROJECTILE:
        folder = &pFolder.pProjectiles;
        break;
    case clGameDefs::cGAME_ELEMENT_PARTICLE:
        folder = &pFolder.pParticles;
        break;
    default:
        return nullptr;
    }
    // Every case has set folder and the default has returned, so the pointer is valid here; the
    // reference it points to may still be empty.
    engine::SceneObject* o = folder->get();
    return o ? &o->transform() : nullptr;
}

void clPlayfield::mEnabled(bool aEnabled) {
    object().setActive(aEnabled);
}

// Destroys the children but keeps the folder itself, so later effects still have a parent.
void clPlayfield::mReset() {
    engine::SceneObject* particles = pFolder.pParticles.get();
    if (!particles) return;
    for (engine::Transform* child : particles->transform().children())
        scene().destroy(child->object());
}
