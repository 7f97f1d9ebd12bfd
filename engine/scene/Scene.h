#pragma once
// The scene: owner of every scene object and component, and the one place that runs a frame.
//
// One frame, every step on the main thread (Scene::frame):
//   1. input     the frame's events become this frame's touches, mouse and named buttons;
//                when the screen's size changed, onScreenResize of every started component, in
//                creation order, active or not (so hidden menus are laid out for the new shape);
//   2. clock     scaled frame time = dt × time scale; the unscaled time is kept as well;
//   3. start     components created since the last frame get onStart, in creation order, once
//                their object is active and they are enabled (the rest wait for a later frame);
//   4. contacts  trigger overlaps that began since the last frame are collected, then delivered
//                to every component of both objects (collect first, deliver after);
//   5. frame     onFrame of every active, enabled, started component, in creation order; then
//                the timed routines that fell due (in scaled or unscaled time);
//   6. render    cameras in depth order, each followed by onAfterRender of its object's
//                components; audio sources hand their state to the device;
//   7. GUI       onGui of every active, enabled component, then the draws sorted by depth (a
//                lower depth is drawn on top);
//   8. destroy   objects and components destroyed during the frame go now, children with them.
// A component created during a frame gets onCreate at once and onStart at the next step 3.
// Steps 5 and 7 walk lists of their own: a component whose hook turns out to be the empty default
// leaves that list after its first call, so a frame visits only the components that do something
// there (the order of the rest is kept). A simulation (setGuiPass(false), with the renderer told
// not to draw) skips the components' onGui: the GUI draws and nothing else.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/FrameInput.h"
#include "engine/scene/Layers.h"
#include "engine/time/Time.h"

namespace engine {

class Assets;
class Audio;
class ComponentRegistry;
class Gui;
class Physics;
class Platform;
class Render;
class SceneObject;
class Templates;

// A part of the engine that takes its turn at fixed steps of the frame and hears about every
// component that comes (to keep its own lists of colliders, renderers, sources) and about those
// it keeps going.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // True when the system keeps the component: only then does it hear of its removal.
    virtual bool componentAdded(Component&) { return false; }
    virtual void componentRemoved(Component&) {}
    virtual void contactStep() {} // step 4
    virtual void renderStep() {}  // step 6
    virtual void guiStep() {}     // step 7, after the components' onGui
};

enum class TimeKind { Scaled, Unscaled };

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that static game code (self-creating singletons) works in: the newest one alive.
    static Scene* current();

    // [SECTION] Objects and components
    SceneObject& createObject(std::string name, Transform* parent = nullptr);
    // "/Root/Child" is a path from a root object; any other text names an object anywhere. An
    // object destroyed this frame is still found until the frame ends.
    SceneObject* find(std::string_view nameOrPath) const;
    SceneObject* findWithTag(std::string_view tag) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const;
    template <class T>
    void findComponents(std::vector<T*>& out, bool includeInactive = false) const;
    // Root objects in creation order.
    void roots(std::vector<SceneObject*>& out) const;
    std::size_t objectCount() const { return objects_.size() - retiredObjects_; }
    const std::vector<Component*>& components() const { return order_; }

    // Destruction is deferred to the end of the frame; the object's children go with it.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Destroys every object now, outside a frame (scene teardown and tests).
    void clear();
    // Removes at once an object tree whose components never got their create hooks (a template
    // that failed half-way): no destroy hooks run.
    void discard(SceneObject& object);

    // Attaches a component; with runCreate its onCreate runs at once. The template loader passes
    // false, reads the template values and then calls create().
    void attachComponent(SceneObject& object, std::unique_ptr<Component> component, bool runCreate);
    void create(Component& component);

    // A named message to the object of that name: every component's onMessage. False when there
    // is no such object.
    bool sendMessage(std::string_view objectName, std::string_view message,
                     std::string_view argument = {});

    // A call made later in the frame loop; dropped when its owner is destroyed or inactive then.
    void schedule(Component& owner, float delay, TimeKind kind, std::function<void()> call);

    // Application quit: the runner stops after this frame and calls onApplicationQuit.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void applicationQuit();

    // [SECTION] The frame
    void frame(const FrameInput& input);

    // [SECTION] Services
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Layers& layers() { return layers_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // False when the size is the one the scene already had.
    bool setScreenSize(int width, int height);
    // An object became active or a component was enabled: components waiting for that may start
    // at the next step 3 (until then the waiting ones are not looked at).
    void noteWaking() { startsMayRun_ = true; }
    // Off for a simulation: step 7 calls no onGui (the hook only draws).
    void setGuiPass(bool on) { guiPassOn_ = on; }
    bool guiPassOn() const { return guiPassOn_; }

    // Systems owned by whoever built the scene (the runtime), attached before the first frame.
    void addSystem(SceneSystem& system);
    void attach(Physics& p) { physics_ = &p; }
    void attach(Render& r) { render_ = &r; }
    void attach(Gui& g) { gui_ = &g; }
    void attach(Audio& a) { audio_ = &a; }
    void attach(Platform& p) { platform_ = &p; }
    void attach(Assets& a) { assets_ = &a; }
    void attach(Templates& t) { templates_ = &t; }
    Physics& physics() const { return *physics_; }
    Render& render() const { return *render_; }
    Gui& gui() const { return *gui_; }
    Audio& audio() const { return *audio_; }
    Platform& platform() const { return *platform_; }
    Assets& assets() const { return *assets_; }
    Templates& templates() const { return *templates_; }
    bool hasSystems() const { return physics_ && render_ && gui_ && audio_ && platform_; }

private:
    struct Routine {
        Ref<Component> owner;
        double due = 0; // on the owner's clock
        TimeKind kind = TimeKind::Scaled;
        std::function<void()> call;
    };

    void startPending();
    void stepComponents();
    void guiPass();
    void forget(Component* c);
    void runRoutines();
    void destroyQueued();
    void markDestroying(SceneObject& object);
    void removeObject(SceneObject& object, bool runHooks);
    void tellAdded(Component& c);
    void tellRemoved(Component& c);
    void sweep();

    Time time_;
    Input input_;
    Random random_;
    Layers layers_;
    int screenWidth_ = 768;
    int screenHeight_ = 1024;

    std::vector<std::unique_ptr<SceneObject>> objects_; // every live object, creation order
    std::vector<std::unique_ptr<Component>> owned_;     // every live component, creation order
    std::vector<Component*> order_;                     // the same, for the frame steps
    std::vector<Component*> frameSteps_;                // those that may have a frame step
    std::vector<Component*> guiPasses_;                 // those that may draw in the GUI pass
    std::vector<Ref<Component>> pendingStart_;          // created, not yet started
    std::vector<Ref<Component>> startBatch_;            // reused while starting
    std::vector<Ref<Component>> waitingStart_;          // reused: inactive, still waiting
    std::vector<Ref<SceneObject>> destroyObjects_;      // queued for step 8
    std::vector<Ref<Component>> destroyComponents_;     // queued for step 8
    std::vector<Routine> routines_;
    std::vector<Routine> dueRoutines_;  // reused while running routines
    std::vector<SceneSystem*> systems_; // at most 32: a component notes those that keep it
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool guiPassOn_ = true;
    bool startsMayRun_ = false;         // something to start, or something woke since step 3
    std::uint64_t serials_ = 0;         // components created in this scene
    std::uint64_t firstRetired_ = 0;    // the earliest serial retired since the last sweep
    bool destroyStep_ = false;          // inside step 8 (or a clear): the sweep waits for its end
    std::size_t retiredComponents_ = 0; // gone this step, still in the lists until the sweep
    std::size_t retiredObjects_ = 0;

    Physics* physics_ = nullptr;
    Render* render_ = nullptr;
    Gui* gui_ = nullptr;
    Audio* audio_ = nullptr;
    Platform* platform_ = nullptr;
    Assets* assets_ = nullptr;
    Templates* templates_ = nullptr;
};

template <class T>
T* Scene::findComponent(bool includeInactive) const {
    for (Component* c : order_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroying())
            if (includeInactive || c->isActiveAndEnabled()) return t;
    return nullptr;
}

template <class T>
void Scene::findComponents(std::vector<T*>& out, bool includeInactive) const {
    for (Component* c : order_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroying())
            if (includeInactive || c->isActiveAndEnabled()) out.push_back(t);
}

} // namespace engine

// Scene objects come with the scene: every user of one uses the other.
#include "engine/scene/SceneObject.h"
