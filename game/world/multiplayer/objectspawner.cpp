// On a child of a networked object: previews where its owner looks and, once
// switched on with the key "1", places an object there over the network.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace objectspawnerFile
{
using namespace WorldScripts;
using MultiplayerScripts::ViewOf;
using VelkoEngine::Input;
using VelkoEngine::KeyCode;

struct objectspawner : VelkoEngine::TrellisBehaviour
{
    GameObject* object = nullptr;
    GameObject* ghostObject = nullptr;
    VelkoEngine::RaycastHit ray;
    Ref<GameObject> ghostRef = nullptr;
    bool isActive = false;
    int32_t spawnType = 0;

    void Start()
    {
        ghostRef = InstantiateAt(ghostObject, Vector3(0.0f, 0.0f, 0.0f));
        ShowGhost(false);
    }

    void Update()
    {
        Transform* parent = transform()->parent();
        Ref<VelkoEngine::NetworkView> view = parent != nullptr ? ViewOf(parent->gameObject()) : nullptr;
        if (!view || !view->isMine())
            return;
        Transform* own = transform();
        VelkoEngine::RaycastHit hit;
        if (VelkoEngine::Physics::Raycast(own->position(), own->forward(), hit))
        {
            ray = hit;
            if (ghostRef)
                ghostRef->transform()->set_position(ray.point());
        }
        if (Input::GetMouseButtonDown(0) && spawnType == 1)
            VelkoEngine::Network::Instantiate(object, ray.point(), VelkoEngine::Quaternion::identity(), 0);
        if (Input::GetKeyDown(KeyCode::Alpha1) && spawnType != 1)
        {
            ShowGhost(true);
            spawnType = 1;
        }
    }

private:
    void ShowGhost(bool shown)
    {
        Ref renderer = ComponentOf<VelkoEngine::Renderer>(ghostRef, "Renderer");
        if (renderer)
            renderer->set_enabled(shown);
    }
};

const GameScript<objectspawner> s_ObjectSpawner("objectspawner",
                                                [](auto& c)
                                                {
                                                    c.Field("object", &objectspawner::object);
                                                    c.Field("ghostObject", &objectspawner::ghostObject);
                                                    c.Field("ray", &objectspawner::ray);
                                                    c.Field("ghostRef", &objectspawner::ghostRef);
                                                    c.Field("isActive", &objectspawner::isActive);
                                                    c.Field("spawnType", &objectspawner::spawnType);
                                                });
} // namespace objectspawnerFile
