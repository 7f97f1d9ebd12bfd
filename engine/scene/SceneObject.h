#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and an ordered list of
// components. Created and destroyed only through the Scene, which owns it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class SceneObject : public Trackable {
public:
    SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return active_; }
    // Active itself and every parent active (kept up to date by setActive and re-parenting).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroying() const { return destroying_; }

    // Adds a component; its create hook runs at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args);

    const std::vector<Component*>& components() const { return components_; }
    template <class T>
    T* getComponent() const;
    template <class T>
    void getComponents(std::vector<T*>& out) const;
    // This object first, then its children depth-first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false);
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false);
    template <class T>
    T* getComponentInParent();

    // A descendant by a slash-separated path of names; null when there is none.
    SceneObject* find(std::string_view path);
    // Delivers a named message to every component of this object, in order.
    void sendMessage(std::string_view message, std::string_view argument = {});

private:
    friend class Scene;
    friend class Transform;
    // Works the hierarchy flag out again from the parent's, and passes a change down.
    void refreshActiveInHierarchy();

    Scene& scene_;
    Transform transform_{*this};
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;                      // layer index 0..31 (see Layers)
    bool active_ = true;                 // own active flag
    bool activeInHierarchy_ = true;      // own flag and every parent's
    bool destroying_ = false;            // queued for destruction at the end of the frame
    std::vector<Component*> components_; // owned by the scene, in attach order
};

} // namespace engine

#include "engine/scene/Scene.h"

namespace engine {

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->template noteDefaultHooks<T>();
    T& ref = *component;
    scene_.attachComponent(*this, std::move(component), true);
    return ref;
}

template <class T>
T* SceneObject::getComponent() const {
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroying()) return t;
    return nullptr;
}

template <class T>
void SceneObject::getComponents(std::vector<T*>& out) const {
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroying()) out.push_back(t);
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->object().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return;
    getComponents(out);
    for (Transform* child : transform_.children())
        child->object().getComponentsInChildren(out, includeInactive);
}

template <class T>
T* SceneObject::getComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->object().getComponent<T>()) return c;
    return nullptr;
}

} // namespace engine
