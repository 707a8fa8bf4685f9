/*
 * Looks up engine components for the story scripts and applies small guarded changes to them. Each
 * component lookup keeps its engine type in a function-local static, so the name is resolved on
 * the first call and reused afterwards. A lookup may yield nothing usable, so ShowTexture tests
 * its renderer with Alive before touching it, and callers of the other lookups need the same test.
 */
#include "game/story/StoryComponents.h"

#include "game/world/SlotKeys.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace StoryComponents
{
VelkoEngine::Renderer* OwnRenderer(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    return EngineComponent<VelkoEngine::Renderer>(self, type);
}

void ShowTexture(VelkoEngine::Component* self, VelkoEngine::Texture* texture)
{
    VelkoEngine::Renderer* renderer = OwnRenderer(self);
    if (!Alive(renderer) || texture == nullptr)
        return;
    if (VelkoEngine::Material* material = renderer->material(); Alive(material) && material->mainTexture() != texture)
        material->set_mainTexture(texture);
}

VelkoEngine::Collider* FirstColliderOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("Collider");
    return Alive(object) && type != nullptr ? static_cast<VelkoEngine::Collider*>(object->GetComponent(type)) : nullptr;
}

VelkoEngine::Light* OwnLight(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("Light");
    return EngineComponent<VelkoEngine::Light>(self, type);
}

void SwitchOffOnLowQuality(VelkoEngine::Behaviour* self, VelkoEngine::Light* light)
{
    // Levels 0 and 1 get past this test; from 2 upwards neither the light nor the script is
    // touched.
    if (VelkoEngine::QualitySettings::GetQualityLevel() > 1)
        return;
    Show(light, false);
    self->set_enabled(false);
}

float StoredTimeOfDay(int32_t slot)
{
    return PlayerPrefs::GetFloat(Text(SlotKey("startTime", slot)));
}
} // namespace StoryComponents
