#pragma once
// A component: behaviour or data attached to a scene object. Every hook has an empty default; the
// scene calls them in the frame order written in Scene.h. The defaults of the two hooks called
// every frame (frame step, GUI) also note that they were reached, and the scene then stops
// visiting the component for that hook.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/Ref.h"

namespace engine {

class Camera;
class Collider;
class Gui;
class Scene;
class SceneObject;
class TemplateReader;
class Transform;

class Component : public Trackable {
public:
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool destroying() const { return destroying_; }

    // Template values: each component reads its own keys here, with the default inline beside
    // each key. Keys that no component asks for are reported as errors by the loader.
    virtual void readTemplate(TemplateReader&) {}

    // Object start, first part: right after the component exists (and its template values are
    // read).
    virtual void onCreate() {}
    // Object start, second part: before the first frame step, once the object is active.
    virtual void onStart() {}
    // The frame step of an active, enabled, started component.
    virtual void onFrame() { noFrameStep_ = true; }
    // A trigger overlap between a collider of this object and `other` began.
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    // After a camera on this object has drawn.
    virtual void onAfterRender(Camera& camera) { (void)camera; }
    // Immediate-mode drawing, once per frame.
    virtual void onGui(Gui& gui) {
        (void)gui;
        noGui_ = true;
    }
    // A named message sent to this object (`argument` may be empty).
    virtual void onMessage(std::string_view message, std::string_view argument) {
        (void)message;
        (void)argument;
    }
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    // The screen changed its size (a window resized, a phone turned); the scene has the new one.
    virtual void onScreenResize() {}

    // Notes which of the every-frame hooks T leaves at the empty default, read from T's own
    // declarations, so that the scene never visits it for them. Where components are made by
    // type (addComponent, the registry); a component made otherwise is found out at its first
    // call instead.
    template <class T>
    void noteDefaultHooks();

private:
    friend class Scene;
    SceneObject* object_ = nullptr; // set by the scene before any hook runs
    bool enabled_ = true;           // the component's own switch
    bool started_ = false;          // onStart has run
    bool destroying_ = false;       // destruction is queued for the end of the frame
    bool noFrameStep_ = false;      // onFrame is the empty default
    bool noGui_ = false;            // onGui is the empty default
    std::uint32_t keptBy_ = 0;      // the scene's systems that keep it, one bit each
    std::uint64_t serial_ = 0;      // creation order in its scene, from 1
};

namespace detail {
// True when name lookup in T finds Component's own hook: nothing between overrides it. A hook that
// T declares where it cannot be seen from here is T's own.
template <class T>
constexpr bool inheritsFrameStep() {
    if constexpr (requires { &T::onFrame; })
        return std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
    else
        return false;
}
template <class T>
constexpr bool inheritsGui() {
    if constexpr (requires { &T::onGui; })
        return std::is_same_v<decltype(&T::onGui), void (Component::*)(Gui&)>;
    else
        return false;
}
} // namespace detail

template <class T>
void Component::noteDefaultHooks() {
    noFrameStep_ = detail::inheritsFrameStep<T>();
    noGui_ = detail::inheritsGui<T>();
}

} // namespace engine
