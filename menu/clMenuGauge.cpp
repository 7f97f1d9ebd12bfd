/*
 * Maps a value from 0 to 1 onto the scale of one axis of a sprite and can shift the sprite so that
 * one edge stays in place. onCreate() must run first, since it finds the sprite and stores the
 * position the shift is measured from. It does not draw the value: the sprite changes only when
 * SetValue() or UpdateGauge() is called.
 */
#include "menu/clMenuGauge.h"

#include <array>

#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "menu/MenuEnumNames.h"

namespace {

constexpr std::array<std::pair<std::string_view, clMenuGauge::GAUGE_TYPE>, 2> cTYPE_NAMES{{
    {"HORIZONTAL", clMenuGauge::HORIZONTAL},
    {"VERTICAL", clMenuGauge::VERTICAL},
}};

} // namespace

void clMenuGauge::readTemplate(engine::TemplateReader& r) {
    // keys: target ("@Path", own object when absent), gaugeType ("HORIZONTAL"), value (0),
    //       scaleFull (1), scaleEmpty (0), debugPingPongValue (false), anchorStart (false)
    if (r.has("target")) target = r.object("target");
    gaugeType = readMenuEnum<GAUGE_TYPE>(r, "gaugeType", HORIZONTAL, cTYPE_NAMES);
    value = r.number("value", 0);
    scaleFull = r.number("scaleFull", 1);
    scaleEmpty = r.number("scaleEmpty", 0);
    debugPingPongValue = r.flag("debugPingPongValue", false);
    anchorStart = r.flag("anchorStart", false);
}

void clMenuGauge::onCreate() {
    engine::SceneObject* holder = target ? target.get() : &object();
    sprite = engine::Ref<engine::SpriteRenderer>(holder->getComponent<engine::SpriteRenderer>());
    if (!sprite)
        engine::logError("No target sprite assigned, or the gameobject does not have a sprite "
                         "renderer component!");
    else
        pStartPosition = sprite->transform().localPosition();
}

void clMenuGauge::SetValue(float val) {
    value = engine::clamp01(val);
    UpdateGauge();
}

void clMenuGauge::UpdateGauge() {
    engine::SpriteRenderer* s = sprite.get();
    if (!s) return;
    // With scaleEmpty 0.2, scaleFull 1 and value 0.5 the scale is 0.2 + 0.8 * 0.5 = 0.6. The clamp
    // is repeated here because value can also come straight from the template or a direct write.
    const float scale = scaleEmpty + (scaleFull - scaleEmpty) * engine::clamp01(value);
    engine::Transform& t = s->transform();
    // Starts from the present scale so that the other axes keep theirs.
    engine::Vec3 local = t.localScale();
    switch (gaugeType) {
    case HORIZONTAL:
        local.x = scale;
        break;
    case VERTICAL:
        local.y = scale;
        break;
    }
    t.setLocalScale(local);
    if (!anchorStart) return;
    // The sprite is centred on its object: shift it by half of what the scale took away.
    const float full = scaleFull == 0 ? 1 : scaleFull;
    engine::Vec3 at = pStartPosition;
    switch (gaugeType) {
    case HORIZONTAL:
        // With a width of 4, full 1 and scale 0.25 the shift is 4 * 0.75 * 0.5 = 1.5. The centre
        // moves from 0 to -1.5, the half width is now 0.5, and the left edge stays at -2.
        at.x -= s->size.x * (full - scale) * 0.5f;
        break;
    case VERTICAL:
        at.y -= s->size.y * (full - scale) * 0.5f;
        break;
    }
    t.setLocalPosition(at);
}
