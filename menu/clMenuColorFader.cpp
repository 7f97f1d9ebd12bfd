/*
 * Drives one colour from an interpolator and writes it to a sprite, a mesh material or a text.
 * onCreate() picks the target, FadeIn() and FadeOut() restart the interpolator and set the
 * direction, and onFrame() blends and applies the colour until the leg ends. The style then
 * decides whether the fader goes idle or starts the opposite leg. While idle it writes nothing, so
 * a colour set from elsewhere stays.
 */
#include "menu/clMenuColorFader.h"

#include <array>

#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/Material.h"
#include "engine/templates/TemplateReader.h"
#include "menu/MenuEnumNames.h"

namespace {

using State = clMenuColorFader::STATE;
using Style = clMenuColorFader::STYLE;

// clang-format off
constexpr std::array<std::pair<std::string_view, State>, 3> cSTATE_NAMES{{
    {"STATE_FADE_IN",  State::STATE_FADE_IN},
    {"STATE_IDLE",     State::STATE_IDLE},
    {"STATE_FADE_OUT", State::STATE_FADE_OUT},
}};
constexpr std::array<std::pair<std::string_view, Style>, 3> cSTYLE_NAMES{{
    {"STYLE_DEFAULT",   Style::STYLE_DEFAULT},
    {"STYLE_LOOP",      Style::STYLE_LOOP},
    {"STYLE_LOOP_ONCE", Style::STYLE_LOOP_ONCE},
}};
// clang-format on

} // namespace

void clMenuColorFader::readTemplate(engine::TemplateReader& r) {
    // keys: initialState ("STATE_IDLE"), style ("STYLE_DEFAULT"),
    //       fadeSprite ("@Path#SpriteRenderer", own when absent),
    //       textObject ("@Path#TextMesh", own when absent), fadedOutColor ([1, 1, 1, 0]),
    //       fadedInColor ([1, 1, 1, 1]), lerpRgb (false), interpolationTime (1),
    //       DEBUG_FADE_IN_REQUEST (false), DEBUG_FADE_OUT_REQUEST (false)
    initialState = readMenuEnum<State>(r, "initialState", STATE_IDLE, cSTATE_NAMES);
    style = readMenuEnum<Style>(r, "style", STYLE_DEFAULT, cSTYLE_NAMES);
    if (r.has("fadeSprite")) fadeSprite = r.component<engine::SpriteRenderer>("fadeSprite");
    if (r.has("textObject")) textObject = r.component<engine::TextMesh>("textObject");
    fadedOutColor = r.color("fadedOutColor", engine::Color(1, 1, 1, 0));
    fadedInColor = r.color("fadedInColor", engine::Color(1, 1, 1, 1));
    lerpRgb = r.flag("lerpRgb", false);
    interpolationTime = r.number("interpolationTime", 1);
    DEBUG_FADE_IN_REQUEST = r.flag("DEBUG_FADE_IN_REQUEST", false);
    DEBUG_FADE_OUT_REQUEST = r.flag("DEBUG_FADE_OUT_REQUEST", false);
}

void clMenuColorFader::onCreate() {
    currentState = previousState = initialState;
    // The sprite is looked for first, so a textObject named in the template is used only when
    // neither the template nor this object supplies a sprite.
    if (!fadeSprite)
        fadeSprite =
            engine::Ref<engine::SpriteRenderer>(object().getComponent<engine::SpriteRenderer>());
    if (fadeSprite) {
        targetIsSprite = true;
    } else {
        if (!textObject)
            textObject = engine::Ref<engine::TextMesh>(object().getComponent<engine::TextMesh>());
        if (textObject) {
            targetIsSprite = false;
        } else {
            // targetIsSprite keeps its default of true here. mApply() relies on that: it finds no
            // sprite and goes on to the mesh.
            pMesh =
                engine::Ref<engine::MeshRenderer>(object().getComponent<engine::MeshRenderer>());
            if (!pMesh) engine::logError("No sprite or Textmesh found!");
        }
    }
    // No start delay and no hold, so a fade begins to move on its first frame.
    interpolator.updateParameters(interpolationTime, 0, 0);
    interpolator.start();
    loopCount = 0;
    // A fader that begins with a fade shows that fade's first colour at once, before any frame has
    // run. One that begins idle keeps the colour the object already has.
    if (initialState == STATE_FADE_OUT)
        mApply(fadedInColor);
    else if (initialState == STATE_FADE_IN)
        mApply(fadedOutColor);
}

void clMenuColorFader::FadeIn(bool bypassLoopCountReset) {
    // Needed before every leg: the last arrival has already turned the interpolator to run back,
    // and the reset makes it run up from 0 again. A fade asked for in the middle of another
    // therefore starts from its own first colour, not from the colour on screen.
    interpolator.reset();
    interpolator.start();
    currentState = STATE_FADE_IN;
    if (!bypassLoopCountReset) loopCount = 0;
}

void clMenuColorFader::FadeOut(bool bypassLoopCountReset) {
    interpolator.reset();
    interpolator.start();
    currentState = STATE_FADE_OUT;
    if (!bypassLoopCountReset) loopCount = 0;
}

// A fade that is still running overwrites this colour on the next frame, because neither the state
// nor the interpolator is touched.
void clMenuColorFader::SetFadedIn() {
    mApply(fadedInColor);
    previousState = STATE_FADE_IN;
}

void clMenuColorFader::SetFadedOut() {
    mApply(fadedOutColor);
    previousState = STATE_FADE_OUT;
}

void clMenuColorFader::onFrame() {
    // With both requests set, the fade-out is started last and wins.
    if (DEBUG_FADE_IN_REQUEST) {
        DEBUG_FADE_IN_REQUEST = false;
        FadeIn(false);
    }
    if (DEBUG_FADE_OUT_REQUEST) {
        DEBUG_FADE_OUT_REQUEST = false;
        FadeOut(false);
    }
    if (currentState != STATE_FADE_IN && currentState != STATE_FADE_OUT) return;

    const std::int32_t r = interpolator.process();
    const float t = engine::clamp01(interpolator.currentIntepolationValue);
    const bool in = currentState == STATE_FADE_IN;
    // Both fades run the interpolator upwards; only the two ends are swapped. With the default
    // colours, a fade-out at t = 0.25 has alpha 1 + (0 - 1) * 0.25 = 0.75.
    const engine::Color& from = in ? fadedOutColor : fadedInColor;
    const engine::Color& to = in ? fadedInColor : fadedOutColor;
    if (lerpRgb)
        mApply(from + (to - from) * t);
    else
        mApply(engine::Color(fadedInColor.r, fadedInColor.g, fadedInColor.b,
                             from.a + (to.a - from.a) * t));

    // The arriving call also sets the output to 1, so the exact end colour has been applied before
    // the style acts on the arrival.
    if (r != clInterpolator::DIR_CHANGED) return;
    switch (style) {
    case STYLE_DEFAULT:
        previousState = currentState;
        currentState = STATE_IDLE;
        break;
    case STYLE_LOOP:
        if (in)
            FadeOut(false);
        else
            FadeIn(false);
        break;
    case STYLE_LOOP_ONCE:
        // Counts finished legs. The first makes it 1 and starts the opposite leg, the second makes
        // it 2 and the fader goes idle. The restart passes true because clearing the count here
        // would make the loop endless.
        ++loopCount;
        if (loopCount < 2) {
            if (in)
                FadeOut(true);
            else
                FadeIn(true);
        } else {
            currentState = STATE_IDLE;
        }
        break;
    }
}

void clMenuColorFader::mApply(const engine::Color& aColor) {
    if (targetIsSprite) {
        // The reference is looked up on each call, so an empty one leads on to the mesh, and with
        // no mesh or material nothing is written.
        if (engine::SpriteRenderer* sprite = fadeSprite.get()) {
            sprite->color = aColor;
            return;
        }
        if (engine::MeshRenderer* mesh = pMesh.get())
            if (engine::Material* material = mesh->material())
                material->setColor("_MainColor", aColor);
        return;
    }
    if (engine::TextMesh* text = textObject.get()) text->setColor(aColor);
}
