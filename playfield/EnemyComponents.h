#pragma once
namespace engine {
class ComponentRegistry;
}

// Registers the twenty-six vehicle kinds under their template names, "clEnemy_A" ... "clEnemy_Z".
void registerEnemyComponents(engine::ComponentRegistry& aRegistry);
