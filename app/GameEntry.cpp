#include "app/GameEntry.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"

// Until the game's own start scene exists: a camera and a line of text, so that a window shows
// that the engine runs.
bool startGame(engine::Runtime& runtime) {
    using namespace engine;
    Scene& scene = runtime.scene();
    log("Gyrolla: no game installed yet, running an empty scene");
    SceneObject& cam = scene.createObject("Main Camera");
    auto& camera = cam.addComponent<Camera>();
    camera.background = Color(0.12f, 0.16f, 0.26f, 1.0f);
    cam.transform().setPosition(Vec3(0, 0, -10));
    SceneObject& label = scene.createObject("Notice");
    auto& text = label.addComponent<TextMesh>();
    text.setFont(runtime.assets().defaultFont());
    text.setSize(0.6f);
    text.setText("Gyrolla\nengine running");
    return true;
}
