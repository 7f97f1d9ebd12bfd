/*
 * An object's active state combines its own flag with its parent's cached state, and changes are
 * pushed down the tree. Components read that cache through their object, and anything that wakes
 * tells the scene to retry pending starts.
 */
#include "engine/scene/SceneObject.h"

namespace engine {

void SceneObject::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    refreshActiveInHierarchy();
}

void SceneObject::refreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    const bool now = active_ && (!parent || parent->object().activeInHierarchy_);
    // Children depend only on this cached value, so an unchanged one ends the walk:
    // setActive(true) under an inactive parent stops here.
    if (now == activeInHierarchy_) return;
    // Stored before the recursion, because each child reads it.
    activeInHierarchy_ = now;
    if (now) scene_.noteWaking();
    for (Transform* child : transform_.children()) child->object().refreshActiveInHierarchy();
}

SceneObject* SceneObject::find(std::string_view path) {
    Transform* t = transform_.find(path);
    return t ? &t->object() : nullptr;
}

void SceneObject::sendMessage(std::string_view message, std::string_view argument) {
    // Index loop: a handler may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroying()) components_[i]->onMessage(message, argument);
}

Transform& Component::transform() const {
    return object_->transform();
}
Scene& Component::scene() const {
    return object_->scene();
}
const std::string& Component::name() const {
    return object_->name();
}
void Component::setEnabled(bool enabled) {
    // Before attachment object_ is null; attachComponent then lets starts run itself.
    if (enabled && !enabled_ && object_) object_->scene().noteWaking();
    enabled_ = enabled;
}
bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

} // namespace engine
