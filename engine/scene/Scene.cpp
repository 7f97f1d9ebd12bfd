#include "engine/scene/Scene.h"

#include <algorithm>
#include <bit>

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
std::vector<Scene*>& liveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}
} // namespace

Scene::Scene() {
    liveScenes().push_back(this);
    objects_.reserve(256);
    owned_.reserve(1024);
    order_.reserve(1024);
    frameSteps_.reserve(1024);
    guiPasses_.reserve(1024);
    pendingStart_.reserve(256);
    startBatch_.reserve(256);
    waitingStart_.reserve(256);
    destroyObjects_.reserve(64);
    destroyComponents_.reserve(64);
    routines_.reserve(128);
    dueRoutines_.reserve(128);
}

Scene::~Scene() {
    clear();
    std::erase(liveScenes(), this);
}

Scene* Scene::current() {
    return liveScenes().empty() ? nullptr : liveScenes().back();
}

bool Scene::setScreenSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == screenWidth_ && height == screenHeight_) return false;
    screenWidth_ = width;
    screenHeight_ = height;
    return true;
}

// [SECTION] Objects and components

SceneObject& Scene::createObject(std::string name, Transform* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    objects_.push_back(std::move(object));
    if (parent) ref.transform().setParent(parent, false);
    return ref;
}

SceneObject* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.starts_with('/')) {
        std::string_view path = nameOrPath.substr(1);
        const std::size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
        for (const auto& o : objects_)
            if (!o->retired() && !o->transform().parent() && o->name() == rootName)
                if (SceneObject* found = o->find(rest)) return found;
        return nullptr;
    }
    for (const auto& o : objects_)
        if (!o->retired() && o->name() == nameOrPath) return o.get();
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (!o->destroying_ && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

void Scene::roots(std::vector<SceneObject*>& out) const {
    for (const auto& o : objects_)
        if (!o->retired() && !o->transform().parent()) out.push_back(o.get());
}

void Scene::attachComponent(SceneObject& object, std::unique_ptr<Component> component,
                            bool runCreate) {
    Component& c = *component;
    c.object_ = &object;
    c.serial_ = ++serials_;
    startsMayRun_ = true;
    object.components_.push_back(&c);
    order_.push_back(&c);
    if (!c.noFrameStep_) frameSteps_.push_back(&c);
    if (!c.noGui_) guiPasses_.push_back(&c);
    owned_.push_back(std::move(component));
    pendingStart_.emplace_back(&c);
    tellAdded(c);
    if (runCreate) create(c);
}

void Scene::create(Component& component) {
    component.onCreate();
}

void Scene::markDestroying(SceneObject& object) {
    object.destroying_ = true;
    for (Component* c : object.components_) c->destroying_ = true;
    for (Transform* child : object.transform().children()) markDestroying(child->object());
}

void Scene::destroy(SceneObject& object) {
    if (object.destroying_) return;
    markDestroying(object);
    destroyObjects_.emplace_back(&object);
}

void Scene::destroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    destroyComponents_.emplace_back(&component);
}

bool Scene::sendMessage(std::string_view objectName, std::string_view message,
                        std::string_view argument) {
    SceneObject* target = find(objectName);
    if (!target) return false;
    target->sendMessage(message, argument);
    return true;
}

void Scene::schedule(Component& owner, float delay, TimeKind kind, std::function<void()> call) {
    const double now = time_.now(kind == TimeKind::Scaled);
    routines_.push_back(
        Routine{Ref<Component>(&owner), now + std::max(0.0f, delay), kind, std::move(call)});
}

void Scene::applicationQuit() {
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (!order_[i]->destroying_) order_[i]->onApplicationQuit();
}

void Scene::addSystem(SceneSystem& system) {
    if (systems_.size() >= 32) {
        logError("Scene: no room for another system");
        return;
    }
    systems_.push_back(&system);
    const std::uint32_t bit = 1u << (systems_.size() - 1);
    for (Component* c : order_)
        if (!c->retired() && system.componentAdded(*c)) c->keptBy_ |= bit;
}

void Scene::tellAdded(Component& c) {
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]->componentAdded(c)) c.keptBy_ |= 1u << i;
}

void Scene::tellRemoved(Component& c) {
    // Only the systems that kept it: most components are no system's business.
    for (std::uint32_t kept = c.keptBy_; kept != 0; kept &= kept - 1)
        systems_[static_cast<std::size_t>(std::countr_zero(kept))]->componentRemoved(c);
    c.keptBy_ = 0;
}

// [SECTION] The frame

void Scene::frame(const FrameInput& in) {
    inFrame_ = true;
    const bool resized = setScreenSize(in.screenWidth, in.screenHeight);
    input_.beginFrame(in.events); // 1. input
    if (resized)
        for (std::size_t i = 0; i < order_.size(); ++i)
            if (!order_[i]->destroying_ && order_[i]->started_) order_[i]->onScreenResize();
    if (input_.quitRequested()) quitRequested_ = true;
    time_.advance(in.dt, in.wallTicks);               // 2. clock
    startPending();                                   // 3. start
    for (SceneSystem* s : systems_) s->contactStep(); // 4. contacts
    stepComponents();                                 // 5. frame steps
    runRoutines();
    for (SceneSystem* s : systems_) s->renderStep(); // 6. render
    if (gui_ && guiPassOn_) guiPass();               // 7. GUI
    for (SceneSystem* s : systems_) s->guiStep();
    destroyQueued(); // 8. destroy
    inFrame_ = false;
}

void Scene::startPending() {
    // Starting may create components; those wait for the next frame, behind the ones that are
    // still waiting for their object to become active, so creation order holds.
    if (!startsMayRun_) return; // nothing new, nothing woke: the waiting ones still wait
    startsMayRun_ = false;
    startBatch_.swap(pendingStart_);
    pendingStart_.clear();
    waitingStart_.clear();
    for (const Ref<Component>& ref : startBatch_) {
        Component* c = ref.get();
        if (!c || c->destroying_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            waitingStart_.push_back(ref);
            continue;
        }
        c->started_ = true;
        c->onStart();
    }
    pendingStart_.insert(pendingStart_.begin(), waitingStart_.begin(), waitingStart_.end());
    startBatch_.clear();
}

void Scene::stepComponents() {
    // Components added during the step are not started yet, so the size may grow safely.
    const std::size_t count = frameSteps_.size();
    bool idle = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = frameSteps_[i];
        if (c->started_ && !c->destroying_ && c->enabled_ && c->object_->activeInHierarchy()) {
            c->onFrame();
            idle |= c->noFrameStep_;
        }
    }
    if (idle) std::erase_if(frameSteps_, [](const Component* c) { return c->noFrameStep_; });
}

void Scene::guiPass() {
    // Index loop: a GUI hook may add components (they are not started, so they wait).
    bool idle = false;
    for (std::size_t i = 0; i < guiPasses_.size(); ++i) {
        Component* c = guiPasses_[i];
        if (!c->destroying_ && c->started_ && c->enabled_ && c->object_->activeInHierarchy()) {
            c->onGui(*gui_);
            idle |= c->noGui_;
        }
    }
    if (idle) std::erase_if(guiPasses_, [](const Component* c) { return c->noGui_; });
}

void Scene::forget(Component* c) {
    // Gone for everyone at once (its handles empty, every search skips it); the lists drop it in
    // the sweep at the end of the step.
    c->destroying_ = true;
    c->retire();
    if (retiredComponents_++ == 0 || c->serial_ < firstRetired_) firstRetired_ = c->serial_;
}

void Scene::sweep() {
    // One pass over each list, order kept, instead of a search of every list per component: a
    // screen going takes hundreds of components with it.
    if (retiredComponents_ > 0) {
        // Every list is in creation order: nothing before the earliest retired one moves, and
        // what goes is most often what was made last (a screen, an effect).
        const auto from = [this](const std::vector<Component*>& list) {
            return static_cast<std::size_t>(
                std::lower_bound(
                    list.begin(), list.end(), firstRetired_,
                    [](const Component* c, std::uint64_t s) { return c->serial_ < s; }) -
                list.begin());
        };
        const auto gone = [](const Component* c) { return c->retired(); };
        for (std::vector<Component*>* list : {&frameSteps_, &guiPasses_})
            list->erase(std::remove_if(list->begin() + static_cast<std::ptrdiff_t>(from(*list)),
                                       list->end(), gone),
                        list->end());
        // The owners and the frame order hold the same components in the same order: one pass
        // for both. A retired one is freed when a later one moves into its place, or at the end.
        std::size_t keep = from(order_);
        for (std::size_t i = keep; i < order_.size(); ++i) {
            if (order_[i]->retired()) continue;
            if (keep != i) {
                order_[keep] = order_[i];
                owned_[keep] = std::move(owned_[i]);
            }
            ++keep;
        }
        order_.resize(keep);
        owned_.resize(keep);
        retiredComponents_ = 0;
    }
    if (retiredObjects_ > 0) {
        std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& p) { return p->retired(); });
        retiredObjects_ = 0;
    }
}

void Scene::runRoutines() {
    if (routines_.empty()) return;
    dueRoutines_.clear();
    std::size_t keep = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        Routine& r = routines_[i];
        if (r.due <= time_.now(r.kind == TimeKind::Scaled))
            dueRoutines_.push_back(std::move(r));
        else if (keep != i)
            routines_[keep++] = std::move(r);
        else
            ++keep;
    }
    routines_.resize(keep);
    for (Routine& r : dueRoutines_) {
        Component* owner = r.owner.get();
        if (owner && !owner->destroying_ && owner->object().activeInHierarchy()) r.call();
    }
    dueRoutines_.clear();
}

void Scene::removeObject(SceneObject& object, bool runHooks) {
    // Children first, so that each goes with its parent still in place.
    while (!object.transform().children().empty())
        removeObject(object.transform().children().back()->object(), runHooks);
    for (Component* c : object.components_) {
        if (runHooks) c->onDestroy();
        tellRemoved(*c);
    }
    object.transform().setParent(nullptr, false);
    for (Component* c : object.components_) forget(c);
    object.components_.clear();
    object.destroying_ = true;
    object.retire();
    ++retiredObjects_;
}

void Scene::destroyQueued() {
    // A destroy hook may destroy more: loop until the queues stay empty. What goes is freed in
    // one sweep at the end, in creation order.
    const bool outermost = !destroyStep_;
    destroyStep_ = true;
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        for (std::size_t i = 0; i < destroyComponents_.size(); ++i) {
            Component* c = destroyComponents_[i].get();
            if (!c || c->object().destroying_) continue; // goes with its object
            c->onDestroy();
            tellRemoved(*c);
            std::erase(c->object().components_, c);
            forget(c);
        }
        destroyComponents_.clear();
        for (std::size_t i = 0; i < destroyObjects_.size(); ++i)
            if (SceneObject* o = destroyObjects_[i].get()) removeObject(*o, true);
        destroyObjects_.clear();
    }
    if (!outermost) return;
    destroyStep_ = false;
    sweep();
}

void Scene::discard(SceneObject& object) {
    removeObject(object, false);
    if (!destroyStep_) sweep();
}

void Scene::clear() {
    std::vector<SceneObject*> rootObjects;
    roots(rootObjects);
    for (SceneObject* o : rootObjects) destroy(*o);
    destroyQueued();
    routines_.clear();
    pendingStart_.clear();
}

} // namespace engine
