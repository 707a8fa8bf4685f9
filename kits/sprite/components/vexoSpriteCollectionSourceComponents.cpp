#include "kits/sprite/components/vexoSpriteCollectionSourceComponents.h"

#include <optional>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
vexoSpriteCollection::vexoSpriteCollection()
{
    sizeDef = Trellis::New<vexoSpriteCollectionSize>();
    platforms = ScriptListOfValues<vexoSpriteCollectionPlatform*>({});
    attachPointTestSprites = ScriptListOfValues<vexoSpriteCollectionAttachPointTestSprite*>({});
    atlasTextureFiles =
        static_cast<Trellis::ScriptArrayOf<VelkoEngine::TextAsset*>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::TextAsset>(), 0));
    assetName = Trellis::NewString("");
}

VELKO_API_ROW(vexoSpriteCollection, "get_DoNotUse__TextureRefs", &vexoSpriteCollection::DoNotUse__TextureRefs)
VELKO_API_ROW(vexoSpriteCollection, "set_DoNotUse__TextureRefs", &vexoSpriteCollection::set_DoNotUse__TextureRefs)

VELKO_API(vexoSpriteCollection, bool, HasPlatformData, (), "get_HasPlatformData")
{
    return platforms != nullptr && platforms->_size > 1;
}

// The model runs the upgrade on what it reads; the changed fields come back.
VELKO_API(vexoSpriteCollection, void, Upgrade, (), "Upgrade")
{
    VexoKit::vexoSpriteCollection model;
    model.version = version;
    if (model.version == VexoKit::vexoSpriteCollection::CURRENT_VERSION)
        return;
    const ::TrellisBehaviour* self = KitNative<::TrellisBehaviour>(this);
    const GameObject* owner = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    model.objectName = owner != nullptr ? std::string(owner->GetName()) : std::string();
    model.pixelPerfectPointSampled = pixelPerfectPointSampled;
    model.filterMode = static_cast<VelkoEngine::FilterMode>(filterMode);
    model.userDefinedTextureSettings = userDefinedTextureSettings;
    if (textureRefs != nullptr)
        model.textureRefs = std::vector<VexoKit::vexoAssetRef>(textureRefs->Data(), textureRefs->Data() + textureRefs->Length());
    if (textureParams != nullptr)
        model.textureParams = std::vector<VexoKit::vexoSpriteCollectionDefinition>(textureParams->Length());
    model.useVexoCamera = useVexoCamera;
    model.targetHeight = targetHeight;
    model.targetOrthoSize = targetOrthoSize;
    model.sizeDef = sizeDef != nullptr ? sizeDef->Model() : VexoKit::vexoSpriteCollectionSize::Default();
    model.Upgrade();

    version = model.version;
    filterMode = static_cast<int32_t>(model.filterMode);
    userDefinedTextureSettings = model.userDefinedTextureSettings;
    if (textureRefs != nullptr && !model.textureRefs.has_value())
    {
        for (size_t i = 0; i < textureParams->Length(); ++i)
            if (vexoSpriteCollectionDefinition* definition = textureParams->At(i))
                definition->texture = static_cast<VelkoEngine::Texture2D*>((*model.textureParams)[i].texture);
        textureRefs = nullptr;
    }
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
const char* const kSourceNamespace = "";

const Trellis::ClassRegistrationOf<vexoSpriteDefinitionAttachPoint>
    s_VexoDefinitionAttachPoint(kVexoAssemblyName, kSourceNamespace, "vexoSpriteDefinition/AttachPoint",
                                [](auto& c)
                                {
                                    c.Serializable();
                                    c.Field("name", &vexoSpriteDefinitionAttachPoint::name);
                                    c.Field("position", &vexoSpriteDefinitionAttachPoint::position);
                                    c.Field("angle", &vexoSpriteDefinitionAttachPoint::angle);
                                });

const Trellis::ClassRegistrationOf<vexoSpriteColliderIsland>
    s_VexoColliderIsland(kVexoAssemblyName, kSourceNamespace, "vexoSpriteColliderIsland",
                         [](auto& c)
                         {
                             c.Serializable();
                             c.Field("connected", &vexoSpriteColliderIsland::connected);
                             c.Field("points", &vexoSpriteColliderIsland::points);
                         });

const Trellis::ClassRegistrationOf<vexoSpriteCollectionDefinition>
    s_VexoCollectionDefinition(kVexoAssemblyName, kSourceNamespace, "vexoSpriteCollectionDefinition",
                               [](auto& c)
                               {
                                   using D = vexoSpriteCollectionDefinition;
                                   c.Serializable();
                                   c.Field("name", &D::name);
                                   c.Field("disableTrimming", &D::disableTrimming);
                                   c.Field("additive", &D::additive);
                                   c.Field("scale", &D::scale);
                                   c.Field("texture", &D::texture);
                                   c.Field("thumbnailTexture", &D::thumbnailTexture,
                                           Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                   c.Field("materialId", &D::materialId);
                                   c.Field("anchor", &D::anchor);
                                   c.Field("anchorX", &D::anchorX);
                                   c.Field("anchorY", &D::anchorY);
                                   c.Field("overrideMesh", &D::overrideMesh);
                                   c.Field("doubleSidedSprite", &D::doubleSidedSprite);
                                   c.Field("customSpriteGeometry", &D::customSpriteGeometry);
                                   c.Field("geometryIslands", &D::geometryIslands);
                                   c.Field("dice", &D::dice);
                                   c.Field("diceUnitX", &D::diceUnitX);
                                   c.Field("diceUnitY", &D::diceUnitY);
                                   c.Field("diceFilter", &D::diceFilter);
                                   c.Field("pad", &D::pad);
                                   c.Field("extraPadding", &D::extraPadding);
                                   c.Field("source", &D::source);
                                   c.Field("fromSpriteSheet", &D::fromSpriteSheet);
                                   c.Field("hasSpriteSheetId", &D::hasSpriteSheetId);
                                   c.Field("spriteSheetId", &D::spriteSheetId);
                                   c.Field("spriteSheetX", &D::spriteSheetX);
                                   c.Field("spriteSheetY", &D::spriteSheetY);
                                   c.Field("extractRegion", &D::extractRegion);
                                   c.Field("regionX", &D::regionX);
                                   c.Field("regionY", &D::regionY);
                                   c.Field("regionW", &D::regionW);
                                   c.Field("regionH", &D::regionH);
                                   c.Field("regionId", &D::regionId);
                                   c.Field("colliderType", &D::colliderType);
                                   c.Field("boxColliderMin", &D::boxColliderMin);
                                   c.Field("boxColliderMax", &D::boxColliderMax);
                                   c.Field("polyColliderIslands", &D::polyColliderIslands);
                                   c.Field("polyColliderCap", &D::polyColliderCap);
                                   c.Field("colliderConvex", &D::colliderConvex);
                                   c.Field("colliderSmoothSphereCollisions", &D::colliderSmoothSphereCollisions);
                                   c.Field("colliderColor", &D::colliderColor);
                                   c.Field("attachPoints", &D::attachPoints);
                               });

const Trellis::ClassRegistrationOf<vexoSpriteCollectionDefault> s_VexoCollectionDefault(kVexoAssemblyName, kSourceNamespace,
                                                                                        "vexoSpriteCollectionDefault",
                                                                                        [](auto& c)
                                                                                        {
                                                                                            using D = vexoSpriteCollectionDefault;
                                                                                            c.Serializable();
                                                                                            c.Field("additive", &D::additive);
                                                                                            c.Field("scale", &D::scale);
                                                                                            c.Field("anchor", &D::anchor);
                                                                                            c.Field("pad", &D::pad);
                                                                                            c.Field("colliderType", &D::colliderType);
                                                                                        });

const Trellis::ClassRegistrationOf<vexoSpriteSheetSource> s_VexoSpriteSheetSource(kVexoAssemblyName, kSourceNamespace,
                                                                                  "vexoSpriteSheetSource",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      using S = vexoSpriteSheetSource;
                                                                                      c.Serializable();
                                                                                      c.Field("texture", &S::texture);
                                                                                      c.Field("tilesX", &S::tilesX);
                                                                                      c.Field("tilesY", &S::tilesY);
                                                                                      c.Field("numTiles", &S::numTiles);
                                                                                      c.Field("anchor", &S::anchor);
                                                                                      c.Field("pad", &S::pad);
                                                                                      c.Field("scale", &S::scale);
                                                                                      c.Field("additive", &S::additive);
                                                                                      c.Field("active", &S::active);
                                                                                      c.Field("tileWidth", &S::tileWidth);
                                                                                      c.Field("tileHeight", &S::tileHeight);
                                                                                      c.Field("tileMarginX", &S::tileMarginX);
                                                                                      c.Field("tileMarginY", &S::tileMarginY);
                                                                                      c.Field("tileSpacingX", &S::tileSpacingX);
                                                                                      c.Field("tileSpacingY", &S::tileSpacingY);
                                                                                      c.Field("splitMethod", &S::splitMethod);
                                                                                      c.Field("version", &S::version);
                                                                                      c.Field("colliderType", &S::colliderType);
                                                                                  });

const Trellis::ClassRegistrationOf<vexoSpriteCollectionFont> s_VexoCollectionFont(kVexoAssemblyName, kSourceNamespace,
                                                                                  "vexoSpriteCollectionFont",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      using F = vexoSpriteCollectionFont;
                                                                                      c.Serializable();
                                                                                      c.Field("active", &F::active);
                                                                                      c.Field("bmFont", &F::bmFont);
                                                                                      c.Field("texture", &F::texture);
                                                                                      c.Field("dupeCaps", &F::dupeCaps);
                                                                                      c.Field("flipTextureY", &F::flipTextureY);
                                                                                      c.Field("charPadX", &F::charPadX);
                                                                                      c.Field("data", &F::data);
                                                                                      c.Field("editorData", &F::editorData);
                                                                                      c.Field("materialId", &F::materialId);
                                                                                      c.Field("useGradient", &F::useGradient);
                                                                                      c.Field("gradientTexture", &F::gradientTexture);
                                                                                      c.Field("gradientCount", &F::gradientCount);
                                                                                  });

const Trellis::ClassRegistrationOf<vexoSpriteCollectionPlatform>
    s_VexoCollectionPlatform(kVexoAssemblyName, kSourceNamespace, "vexoSpriteCollectionPlatform",
                             [](auto& c)
                             {
                                 c.Serializable();
                                 c.Field("name", &vexoSpriteCollectionPlatform::name);
                                 c.Field("spriteCollection", &vexoSpriteCollectionPlatform::spriteCollection);
                             });

const Trellis::ClassRegistrationOf<vexoSpriteCollectionAttachPointTestSprite>
    s_VexoAttachPointTestSprite(kVexoAssemblyName, kSourceNamespace, "vexoSpriteCollection/AttachPointTestSprite",
                                [](auto& c)
                                {
                                    using A = vexoSpriteCollectionAttachPointTestSprite;
                                    c.Serializable();
                                    c.Field("attachPointName", &A::attachPointName);
                                    c.Field("spriteCollection", &A::spriteCollection);
                                    c.Field("spriteId", &A::spriteId);
                                });

const ScriptBehaviourRegistration<vexoSpriteCollection>
    s_VexoSpriteCollection(kVexoAssemblyName, kSourceNamespace, "vexoSpriteCollection",
                           [](auto& c)
                           {
                               using C = vexoSpriteCollection;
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
} // namespace

void RegisterSpriteCollectionSourceKitScripts() {}
} // namespace VexoScripts
