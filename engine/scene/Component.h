#pragma once
// A component: behaviour or data attached to a scene object. Every hook has an empty default; the
// scene calls them in the frame order written in Scene.h.
#include <string>
#include <string_view>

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
    void setEnabled(bool enabled) { enabled_ = enabled; }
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
    virtual void onFrame() {}
    // A trigger overlap between a collider of this object and `other` began.
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    // After a camera on this object has drawn.
    virtual void onAfterRender(Camera& camera) { (void)camera; }
    // Immediate-mode drawing, once per frame.
    virtual void onGui(Gui& gui) { (void)gui; }
    // A named message sent to this object (`argument` may be empty).
    virtual void onMessage(std::string_view message, std::string_view argument) {
        (void)message;
        (void)argument;
    }
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    // The screen changed its size (a window resized, a phone turned); the scene has the new one.
    virtual void onScreenResize() {}

private:
    friend class Scene;
    SceneObject* object_ = nullptr; // set by the scene before any hook runs
    bool enabled_ = true;           // the component's own switch
    bool started_ = false;          // onStart has run
    bool destroying_ = false;       // destruction is queued for the end of the frame
};

} // namespace engine
