/*
 * Supplies the components that the scene and template tests observe: one turns hook calls into
 * journal lines, the other keeps what a template gave it. The journal is never cleared here, so a
 * test must do that itself before comparing.
 */
#pragma once
// Small components that write down which hooks ran, in order, for the frame-order tests.
#include <string>
#include <vector>

#include "engine/physics/Colliders.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateReader.h"

namespace engine::testing {

// A static inside an inline function is one object for the whole program, so test files that
// include this header share the same list.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Recorder : public Component {
public:
    // Lines written before a test sets the name, such as the create line, carry this default.
    std::string tagName = "r";
    void onCreate() override { journal().push_back(tagName + ".create"); }
    void onStart() override { journal().push_back(tagName + ".start"); }
    void onFrame() override {
        journal().push_back(tagName + ".frame");
        ++frames;
    }
    void onTriggerEnter(Collider& other) override {
        journal().push_back(tagName + ".enter:" + other.object().name());
        ++contacts;
    }
    void onAfterRender(Camera&) override { journal().push_back(tagName + ".afterRender"); }
    void onGui(Gui&) override { journal().push_back(tagName + ".gui"); }
    void onMessage(std::string_view m, std::string_view arg) override {
        // An empty argument leaves out the parentheses: "one.message:X" against
        // "one.message:X(ok)".
        journal().push_back(tagName + ".message:" + std::string(m) +
                            (arg.empty() ? "" : "(" + std::string(arg) + ")"));
    }
    void onDestroy() override { journal().push_back(tagName + ".destroy"); }
    void onScreenResize() override {
        journal().push_back(tagName + ".resize:" + std::to_string(scene().screenWidth()));
    }
    int frames = 0;
    int contacts = 0;
};

// A component with template values of every kind, for the template tests.
class Valued : public Component {
public:
    void readTemplate(TemplateReader& r) override {
        // keys: pSpeed (4), pCount (3), pOn (false), pName ("none"), pTarget, pMeshRenderer, pSound
        pSpeed = r.number("pSpeed", 4.0f);
        pCount = r.integer("pCount", 3);
        pOn = r.flag("pOn", false);
        pName = r.text("pName", "none");
        pTarget = r.object("pTarget");
        pCollider = r.component<BoxCollider>("pCollider");
        TemplateReader sound = r.record("pSound");
        pSoundID = sound.integer("pID", -1);
        pSoundDistance = sound.number("pDistance", 0);
    }
    void onCreate() override { createdWithSpeed = pSpeed; }
    float pSpeed = 0;
    int pCount = 0;
    // Starts opposite to the reader's fallback of false, so a value that was never read shows.
    bool pOn = true;
    std::string pName;
    Ref<SceneObject> pTarget;
    Ref<BoxCollider> pCollider;
    int pSoundID = 0;
    float pSoundDistance = 0;
    // Stays -1 until onCreate runs, which tells a missing call from a speed of 0.
    float createdWithSpeed = -1;
};

} // namespace engine::testing
