/*
 * Adds sprite components to game objects and builds sprite collections from textures at run time.
 * The CreateFromTexture overloads narrow down to one, which, like CreateFromTexturePacker, gives
 * GenerateCollection a callback that fills a plain VexoKit model. GenerateCollection supplies the
 * holder object, the component and the material, then hands the model to the component.
 * CreateSpriteFromTexture joins both halves: a one-sprite collection first, then a game object
 * whose sprite shows id 0. The rest makes these types known to scripts and ties the kit's script
 * units into the program.
 */
#include "kits/sprite/components/vexoSpriteComponents.h"

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/sprite/SpriteCollectionGenerator.h"
#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "kits/sprite/vexoPixelPerfectHelper.h"
#include "kits/sprite/vexoSystem.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VexoKit::VexoLogError;

// ---- factories ------------------------------------------------------------------

vexoBaseSprite* AddSpriteOfClass(::GameObject& gameObject, ScriptingClassPtr klass, vexoSpriteCollectionData* collection, int32_t spriteId)
{
    // AddKitComponent has already logged the reason when it returns null, so nothing more is
    // reported here. The cast is unchecked: klass must be vexoBaseSprite or a class derived from
    // it.
    auto* sprite = static_cast<vexoBaseSprite*>(AddKitComponent(gameObject, klass));
    if (sprite == nullptr)
        return nullptr;
    // -1 is no index into a collection, so the new component claims no sprite until SetSprite
    // gives it one. The write needs m_Body to exist as soon as AddKitComponent returns. SetSprite
    // goes before Build so that the build starts from the chosen collection and id.
    sprite->m_Body->_spriteId = -1;
    sprite->SetSprite(collection, spriteId);
    sprite->Build();
    return sprite;
}

vexoBaseSprite* AddSpriteOfClass(::GameObject& gameObject, ScriptingClassPtr klass, vexoSpriteCollectionData* collection,
                                 const std::string& name)
{
    // Resolves the name before adding anything, so an unknown name, a null collection or one
    // without data leaves the game object as it was. All three meet in the id -1: a null
    // collection, for instance, gives null data, then -1, then the log line and a null result.
    VexoKit::vexoSpriteCollectionData* data = collection != nullptr ? collection->Data() : nullptr;
    int32_t id = data != nullptr ? data->GetSpriteIdByName(name, -1) : -1;
    if (id == -1)
    {
        VexoLogError("Unable to find sprite named " + name + " in sprite collection " +
                     (data != nullptr ? data->spriteCollectionName : ""));
        return nullptr;
    }
    return AddSpriteOfClass(gameObject, klass, collection, id);
}

// ---- sprite from a texture -----------------------------------------------------

VexoKit::vexoSpriteCollectionSize vexoSpriteCollectionSize::Model() const
{
    // Copies the record into the kit's type of the same name. The type is held as an int and cast
    // without a range check, so its numbers must match the enum's values; reordering the enum
    // would change what existing records mean.
    VexoKit::vexoSpriteCollectionSize size;
    size.type = static_cast<VexoKit::vexoSpriteCollectionSize::Type>(type);
    size.orthoSize = orthoSize;
    size.pixelsPerMeter = pixelsPerMeter;
    size.width = width;
    size.height = height;
    return size;
}

// ---- collections made at run time ------------------------------------------------

namespace vexoRuntime
{
namespace
{
// The material every generated collection draws with: the texture on the
// kit's vertex-colour shader.
VelkoEngine::Material* GeneratedMaterial(::Texture* texture)
{
    // Each call makes a new material, so an owner can destroy its collection's material without
    // affecting another collection. vexoSpriteFromTexture::DestroyInternal depends on this.
    Velko::Material* material = Velko::Material::CreateMaterial(Shader::Find("vexo/BlendVertexColor"), 0);
    if (material == nullptr)
        return nullptr;
    if (texture != nullptr)
        material->SetTexture(ShaderPropertyID("_MainTex"), texture);
    return static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(material));
}

// A new collection component on the parent (or on a new game object
// "SpriteCollection") holding the model `build` fills with the material.
template <class Build>
vexoSpriteCollectionData* GenerateCollection(VelkoEngine::GameObject* parentObject, VelkoEngine::Texture* texture, Build&& build)
{
    ::GameObject* holder = parentObject != nullptr ? NativeOf<::GameObject>(parentObject)
                                                   : CreateGameObjectWithHideFlags("SpriteCollection", true, 0, "Transform", nullptr);
    // Also taken when parentObject is given but no longer has an engine object behind it: NativeOf
    // then yields null, and no substitute holder is created.
    if (holder == nullptr)
        return nullptr;
    auto* collection = static_cast<vexoSpriteCollectionData*>(AddKitComponent(*holder, Trellis::ClassOf<vexoSpriteCollectionData>()));
    if (collection == nullptr)
    {
        // Only a holder made above is removed again. A parent passed in stays with the caller, who
        // must destroy it if it was made just for this call, as vexoSpriteFromTexture::Create
        // does.
        if (parentObject == nullptr)
            DestroyObjectWithChecks(holder, true);
        return nullptr;
    }
    // A null material does not stop the build. It is passed on to the model builder, so code that
    // later reads a definition's material has to test it.
    VelkoEngine::Material* material = GeneratedMaterial(NativeOf<::Texture>(texture));
    auto model = std::make_unique<VexoKit::vexoSpriteCollectionData>();
    // The order matters: build fills the model, StoreCollectionFields then reads it, and the move
    // into m_Data comes last because model is empty afterwards. build runs before this function
    // returns, so the callers' lambdas can capture their locals by reference.
    build(*model, material);
    model->textures = {texture};
    // The sprites as records too, for scripts that read them.
    StoreCollectionFields(*collection, *model);
    collection->textures = ScriptArrayOfValues<VelkoEngine::Texture*>({texture});
    collection->m_Data = std::move(model);
    return collection;
}

VexoKit::vexoSpriteCollectionSize SizeModel(vexoSpriteCollectionSize* size)
{
    // A null size stands for the defaults of a new record: type PixelsPerMeter with 100 pixels per
    // metre, orthoSize 10, width 960 and height 640.
    return size != nullptr ? size->Model() : Trellis::New<vexoSpriteCollectionSize>()->Model();
}

VelkoEngine::Vector2 TextureDimensions(VelkoEngine::Texture* texture)
{
    ::Texture* native = NativeOf<::Texture>(texture);
    return native != nullptr ? VelkoEngine::Vector2(static_cast<float>(native->GetDataWidth()), static_cast<float>(native->GetDataHeight()))
                             : VelkoEngine::Vector2(0, 0);
}
} // namespace

vexoSpriteCollectionData* SpriteCollectionGenerator::CreateFromTexture(VelkoEngine::GameObject* parentObject, VelkoEngine::Texture* texture,
                                                                       vexoSpriteCollectionSize* size,
                                                                       const VelkoEngine::Vector2& textureDimensions, Names* names,
                                                                       Rects* regions, Rects* trimRects, Points* anchors, Flags* rotated)
{
    // The other CreateFromTexture overloads end here. The arrays run in parallel, entry i of each
    // belonging to sprite i. Null names give an empty list, just as CollectionValues turns a null
    // array into an empty vector, so the model builder sees an argument that was not given as one
    // of size zero.
    std::vector<std::string> nameList;
    if (names != nullptr)
        for (size_t i = 0; i < names->Length(); ++i)
            nameList.push_back(Utf8(names->Data()[i]));
    return GenerateCollection(parentObject, texture,
                              [&](VexoKit::vexoSpriteCollectionData& model, VelkoEngine::Material* material)
                              {
                                  // The full VexoKit path is needed: the bare class name would
                                  // find the script class of the same name, whose functions take
                                  // different arguments.
                                  VexoKit::vexoRuntime::SpriteCollectionGenerator::CreateFromTexture(
                                      model, material, SizeModel(size), textureDimensions, nameList, CollectionValues(regions),
                                      CollectionValues(trimRects), CollectionValues(anchors), CollectionValues(rotated));
                              });
}

vexoSpriteCollectionData* SpriteCollectionGenerator::CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                                       const VelkoEngine::Vector2& textureDimensions, Names* names,
                                                                       Rects* regions, Rects* trimRects, Points* anchors, Flags* rotated)
{
    // The null parent makes GenerateCollection create the holder, and destroy it again if the
    // component cannot be added.
    return CreateFromTexture(nullptr, texture, size, textureDimensions, names, regions, trimRects, anchors, rotated);
}

vexoSpriteCollectionData* SpriteCollectionGenerator::CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                                       Names* names, Rects* regions, Points* anchors)
{
    return CreateFromTexture(texture, size, TextureDimensions(texture), names, regions, nullptr, anchors, nullptr);
}

vexoSpriteCollectionData* SpriteCollectionGenerator::CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                                       const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor)
{
    // Wraps the single sprite in arrays of length one and uses the overload that measures the
    // texture, so the result has one definition, at index 0. With region (0, 0, 64, 32) on a 256
    // by 128 texture, the texture dimensions passed on are (256, 128) and the sole region stays 64
    // by 32.
    return CreateFromTexture(texture, size, ScriptArrayOfValues<Trellis::ScriptString*>({Trellis::NewString("Unnamed")}),
                             ScriptArrayOfValues<VelkoEngine::Rect>({region}), ScriptArrayOfValues<VelkoEngine::Vector2>({anchor}));
}

vexoSpriteCollectionData* SpriteCollectionGenerator::CreateFromTexturePacker(vexoSpriteCollectionSize* size,
                                                                             Trellis::ScriptString* texturePackerData,
                                                                             VelkoEngine::Texture* texture)
{
    // Converted once, outside the lambda, which borrows the text by reference while
    // GenerateCollection runs.
    const std::string text = Utf8(texturePackerData);
    return GenerateCollection(
        nullptr, texture,
        [&](VexoKit::vexoSpriteCollectionData& model, VelkoEngine::Material* material)
        { VexoKit::vexoRuntime::SpriteCollectionGenerator::CreateFromTexturePacker(model, material, SizeModel(size), text); });
}

// One name covers four functions, but a template argument must be a single one, so each of these
// rows picks its overload by a cast to the exact signature. If an overload's parameters change,
// its cast must change too or the row no longer compiles.
static const ScriptApiRows<SpriteCollectionGenerator> s_SpriteCollectionGeneratorRows{
    ScriptApiRow::MethodOnly<static_cast<
        vexoSpriteCollectionData* (*)(VelkoEngine::GameObject*, VelkoEngine::Texture*, vexoSpriteCollectionSize*,
                                      const VelkoEngine::Vector2&, SpriteCollectionGenerator::Names*, SpriteCollectionGenerator::Rects*,
                                      SpriteCollectionGenerator::Rects*, SpriteCollectionGenerator::Points*,
                                      SpriteCollectionGenerator::Flags*)>(&SpriteCollectionGenerator::CreateFromTexture)>(
        "CreateFromTexture"),
    ScriptApiRow::MethodOnly<
        static_cast<vexoSpriteCollectionData* (*)(VelkoEngine::Texture*, vexoSpriteCollectionSize*, const VelkoEngine::Vector2&,
                                                  SpriteCollectionGenerator::Names*, SpriteCollectionGenerator::Rects*,
                                                  SpriteCollectionGenerator::Rects*, SpriteCollectionGenerator::Points*,
                                                  SpriteCollectionGenerator::Flags*)>(&SpriteCollectionGenerator::CreateFromTexture)>(
        "CreateFromTexture"),
    ScriptApiRow::MethodOnly<
        static_cast<vexoSpriteCollectionData* (*)(VelkoEngine::Texture*, vexoSpriteCollectionSize*, SpriteCollectionGenerator::Names*,
                                                  SpriteCollectionGenerator::Rects*, SpriteCollectionGenerator::Points*)>(
            &SpriteCollectionGenerator::CreateFromTexture)>("CreateFromTexture"),
    ScriptApiRow::MethodOnly<static_cast<vexoSpriteCollectionData* (*)(VelkoEngine::Texture*, vexoSpriteCollectionSize*,
                                                                       const VelkoEngine::Rect&, const VelkoEngine::Vector2&)>(
        &SpriteCollectionGenerator::CreateFromTexture)>("CreateFromTexture"),
    ScriptApiRow::Method<&SpriteCollectionGenerator::CreateFromTexturePacker>("CreateFromTexturePacker"),
};

} // namespace vexoRuntime

VelkoEngine::GameObject* CreateSpriteFromTexture(ScriptingClassPtr klass, VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                 const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor)
{
    // The collection comes first, so a failure here leaves no empty sprite object behind. It sits
    // on a game object of its own, not on the one returned, so destroying the returned object does
    // not remove the collection.
    vexoSpriteCollectionData* collection = vexoRuntime::SpriteCollectionGenerator::CreateFromTexture(texture, size, region, anchor);
    if (collection == nullptr)
        return nullptr;
    // With the components a sprite requires, which its class does not add.
    ::GameObject* gameObject =
        CreateGameObjectWithHideFlags("New Game Object", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    // Id 0 is the only sprite the single-region overload makes.
    AddSpriteOfClass(*gameObject, klass, collection, 0);
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(gameObject));
}

namespace
{
// The quoted strings are the names used outside C++. A member can be renamed freely as long as its
// string stays the same.
const Trellis::ClassRegistrationOf<vexoSpriteCollectionSize>
    s_VexoCollectionSizeScript(kVexoAssemblyName, "", "vexoSpriteCollectionSize",
                               [](auto& c)
                               {
                                   c.Serializable();
                                   c.Field("type", &vexoSpriteCollectionSize::type);
                                   c.Field("orthoSize", &vexoSpriteCollectionSize::orthoSize);
                                   c.Field("pixelsPerMeter", &vexoSpriteCollectionSize::pixelsPerMeter);
                                   c.Field("width", &vexoSpriteCollectionSize::width);
                                   c.Field("height", &vexoSpriteCollectionSize::height);
                                   AddScriptApiMethods<vexoSpriteCollectionSize>(c);
                               });

const Trellis::ClassRegistrationOf<vexoRuntime::SpriteCollectionGenerator>
    s_VexoCollectionGeneratorScript(kVexoAssemblyName, "vexoRuntime", "SpriteCollectionGenerator",
                                    [](auto& c) { AddScriptApiMethods<vexoRuntime::SpriteCollectionGenerator>(c); });
} // namespace

void RegisterSpriteKitScripts()
{
    // A new script unit needs its own call in this list, or the linker may drop the unit along
    // with the static objects that register its scripts.
    RegisterSpriteCollectionDataKitScript();
    RegisterSpriteAttachPointKitScript();
    RegisterBaseSpriteKitScript();
    RegisterSpriteKitScript();
    RegisterSlicedSpriteKitScript();
    RegisterClippedSpriteKitScript();
    RegisterTiledSpriteKitScript();
    RegisterSpriteAnimationKitScript();
    RegisterSpriteAnimatorKitScript();
    RegisterAnimatedSpriteKitScript();
    RegisterSpriteFromTextureKitScript();
    RegisterSystemKitScripts();
    RegisterSpriteCollectionSourceKitScripts();
    RegisterTextKitScripts();
    RegisterPixelPerfectKitScripts();
    RegisterTileMapKitScripts();
    RegisterBatcherKitScripts();
    RegisterUIKitScripts();
}
} // namespace VexoScripts
