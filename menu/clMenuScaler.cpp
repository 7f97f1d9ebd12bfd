/*
 * Runs scaling as a series of timed legs, each a straight blend between two sizes. ScaleIn and
 * ScaleOut restart the interpolator and set the direction in currentState; onFrame then steps it,
 * writes the blended scale and, once the interpolator reports a change of direction, lets the
 * style decide whether to go idle or chain the opposite leg. loopCount carries over between
 * chained legs and tells the first from the second, so a fresh start from outside needs false as
 * the argument.
 */
#include "menu/clMenuScaler.h"

#include <array>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/TemplateReader.h"
#include "menu/MenuEnumNames.h"

namespace {

using State = clMenuScaler::STATE;
using Style = clMenuScaler::STYLE;

// clang-format off
constexpr std::array<std::pair<std::string_view, State>, 5> cSTATE_NAMES{{
    {"STATE_SCALE_IN",     State::STATE_SCALE_IN},
    {"STATE_IDLE",         State::STATE_IDLE},
    {"STATE_SCALE_OUT",    State::STATE_SCALE_OUT},
    {"STATE_OVERSHOT_IN",  State::STATE_OVERSHOT_IN},
    {"STATE_OVERSHOT_OUT", State::STATE_OVERSHOT_OUT},
}};
constexpr std::array<std::pair<std::string_view, Style>, 4> cSTYLE_NAMES{{
    {"STYLE_DEFAULT",   Style::STYLE_DEFAULT},
    {"STYLE_LOOP",      Style::STYLE_LOOP},
    {"STYLE_LOOP_ONCE", Style::STYLE_LOOP_ONCE},
    {"STYLE_OVERSHOT",  Style::STYLE_OVERSHOT},
}};
// clang-format on

} // namespace

void clMenuScaler::readTemplate(engine::TemplateReader& r) {
    // keys: initialState ("STATE_IDLE"), style ("STYLE_DEFAULT"), scaleSprite ("@Path", own
    //       object when absent), scaledOutScale ([0, 0, 0]), scaledInScale ([1, 1, 1]),
    //       overshot (0), proportionalOvershotTime (false), interpolationTime (1),
    //       interpolationLoopDelay (0), DEBUG_SCALE_IN_REQUEST (false),
    //       DEBUG_SCALE_OUT_REQUEST (false)
    initialState = readMenuEnum<State>(r, "initialState", STATE_IDLE, cSTATE_NAMES);
    style = readMenuEnum<Style>(r, "style", STYLE_DEFAULT, cSTYLE_NAMES);
    if (r.has("scaleSprite")) scaleSprite = r.object("scaleSprite");
    scaledOutScale = r.vec3("scaledOutScale", engine::Vec3(0.0f));
    scaledInScale = r.vec3("scaledInScale", engine::Vec3(1.0f));
    overshot = r.number("overshot", 0);
    proportionalOvershotTime = r.flag("proportionalOvershotTime", false);
    interpolationTime = r.number("interpolationTime", 1);
    interpolationLoopDelay = r.number("interpolationLoopDelay", 0);
    DEBUG_SCALE_IN_REQUEST = r.flag("DEBUG_SCALE_IN_REQUEST", false);
    DEBUG_SCALE_OUT_REQUEST = r.flag("DEBUG_SCALE_OUT_REQUEST", false);
}

void clMenuScaler::onCreate() {
    currentState = initialState;
    if (!scaleSprite) scaleSprite = engine::Ref<engine::SceneObject>(&object());
    interpolator.updateParameters(interpolationTime, 0, interpolationLoopDelay);
    interpolator.start();
    loopCount = 0;
    // A scaler that begins with a leg is put at that leg's starting size at once; other initial
    // states leave the scale untouched.
    if (initialState == STATE_SCALE_OUT)
        mSetScale(scaledInScale);
    else if (initialState == STATE_SCALE_IN)
        mSetScale(scaledOutScale);
}

void clMenuScaler::ScaleIn(bool bypassLoopCountReset) {
    if (!bypassLoopCountReset) loopCount = 0;
    interpolator.updateParameters(interpolationTime, 0, interpolationLoopDelay);
    interpolator.start();
    currentState = STATE_SCALE_IN;
}

void clMenuScaler::ScaleOut(bool bypassLoopCountReset) {
    if (!bypassLoopCountReset) loopCount = 0;
    const bool shortened = style == STYLE_OVERSHOT && proportionalOvershotTime;
    interpolator.updateParameters(shortened ? overshot * interpolationTime : interpolationTime, 0,
                                  shortened ? overshot * interpolationLoopDelay
                                            : interpolationLoopDelay);
    interpolator.start();
    currentState = STATE_SCALE_OUT;
}

void clMenuScaler::SetScaledIn() {
    mSetScale(scaledInScale);
    // Going idle also stops a leg in progress, as onFrame steps the interpolator only in the two
    // scaling states.
    currentState = STATE_IDLE;
}

void clMenuScaler::SetScaledOut() {
    mSetScale(scaledOutScale);
    currentState = STATE_IDLE;
}

// An overshot scale-in runs O -> I+o, then its chained scale-out settles I+o -> I; an overshot
// scale-out swells I -> I+o, then its chained scale-in shrinks I+o -> O. The second leg of each
// is told apart by loopCount.
void clMenuScaler::onFrame() {
    if (DEBUG_SCALE_IN_REQUEST) {
        DEBUG_SCALE_IN_REQUEST = false;
        ScaleIn(false);
    }
    // Handled second, so it overrides a scale-in requested in the same frame.
    if (DEBUG_SCALE_OUT_REQUEST) {
        DEBUG_SCALE_OUT_REQUEST = false;
        ScaleOut(false);
    }
    if (currentState != STATE_SCALE_IN && currentState != STATE_SCALE_OUT) return;

    const std::int32_t r = interpolator.process();
    const float t = engine::clamp01(interpolator.currentIntepolationValue);
    const engine::Vec3 peak = scaledInScale + engine::Vec3(overshot);
    const bool overshotStyle = style == STYLE_OVERSHOT;
    // STYLE_LOOP_ONCE raises loopCount too, so the choices below test overshotStyle before this
    // flag.
    const bool secondLeg = loopCount != 0;
    engine::Vec3 a, b;
    if (currentState == STATE_SCALE_IN) {
        a = !overshotStyle ? scaledOutScale : secondLeg ? peak : scaledOutScale;
        b = !overshotStyle ? scaledInScale : secondLeg ? scaledOutScale : peak;
    } else {
        a = !overshotStyle ? scaledInScale : secondLeg ? peak : scaledInScale;
        b = !overshotStyle ? scaledOutScale : secondLeg ? scaledInScale : peak;
    }
    mSetScale(a + (b - a) * t);

    if (r != clInterpolator::DIR_CHANGED) return;
    const bool wasIn = currentState == STATE_SCALE_IN;
    auto opposite = [&](bool aBypass) {
        if (wasIn)
            ScaleOut(aBypass);
        else
            ScaleIn(aBypass);
    };
    switch (style) {
    case STYLE_DEFAULT:
        currentState = STATE_IDLE;
        break;
    case STYLE_LOOP:
        // Passing false keeps loopCount at 0, and the legs alternate until SetScaledIn or
        // SetScaledOut makes the state idle.
        opposite(false);
        break;
    case STYLE_LOOP_ONCE:
        // The first leg ends with a count of 1 and chains; the second ends with 2 and rests. A
        // reset between them would keep the count from ever reaching 2.
        ++loopCount;
        if (loopCount < 2)
            opposite(true);
        else
            currentState = STATE_IDLE;
        break;
    case STYLE_OVERSHOT:
        if (loopCount == 0) {
            // Set before chaining, so the next leg knows itself as the second; it stays 1 until a
            // ScaleIn or ScaleOut called with false clears it.
            loopCount = 1;
            opposite(true);
        } else {
            currentState = STATE_IDLE;
        }
        break;
    }
}

void clMenuScaler::mSetScale(const engine::Vec3& aScale) {
    if (engine::SceneObject* target = scaleSprite.get()) target->transform().setLocalScale(aScale);
}
