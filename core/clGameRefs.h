#pragma once
// The registry through which every part reaches the managers and the few scene objects that
// exist once. Static fields only; a field that is empty means the thing has not been created, and
// creators test for emptiness before creating. References read empty by themselves once their
// target is destroyed.
#include <memory>

#include "engine/render/Animator.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"

class clAdManager;
class clAssetManager;
class clEngine;
class clGameManager;
class clHUD;
class clIAPManager;
class clLoader;
class clMainCamera;
class clMenuCamera;
class clMenuManager;
class clNewsManager;
class clPlayfield;
class clProfileManager;
class clSoundManager;

// What the game needs of one scene object: the object, its mesh renderer and animation player
// where it has them, and its component of class T. Filled at once by mAssign; whoever created the
// holder destroys its object and empties the registry field.
template <class T>
class clGenericHolder {
public:
    void mAssign(engine::SceneObject& aObject) {
        pObject = engine::Ref<engine::SceneObject>(&aObject);
        pMeshRender =
            engine::Ref<engine::MeshRenderer>(aObject.getComponent<engine::MeshRenderer>());
        pAnimation = engine::Ref<engine::Animator>(aObject.getComponent<engine::Animator>());
        pScript = engine::Ref<T>(aObject.getComponent<T>());
    }
    // The object's transform; null once the object is gone.
    engine::Transform* pTransform() const { return pObject ? &pObject->transform() : nullptr; }

    engine::Ref<engine::SceneObject> pObject;
    engine::Ref<engine::MeshRenderer> pMeshRender; // or empty
    engine::Ref<engine::Animator> pAnimation;      // or empty
    engine::Ref<T> pScript;
};

class clGameRefs {
public:
    static inline std::unique_ptr<clGenericHolder<clMainCamera>> pMainCamera;
    static inline std::unique_ptr<clGenericHolder<clMenuCamera>> pMenuCamera;
    static inline std::unique_ptr<clGenericHolder<clMenuManager>> pMenuManager;
    static inline engine::Ref<clLoader> pLoader;
    static inline engine::Ref<clSoundManager> pSoundManager;
    static inline engine::Ref<clProfileManager> pProfileManager;
    static inline engine::Ref<clIAPManager> pIAPManager;
    static inline engine::Ref<clAdManager> pAdManager;
    static inline engine::Ref<clPlayfield> pPlayfield;
    static inline engine::Ref<clGameManager> pGameManager;
    static inline engine::Ref<clAssetManager> pAssetManager;
    static inline engine::Ref<clNewsManager> pNewsManager;
    static inline std::unique_ptr<clGenericHolder<clEngine>> pEngine;
    static inline std::unique_ptr<clGenericHolder<clHUD>> pHUD;

    // Empties every field: a new process's registry (tests boot the game more than once).
    static void mClear();
};
