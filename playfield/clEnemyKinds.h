#pragma once
// The twenty-six vehicle kinds. They share one behaviour (set-up at release, driving, the motor
// window, swallowing shots) and differ only in their templates' looks and in where the set-up puts
// the shadow, which is the one row per kind of cKINDS.
#include <array>
#include <cstdint>

#include "engine/base/Math.h"
#include "playfield/clActorDefs.h"
#include "playfield/clEnemy.h"

namespace engine {
class Collider;
}

class clEnemyKind : public clEnemy {
public:
    // What a kind's set-up does with the shadow.
    struct stKind {
        bool pPlaceShadow;    // false: the shadow stays where the template put it
        engine::Vec3 pShadow; // local position of pShadow when placed
    };
    // clang-format off
    static constexpr std::array<stKind, clEnemyDefs::cTYPE_COUNT> cKINDS{{
        {true, {0.0f, 0.0f, 0.0f}},  // A: under the middle of the body
        {false, {}},                 // B: where the template puts it
        {false, {}},                 // C: where the template puts it
        {false, {}},                 // D: where the template puts it
        {true, {0.0f, 0.0f, 0.0f}},  // E: under the middle of the body
        {false, {}},                 // F: where the template puts it
        {false, {}},                 // G: where the template puts it
        {false, {}},                 // H: where the template puts it
        {false, {}},                 // I: where the template puts it
        {false, {}},                 // J: where the template puts it
        {false, {}},                 // K: where the template puts it
        {false, {}},                 // L: where the template puts it
        {false, {}},                 // M: where the template puts it
        {true, {0.0f, 0.0f, 0.0f}},  // N: under the middle of the body
        {false, {}},                 // O: where the template puts it
        {true, {0.0f, 0.0f, 0.0f}},  // P: under the middle of the body
        {false, {}},                 // Q: where the template puts it
        {false, {}},                 // R: where the template puts it
        {true, {0.0f, 0.0f, 0.0f}},  // S: under the middle of the body
        {true, {0.0f, 0.0f, 0.0f}},  // T: under the middle of the body
        {false, {}},                 // U: where the template puts it
        {false, {}},                 // V: where the template puts it
        {true, {0.0f, 0.0f, 0.3f}},  // W: a little towards the tail
        {false, {}},                 // X: where the template puts it
        {false, {}},                 // Y: where the template puts it
        {true, {0.0f, 0.0f, 0.3f}},  // Z: a little towards the tail
    }};
    // clang-format on
    static_assert(cKINDS.size() == 26);

    explicit clEnemyKind(std::int32_t aKind) : pKind(aKind) {}

    // Release by the asset pools: lane start and heading, a fresh model, the shadow of the kind,
    // the head start, then enabled.
    using clMonoBase::mDefaults;
    void mDefaults(std::int32_t aType, std::int32_t aID, std::int32_t aNodeIdx, float aSpeed,
                   float aStartTime) override;
    void mDisabled() override {}

    // [SECTION] Hooks
    void onCreate() override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& aOther) override;

    const std::int32_t pKind; // clEnemyDefs::cENEMY_A ... cENEMY_Z, the row of cKINDS
};

// The kind whose row is K.
template <std::int32_t K>
class clEnemyOf : public clEnemyKind {
    static_assert(K >= 0 && K < clEnemyDefs::cTYPE_COUNT);

public:
    clEnemyOf() : clEnemyKind(K) {}
};

class clEnemy_A : public clEnemyOf<clEnemyDefs::cENEMY_A> {};
class clEnemy_B : public clEnemyOf<clEnemyDefs::cENEMY_B> {};
class clEnemy_C : public clEnemyOf<clEnemyDefs::cENEMY_C> {};
class clEnemy_D : public clEnemyOf<clEnemyDefs::cENEMY_D> {};
class clEnemy_E : public clEnemyOf<clEnemyDefs::cENEMY_E> {};
class clEnemy_F : public clEnemyOf<clEnemyDefs::cENEMY_F> {};
class clEnemy_G : public clEnemyOf<clEnemyDefs::cENEMY_G> {};
class clEnemy_H : public clEnemyOf<clEnemyDefs::cENEMY_H> {};
class clEnemy_I : public clEnemyOf<clEnemyDefs::cENEMY_I> {};
class clEnemy_J : public clEnemyOf<clEnemyDefs::cENEMY_J> {};
class clEnemy_K : public clEnemyOf<clEnemyDefs::cENEMY_K> {};
class clEnemy_L : public clEnemyOf<clEnemyDefs::cENEMY_L> {};
class clEnemy_M : public clEnemyOf<clEnemyDefs::cENEMY_M> {};
class clEnemy_N : public clEnemyOf<clEnemyDefs::cENEMY_N> {};
class clEnemy_O : public clEnemyOf<clEnemyDefs::cENEMY_O> {};
class clEnemy_P : public clEnemyOf<clEnemyDefs::cENEMY_P> {};
class clEnemy_Q : public clEnemyOf<clEnemyDefs::cENEMY_Q> {};
class clEnemy_R : public clEnemyOf<clEnemyDefs::cENEMY_R> {};
class clEnemy_S : public clEnemyOf<clEnemyDefs::cENEMY_S> {};
class clEnemy_T : public clEnemyOf<clEnemyDefs::cENEMY_T> {};
class clEnemy_U : public clEnemyOf<clEnemyDefs::cENEMY_U> {};
class clEnemy_V : public clEnemyOf<clEnemyDefs::cENEMY_V> {};
class clEnemy_W : public clEnemyOf<clEnemyDefs::cENEMY_W> {};
class clEnemy_X : public clEnemyOf<clEnemyDefs::cENEMY_X> {};
class clEnemy_Y : public clEnemyOf<clEnemyDefs::cENEMY_Y> {};
class clEnemy_Z : public clEnemyOf<clEnemyDefs::cENEMY_Z> {};
