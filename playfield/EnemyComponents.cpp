/*
 * Ties the vehicle classes to the string keys by which templates ask for them, one call for each
 * class.
 */
#include "playfield/EnemyComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "playfield/clEnemyKinds.h"

void registerEnemyComponents(engine::ComponentRegistry& aRegistry) {
    // Class and string are written separately, so the compiler can't tell when they differ: a
    // mismatched pair would still build and give one kind's template the behaviour of another. A
    // kind added to clEnemyDefs needs its own line here as well.
    aRegistry.add<clEnemy_A>("clEnemy_A");
    aRegistry.add<clEnemy_B>("clEnemy_B");
    aRegistry.add<clEnemy_C>("clEnemy_C");
    aRegistry.add<clEnemy_D>("clEnemy_D");
    aRegistry.add<clEnemy_E>("clEnemy_E");
    aRegistry.add<clEnemy_F>("clEnemy_F");
    aRegistry.add<clEnemy_G>("clEnemy_G");
    aRegistry.add<clEnemy_H>("clEnemy_H");
    aRegistry.add<clEnemy_I>("clEnemy_I");
    aRegistry.add<clEnemy_J>("clEnemy_J");
    aRegistry.add<clEnemy_K>("clEnemy_K");
    aRegistry.add<clEnemy_L>("clEnemy_L");
    aRegistry.add<clEnemy_M>("clEnemy_M");
    aRegistry.add<clEnemy_N>("clEnemy_N");
    aRegistry.add<clEnemy_O>("clEnemy_O");
    aRegistry.add<clEnemy_P>("clEnemy_P");
    aRegistry.add<clEnemy_Q>("clEnemy_Q");
    aRegistry.add<clEnemy_R>("clEnemy_R");
    aRegistry.add<clEnemy_S>("clEnemy_S");
    aRegistry.add<clEnemy_T>("clEnemy_T");
    aRegistry.add<clEnemy_U>("clEnemy_U");
    aRegistry.add<clEnemy_V>("clEnemy_V");
    aRegistry.add<clEnemy_W>("clEnemy_W");
    aRegistry.add<clEnemy_X>("clEnemy_X");
    aRegistry.add<clEnemy_Y>("clEnemy_Y");
    aRegistry.add<clEnemy_Z>("clEnemy_Z");
}
