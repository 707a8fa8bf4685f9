// The UI kit's components the controls draw with: they are not script
// objects, so they are held by their object's instance id and looked up at
// each use.
// The controls' header first: its script names are taken before the engine's
// own classes of the same names are declared.
#include "game/controls/VirtualControlScriptSupport.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UISprite.h"

namespace VirtualControlScripts
{
namespace
{
::GameObject* NativeObjectOf(VelkoEngine::GameObject* object)
{
    // A null object ends here, before its cached pointer is read.
    if (!Ref(object))
        return nullptr;
    // The dynamic_cast checks the real type, so a native object that is not a GameObject comes out
    // as null.
    return dynamic_cast<::GameObject*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(object)));
}
} // namespace

// Finds the holder by id, then looks for the component's address among the behaviours on it. The
// stored pointer may have outlived its component, so it is matched against that list and not
// trusted by itself; a missing holder or a missing match gives null.
void* LiveKitComponent(int32_t objectID, const void* component)
{
    auto* object = dynamic_cast<::GameObject*>(::Object::IDToPointer(objectID));
    if (object == nullptr || component == nullptr)
        return nullptr;
    const std::vector<UI::UIBehaviour*>& on = UI::UIBehaviour::On(object);
    // The address must have come from a UISprite: it is cast back to that type before going to the
    // base, because a base part may lie at another address than the whole object.
    const auto found = std::find(on.begin(), on.end(), static_cast<const UI::UIBehaviour*>(static_cast<const UI::UISprite*>(component)));
    return found != on.end() ? *found : nullptr;
}

namespace
{
// Pairs the sprite with its holder's instance id, or 0 without a holder; a null sprite gives an
// empty record.
VCKitComponent<UI::UISprite> KitSpriteRecord(UI::UISprite* sprite)
{
    if (sprite == nullptr)
        return {};
    ::GameObject* holder = sprite->gameObject();
    return {holder != nullptr ? holder->GetInstanceID() : 0, sprite};
}
} // namespace

// A sprite on the object itself wins. Children are searched when there is none and orInChildren is
// set; otherwise the result is an empty record.
VCKitComponent<UI::UISprite> KitSpriteOf(VelkoEngine::GameObject* object, bool orInChildren)
{
    ::GameObject* native = NativeObjectOf(object);
    if (native == nullptr)
        return {};
    if (UI::UISprite* sprite = UI::UIBehaviour::Get<UI::UISprite>(native); sprite != nullptr || !orInChildren)
        return KitSpriteRecord(sprite);
    std::vector<UI::UISprite*> below;
    UI::UIBehaviour::GetInChildren<UI::UISprite>(static_cast<::Transform*>(native->GetTransform()), true, below);
    return below.empty() ? VCKitComponent<UI::UISprite>{} : KitSpriteRecord(below.front());
}

// Each record carries the id of the sprite's own holder, which can be a child of the given object.
// A null object gives an empty list.
std::vector<VCKitComponent<UI::UISprite>> KitSpritesIn(VelkoEngine::GameObject* object)
{
    std::vector<VCKitComponent<UI::UISprite>> sprites;
    if (::GameObject* native = NativeObjectOf(object))
    {
        std::vector<UI::UISprite*> below;
        UI::UIBehaviour::GetInChildren<UI::UISprite>(static_cast<::Transform*>(native->GetTransform()), true, below);
        for (UI::UISprite* sprite : below)
            sprites.push_back(KitSpriteRecord(sprite));
    }
    return sprites;
}

// Get() is asked at each call, so a sprite that is gone is passed over.
void EnableKitSprite(const VCKitComponent<UI::UISprite>& sprite, bool enabled)
{
    if (UI::UISprite* live = sprite.Get())
        live->set_enabled(enabled);
}

// Leaves the panel alone unless the sprite is live, has a panel and that panel's widgets are
// marked static.
void RefreshStaticPanel(const VCKitComponent<UI::UISprite>& sprite)
{
    if (UI::UISprite* shown = sprite.Get(); shown != nullptr && shown->panel != nullptr && shown->panel->widgetsAreStatic)
        shown->panel->Refresh();
}
} // namespace VirtualControlScripts
