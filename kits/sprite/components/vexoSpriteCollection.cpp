/*
 * Gives the sprite collection component its starting objects, its platform test and its version
 * upgrade, and registers it as a script class. The upgrade's rules are not kept here: a temporary
 * model is loaded with the fields it needs, does the work, and the results are written back. Which
 * fields travel in each direction is therefore decided by the two blocks of assignments around
 * that one call.
 */
#include "kits/sprite/components/vexoSpriteCollectionSourceComponents.h"

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
// The lists and the file array start empty instead of null, so code that walks them on a new
// component finds a size of zero.
vexoSpriteCollection::vexoSpriteCollection()
{
    sizeDef = Trellis::New<vexoSpriteCollectionSize>();
    platforms = ScriptListOfValues<vexoSpriteCollectionPlatform*>({});
    attachPointTestSprites = ScriptListOfValues<vexoSpriteCollectionAttachPointTestSprite*>({});
    atlasTextureFiles =
        static_cast<Trellis::ScriptArrayOf<VelkoEngine::TextAsset*>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::TextAsset>(), 0));
    assetName = Trellis::NewString("");
}

bool vexoSpriteCollection::HasPlatformData()
{
    // One platform alone does not count as platform data: a list of one gives false, a list of two
    // gives true, and a null list gives false.
    return platforms != nullptr && platforms->_size > 1;
}

// The model runs the upgrade on what it reads; the changed fields come back.
void vexoSpriteCollection::Upgrade()
{
    // The model is a throwaway with its own defaults. A field not copied in below is seen by the
    // upgrade with the model's default, not with this component's value, so a new upgrade rule may
    // need another line here and one after the call.
    VexoKit::vexoSpriteCollection model;
    model.version = version;
    // A component at the current version leaves before any field is written, so a repeated call
    // changes nothing and a null sizeDef stays null.
    if (model.version == VexoKit::vexoSpriteCollection::CURRENT_VERSION)
        return;
    // A component without a native behaviour or without a game object is upgraded under an empty
    // name.
    const ::TrellisBehaviour* self = KitNative<::TrellisBehaviour>(this);
    const GameObject* owner = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    model.objectName = owner != nullptr ? std::string(owner->GetName()) : std::string();
    model.pixelPerfectPointSampled = pixelPerfectPointSampled;
    model.filterMode = static_cast<VelkoEngine::FilterMode>(filterMode);
    model.userDefinedTextureSettings = userDefinedTextureSettings;
    // A null array leaves the model's optional as it was built, while an empty array sets it to a
    // list without entries. The test after the upgrade looks at whether the optional still has a
    // value.
    if (textureRefs != nullptr)
        model.textureRefs = std::vector<VexoKit::vexoAssetRef>(textureRefs->Data(), textureRefs->Data() + textureRefs->Length());
    // Just the number of definitions goes in, as that many blank models. Their textures are all
    // that is read back, so the other settings of the real definitions are out of the upgrade's
    // reach.
    if (textureParams != nullptr)
        model.textureParams = std::vector<VexoKit::vexoSpriteCollectionDefinition>(textureParams->Length());
    model.useVexoCamera = useVexoCamera;
    model.targetHeight = targetHeight;
    model.targetOrthoSize = targetOrthoSize;
    // A null sizeDef is upgraded as the default size and gets a real record further down.
    model.sizeDef = sizeDef != nullptr ? sizeDef->Model() : VexoKit::vexoSpriteCollectionSize::Default();
    model.Upgrade();

    // From here the values flow back. useVexoCamera, targetHeight, targetOrthoSize and
    // pixelPerfectPointSampled were inputs alone and are not stored again.
    version = model.version;
    filterMode = static_cast<int32_t>(model.filterMode);
    userDefinedTextureSettings = model.userDefinedTextureSettings;
    // References that went in and are gone afterwards were moved by the model into its
    // definitions. If the model still has them, or there were none, the component's textures stay
    // as they are.
    if (textureRefs != nullptr && !model.textureRefs.has_value())
    {
        // Entry i of the script array pairs with entry i of the model's list. With three
        // definitions of which the second is null, the first and third get their textures and the
        // second is passed over.
        for (size_t i = 0; i < textureParams->Length(); ++i)
            if (vexoSpriteCollectionDefinition* definition = textureParams->At(i))
                definition->texture = static_cast<VelkoEngine::Texture2D*>((*model.textureParams)[i].texture);
        // Dropped after the loop, once the definitions hold the textures, so that the component
        // matches the model's unset list.
        textureRefs = nullptr;
    }
    // Needed before the assignments below, which write through the pointer.
    if (sizeDef == nullptr)
        sizeDef = Trellis::New<vexoSpriteCollectionSize>();
    sizeDef->type = static_cast<int32_t>(model.sizeDef.type);
    sizeDef->orthoSize = model.sizeDef.orthoSize;
    sizeDef->pixelsPerMeter = model.sizeDef.pixelsPerMeter;
    sizeDef->width = model.sizeDef.width;
    sizeDef->height = model.sizeDef.height;
}

namespace
{
// Registered fields are what scripts and the collector see, so a reference member added to the
// class needs a line here too.
const ScriptBehaviourRegistration<vexoSpriteCollection>
    s_VexoSpriteCollection(kVexoAssemblyName, "", "vexoSpriteCollection",
                           [](auto& c)
                           {
                               using C = vexoSpriteCollection;
                               // The constant flags make this a class constant read by name
                               // instead of a field of the component.
                               c.StaticField("CURRENT_VERSION", &C::CURRENT_VERSION, kKitConstant);
                               c.Field("textures", &C::textures);
                               c.Field("textureRefs", &C::textureRefs);
                               c.Field("spriteSheets", &C::spriteSheets);
                               c.Field("fonts", &C::fonts);
                               c.Field("defaults", &C::defaults);
                               c.Field("platforms", &C::platforms);
                               c.Field("managedSpriteCollection", &C::managedSpriteCollection);
                               c.Field("loadable", &C::loadable);
                               c.Field("atlasFormat", &C::atlasFormat);
                               c.Field("maxTextureSize", &C::maxTextureSize);
                               c.Field("forceTextureSize", &C::forceTextureSize);
                               c.Field("forcedTextureWidth", &C::forcedTextureWidth);
                               c.Field("forcedTextureHeight", &C::forcedTextureHeight);
                               c.Field("textureCompression", &C::textureCompression);
                               c.Field("atlasWidth", &C::atlasWidth);
                               c.Field("atlasHeight", &C::atlasHeight);
                               c.Field("forceSquareAtlas", &C::forceSquareAtlas);
                               c.Field("atlasWastage", &C::atlasWastage);
                               c.Field("allowMultipleAtlases", &C::allowMultipleAtlases);
                               c.Field("removeDuplicates", &C::removeDuplicates);
                               c.Field("textureParams", &C::textureParams);
                               c.Field("spriteCollection", &C::spriteCollection);
                               c.Field("premultipliedAlpha", &C::premultipliedAlpha);
                               c.Field("altMaterials", &C::altMaterials);
                               c.Field("atlasMaterials", &C::atlasMaterials);
                               c.Field("atlasTextures", &C::atlasTextures);
                               c.Field("atlasTextureFiles", &C::atlasTextureFiles);
                               c.Field("useVexoCamera", &C::useVexoCamera);
                               c.Field("targetHeight", &C::targetHeight);
                               c.Field("targetOrthoSize", &C::targetOrthoSize);
                               c.Field("sizeDef", &C::sizeDef);
                               c.Field("globalScale", &C::globalScale);
                               c.Field("globalTextureRescale", &C::globalTextureRescale);
                               c.Field("attachPointTestSprites", &C::attachPointTestSprites);
                               c.Field("pixelPerfectPointSampled", &C::pixelPerfectPointSampled);
                               c.Field("filterMode", &C::filterMode);
                               c.Field("wrapMode", &C::wrapMode);
                               c.Field("userDefinedTextureSettings", &C::userDefinedTextureSettings);
                               c.Field("mipmapEnabled", &C::mipmapEnabled);
                               c.Field("anisoLevel", &C::anisoLevel);
                               c.Field("physicsEngine", &C::physicsEngine);
                               c.Field("physicsDepth", &C::physicsDepth);
                               c.Field("disableTrimming", &C::disableTrimming);
                               c.Field("disableRotation", &C::disableRotation);
                               c.Field("normalGenerationMode", &C::normalGenerationMode);
                               c.Field("padAmount", &C::padAmount);
                               c.Field("autoUpdate", &C::autoUpdate);
                               c.Field("editorDisplayScale", &C::editorDisplayScale);
                               c.Field("version", &C::version);
                               c.Field("assetName", &C::assetName);
                               AddScriptApiMethods<vexoSpriteCollection>(c);
                           });
const VelkoEngine::ClassAttributes<vexoSpriteCollection> s_VexoSpriteCollectionAttributes{
    VelkoEngine::ComponentMenu("Vexo/Backend/vexoSpriteCollection")};
} // namespace

// Called by RegisterSpriteCollectionSourceKitScripts, so a program that calls that function also
// keeps this unit and its registrations.
void RegisterSpriteCollectionKitScript() {}

static const ScriptApiRows<vexoSpriteCollection> s_VexoSpriteCollectionRows{
    ScriptApiRow::Method<&vexoSpriteCollection::DoNotUse__TextureRefs>("get_DoNotUse__TextureRefs"),
    ScriptApiRow::Method<&vexoSpriteCollection::set_DoNotUse__TextureRefs>("set_DoNotUse__TextureRefs"),
    ScriptApiRow::Method<&vexoSpriteCollection::HasPlatformData>("get_HasPlatformData"),
    ScriptApiRow::Method<&vexoSpriteCollection::Upgrade>("Upgrade"),
};

} // namespace VexoScripts
