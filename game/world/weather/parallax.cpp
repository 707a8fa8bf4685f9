// A background layer that follows the camera, its picture drawn at random
// from its list each time it wraps around.
#include "game/GameScripts.h"
#include "game/world/weather/Sky.h"
#include "game/world/weather/SkyMaterials.h"
#include "game/world/terrain/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace parallaxFile
{
using namespace WorldScripts;
using SkyScripts::SkyMaterial;
using TextureArray = Trellis::ScriptArrayOf<VelkoEngine::Texture*>;
using MeshArray = Trellis::ScriptArrayOf<VelkoEngine::Mesh*>;

// Its stored motion settings are the layer rule's own.
struct parallax : VelkoEngine::TrellisBehaviour, ParallaxLayer
{
    TextureArray* randomTextures = nullptr;
    // The meshes cut to each picture's own skyline, in the pictures' order:
    // the layer's cut-out edge and its body's. A mesh made for all pictures
    // at once must cover every one of their edges, so most of its cut-out
    // pixels fall clear.
    MeshArray* randomSkylines = nullptr;
    MeshArray* randomBodies = nullptr;
    Ref<GameObject> target = nullptr;

    static void SetMesh(VelkoEngine::Component* self, MeshArray* meshes, int32_t pick)
    {
        static Trellis::ScriptSystemType* type = EngineType("MeshFilter");
        Ref<VelkoEngine::MeshFilter> filter = EngineComponent<VelkoEngine::MeshFilter>(self, type);
        if (meshes != nullptr && pick < int32_t(meshes->Length()) && Ref(meshes->Data()[pick]) &&
            filter)
            filter->set_sharedMesh(meshes->Data()[pick]);
    }

    void PickTexture()
    {
        if (randomTextures == nullptr || randomTextures->Length() == 0)
            return;
        const int32_t pick = GetScriptRandom().RangeInt(0, int32_t(randomTextures->Length()));
        VelkoEngine::Texture* picture = randomTextures->Data()[pick];
        if (VelkoEngine::Material* material = SkyMaterial(this))
            material->set_mainTexture(picture);
        SetMesh(this, randomSkylines, pick);
        // The layer's opaque body, drawn apart from its cut-out skyline,
        // shows the same picture.
        Transform* transform = this->transform();
        for (int32_t i = 0; i < transform->childCount(); ++i)
            if (VelkoEngine::Material* material = SkyMaterial(transform->GetChild(i)))
            {
                material->set_mainTexture(picture);
                SetMesh(transform->GetChild(i), randomBodies, pick);
            }
    }

    void Start()
    {
        target = Find("001 - Camera/Gameplay Camera");
        origY = transform()->position().y;
        PickTexture();
    }

    void Update()
    {
        Transform* transform = this->transform();
        Vector3 position = transform->position();
        const bool hasCamera = static_cast<bool>(target);
        const Vector3 camera = hasCamera ? target->transform()->position() : Vector3(0.0f, 0.0f, 0.0f);
        const ParallaxLayer::Result moved = Step(position.x, position.y, hasCamera, camera.x, camera.y, VelkoEngine::Time::deltaTime());
        position.x = moved.x;
        position.y = moved.y;
        transform->set_position(position);
        for (int32_t i = 0; i < moved.newTextures; ++i)
            PickTexture();
    }
};

const GameScript<parallax> s_Parallax("parallax", [](auto& c) {
    c.Field("canScroll", &ParallaxLayer::canScroll);
    c.Field("lockX", &ParallaxLayer::lockX);
    c.Field("lockY", &ParallaxLayer::lockY);
    c.Field("scrollSpeed", &ParallaxLayer::scrollSpeed);
    c.Field("randomTextures", &parallax::randomTextures);
    c.Field("randomSkylines", &parallax::randomSkylines);
    c.Field("randomBodies", &parallax::randomBodies);
    c.Field("target", &parallax::target);
    c.Field("origY", &ParallaxLayer::origY);
});
} // namespace parallaxFile
