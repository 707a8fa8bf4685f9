/*
 * Shows a whole texture as one sprite by building a private one-sprite collection and giving it to
 * the sprite on the same game object. Create does the work, and Awake and ForceBuild repeat it
 * from the stored texture, size and anchor. Every path that builds or drops a collection goes
 * through DestroyInternal, so at most one generated collection is held at a time. spriteCollection
 * is set only after a complete build, which is what HasSpriteCollection reports.
 */
#include "kits/sprite/components/vexoSpriteFromTexture.h"

#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "kits/sprite/vexoSpriteGeomGen.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VexoKit::VexoLogError;

vexoBaseSprite* vexoSpriteFromTexture::Sprite()
{
    // The cached sprite counts only while its engine object exists; NativeOf gives null for a null
    // wrapper and for one whose object is gone.
    if (NativeOf<::Object>(_sprite) != nullptr)
        return _sprite;
    // A stale wrapper must be cleared first: the search loop runs only while _sprite is null, so
    // it would otherwise end at once and the dead sprite would be returned.
    _sprite = nullptr;
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    ::GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return nullptr;
    // The first component whose script class is vexoBaseSprite or derives from it wins. Behaviours
    // without a script instance are skipped.
    for (int i = 0; i < gameObject->GetComponentCount() && _sprite == nullptr; ++i)
        if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&gameObject->GetComponentAtIndex(i)))
            if (ScriptingObjectPtr instance = behaviour->GetInstance())
                if (Trellis::IsInstanceOf(instance, Trellis::ClassOf<vexoBaseSprite>()))
                    _sprite = static_cast<vexoBaseSprite*>(instance);
    if (_sprite == nullptr)
    {
        VexoLogError("vexoSpriteFromTexture - Missing sprite object. Creating.");
        // Falls back to a plain vexoSprite. The result can still be null if the component cannot
        // be added, so callers test it.
        _sprite = static_cast<vexoBaseSprite*>(AddKitComponent(*gameObject, Trellis::ClassOf<vexoSprite>()));
    }
    return _sprite;
}

void vexoSpriteFromTexture::Create(vexoSpriteCollectionSize* size, VelkoEngine::Texture* newTexture, int32_t newAnchor)
{
    // Teardown comes before the texture test, so passing a null texture removes the current
    // collection while the stored texture, size and anchor keep their values.
    DestroyInternal();
    auto* native = NativeOf<::Texture>(newTexture);
    if (native == nullptr)
        return;
    // Passing the component's own record, as Awake and ForceBuild do, keeps it. Any other record
    // is copied, so later changes the caller makes to it do not reach this component.
    if (size == nullptr || size != spriteCollectionSize)
    {
        // A record of its own, copied (a new one holds the defaults).
        auto* copy = Trellis::New<vexoSpriteCollectionSize>();
        if (size != nullptr)
        {
            copy->type = size->type;
            copy->orthoSize = size->orthoSize;
            copy->pixelsPerMeter = size->pixelsPerMeter;
            copy->width = size->width;
            copy->height = size->height;
        }
        spriteCollectionSize = copy;
    }
    texture = newTexture;
    anchor = newAnchor;

    const std::string textureName = native->GetName();
    ::GameObject* holder =
        CreateGameObjectWithHideFlags(("vexoSpriteFromTexture - " + textureName).c_str(), true, ::Object::kDontSave, "Transform", nullptr);
    if (holder == nullptr)
        return;
    const float w = static_cast<float>(native->GetDataWidth()), h = static_cast<float>(native->GetDataHeight());
    using Generator = vexoRuntime::SpriteCollectionGenerator;
    // The region spans the full texture: 128 by 64 pixels give (0, 0, 128, 64). Passing holder as
    // the parent keeps GenerateCollection from making its own object, but also leaves holder in
    // place when it fails, hence the destroy below.
    vexoSpriteCollectionData* collection = Generator::CreateFromTexture(
        static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(holder)), newTexture, spriteCollectionSize, VelkoEngine::Vector2(w, h),
        ScriptArrayOfValues<Trellis::ScriptString*>({Trellis::NewString("unnamed")}),
        ScriptArrayOfValues<VelkoEngine::Rect>({VelkoEngine::Rect(0, 0, w, h)}), nullptr,
        ScriptArrayOfValues<VelkoEngine::Vector2>(
            {VexoKit::vexoSpriteGeomGen::GetAnchorOffset(static_cast<VexoKit::Anchor>(anchor), w, h)}),
        ScriptArrayOfValues<bool>({false}));
    VexoKit::vexoSpriteCollectionData* model = collection != nullptr ? collection->Data() : nullptr;
    if (model == nullptr)
    {
        DestroyObjectWithChecks(holder, true);
        return;
    }
    const std::string name = "SpriteFromTexture " + textureName;
    model->spriteCollectionName = name;
    // Definition 0 exists because exactly one region was passed. The material is an object
    // separate from the holder, so it needs its own flag to stay out of saved scenes.
    if (auto* material = NativeOf<::Object>(model->spriteDefinitions[0].material))
    {
        material->SetName(name.c_str());
        material->SetHideFlags(::Object::kDontSave | ::Object::kHideInInspector);
    }
    // Stored before the sprite is looked up, so DestroyInternal can find the collection even when
    // there is no sprite to show it.
    spriteCollection = collection;
    if (vexoBaseSprite* sprite = Sprite())
        sprite->SetSprite(collection, 0);
}

void vexoSpriteFromTexture::Clear()
{
    // The texture, size and anchor stay, so ForceBuild can make the collection again.
    DestroyInternal();
}

void vexoSpriteFromTexture::DestroyInternal()
{
    // Makes repeated calls harmless: after the first, spriteCollection is null and there is
    // nothing left to destroy.
    if (spriteCollection == nullptr)
        return;
    // The material is reached through the model, which the collection component owns, so it must
    // be destroyed before the game object carrying that component. Destroying the game object
    // alone would leave the material behind. One material is enough, since a generated collection
    // draws with a single one.
    VexoKit::vexoSpriteCollectionData* data = spriteCollection->m_Data.get();
    if (data != nullptr && !data->spriteDefinitions.empty())
        if (auto* material = NativeOf<::Object>(data->spriteDefinitions[0].material))
            DestroyObjectWithChecks(material, true);
    ::TrellisBehaviour* holder = NativeOf<::TrellisBehaviour>(spriteCollection);
    if (::GameObject* gameObject = holder != nullptr ? holder->GetGameObjectPtr() : nullptr)
        DestroyObjectWithChecks(gameObject, true);
    spriteCollection = nullptr;
}

void vexoSpriteFromTexture::ForceBuild()
{
    // Create tears down as well, but by then finds nothing left to do.
    DestroyInternal();
    Create(spriteCollectionSize, texture, anchor);
}

void vexoSpriteFromTexture::Awake()
{
    // The collection is neither serialized nor saved with the scene, so it has to be built anew on
    // each wake. Without a texture, Create stops early and no collection exists.
    Create(spriteCollectionSize, texture, anchor);
}

void vexoSpriteFromTexture::OnDestroy()
{
    DestroyInternal();
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    ::GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    // The generated material is gone by now, so slot 0 is reset to keep the renderer from holding
    // on to its id. A renderer without materials has no slot 0, hence the count test.
    if (MeshRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr)
        if (renderer->GetMaterialCount() > 0)
            renderer->SetMaterialInstanceID(0, 0);
}

namespace
{
const KitScript<vexoSpriteFromTexture>
    s_VexoSpriteFromTextureScript(kVexoAssemblyName, "", "vexoSpriteFromTexture",
                                  [](auto& c)
                                  {
                                      c.Field("texture", &vexoSpriteFromTexture::texture);
                                      c.Field("spriteCollectionSize", &vexoSpriteFromTexture::spriteCollectionSize);
                                      c.Field("anchor", &vexoSpriteFromTexture::anchor);
                                      // Kept out of stored data because both are found again at
                                      // run time: Create builds the collection and Sprite() looks
                                      // up the sprite.
                                      c.Field("spriteCollection", &vexoSpriteFromTexture::spriteCollection,
                                              Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                      c.Field("_sprite", &vexoSpriteFromTexture::_sprite,
                                              Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                      c.template Attribute<VelkoEngine::ExecuteInEditMode>();
                                      AddScriptApiMethods<vexoSpriteFromTexture>(c);
                                  });
const VelkoEngine::ClassAttributes<vexoSpriteFromTexture> s_VexoSpriteFromTextureScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSpriteFromTexture"), VelkoEngine::RunsInEditMode()};
} // namespace

// Empty because the call alone pulls in this unit; its static objects do the registering.
void RegisterSpriteFromTextureKitScript() {}

// The get_ names present the first two as property getters. DestroyInternal has no row; scripts
// reach it through Clear.
static const ScriptApiRows<vexoSpriteFromTexture> s_VexoSpriteFromTextureRows{
    ScriptApiRow::Method<&vexoSpriteFromTexture::Sprite>("get_Sprite"),
    ScriptApiRow::Method<&vexoSpriteFromTexture::HasSpriteCollection>("get_HasSpriteCollection"),
    ScriptApiRow::Method<&vexoSpriteFromTexture::Create>("Create"),
    ScriptApiRow::Method<&vexoSpriteFromTexture::Clear>("Clear"),
    ScriptApiRow::Method<&vexoSpriteFromTexture::ForceBuild>("ForceBuild"),
};

} // namespace VexoScripts
