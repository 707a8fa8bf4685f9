#include "kits/sprite/components/vexoSpriteComponents.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/Texture.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/sprite/SpriteCollectionGenerator.h"
#include "kits/sprite/components/vexoSystemComponents.h"
#include "kits/sprite/vexoEngineBinding.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoPixelPerfectHelper.h"
#include "kits/sprite/vexoSpriteAttachPoint.h"
#include "kits/sprite/vexoSpriteGeomGen.h"
#include "kits/sprite/vexoStoredForm.h"
#include "kits/sprite/vexoSystem.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics2D/Physics2D.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VexoKit::VexoLogError;

namespace
{
template <class T> T* NativeOf(Trellis::ScriptObject* wrapper)
{
    return wrapper != nullptr ? dynamic_cast<T*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
}

std::string Utf8(Trellis::ScriptString* s)
{
    return Trellis::StringToUTF8(s);
}

} // namespace

// ---- collection ------------------------------------------------------------

namespace
{
std::vector<std::string> CollectionTexts(Trellis::ScriptArrayOf<Trellis::ScriptString*>* texts)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < Trellis::ScriptArrayLength(texts); ++i)
        out.push_back(texts->At(i) != nullptr ? Utf8(texts->At(i)) : std::string());
    return out;
}

std::string CollectionText(Trellis::ScriptString* text)
{
    return text != nullptr ? Utf8(text) : std::string();
}

template <class T> std::vector<T> CollectionValues(Trellis::ScriptArrayOf<T>* array)
{
    return array != nullptr ? std::vector<T>(array->Data(), array->Data() + array->Length()) : std::vector<T>();
}

std::vector<VexoKit::vexoCollider2DData> OutlineModels(Trellis::ScriptArrayOf<vexoCollider2DData*>* outlines)
{
    std::vector<VexoKit::vexoCollider2DData> models(Trellis::ScriptArrayLength(outlines));
    for (size_t i = 0; i < models.size(); ++i)
        if (const vexoCollider2DData* outline = outlines->At(i))
            models[i].points = CollectionValues(outline->points);
    return models;
}

// A missing record is a slot that holds no sprite.
VexoKit::vexoSpriteDefinition StoredDefinitionModel(const vexoSpriteDefinition* d)
{
    VexoKit::vexoSpriteDefinition model;
    if (d == nullptr)
        return model;
    model.name = CollectionText(d->name);
    model.boundsData = CollectionValues(d->boundsData);
    model.untrimmedBoundsData = CollectionValues(d->untrimmedBoundsData);
    model.texelSize = d->texelSize;
    model.positions = CollectionValues(d->positions);
    model.normals = CollectionValues(d->normals);
    model.tangents = CollectionValues(d->tangents);
    model.uvs = CollectionValues(d->uvs);
    model.indices = CollectionValues(d->indices);
    model.material = d->material;
    model.materialId = d->materialId;
    model.sourceTextureGUID = CollectionText(d->sourceTextureGUID);
    model.extractRegion = d->extractRegion;
    model.regionX = d->regionX;
    model.regionY = d->regionY;
    model.regionW = d->regionW;
    model.regionH = d->regionH;
    model.flipped = static_cast<VexoKit::vexoSpriteDefinition::FlipMode>(d->flipped);
    model.complexGeometry = d->complexGeometry;
    model.physicsEngine = static_cast<VexoKit::vexoSpriteDefinition::PhysicsEngine>(d->physicsEngine);
    model.colliderType = static_cast<VexoKit::vexoSpriteDefinition::ColliderType>(d->colliderType);
    model.colliderVertices = CollectionValues(d->colliderVertices);
    model.colliderIndicesFwd = CollectionValues(d->colliderIndicesFwd);
    model.colliderIndicesBack = CollectionValues(d->colliderIndicesBack);
    model.colliderConvex = d->colliderConvex;
    model.colliderSmoothSphereCollisions = d->colliderSmoothSphereCollisions;
    model.polygonCollider2D = OutlineModels(d->polygonCollider2D);
    model.edgeCollider2D = OutlineModels(d->edgeCollider2D);
    for (size_t i = 0; i < Trellis::ScriptArrayLength(d->attachPoints); ++i)
        if (const vexoSpriteDefinitionAttachPoint* point = d->attachPoints->At(i))
            model.attachPoints.push_back({CollectionText(point->name), point->position, point->angle});
    return model;
}
} // namespace

vexoSpriteDefinition::vexoSpriteDefinition()
{
    indices = ScriptArrayOfValues<int32_t>({0, 3, 1, 2, 3, 0});
    polygonCollider2D =
        static_cast<Trellis::ScriptArrayOf<vexoCollider2DData*>*>(Trellis::NewArray(Trellis::ClassOf<vexoCollider2DData>(), 0));
    edgeCollider2D =
        static_cast<Trellis::ScriptArrayOf<vexoCollider2DData*>*>(Trellis::NewArray(Trellis::ClassOf<vexoCollider2DData>(), 0));
    attachPoints = static_cast<Trellis::ScriptArrayOf<vexoSpriteDefinitionAttachPoint*>*>(
        Trellis::NewArray(Trellis::ClassOf<vexoSpriteDefinitionAttachPoint>(), 0));
}

bool vexoSpriteDefinition::Valid()
{
    return name != nullptr && Trellis::GetStringLength(name) > 0;
}

VelkoEngine::Bounds vexoSpriteDefinition::GetBounds()
{
    return StoredDefinitionModel(this).GetBounds();
}

VelkoEngine::Bounds vexoSpriteDefinition::GetUntrimmedBounds()
{
    return StoredDefinitionModel(this).GetUntrimmedBounds();
}

void vexoSpriteDefinitionAttachPoint::CopyFrom(vexoSpriteDefinitionAttachPoint* other)
{
    if (other == nullptr)
        throw Trellis::NullReferenceException();
    name = other->name;
    position = other->position;
    angle = other->angle;
}

bool vexoSpriteDefinitionAttachPoint::CompareTo(vexoSpriteDefinitionAttachPoint* other)
{
    if (other == nullptr)
        throw Trellis::NullReferenceException();
    return CollectionText(name) == CollectionText(other->name) && position == other->position && angle == other->angle;
}

namespace
{
template <class T, class From, class Each> Trellis::ScriptArrayOf<T>* StoredArray(const std::vector<From>& values, Each&& each)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<T>*>(Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(values.size())));
    std::transform(values.begin(), values.end(), array->Data(), each);
    return array;
}

template <class T> Trellis::ScriptArrayOf<T>* StoredValues(const std::vector<T>& values)
{
    return StoredArray<T>(values, [](const T& v) { return v; });
}

Trellis::ScriptString* StoredText(const std::string& text)
{
    return Trellis::NewString(text.c_str());
}

Trellis::ScriptArrayOf<vexoCollider2DData*>* StoredOutlines(const std::vector<VexoKit::vexoCollider2DData>& outlines)
{
    return StoredArray<vexoCollider2DData*>(outlines,
                                            [](const VexoKit::vexoCollider2DData& o)
                                            {
                                                auto* outline = Trellis::New<vexoCollider2DData>();
                                                outline->points = StoredValues(o.points);
                                                return outline;
                                            });
}

vexoSpriteDefinition* StoredDefinition(const VexoKit::vexoSpriteDefinition& d)
{
    auto* def = Trellis::New<vexoSpriteDefinition>();
    def->name = StoredText(d.name);
    def->boundsData = StoredValues(d.boundsData);
    def->untrimmedBoundsData = StoredValues(d.untrimmedBoundsData);
    def->texelSize = d.texelSize;
    def->positions = StoredValues(d.positions);
    def->normals = StoredValues(d.normals);
    def->tangents = StoredValues(d.tangents);
    def->uvs = StoredValues(d.uvs);
    def->indices = StoredValues(d.indices);
    def->material = d.material;
    def->materialInst = d.materialInst;
    def->materialId = d.materialId;
    def->sourceTextureGUID = StoredText(d.sourceTextureGUID);
    def->extractRegion = d.extractRegion;
    def->regionX = d.regionX;
    def->regionY = d.regionY;
    def->regionW = d.regionW;
    def->regionH = d.regionH;
    def->flipped = static_cast<int32_t>(d.flipped);
    def->complexGeometry = d.complexGeometry;
    def->physicsEngine = static_cast<int32_t>(d.physicsEngine);
    def->colliderType = static_cast<int32_t>(d.colliderType);
    def->colliderVertices = StoredValues(d.colliderVertices);
    def->colliderIndicesFwd = StoredValues(d.colliderIndicesFwd);
    def->colliderIndicesBack = StoredValues(d.colliderIndicesBack);
    def->colliderConvex = d.colliderConvex;
    def->colliderSmoothSphereCollisions = d.colliderSmoothSphereCollisions;
    def->polygonCollider2D = StoredOutlines(d.polygonCollider2D);
    def->edgeCollider2D = StoredOutlines(d.edgeCollider2D);
    def->attachPoints = StoredArray<vexoSpriteDefinitionAttachPoint*>(d.attachPoints,
                                                                      [](const VexoKit::vexoSpriteDefinition::AttachPoint& a)
                                                                      {
                                                                          auto* point = Trellis::New<vexoSpriteDefinitionAttachPoint>();
                                                                          point->name = StoredText(a.name);
                                                                          point->position = a.position;
                                                                          point->angle = a.angle;
                                                                          return point;
                                                                      });
    return def;
}
} // namespace

void StoreCollectionFields(vexoSpriteCollectionData& collection, const VexoKit::vexoSpriteCollectionData& model)
{
    collection.version = model.version;
    collection.materialIdsValid = model.materialIdsValid;
    collection.needMaterialInstance = model.needMaterialInstance;
    collection.spriteDefinitions = StoredArray<vexoSpriteDefinition*>(model.spriteDefinitions, StoredDefinition);
    collection.premultipliedAlpha = model.premultipliedAlpha;
    collection.material = model.material;
    collection.materials = StoredValues(model.materials);
    collection.spriteCollectionName = StoredText(model.spriteCollectionName);
    collection.invOrthoSize = model.invOrthoSize;
    collection.halfTargetHeight = model.halfTargetHeight;
}

VexoKit::vexoSpriteCollectionData* vexoSpriteCollectionData::Data()
{
    if (m_Data != nullptr || m_ReadFailed)
        return m_Data.get();
    auto data = std::make_unique<VexoKit::vexoSpriteCollectionData>();
    data->version = version;
    data->materialIdsValid = materialIdsValid;
    data->needMaterialInstance = needMaterialInstance;
    data->spriteDefinitions.reserve(Trellis::ScriptArrayLength(spriteDefinitions));
    for (size_t i = 0; i < Trellis::ScriptArrayLength(spriteDefinitions); ++i)
        data->spriteDefinitions.push_back(StoredDefinitionModel(spriteDefinitions->At(i)));
    data->premultipliedAlpha = premultipliedAlpha;
    data->materials = CollectionValues(materials);
    data->material = material != nullptr || data->materials.empty() ? material : data->materials[0];
    data->textures = CollectionValues(textures);
    data->pngTextures = CollectionValues(pngTextures);
    data->materialPngTextureId = CollectionValues(materialPngTextureId);
    data->textureFilterMode = textureFilterMode;
    data->textureMipMaps = textureMipMaps;
    data->allowMultipleAtlases = allowMultipleAtlases;
    data->spriteCollectionGUID = CollectionText(spriteCollectionGUID);
    data->spriteCollectionName = CollectionText(spriteCollectionName);
    data->assetName = CollectionText(assetName);
    data->loadable = loadable;
    data->invOrthoSize = invOrthoSize;
    data->halfTargetHeight = halfTargetHeight;
    data->buildKey = buildKey;
    data->dataGuid = CollectionText(dataGuid);
    data->managedSpriteCollection = managedSpriteCollection;
    data->hasPlatformData = hasPlatformData;
    data->spriteCollectionPlatforms = CollectionTexts(spriteCollectionPlatforms);
    data->spriteCollectionPlatformGUIDs = CollectionTexts(spriteCollectionPlatformGUIDs);
    std::string error;
    const ::Object* self = NativeOf<::Object>(this);
    if (!VexoKit::CheckStoredCollection(*data, self != nullptr ? self->GetName() : std::string(), error))
    {
        VexoLogError(error);
        m_ReadFailed = true;
        return nullptr;
    }
    m_Data = std::move(data);
    return m_Data.get();
}

void vexoSpriteCollectionData::UnloadTextures()
{
    if (VexoKit::vexoSpriteCollectionData* data = Data())
        data->UnloadTextures();
    ShowRuntimeState();
}

void vexoSpriteCollectionData::ResetPlatformData()
{
    if (VexoKit::vexoSpriteCollectionData* data = Data())
        data->ResetPlatformData();
    ShowRuntimeState();
}

void vexoSpriteCollectionData::OnDestroy()
{
    if (m_Data != nullptr)
        m_Data->OnDestroy();
    ShowRuntimeState();
}

namespace
{
// The field shows the values, a new array only when they changed; none
// while `none`.
template <class T> void ShowValues(Trellis::ScriptArrayOf<T>*& field, const std::vector<T>& values, bool none)
{
    if (none)
        field = nullptr;
    else if (field == nullptr || field->Length() != values.size() || !std::equal(values.begin(), values.end(), field->Data()))
        field = StoredValues(values);
}
} // namespace

void vexoSpriteCollectionData::ShowRuntimeState()
{
    const VexoKit::vexoSpriteCollectionData* data = m_Data.get();
    if (data == nullptr)
        return;
    ShowValues(materialInsts, data->materialInsts, !data->Initialised());
    ShowValues(textureInsts, data->textureInsts, false);
    if (data->platformSpecificData.get() == nullptr)
        platformSpecificData = nullptr;
    if (!data->HasNameLookup())
        spriteNameLookupDict = nullptr;
    else if (spriteNameLookupDict == nullptr)
    {
        // Each name with its last sprite, as the model's map holds it.
        auto* names = Trellis::New<Trellis::ScriptHashtable>();
        names->Construct();
        for (size_t i = data->spriteDefinitions.size(); i-- > 0;)
        {
            Trellis::ScriptString* name = StoredText(data->spriteDefinitions[i].name);
            if (!names->ContainsKey(name))
            {
                const int32_t id = static_cast<int32_t>(i);
                names->Add(name, Trellis::Box(Trellis::ClassOf<int32_t>(), &id));
            }
        }
        spriteNameLookupDict = names;
    }
}

namespace
{
// The engine's side of a collection's material clones and PNG textures.
const bool s_CollectionEngineFilled = []
{
    VexoKit::vexoCollectionEngine& engine = VexoKit::vexoCollectionEngine::Get();
    engine.CloneMaterial = [](VelkoEngine::Material* source) { return VelkoEngine::Material::New(source); };
    engine.InstantiateMaterial = [](VelkoEngine::Material* source)
    {
        VelkoEngine::Material* copy = VelkoEngine::Material::New(source);
        if (auto* native = NativeOf<::Object>(copy))
            native->SetHideFlags(::Object::kDontSave);
        return copy;
    };
    engine.TextureFromPng = [](VelkoEngine::TextAsset* png, bool mipMaps, int32_t filterMode) -> VelkoEngine::Texture2D*
    {
        VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(4, 4, VelkoEngine::TextureFormat::ARGB32, mipMaps);
        if (texture == nullptr)
            return nullptr;
        if (png != nullptr)
            texture->LoadImage(png->bytes());
        texture->set_filterMode(static_cast<VelkoEngine::FilterMode>(filterMode));
        return texture;
    };
    engine.SetMainTexture = [](VelkoEngine::Material* material, VelkoEngine::Texture2D* texture) { material->set_mainTexture(texture); };
    engine.DestroyMaterial = [](VelkoEngine::Material* material)
    {
        if (auto* native = NativeOf<::Object>(material))
            DestroyObjectWithChecks(native, true);
    };
    engine.DestroyTexture = [](VelkoEngine::Texture2D* texture)
    {
        if (auto* native = NativeOf<::Object>(texture))
            DestroyObjectWithChecks(native, true);
    };
    engine.UnloadTexture = [](VelkoEngine::Texture* texture)
    { VelkoEngine::Resources::UnloadAsset(NativeOf<::Texture2D>(texture) != nullptr ? texture : nullptr); };
    return true;
}();
} // namespace

int32_t vexoSpriteCollectionData::Count()
{
    VexoKit::vexoSpriteCollectionData* data = Data();
    return data != nullptr ? data->Count() : 0;
}

int32_t vexoSpriteCollectionData::GetSpriteIdByName(Trellis::ScriptString* name)
{
    return GetSpriteIdByName(name, 0);
}

int32_t vexoSpriteCollectionData::GetSpriteIdByName(Trellis::ScriptString* name, int32_t defaultValue)
{
    VexoKit::vexoSpriteCollectionData* data = Data();
    if (data == nullptr)
        return defaultValue;
    const int32_t id = data->GetSpriteIdByName(Utf8(name), defaultValue);
    if (spriteNameLookupDict == nullptr)
        ShowRuntimeState();
    return id;
}

namespace
{
// The records show the materials the model's Init chose.
vexoSpriteCollectionData* WithMaterialInsts(vexoSpriteCollectionData* used, const VexoKit::vexoSpriteCollectionData& model)
{
    if (used != nullptr)
        for (size_t i = 0; i < Trellis::ScriptArrayLength(used->spriteDefinitions) && i < model.spriteDefinitions.size(); ++i)
            if (vexoSpriteDefinition* record = used->spriteDefinitions->At(i))
                record->materialInst = model.spriteDefinitions[i].materialInst;
    return used;
}
} // namespace

vexoSpriteCollectionData* vexoSpriteCollectionData::inst()
{
    VexoKit::vexoSpriteCollectionData* data = Data();
    if (data == nullptr)
        return nullptr;
    VexoKit::vexoSpriteCollectionData* resolved = data->inst();
    vexoSpriteCollectionData* used = this;
    if (resolved != data)
    {
        // The variant the model resolved, as the component the kit system loads.
        const std::string& guid = VexoKit::vexoSystem::PlatformGUID(data->spriteCollectionPlatforms, data->spriteCollectionPlatformGUIDs);
        auto* variant = vexoSystem::LoadResourceByGUID<vexoSpriteCollectionData>(Trellis::NewString(guid.c_str()));
        used = variant != nullptr && variant->Data() == resolved ? variant : nullptr;
    }
    platformSpecificData = used;
    ShowRuntimeState();
    if (used == nullptr)
        return nullptr;
    if (used != this)
        used->ShowRuntimeState();
    return WithMaterialInsts(used, *resolved);
}

namespace
{
// The stored record of a sprite id of the collection to use.
vexoSpriteDefinition* InstDefinition(vexoSpriteCollectionData& collection, int32_t id)
{
    vexoSpriteCollectionData* used = collection.inst();
    return used != nullptr && id >= 0 && static_cast<size_t>(id) < Trellis::ScriptArrayLength(used->spriteDefinitions)
               ? used->spriteDefinitions->At(static_cast<size_t>(id))
               : nullptr;
}
} // namespace

vexoSpriteDefinition* vexoSpriteCollectionData::GetSpriteDefinition(Trellis::ScriptString* name)
{
    return InstDefinition(*this, GetSpriteIdByName(name, -1));
}

bool vexoSpriteCollectionData::IsValidSpriteId(int32_t id)
{
    VexoKit::vexoSpriteCollectionData* data = Data();
    return data != nullptr && data->IsValidSpriteId(id);
}

int32_t vexoSpriteCollectionData::FirstValidDefinitionIndex()
{
    VexoKit::vexoSpriteCollectionData* data = Data();
    return data != nullptr ? data->FirstValidDefinitionIndex() : -1;
}

vexoSpriteDefinition* vexoSpriteCollectionData::FirstValidDefinition()
{
    return InstDefinition(*this, FirstValidDefinitionIndex());
}

void vexoSpriteCollectionData::InitDictionary()
{
    if (VexoKit::vexoSpriteCollectionData* data = Data())
        data->InitDictionary();
    ShowRuntimeState();
}

void vexoSpriteCollectionData::InitMaterialIds()
{
    if (VexoKit::vexoSpriteCollectionData* data = Data())
        data->InitMaterialIds();
}

bool vexoSpriteCollectionData::Transient()
{
    VexoKit::vexoSpriteCollectionData* data = Data();
    return data != nullptr && data->Transient;
}

void vexoSpriteCollectionData::set_Transient(bool value)
{
    if (VexoKit::vexoSpriteCollectionData* data = Data())
        data->Transient = value;
}

// ---- sprites -----------------------------------------------------------------

vexoBaseSprite::vexoBaseSprite()
{
    polygonCollider2D = ScriptListOfValues<VelkoEngine::PolygonCollider2D*>({});
    edgeCollider2D = ScriptListOfValues<VelkoEngine::EdgeCollider2D*>({});
}

void vexoBaseSprite::WakeBody()
{
    VexoKit::vexoBaseSprite& body = *m_Body;
    body.collection = collection != nullptr ? collection->Data() : nullptr;
    body.collectionInst = nullptr;
    body._color = _color;
    body._scale = _scale;
    body._spriteId = _spriteId;
    body.renderLayer = renderLayer;
    m_Colliders.owner = this;
    m_Colliders.Wake();
    TakeStoredColliders();
    body.colliders = &m_Colliders;
    // Script handlers see the fields and the mesh as the change left them.
    body.RemoveSpriteChanged(&vexoBaseSprite::OnBodyChanged, this);
    body.AddSpriteChanged(&vexoBaseSprite::OnBodyChanged, this);
    body.Awake();
    // The wake-up may clamp the id and resolves the instance.
    PullFields();
    PushMesh();
}

void vexoBaseSprite::OnBodyChanged(void* user, VexoKit::vexoBaseSprite&)
{
    auto* self = static_cast<vexoBaseSprite*>(user);
    if (self->SpriteChanged == nullptr)
        return;
    self->PullFields();
    self->PushMesh();
    self->SpriteChanged->Invoke(self);
}

void vexoSpriteChangedCallback::Invoke(vexoBaseSprite* sprite)
{
    // The chain is never changed in place: a handler that adds or removes
    // changes what the next change calls.
    for (vexoSpriteChangedCallback* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, sprite);
}

void vexoBaseSprite::add_SpriteChanged(vexoSpriteChangedCallback* value)
{
    SpriteChanged = vexoSpriteChangedCallback::Combine(SpriteChanged, value);
}

void vexoBaseSprite::remove_SpriteChanged(vexoSpriteChangedCallback* value)
{
    SpriteChanged = vexoSpriteChangedCallback::Remove(SpriteChanged, value);
}

VelkoEngine::Renderer* vexoBaseSprite::CachedRenderer()
{
    if (_cachedRenderer == nullptr)
        _cachedRenderer = VelkoEngine::GetComponent<VelkoEngine::Renderer>(this);
    return _cachedRenderer;
}

// ---- attach points -------------------------------------------------------------

namespace
{
::Transform* NativeTransform(VelkoEngine::Transform* transform)
{
    return NativeOf<::Transform>(transform);
}

Vector3f AttachVector(const VelkoEngine::Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
} // namespace

void vexoSpriteAttachPoint::Awake()
{
    if (sprite == nullptr)
        sprite = VelkoEngine::GetComponent<vexoBaseSprite>(this);
    if (sprite != nullptr)
        HandleSpriteChanged(sprite);
}

void vexoSpriteAttachPoint::Changed(Trellis::ScriptObject* target, vexoBaseSprite* changed)
{
    static_cast<vexoSpriteAttachPoint*>(target)->HandleSpriteChanged(changed);
}

void vexoSpriteAttachPoint::OnEnable()
{
    if (sprite != nullptr)
        sprite->add_SpriteChanged(vexoSpriteChangedCallback::New(&Changed, this));
}

void vexoSpriteAttachPoint::OnDisable()
{
    if (sprite != nullptr)
        sprite->remove_SpriteChanged(vexoSpriteChangedCallback::New(&Changed, this));
}

void vexoSpriteAttachPoint::UpdateAttachPointTransform(const VexoKit::vexoSpriteDefinition::AttachPoint& point,
                                                       VelkoEngine::Transform* transform)
{
    ::Transform* native = NativeTransform(transform);
    if (native == nullptr)
        return;
    VexoKit::vexoSpriteAttachPoint placer;
    placer.sprite = sprite != nullptr ? sprite->m_Body : nullptr;
    VexoKit::vexoAttachChild child;
    placer.UpdateAttachPointTransform(point, child);
    native->SetLocalPosition(AttachVector(child.localPosition));
    native->SetLocalScale(AttachVector(child.localScale));
    native->SetLocalEulerAngles(AttachVector(child.localEulerAngles));
}

void vexoSpriteAttachPoint::HandleSpriteChanged(vexoBaseSprite* changed)
{
    if (changed == nullptr || changed->m_Body == nullptr)
        return;
    // The kit's placement over the listed children: read in, placed, written
    // back where it changed them; new children are made for it.
    VexoKit::vexoSpriteAttachPoint placer;
    placer.sprite = changed->m_Body;
    placer.deactivateUnusedAttachPoints = deactivateUnusedAttachPoints;
    const size_t listed = attachPoints != nullptr ? attachPoints->Length() : 0;
    for (size_t j = 0; j < listed; ++j)
    {
        ::Transform* native = NativeTransform(attachPoints->At(j));
        ::GameObject* go = native != nullptr ? native->GetGameObjectPtr() : nullptr;
        if (go == nullptr)
        {
            placer.attachPoints.push_back(nullptr);
            continue;
        }
        auto child = std::make_unique<VexoKit::vexoAttachChild>();
        child->name = go->GetName();
        child->active = go->IsSelfActive();
        const Vector3f p = native->GetLocalPosition(), sc = native->GetLocalScale();
        child->localPosition = VelkoEngine::Vector3(p.x, p.y, p.z);
        child->localScale = VelkoEngine::Vector3(sc.x, sc.y, sc.z);
        // Not read: a child the placement leaves keeps its rotation as it is.
        child->localEulerAngles = VelkoEngine::Vector3(std::nanf(""), 0, 0);
        placer.attachPoints.push_back(std::move(child));
    }
    placer.HandleSpriteChanged(*changed->m_Body);

    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    ::Transform* own =
        self != nullptr && self->GetGameObjectPtr() != nullptr ? self->GetGameObjectPtr()->QueryComponent<::Transform>() : nullptr;
    const size_t total = placer.attachPoints.size();
    if (total > listed)
    {
        auto* grown = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Transform*>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Transform>(), intptr_t(total)));
        for (size_t j = 0; j < listed; ++j)
            grown->At(j) = attachPoints->At(j);
        for (size_t j = listed; j < total; ++j)
        {
            ::GameObject* go = CreateGameObjectWithHideFlags(placer.attachPoints[j]->name.c_str(), true, 0, "Transform", nullptr);
            ::Transform* made = go != nullptr ? go->QueryComponent<::Transform>() : nullptr;
            if (made != nullptr && own != nullptr)
                made->SetParent(own, kWorldPositionStays);
            grown->At(j) = made != nullptr ? static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(made)) : nullptr;
        }
        attachPoints = grown;
    }
    for (size_t j = 0; j < total; ++j)
    {
        const VexoKit::vexoAttachChild* child = placer.attachPoints[j].get();
        ::Transform* native = child != nullptr ? NativeTransform(attachPoints->At(j)) : nullptr;
        if (native == nullptr)
            continue;
        // A placed child has its angles set; the others keep their own.
        const bool placed = j >= listed || !std::isnan(child->localEulerAngles.x);
        if (placed)
        {
            native->SetLocalPosition(AttachVector(child->localPosition));
            native->SetLocalScale(AttachVector(child->localScale));
            native->SetLocalEulerAngles(AttachVector(child->localEulerAngles));
        }
        ::GameObject* go = native->GetGameObjectPtr();
        if (go != nullptr && go->IsSelfActive() != child->active)
        {
            if (child->active)
                go->Activate();
            else
                go->Deactivate(kNormalDeactivate);
        }
    }
}

int32_t vexoBaseSprite::GetNumVertices()
{
    return m_Body->GetNumVertices();
}

int32_t vexoBaseSprite::GetNumIndices()
{
    return m_Body->GetNumIndices();
}

void vexoBaseSprite::PullFields()
{
    // The component of the instance the model resolved, looked up when
    // that changes (a sprite change is the animators' hot path).
    if (m_Body->collectionInst.get() != m_SeenInst)
    {
        m_SeenInst = m_Body->collectionInst.get();
        collectionInst = collection != nullptr && m_SeenInst != nullptr ? collection->inst() : nullptr;
    }
    _color = m_Body->_color;
    _scale = m_Body->_scale;
    _spriteId = m_Body->_spriteId;
    renderLayer = m_Body->renderLayer;
    if (m_Rect != nullptr && m_StoredDimensions != nullptr)
        *m_StoredDimensions = m_Rect->_dimensions;
    StoreColliders();
}

namespace
{
int32_t KitInstanceID(Trellis::ScriptObject* wrapper)
{
    return wrapper != nullptr ? ScriptingObjectGetInstanceID(wrapper) : 0;
}

// The script object of a live engine object, or null.
template <class T> T* KitWrapper(int32_t id)
{
    ::Object* object = id != 0 ? ::Object::IDToPointer(id) : nullptr;
    return object != nullptr ? static_cast<T*>(ScriptingWrapperFor(object)) : nullptr;
}

// The list's entries as instance IDs (0 for absent ones).
template <class T> std::vector<int32_t> ListIDs(Trellis::ScriptListOf<T*>* list)
{
    std::vector<int32_t> ids;
    if (list != nullptr && list->_items != nullptr)
        for (int32_t i = 0; i < list->_size && size_t(i) < list->_items->m_Length; ++i)
            ids.push_back(KitInstanceID(static_cast<Trellis::ScriptArrayOf<T*>*>(list->_items)->Data()[i]));
    return ids;
}

// Rewrites the list with the objects of the IDs when it holds others.
template <class T> void StoreList(Trellis::ScriptListOf<T*>*& list, const std::vector<int32_t>& ids)
{
    if (list == nullptr)
        list = ScriptListOfValues<T*>({});
    if (ListIDs(list) == ids)
        return;
    if (list->_items == nullptr || list->_items->m_Length < ids.size())
        list->_items = Trellis::NewArray(Trellis::ClassOf<T>(), intptr_t(std::max<size_t>(ids.size(), 1)));
    auto* items = static_cast<Trellis::ScriptArrayOf<T*>*>(list->_items);
    for (size_t i = 0; i < items->Length(); ++i)
        items->Data()[i] = i < ids.size() ? KitWrapper<T>(ids[i]) : nullptr;
    list->_size = int32_t(ids.size());
    ++list->_version;
}
} // namespace

void vexoBaseSprite::TakeStoredColliders()
{
    // What a loaded scene stored wins over the components found on waking.
    if (int32_t id = KitInstanceID(boxCollider2D))
        m_Colliders.m_Box2D = id;
    if (int32_t id = KitInstanceID(boxCollider))
        m_Colliders.m_Box3D = id;
    if (int32_t id = KitInstanceID(meshCollider))
        m_Colliders.m_Mesh3D = id;
    if (int32_t id = KitInstanceID(meshColliderMesh))
        m_Colliders.m_ColliderMesh = id;
    if (std::vector<int32_t> ids = ListIDs(polygonCollider2D); !ids.empty())
        m_Colliders.m_Outlines[VexoKit::vexoColliderHost::kPolygons] = std::move(ids);
    if (std::vector<int32_t> ids = ListIDs(edgeCollider2D); !ids.empty())
        m_Colliders.m_Outlines[VexoKit::vexoColliderHost::kEdges] = std::move(ids);
    if (meshColliderPositions != nullptr)
        m_Body->meshColliderPositions.assign(meshColliderPositions->Data(),
                                             meshColliderPositions->Data() + meshColliderPositions->Length());
    StoreColliders();
}

void vexoBaseSprite::StoreColliders()
{
    boxCollider2D = KitWrapper<VelkoEngine::BoxCollider2D>(m_Colliders.m_Box2D);
    boxCollider = KitWrapper<VelkoEngine::BoxCollider>(m_Colliders.m_Box3D);
    meshCollider = KitWrapper<VelkoEngine::MeshCollider>(m_Colliders.m_Mesh3D);
    meshColliderMesh = KitWrapper<VelkoEngine::Mesh>(m_Colliders.m_ColliderMesh);
    StoreList(polygonCollider2D, m_Colliders.m_Outlines[VexoKit::vexoColliderHost::kPolygons]);
    StoreList(edgeCollider2D, m_Colliders.m_Outlines[VexoKit::vexoColliderHost::kEdges]);
    const std::vector<VelkoEngine::Vector3>& positions = m_Body->meshColliderPositions;
    if (positions.empty())
        meshColliderPositions = nullptr;
    else if (meshColliderPositions == nullptr || meshColliderPositions->Length() != positions.size() ||
             !std::equal(positions.begin(), positions.end(), meshColliderPositions->Data()))
    {
        meshColliderPositions = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Vector3>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Vector3>(), intptr_t(positions.size())));
        std::copy(positions.begin(), positions.end(), meshColliderPositions->Data());
    }
}

// The mesh a kit component owns is named so, and never saved.
constexpr const char* kKitMeshName = "vexoMesh";

// The meshes the kit made, by instance ID, with the filter each was made for.
std::unordered_map<int32_t, int32_t>& KitMeshOwners()
{
    static std::unordered_map<int32_t, int32_t> s_KitMeshOwners;
    return s_KitMeshOwners;
}

bool OwnsKitMesh(const MeshFilter& filter, const Mesh* mesh)
{
    if (mesh == nullptr || mesh->GetName() != std::string(kKitMeshName))
        return false;
    const auto found = KitMeshOwners().find(mesh->GetInstanceID());
    return found != KitMeshOwners().end() && found->second == filter.GetInstanceID();
}

void PushKitMesh(Trellis::ScriptObject* component, const VexoKit::vexoMeshBuffers& buffers, int (&seen)[4])
{
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(component);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return;
    MeshFilter* filter = gameObject->QueryComponent<MeshFilter>();
    if (filter != nullptr)
    {
        Mesh* mesh = filter->GetSharedMesh();
        // A mesh of its own, made on first need; a clone's filter comes with
        // its source's mesh and gets one of its own.
        if (!OwnsKitMesh(*filter, mesh))
        {
            mesh = static_cast<Mesh*>(::Object::Produce(ClassID::Mesh));
            mesh->SetName(kKitMeshName);
            mesh->SetHideFlags(::Object::kDontSave);
            filter->SetSharedMesh(PPtr<Mesh>(mesh));
            KitMeshOwners()[mesh->GetInstanceID()] = filter->GetInstanceID();
            seen[0] = -1;
        }
        const int writes[4] = {buffers.vertexWrites, buffers.colorWrites, buffers.triangleWrites, buffers.materialWrites};
        if (writes[0] != seen[0] || writes[1] != seen[1] || writes[2] != seen[2])
        {
            VexoKit::ApplyToEngineMesh(buffers, *mesh);
            filter->SetSharedMesh(PPtr<Mesh>(mesh));
        }
        std::copy(writes, writes + 4, seen);
    }
    if (MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>())
    {
        if (Velko::Material* material = NativeOf<Velko::Material>(buffers.material))
        {
            if (renderer->GetMaterialCount() != 1)
                renderer->SetMaterialCount(1);
            renderer->SetMaterialInstanceID(material->GetInstanceID(), 0);
        }
        if (renderer->GetSortingOrder() != buffers.sortingOrder)
            renderer->SetSortingOrder(static_cast<int16_t>(buffers.sortingOrder));
    }
}

namespace
{
// The mesh filter of the component's game object when its mesh is the one
// the component made, or null.
MeshFilter* KitMeshFilter(Trellis::ScriptObject* component)
{
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(component);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    return filter != nullptr && OwnsKitMesh(*filter, filter->GetSharedMesh()) ? filter : nullptr;
}
} // namespace

void ReleaseKitMesh(Trellis::ScriptObject* component)
{
    if (MeshFilter* filter = KitMeshFilter(component))
    {
        Mesh* mesh = filter->GetSharedMesh();
        KitMeshOwners().erase(mesh->GetInstanceID());
        filter->SetSharedMesh(PPtr<Mesh>());
        DestroyObjectWithChecks(mesh, true);
    }
}

void vexoBaseSprite::PushMesh()
{
    PushKitMesh(this, m_Body->mesh, m_SeenWrites);
    if (m_MeshField != nullptr && NativeOf<::Mesh>(*m_MeshField) == nullptr)
        if (MeshFilter* filter = KitMeshFilter(this))
            *m_MeshField = static_cast<VelkoEngine::Mesh*>(ScriptingWrapperFor(filter->GetSharedMesh()));
    PushBufferFields();
}

namespace
{
// The field shows the values, in the array it holds while the length stays
// (a sprite switch between quads allocates nothing).
template <class T> void ShowBuffer(Trellis::ScriptArrayOf<T>** field, const std::vector<T>& values)
{
    if (field == nullptr)
        return;
    if (*field == nullptr || (*field)->Length() != values.size())
        *field = static_cast<Trellis::ScriptArrayOf<T>*>(Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(values.size())));
    std::copy(values.begin(), values.end(), (*field)->Data());
}
} // namespace

void vexoBaseSprite::PushBufferFields()
{
    const VexoKit::vexoMeshBuffers& buffers = m_Body->mesh;
    if (buffers.vertexWrites != m_BufferWrites[0])
    {
        ShowBuffer(m_BufferFields.uvs, buffers.meshUvs);
        ShowBuffer(m_BufferFields.vertices, buffers.meshVertices);
        ShowBuffer(m_BufferFields.normals, buffers.meshNormals);
        ShowBuffer(m_BufferFields.tangents, buffers.meshTangents);
    }
    if (buffers.colorWrites != m_BufferWrites[1])
        ShowBuffer(m_BufferFields.colors, buffers.meshColors);
    if (buffers.triangleWrites != m_BufferWrites[2])
        ShowBuffer(m_BufferFields.indices, buffers.meshIndices);
    m_BufferWrites[0] = buffers.vertexWrites;
    m_BufferWrites[1] = buffers.colorWrites;
    m_BufferWrites[2] = buffers.triangleWrites;
    if (m_BufferFields.boundsCenter != nullptr)
    {
        *m_BufferFields.boundsCenter = *m_BufferFields.modelCenter;
        *m_BufferFields.boundsExtents = *m_BufferFields.modelExtents;
    }
}

void vexoBaseSprite::Release()
{
    ReleaseKitMesh(this);
    if (m_MeshField != nullptr)
        *m_MeshField = nullptr;
    m_Colliders.Release();
}

void vexoBaseSprite::UpdateMaterial()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateMaterial(); });
}

void vexoBaseSprite::UpdateColors()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateColors(); });
}

void vexoBaseSprite::UpdateVertices()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateVertices(); });
}

void vexoBaseSprite::UpdateGeometry()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateGeometry(); });
}

int32_t vexoBaseSprite::GetCurrentVertexCount()
{
    return m_Body->GetCurrentVertexCount();
}

bool vexoBaseSprite::NeedBoxCollider()
{
    return m_Body->NeedBoxCollider();
}

void vexoBaseSprite::UpdateCollider()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.UpdateCollider(); });
}

void vexoBaseSprite::CreateCollider()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.CreateCollider(); });
}

void vexoBaseSprite::InitInstance()
{
    m_Body->InitInstance();
    PullFields();
}

namespace
{
// The entries of a script array a step writes: null raises the
// null-reference error, fewer than `needed` the index error (an empty
// array is taken as it is where a step skips empty ones).
template <class T> std::span<T> WrittenEntries(Trellis::ScriptArrayOf<T>* array, size_t needed, bool emptySkipped = false)
{
    if (array == nullptr)
        throw Trellis::NullReferenceException();
    if (array->Length() < needed && !(emptySkipped && array->Length() == 0))
        throw Trellis::IndexOutOfRangeException();
    return std::span<T>(array->Data(), array->Length());
}
} // namespace

void vexoBaseSprite::SetPositions(Trellis::ScriptArrayOf<VelkoEngine::Vector3>* positions,
                                  Trellis::ScriptArrayOf<VelkoEngine::Vector3>* normals,
                                  Trellis::ScriptArrayOf<VelkoEngine::Vector4>* tangents)
{
    const VexoKit::vexoSpriteDefinition* def = m_Body->CurrentSprite();
    PullFields();
    if (def == nullptr)
        return;
    const size_t n = def->positions.size();
    const std::span<VelkoEngine::Vector3> p = WrittenEntries(positions, n);
    const std::span<VelkoEngine::Vector3> nn = WrittenEntries(normals, std::min(n, def->normals.size()), true);
    const std::span<VelkoEngine::Vector4> t = WrittenEntries(tangents, std::min(n, def->tangents.size()), true);
    m_Body->SetPositions(p, nn, t);
}

void vexoBaseSprite::SetColors(Trellis::ScriptArrayOf<VelkoEngine::Color32>* colors)
{
    const int count = m_Body->ColorCount();
    PullFields();
    m_Body->SetColors(WrittenEntries(colors, static_cast<size_t>(count)), count);
}

VelkoEngine::Color vexoBaseSprite::color()
{
    return m_Body->color();
}

void vexoBaseSprite::set_color(const VelkoEngine::Color& value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.set_color(value); });
}

VelkoEngine::Vector3 vexoBaseSprite::scale()
{
    return m_Body->scale();
}

void vexoBaseSprite::set_scale(const VelkoEngine::Vector3& value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.set_scale(value); });
}

int32_t vexoBaseSprite::spriteId()
{
    return m_Body->spriteId();
}

void vexoBaseSprite::CreateSimpleBoxCollider()
{
    m_Body->CreateSimpleBoxCollider();
}

bool PixelPerfectSizeFor(::GameObject& gameObject, float& size, bool& kitCamera)
{
    const Transform* own = gameObject.QueryComponent<Transform>();
    const float z = own != nullptr ? own->GetPosition().z : 0.0f;
    VexoKit::vexoCamera* camera = VexoKit::vexoCamera::CameraForLayer(static_cast<int>(gameObject.GetLayer()));
    auto* view = camera != nullptr ? dynamic_cast<VexoKit::vexoEngineCamera*>(camera->VelkoCamera()) : nullptr;
    if (::Camera* engine = view != nullptr ? view->EngineCamera() : nullptr)
    {
        const Transform* at = engine->QueryComponent<Transform>();
        size = camera->GetSizeAtDistance(z - (at != nullptr ? at->GetPosition().z : 0.0f));
        kitCamera = true;
        return true;
    }
    kitCamera = false;
    auto* main = dynamic_cast<Camera*>(FindMainCamera());
    if (main == nullptr)
    {
        size = 1.0f;
        return false;
    }
    const Transform* at = main->QueryComponent<Transform>();
    size = main->GetOrthographic() ? main->GetOrthographicSize()
                                   : VexoKit::vexoPixelPerfectHelper::CalculateScaleForPerspectiveCamera(
                                         main->GetFieldOfView(), z - (at != nullptr ? at->GetPosition().z : 0.0f));
    return true;
}

void vexoBaseSprite::MakePixelPerfect()
{
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return;
    float size = 1.0f;
    bool kit = false;
    using Camera = VexoKit::vexoBaseSprite::PixelPerfectCamera;
    const Camera camera = !PixelPerfectSizeFor(*gameObject, size, kit) ? Camera::None : kit ? Camera::Kit : Camera::Main;
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.MakePixelPerfect(camera, size); });
}

void vexoBaseSprite::ReshapeBounds(const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax)
{
    VelkoEngine::Vector3 moveTo;
    bool reshaped = false;
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { reshaped = body.ReshapeBounds(dMin, dMax, moveTo); });
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (Transform* transform = reshaped && gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr)
        transform->SetPosition(transform->TransformPoint(Vector3f(moveTo.x, moveTo.y, moveTo.z)));
}

void vexoBaseSprite::set_spriteId(int32_t value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.set_spriteId(value); });
}

bool vexoBaseSprite::FlipX()
{
    return m_Body->FlipX();
}

void vexoBaseSprite::set_FlipX(bool value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.SetFlipX(value); });
}

bool vexoBaseSprite::FlipY()
{
    return m_Body->FlipY();
}

void vexoBaseSprite::set_FlipY(bool value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.SetFlipY(value); });
}

int32_t vexoBaseSprite::SortingOrder()
{
    return m_Body->SortingOrder();
}

void vexoBaseSprite::set_SortingOrder(int32_t value)
{
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.SetSortingOrder(value); });
}

void vexoBaseSprite::SetSprite(int32_t newSpriteId)
{
    set_spriteId(newSpriteId);
}

bool vexoBaseSprite::SetSprite(Trellis::ScriptString* name)
{
    bool found = false;
    ChangeBody([&](VexoKit::vexoBaseSprite& body) { found = body.SetSprite(Utf8(name)); });
    return found;
}

void vexoBaseSprite::SetSprite(vexoSpriteCollectionData* newCollection, int32_t newSpriteId)
{
    collection = newCollection;
    ChangeBody([&](VexoKit::vexoBaseSprite& body)
               { body.SetSprite(newCollection != nullptr ? newCollection->Data() : nullptr, newSpriteId); });
}

bool vexoBaseSprite::SetSprite(vexoSpriteCollectionData* newCollection, Trellis::ScriptString* name)
{
    bool found = false;
    ChangeBody([&](VexoKit::vexoBaseSprite& body)
               { found = body.SetSprite(newCollection != nullptr ? newCollection->Data() : nullptr, Utf8(name)); });
    if (found)
        collection = newCollection;
    return found;
}

void vexoBaseSprite::set_Collection(vexoSpriteCollectionData* value)
{
    collection = value;
    m_Body->SetCollection(value != nullptr ? value->Data() : nullptr);
    PullFields();
}

vexoSpriteDefinition* vexoBaseSprite::CurrentSpriteRecord()
{
    return m_Body->CurrentSprite() != nullptr && collection != nullptr ? InstDefinition(*collection, m_Body->_spriteId) : nullptr;
}

VelkoEngine::Bounds vexoBaseSprite::AdjustedMeshBounds(const VelkoEngine::Bounds& bounds, int32_t renderLayer)
{
    return VexoKit::vexoBaseSprite::AdjustedMeshBounds(bounds, renderLayer);
}

int32_t vexoBaseSprite::GetSpriteIdByName(Trellis::ScriptString* name)
{
    return m_Body->GetSpriteIdByName(Utf8(name));
}

VelkoEngine::Bounds vexoBaseSprite::GetBounds()
{
    return m_Body->GetBounds();
}

VelkoEngine::Bounds vexoBaseSprite::GetUntrimmedBounds()
{
    return m_Body->GetUntrimmedBounds();
}

void vexoBaseSprite::Build()
{
    m_Body->Build();
    PushMesh();
}

void vexoBaseSprite::ForceBuild()
{
    ChangeBody([](VexoKit::vexoBaseSprite& body) { body.ForceBuild(); });
}

bool vexoBaseSprite::UsesSpriteCollection(vexoSpriteCollectionData* value)
{
    return value == collection;
}

void vexoSprite::Awake()
{
    WakeBody();
}

void vexoSlicedSprite::Awake()
{
    m_Model._createBoxCollider = _createBoxCollider;
    m_Model._dimensions = _dimensions;
    m_Model._anchor = static_cast<VexoKit::Anchor>(_anchor);
    m_Model._borderOnly = _borderOnly;
    m_Model.legacyMode = legacyMode;
    m_Model.SetBorder(borderLeft, borderBottom, borderRight, borderTop);
    // The legacy upgrade's error names the object.
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    m_Model.objectName = self != nullptr ? self->GetName() : "";
    WakeBody();
}

bool vexoSlicedSprite::CreateBoxCollider()
{
    return m_Model._createBoxCollider;
}

void vexoSlicedSprite::set_CreateBoxCollider(bool value)
{
    m_Model.SetCreateBoxCollider(value);
    _createBoxCollider = m_Model._createBoxCollider;
}

void vexoSlicedSprite::set_dimensions(const VelkoEngine::Vector2& value)
{
    m_Model.set_dimensions(value);
    _dimensions = m_Model._dimensions;
    PushMesh();
}

void vexoSlicedSprite::set_anchor(int32_t value)
{
    m_Model.set_anchor(static_cast<VexoKit::Anchor>(value));
    _anchor = static_cast<int32_t>(m_Model._anchor);
    PushMesh();
}

void vexoSlicedSprite::set_BorderOnly(bool value)
{
    m_Model.SetBorderOnly(value);
    _borderOnly = m_Model._borderOnly;
    PushMesh();
}

void vexoSlicedSprite::SetBorder(float left, float bottom, float right, float top)
{
    m_Model.SetBorder(left, bottom, right, top);
    borderLeft = left;
    borderBottom = bottom;
    borderRight = right;
    borderTop = top;
    PushMesh();
}

void vexoClippedSprite::Awake()
{
    m_Model._createBoxCollider = _createBoxCollider;
    m_Model._clipBottomLeft = _clipBottomLeft;
    m_Model._clipTopRight = _clipTopRight;
    WakeBody();
}

bool vexoClippedSprite::CreateBoxCollider()
{
    return m_Model._createBoxCollider;
}

void vexoClippedSprite::set_CreateBoxCollider(bool value)
{
    m_Model.SetCreateBoxCollider(value);
    _createBoxCollider = m_Model._createBoxCollider;
}

VelkoEngine::Rect vexoClippedSprite::ClipRect()
{
    _clipRect = m_Model.ClipRect();
    return _clipRect;
}

void vexoClippedSprite::set_clipBottomLeft(const VelkoEngine::Vector2& value)
{
    m_Model.set_clipBottomLeft(value);
    _clipBottomLeft = m_Model._clipBottomLeft;
    PushMesh();
}

void vexoClippedSprite::set_clipTopRight(const VelkoEngine::Vector2& value)
{
    m_Model.set_clipTopRight(value);
    _clipTopRight = m_Model._clipTopRight;
    PushMesh();
}

void vexoClippedSprite::set_ClipRect(const VelkoEngine::Rect& value)
{
    m_Model.SetClipRect(value);
    _clipBottomLeft = m_Model._clipBottomLeft;
    _clipTopRight = m_Model._clipTopRight;
    PushMesh();
}

void vexoTiledSprite::Awake()
{
    m_Model._createBoxCollider = _createBoxCollider;
    m_Model._dimensions = _dimensions;
    m_Model._anchor = static_cast<VexoKit::Anchor>(_anchor);
    WakeBody();
}

bool vexoTiledSprite::CreateBoxCollider()
{
    return m_Model._createBoxCollider;
}

void vexoTiledSprite::set_CreateBoxCollider(bool value)
{
    m_Model.SetCreateBoxCollider(value);
    _createBoxCollider = m_Model._createBoxCollider;
}

void vexoTiledSprite::set_anchor(int32_t value)
{
    m_Model.set_anchor(static_cast<VexoKit::Anchor>(value));
    _anchor = static_cast<int32_t>(m_Model._anchor);
    PushMesh();
}

void vexoTiledSprite::set_dimensions(const VelkoEngine::Vector2& value)
{
    m_Model.set_dimensions(value);
    _dimensions = m_Model._dimensions;
    PushMesh();
}

// ---- animation -----------------------------------------------------------------

namespace
{
// Script string equality: none equals only none.
bool SameText(const Trellis::ScriptString* a, const Trellis::ScriptString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const int32_t n = Trellis::GetStringLength(a);
    return n == Trellis::GetStringLength(b) && std::equal(Trellis::GetStringChars(a), Trellis::GetStringChars(a) + n, Trellis::GetStringChars(b));
}

vexoSpriteAnimationFrame* NewFrameRecord()
{
    return Trellis::New<vexoSpriteAnimationFrame>();
}

Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>* NewFrameRecords(size_t count)
{
    return static_cast<Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>*>(
        Trellis::NewArray(Trellis::ClassOf<vexoSpriteAnimationFrame>(), intptr_t(count)));
}

template <class T> T* NotNull(T* source)
{
    if (source == nullptr)
        throw Trellis::NullReferenceException();
    return source;
}
} // namespace

vexoSpriteAnimationFrame::vexoSpriteAnimationFrame()
{
    eventInfo = Trellis::NewString("");
}

void vexoSpriteAnimationFrame::Construct()
{
    spriteCollection = nullptr;
    spriteId = 0;
    ClearTrigger();
}

void vexoSpriteAnimationFrame::CopyFrom(vexoSpriteAnimationFrame* source)
{
    CopyFrom(source, true);
}

void vexoSpriteAnimationFrame::CopyFrom(vexoSpriteAnimationFrame* source, bool full)
{
    spriteCollection = NotNull(source)->spriteCollection;
    spriteId = source->spriteId;
    if (full)
        CopyTriggerFrom(source);
}

void vexoSpriteAnimationFrame::CopyTriggerFrom(vexoSpriteAnimationFrame* source)
{
    triggerEvent = NotNull(source)->triggerEvent;
    eventInfo = source->eventInfo;
    eventInt = source->eventInt;
    eventFloat = source->eventFloat;
}

void vexoSpriteAnimationFrame::ClearTrigger()
{
    triggerEvent = false;
    eventInfo = Trellis::NewString("");
    eventInt = 0;
    eventFloat = 0.0f;
}

vexoSpriteAnimationClip::vexoSpriteAnimationClip()
{
    name = Trellis::NewString("Default");
}

void vexoSpriteAnimationClip::Construct()
{
    name = Trellis::NewString("Default");
    frames = nullptr;
    fps = 30.0f;
    loopStart = 0;
    wrapMode = WrapMode::Loop;
}

void vexoSpriteAnimationClip::Construct(vexoSpriteAnimationClip* source)
{
    Construct();
    CopyFrom(source);
}

void vexoSpriteAnimationClip::CopyFrom(vexoSpriteAnimationClip* source)
{
    name = NotNull(source)->name;
    Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>* copy = nullptr;
    if (source->frames != nullptr)
    {
        // New records, so that the copy never shares a frame with its source.
        copy = NewFrameRecords(source->frames->Length());
        for (size_t i = 0; i < copy->Length(); ++i)
            if (vexoSpriteAnimationFrame* frame = source->frames->At(i))
            {
                copy->At(i) = NewFrameRecord();
                copy->At(i)->CopyFrom(frame, true);
            }
    }
    frames = copy;
    fps = source->fps;
    loopStart = source->loopStart;
    wrapMode = source->wrapMode;
    if (wrapMode == WrapMode::Single && frames != nullptr && frames->Length() > 1)
    {
        Trellis::ScriptArrayOf<vexoSpriteAnimationFrame*>* first = NewFrameRecords(1);
        first->At(0) = frames->At(0);
        frames = first;
        VexoLogError("Clip: '" + Utf8(name) + "' Fixed up frames for WrapMode.Single");
    }
}

void vexoSpriteAnimationClip::Clear()
{
    name = Trellis::NewString("");
    frames = NewFrameRecords(0);
    fps = 30.0f;
    loopStart = 0;
    wrapMode = WrapMode::Loop;
}

bool vexoSpriteAnimationClip::Empty()
{
    return name == nullptr || Trellis::GetStringLength(name) == 0 || Trellis::ScriptArrayLength(frames) == 0;
}

vexoSpriteAnimationFrame* vexoSpriteAnimationClip::GetFrame(int32_t frame)
{
    if (frames == nullptr)
        throw Trellis::NullReferenceException();
    if (frame < 0 || static_cast<size_t>(frame) >= frames->Length())
        throw Trellis::IndexOutOfRangeException();
    return frames->At(static_cast<size_t>(frame));
}

vexoSpriteAnimation::vexoSpriteAnimation()
{
    clips = static_cast<Trellis::ScriptArrayOf<vexoSpriteAnimationClip*>*>(Trellis::NewArray(Trellis::ClassOf<vexoSpriteAnimationClip>(), 0));
}

vexoSpriteAnimationClip* vexoSpriteAnimation::GetClipByName(Trellis::ScriptString* name)
{
    const int32_t id = GetClipIdByName(name);
    return id >= 0 ? clips->At(static_cast<size_t>(id)) : nullptr;
}

vexoSpriteAnimationClip* vexoSpriteAnimation::GetClipById(int32_t id)
{
    if (id < 0 || static_cast<size_t>(id) >= Trellis::ScriptArrayLength(clips))
        return nullptr;
    vexoSpriteAnimationClip* clip = clips->At(static_cast<size_t>(id));
    return clip != nullptr && !clip->Empty() ? clip : nullptr;
}

int32_t vexoSpriteAnimation::GetClipIdByName(Trellis::ScriptString* name)
{
    for (size_t i = 0; i < Trellis::ScriptArrayLength(clips); ++i)
        if (clips->At(i) != nullptr && SameText(clips->At(i)->name, name))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t vexoSpriteAnimation::GetClipIdByName(vexoSpriteAnimationClip* clip)
{
    for (size_t i = 0; i < Trellis::ScriptArrayLength(clips); ++i)
        if (clips->At(i) == clip)
            return static_cast<int32_t>(i);
    return -1;
}

vexoSpriteAnimationClip* vexoSpriteAnimation::FirstValidClip()
{
    for (size_t i = 0; i < Trellis::ScriptArrayLength(clips); ++i)
    {
        vexoSpriteAnimationClip* clip = clips->At(i);
        if (clip == nullptr || clip->Empty())
            continue;
        const vexoSpriteAnimationFrame* first = clip->frames->At(0);
        if (first != nullptr && first->spriteCollection != nullptr && first->spriteId != -1)
            return clip;
    }
    return nullptr;
}

namespace
{
// The clips' records as the model plays them: each frame naming its
// collection's model. Empty, with the reason, when a frame names a
// collection whose fields are refused.
std::string AnimationModelOf(Trellis::ScriptArrayOf<vexoSpriteAnimationClip*>* clips, VexoKit::vexoSpriteAnimation& model,
                             std::vector<vexoSpriteCollectionData*>& collections)
{
    for (size_t c = 0; c < Trellis::ScriptArrayLength(clips); ++c)
    {
        const vexoSpriteAnimationClip* record = clips->At(c);
        if (record == nullptr)
        {
            // A missing entry keeps its place, so later clip ids still hold.
            model.clips.push_back(nullptr);
            continue;
        }
        VexoKit::vexoSpriteAnimationClip& clip = model.AddClip(Utf8(record->name));
        clip.fps = record->fps;
        clip.loopStart = record->loopStart;
        clip.wrapMode = record->wrapMode;
        if (record->frames == nullptr)
            continue;
        clip.frames = std::make_unique<VexoKit::vexoSpriteAnimationClip::FrameList>();
        for (size_t i = 0; i < record->frames->Length(); ++i)
        {
            const vexoSpriteAnimationFrame* f = record->frames->At(i);
            if (f == nullptr)
            {
                clip.frames->push_back(nullptr);
                continue;
            }
            VexoKit::vexoSpriteCollectionData* shown = nullptr;
            if (vexoSpriteCollectionData* collection = f->spriteCollection)
            {
                shown = collection->Data();
                if (shown == nullptr)
                    return "frame " + std::to_string(i) + " of clip '" + clip.name + "' shows a sprite collection that cannot be used";
                if (std::find(collections.begin(), collections.end(), collection) == collections.end())
                    collections.push_back(collection);
            }
            VexoKit::vexoSpriteAnimationFrame& frame = clip.AddFrame(shown, f->spriteId);
            frame.triggerEvent = f->triggerEvent;
            frame.eventInfo = Utf8(f->eventInfo);
            frame.eventInt = f->eventInt;
            frame.eventFloat = f->eventFloat;
        }
    }
    return std::string();
}
} // namespace

VexoKit::vexoSpriteAnimation* vexoSpriteAnimation::Data()
{
    if (m_Data != nullptr || m_ReadFailed)
        return m_Data.get();
    auto data = std::make_unique<VexoKit::vexoSpriteAnimation>();
    std::vector<vexoSpriteCollectionData*> shown;
    const std::string problem = AnimationModelOf(clips, *data, shown);
    const ::Object* self = NativeOf<::Object>(this);
    const std::string name = self != nullptr ? self->GetName() : std::string();
    std::string error;
    if (!problem.empty())
        error = VexoKit::RefusedAnimation(name, problem);
    else if (VexoKit::CheckStoredAnimation(*data, name, error))
    {
        m_FrameCollections = StoredValues(shown);
        m_Data = std::move(data);
        return m_Data.get();
    }
    VexoLogError(error);
    m_ReadFailed = true;
    return nullptr;
}

vexoSpriteCollectionData* vexoSpriteAnimation::ComponentOf(const VexoKit::vexoSpriteCollectionData* model)
{
    for (size_t i = 0; i < Trellis::ScriptArrayLength(m_FrameCollections); ++i)
        if (m_FrameCollections->At(i) != nullptr && m_FrameCollections->At(i)->m_Data.get() == model)
            return m_FrameCollections->At(i);
    return nullptr;
}

vexoSpriteAnimationClip* vexoSpriteAnimation::RecordOf(const VexoKit::vexoSpriteAnimationClip* clip)
{
    VexoKit::vexoSpriteAnimation* data = clip != nullptr ? Data() : nullptr;
    if (data == nullptr)
        return nullptr;
    for (size_t i = 0; i < data->clips.size() && i < Trellis::ScriptArrayLength(clips); ++i)
        if (data->clips[i].get() == clip)
            return clips->At(i);
    return nullptr;
}

VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimation::ModelOf(const vexoSpriteAnimationClip* clip)
{
    VexoKit::vexoSpriteAnimation* data = clip != nullptr ? Data() : nullptr;
    if (data == nullptr)
        return nullptr;
    for (size_t i = 0; i < data->clips.size() && i < Trellis::ScriptArrayLength(clips); ++i)
        if (clips->At(i) == clip)
            return data->clips[i].get();
    return nullptr;
}

void vexoAnimatorTarget::SetSprite(VexoKit::vexoSpriteCollectionData* collection, int spriteId)
{
    vexoBaseSprite* sprite = owner->Sprite();
    if (sprite == nullptr)
        return;
    if (collection != nullptr && owner->library != nullptr)
        if (vexoSpriteCollectionData* component = owner->library->ComponentOf(collection))
            sprite->collection = component;
    sprite->ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.SetSprite(collection, spriteId); });
}

vexoBaseSprite* vexoSpriteAnimator::Sprite()
{
    if (NativeOf<::TrellisBehaviour>(m_Sprite) == nullptr)
        m_Sprite = nullptr;
    if (m_Sprite == nullptr)
        if (::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this))
            if (GameObject* gameObject = self->GetGameObjectPtr())
                for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                    if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&gameObject->GetComponentAtIndex(i)))
                        if (ScriptingObjectPtr instance = behaviour->GetInstance())
                            if (Trellis::IsInstanceOf(instance, Trellis::ClassOf<vexoBaseSprite>()))
                            {
                                m_Sprite = static_cast<vexoBaseSprite*>(instance);
                                break;
                            }
    return m_Sprite;
}

// The getter's check, said once when there is no sprite.
vexoBaseSprite* vexoSpriteAnimator::RequireSprite()
{
    vexoBaseSprite* sprite = Sprite();
    if (sprite == nullptr)
        VexoLogError("Sprite not found attached to vexoSpriteAnimator.");
    return sprite;
}

bool vexoSpriteAnimator::Bind()
{
    m_Target.owner = this;
    m_Model.library = library != nullptr ? library->Data() : nullptr;
    m_Model.defaultClipId = defaultClipId;
    m_Model.playAutomatically = playAutomatically;
    return m_Model.library != nullptr;
}

void vexoSpriteAnimator::Awake()
{
    Bind();
    Sprite();
}

void vexoSpriteAnimator::OnEnable()
{
    if (RequireSprite() == nullptr)
        set_enabled(false);
}

void vexoSpriteAnimator::Start()
{
    Bind();
    m_Model.Start();
}

void vexoSpriteAnimator::LateUpdate()
{
    m_Model.UpdateAnimation(VelkoEngine::Time::deltaTime());
}

void vexoSpriteAnimator::Play()
{
    Bind();
    m_Model.Play();
}

void vexoSpriteAnimator::Play(Trellis::ScriptString* name)
{
    Bind();
    m_Model.Play(Utf8(name));
}

void vexoSpriteAnimator::PlayFromFrame(Trellis::ScriptString* name, int32_t frame)
{
    Bind();
    m_Model.PlayFromFrame(Utf8(name), frame);
}

void vexoSpriteAnimator::Stop()
{
    m_Model.Stop();
}

void vexoSpriteAnimator::StopAndResetFrame()
{
    m_Model.StopAndResetFrame();
}

void vexoSpriteAnimator::Pause()
{
    m_Model.Pause();
}

void vexoSpriteAnimator::Resume()
{
    m_Model.Resume();
}

bool vexoSpriteAnimator::Playing()
{
    return m_Model.Playing();
}

bool vexoSpriteAnimator::IsPlaying(Trellis::ScriptString* name)
{
    return m_Model.IsPlaying(Utf8(name));
}

int32_t vexoSpriteAnimator::CurrentFrame()
{
    return m_Model.CurrentFrame();
}

void vexoSpriteAnimator::SetFrame(int32_t frame)
{
    Bind();
    m_Model.SetFrame(frame);
}

void vexoSpriteAnimator::SetFrame(int32_t frame, bool triggerEvent)
{
    Bind();
    m_Model.SetFrame(frame, triggerEvent);
}

int32_t vexoSpriteAnimator::GetClipIdByName(Trellis::ScriptString* name)
{
    Bind();
    return m_Model.GetClipIdByName(Utf8(name));
}

void vexoSpriteAnimator::ClipNameError(Trellis::ScriptString* name)
{
    VexoKit::vexoSpriteAnimator::ClipNameError(Utf8(name));
}

void vexoSpriteAnimator::ClipIdError(int32_t id)
{
    VexoKit::vexoSpriteAnimator::ClipIdError(id);
}

void vexoSpriteAnimator::PlayFrom(float clipStartTime)
{
    Bind();
    m_Model.PlayFrom(clipStartTime);
}

void vexoSpriteAnimator::PlayFrom(Trellis::ScriptString* name, float clipStartTime)
{
    Bind();
    m_Model.PlayFrom(Utf8(name), clipStartTime);
}

void vexoSpriteAnimator::PlayFromFrame(int32_t frame)
{
    Bind();
    m_Model.PlayFromFrame(frame);
}

bool vexoSpriteAnimator::Paused()
{
    return m_Model.Paused();
}

void vexoSpriteAnimator::set_Paused(bool value)
{
    m_Model.SetPaused(value);
}

bool vexoSpriteAnimator::g_Paused()
{
    return VexoKit::vexoSpriteAnimator::g_Paused();
}

void vexoSpriteAnimator::set_g_Paused(bool value)
{
    VexoKit::vexoSpriteAnimator::set_g_Paused(value);
}

float vexoSpriteAnimator::ClipTimeSeconds()
{
    return m_Model.ClipTimeSeconds();
}

float vexoSpriteAnimator::ClipFps()
{
    return m_Model.ClipFps();
}

void vexoSpriteAnimator::set_ClipFps(float value)
{
    m_Model.SetClipFps(value);
}

void vexoSpriteAnimator::UpdateAnimation(float deltaTime)
{
    m_Model.UpdateAnimation(deltaTime);
}

VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimator::DefaultClip()
{
    Bind();
    return m_Model.DefaultClip();
}

VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimator::GetClipById(int32_t id)
{
    Bind();
    return m_Model.GetClipById(id);
}

VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimator::GetClipByName(const std::string& name)
{
    Bind();
    return m_Model.GetClipByName(name);
}

VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimator::GetClipByNameVerbose(const std::string& name)
{
    Bind();
    return m_Model.GetClipByNameVerbose(name);
}

void vexoSpriteAnimator::Play(VexoKit::vexoSpriteAnimationClip* clip)
{
    Bind();
    m_Model.Play(clip);
}

void vexoSpriteAnimator::Play(VexoKit::vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps)
{
    Bind();
    m_Model.Play(clip, clipStartTime, overrideFps);
}

void vexoSpriteAnimator::PlayFrom(VexoKit::vexoSpriteAnimationClip* clip, float clipStartTime)
{
    Bind();
    m_Model.PlayFrom(clip, clipStartTime);
}

void vexoSpriteAnimator::PlayFromFrame(VexoKit::vexoSpriteAnimationClip* clip, int32_t frame)
{
    Bind();
    m_Model.PlayFromFrame(clip, frame);
}

namespace
{
vexoSpriteAnimationClip* RecordIn(vexoSpriteAnimation* library, const VexoKit::vexoSpriteAnimationClip* clip)
{
    return library != nullptr ? library->RecordOf(clip) : nullptr;
}

VexoKit::vexoSpriteAnimationClip* ModelIn(vexoSpriteAnimation* library, const vexoSpriteAnimationClip* clip)
{
    return library != nullptr ? library->ModelOf(clip) : nullptr;
}
} // namespace

vexoSpriteAnimationClip* vexoSpriteAnimator::DefaultClipRecord()
{
    return RecordIn(library, DefaultClip());
}

vexoSpriteAnimationClip* vexoSpriteAnimator::CurrentClipRecord()
{
    return RecordIn(library, CurrentClip());
}

vexoSpriteAnimationClip* vexoSpriteAnimator::ClipRecordById(int32_t id)
{
    return RecordIn(library, GetClipById(id));
}

vexoSpriteAnimationClip* vexoSpriteAnimator::ClipRecordByName(Trellis::ScriptString* name)
{
    return RecordIn(library, GetClipByName(Utf8(name)));
}

vexoSpriteAnimationClip* vexoSpriteAnimator::ClipRecordByNameVerbose(Trellis::ScriptString* name)
{
    return RecordIn(library, GetClipByNameVerbose(Utf8(name)));
}

void vexoSpriteAnimator::Play(vexoSpriteAnimationClip* clip)
{
    Bind();
    m_Model.Play(ModelIn(library, clip));
}

void vexoSpriteAnimator::Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps)
{
    Bind();
    m_Model.Play(ModelIn(library, clip), clipStartTime, overrideFps);
}

void vexoSpriteAnimator::PlayFrom(vexoSpriteAnimationClip* clip, float clipStartTime)
{
    Bind();
    m_Model.PlayFrom(ModelIn(library, clip), clipStartTime);
}

void vexoSpriteAnimator::PlayFromFrame(vexoSpriteAnimationClip* clip, int32_t frame)
{
    Bind();
    m_Model.PlayFromFrame(ModelIn(library, clip), frame);
}

bool vexoSpriteAnimator::IsPlaying(vexoSpriteAnimationClip* clip)
{
    return clip != nullptr && m_Model.IsPlaying(ModelIn(library, clip));
}

void vexoSpriteAnimator::SetSprite(vexoSpriteCollectionData* collection, int32_t spriteId)
{
    if (vexoBaseSprite* sprite = RequireSprite())
        sprite->SetSprite(collection, spriteId);
}

void vexoSpriteAnimator::SetAnimationCompleted(VexoKit::vexoSpriteAnimator::CompletedCallback callback, void* user)
{
    m_Model.AnimationCompleted = callback;
    m_Model.animationCompletedUser = user;
    if (callback != &RelayCompleted)
        AnimationCompleted = nullptr;
}

void vexoSpriteAnimator::SetAnimationEventTriggered(VexoKit::vexoSpriteAnimator::EventCallback callback, void* user)
{
    m_Model.AnimationEventTriggered = callback;
    m_Model.animationEventUser = user;
    if (callback != &RelayEvent)
        AnimationEventTriggered = nullptr;
}

void vexoSpriteAnimator::RelayCompleted(void* user, VexoKit::vexoSpriteAnimator&, VexoKit::vexoSpriteAnimationClip* clip)
{
    auto* self = static_cast<vexoSpriteAnimator*>(user);
    if (self->AnimationCompleted != nullptr)
        self->AnimationCompleted->Invoke(self, RecordIn(self->library, clip));
}

void vexoSpriteAnimator::RelayEvent(void* user, VexoKit::vexoSpriteAnimator&, VexoKit::vexoSpriteAnimationClip* clip, int frame)
{
    auto* self = static_cast<vexoSpriteAnimator*>(user);
    if (self->AnimationEventTriggered != nullptr)
        self->AnimationEventTriggered->Invoke(self, RecordIn(self->library, clip), frame);
}

void vexoSpriteAnimator::set_AnimationCompleted(CompletedHandler* value)
{
    SetAnimationCompleted(value != nullptr ? &RelayCompleted : nullptr, value != nullptr ? this : nullptr);
    AnimationCompleted = value;
}

void vexoSpriteAnimator::set_AnimationEventTriggered(EventHandler* value)
{
    SetAnimationEventTriggered(value != nullptr ? &RelayEvent : nullptr, value != nullptr ? this : nullptr);
    AnimationEventTriggered = value;
}

// ---- registrations ---------------------------------------------------------------

// ---- factories ------------------------------------------------------------------

namespace
{
// A new kit component of the class on the game object, or null (reported).
ScriptingObjectPtr AddKitComponent(::GameObject& gameObject, ScriptingClassPtr klass)
{
    std::string error;
    auto* added = dynamic_cast<::TrellisBehaviour*>(AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error));
    if (added == nullptr || added->GetInstance() == nullptr)
    {
        VexoLogError("Unable to add a kit component to '" + std::string(gameObject.GetName()) + "': " + error);
        return nullptr;
    }
    return added->GetInstance();
}

::GameObject* NativeGameObject(VelkoEngine::GameObject* gameObject)
{
    return NativeOf<::GameObject>(gameObject);
}

// The first frame of the library's clip, or null.
const VexoKit::vexoSpriteAnimationFrame* FirstFrameOf(vexoSpriteAnimation* library, int32_t clipId)
{
    VexoKit::vexoSpriteAnimation* data = library != nullptr ? library->Data() : nullptr;
    VexoKit::vexoSpriteAnimationClip* clip = data != nullptr ? data->GetClipById(clipId) : nullptr;
    return clip != nullptr && clip->FrameCount() > 0 ? (*clip->frames)[0].get() : nullptr;
}
} // namespace

vexoBaseSprite* AddSpriteOfClass(::GameObject& gameObject, ScriptingClassPtr klass, vexoSpriteCollectionData* collection, int32_t spriteId)
{
    auto* sprite = static_cast<vexoBaseSprite*>(AddKitComponent(gameObject, klass));
    if (sprite == nullptr)
        return nullptr;
    sprite->m_Body->_spriteId = -1;
    sprite->SetSprite(collection, spriteId);
    sprite->Build();
    return sprite;
}

vexoBaseSprite* AddSpriteOfClass(::GameObject& gameObject, ScriptingClassPtr klass, vexoSpriteCollectionData* collection,
                                 const std::string& name)
{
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

vexoSprite* vexoSprite::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* collection, int32_t spriteId)
{
    ::GameObject* native = NativeGameObject(gameObject);
    return native != nullptr ? AddSpriteComponent<vexoSprite>(*native, collection, spriteId) : nullptr;
}

vexoSprite* vexoSprite::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteCollectionData* collection, Trellis::ScriptString* name)
{
    ::GameObject* native = NativeGameObject(gameObject);
    return native != nullptr ? AddSpriteComponent<vexoSprite>(*native, collection, Utf8(name)) : nullptr;
}

vexoAnimatedSprite* vexoAnimatedSprite::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteAnimation* library, int32_t clipId)
{
    ::GameObject* native = NativeGameObject(gameObject);
    auto* sprite =
        native != nullptr ? static_cast<vexoAnimatedSprite*>(AddKitComponent(*native, Trellis::ClassOf<vexoAnimatedSprite>())) : nullptr;
    if (sprite == nullptr)
        return nullptr;
    if (const VexoKit::vexoSpriteAnimationFrame* frame = FirstFrameOf(library, clipId))
        sprite->SetSprite(library->ComponentOf(frame->spriteCollection), frame->spriteId);
    sprite->anim = library;
    return sprite;
}

vexoSpriteAnimator* vexoSpriteAnimator::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteAnimation* library, int32_t clipId)
{
    ::GameObject* native = NativeGameObject(gameObject);
    auto* animator =
        native != nullptr ? static_cast<vexoSpriteAnimator*>(AddKitComponent(*native, Trellis::ClassOf<vexoSpriteAnimator>())) : nullptr;
    if (animator == nullptr)
        return nullptr;
    animator->library = library;
    if (const VexoKit::vexoSpriteAnimationFrame* frame = FirstFrameOf(library, clipId))
        animator->m_Target.SetSprite(frame->spriteCollection, frame->spriteId);
    return animator;
}

// ---- sprite from a texture -----------------------------------------------------

VexoKit::vexoSpriteCollectionSize vexoSpriteCollectionSize::Model() const
{
    VexoKit::vexoSpriteCollectionSize size;
    size.type = static_cast<VexoKit::vexoSpriteCollectionSize::Type>(type);
    size.orthoSize = orthoSize;
    size.pixelsPerMeter = pixelsPerMeter;
    size.width = width;
    size.height = height;
    return size;
}

vexoBaseSprite* vexoSpriteFromTexture::Sprite()
{
    if (NativeOf<::Object>(_sprite) != nullptr)
        return _sprite;
    _sprite = nullptr;
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    ::GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount() && _sprite == nullptr; ++i)
        if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&gameObject->GetComponentAtIndex(i)))
            if (ScriptingObjectPtr instance = behaviour->GetInstance())
                if (Trellis::IsInstanceOf(instance, Trellis::ClassOf<vexoBaseSprite>()))
                    _sprite = static_cast<vexoBaseSprite*>(instance);
    if (_sprite == nullptr)
    {
        VexoLogError("vexoSpriteFromTexture - Missing sprite object. Creating.");
        _sprite = static_cast<vexoBaseSprite*>(AddKitComponent(*gameObject, Trellis::ClassOf<vexoSprite>()));
    }
    return _sprite;
}

void vexoSpriteFromTexture::Create(vexoSpriteCollectionSize* size, VelkoEngine::Texture* newTexture, int32_t newAnchor)
{
    DestroyInternal();
    auto* native = NativeOf<::Texture>(newTexture);
    if (native == nullptr)
        return;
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
    if (auto* material = NativeOf<::Object>(model->spriteDefinitions[0].material))
    {
        material->SetName(name.c_str());
        material->SetHideFlags(::Object::kDontSave | ::Object::kHideInInspector);
    }
    spriteCollection = collection;
    if (vexoBaseSprite* sprite = Sprite())
        sprite->SetSprite(collection, 0);
}

void vexoSpriteFromTexture::Clear()
{
    DestroyInternal();
}

void vexoSpriteFromTexture::DestroyInternal()
{
    if (spriteCollection == nullptr)
        return;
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
    DestroyInternal();
    Create(spriteCollectionSize, texture, anchor);
}

void vexoSpriteFromTexture::Awake()
{
    Create(spriteCollectionSize, texture, anchor);
}

void vexoSpriteFromTexture::OnDestroy()
{
    DestroyInternal();
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    ::GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (MeshRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr)
        if (renderer->GetMaterialCount() > 0)
            renderer->SetMaterialInstanceID(0, 0);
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
    if (holder == nullptr)
        return nullptr;
    auto* collection = static_cast<vexoSpriteCollectionData*>(AddKitComponent(*holder, Trellis::ClassOf<vexoSpriteCollectionData>()));
    if (collection == nullptr)
    {
        if (parentObject == nullptr)
            DestroyObjectWithChecks(holder, true);
        return nullptr;
    }
    VelkoEngine::Material* material = GeneratedMaterial(NativeOf<::Texture>(texture));
    auto model = std::make_unique<VexoKit::vexoSpriteCollectionData>();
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
    std::vector<std::string> nameList;
    if (names != nullptr)
        for (size_t i = 0; i < names->Length(); ++i)
            nameList.push_back(Utf8(names->Data()[i]));
    return GenerateCollection(parentObject, texture,
                              [&](VexoKit::vexoSpriteCollectionData& model, VelkoEngine::Material* material)
                              {
                                  VexoKit::vexoRuntime::SpriteCollectionGenerator::CreateFromTexture(
                                      model, material, SizeModel(size), textureDimensions, nameList, CollectionValues(regions),
                                      CollectionValues(trimRects), CollectionValues(anchors), CollectionValues(rotated));
                              });
}

vexoSpriteCollectionData* SpriteCollectionGenerator::CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                                       const VelkoEngine::Vector2& textureDimensions, Names* names,
                                                                       Rects* regions, Rects* trimRects, Points* anchors, Flags* rotated)
{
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
    return CreateFromTexture(texture, size, ScriptArrayOfValues<Trellis::ScriptString*>({Trellis::NewString("Unnamed")}),
                             ScriptArrayOfValues<VelkoEngine::Rect>({region}), ScriptArrayOfValues<VelkoEngine::Vector2>({anchor}));
}

vexoSpriteCollectionData* SpriteCollectionGenerator::CreateFromTexturePacker(vexoSpriteCollectionSize* size,
                                                                             Trellis::ScriptString* texturePackerData,
                                                                             VelkoEngine::Texture* texture)
{
    const std::string text = Utf8(texturePackerData);
    return GenerateCollection(
        nullptr, texture,
        [&](VexoKit::vexoSpriteCollectionData& model, VelkoEngine::Material* material)
        { VexoKit::vexoRuntime::SpriteCollectionGenerator::CreateFromTexturePacker(model, material, SizeModel(size), text); });
}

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
    vexoSpriteCollectionData* collection = vexoRuntime::SpriteCollectionGenerator::CreateFromTexture(texture, size, region, anchor);
    if (collection == nullptr)
        return nullptr;
    // With the components a sprite requires, which its class does not add.
    ::GameObject* gameObject =
        CreateGameObjectWithHideFlags("New Game Object", true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    AddSpriteOfClass(*gameObject, klass, collection, 0);
    return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(gameObject));
}

VelkoEngine::GameObject* vexoSprite::CreateFromTexture(VelkoEngine::Texture* texture, vexoSpriteCollectionSize* size,
                                                       const VelkoEngine::Rect& region, const VelkoEngine::Vector2& anchor)
{
    return vexoBaseSprite::CreateFromTexture<vexoSprite>(texture, size, region, anchor);
}

// ---- legacy animated sprite ---------------------------------------------------

void vexoAnimatedSprite::Awake()
{
    m_Model.createCollider = createCollider;
    vexoSprite::Awake();
}

vexoSpriteAnimator* vexoAnimatedSprite::Animator()
{
    if (NativeOf<::Object>(_animator) != nullptr)
        return _animator;
    _animator = nullptr;
    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount() && _animator == nullptr; ++i)
        if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&gameObject->GetComponentAtIndex(i)))
            if (ScriptingObjectPtr instance = behaviour->GetInstance())
                if (Trellis::IsInstanceOf(instance, Trellis::ClassOf<vexoSpriteAnimator>()))
                    _animator = static_cast<vexoSpriteAnimator*>(instance);
    if (_animator != nullptr)
        return _animator;
    // Made from this sprite's settings; one found is used as it stands.
    _animator = static_cast<vexoSpriteAnimator*>(AddKitComponent(*gameObject, Trellis::ClassOf<vexoSpriteAnimator>()));
    if (_animator == nullptr)
        return nullptr;
    _animator->library = anim;
    _animator->defaultClipId = clipId;
    _animator->playAutomatically = playAutomatically;
    return _animator;
}

void vexoAnimatedSprite::OnEnable()
{
    if (vexoSpriteAnimator* animator = Animator())
    {
        animator->SetAnimationCompleted(&vexoAnimatedSprite::ProxyCompletedHandler, this);
        animator->SetAnimationEventTriggered(&vexoAnimatedSprite::ProxyEventTriggeredHandler, this);
    }
}

void vexoAnimatedSprite::OnDisable()
{
    if (NativeOf<::Object>(_animator) != nullptr)
    {
        _animator->SetAnimationCompleted(nullptr, nullptr);
        _animator->SetAnimationEventTriggered(nullptr, nullptr);
    }
}

void vexoAnimatedSprite::ProxyCompletedHandler(void* user, VexoKit::vexoSpriteAnimator& animator, VexoKit::vexoSpriteAnimationClip* clip)
{
    auto* self = static_cast<vexoAnimatedSprite*>(user);
    if (self->animationCompleteDelegate == nullptr)
        return;
    const int32_t id = animator.library != nullptr ? animator.library->GetClipIdByName(clip) : -1;
    self->animationCompleteDelegate->Invoke(self, id);
}

void vexoAnimatedSprite::ProxyEventTriggeredHandler(void* user, VexoKit::vexoSpriteAnimator&, VexoKit::vexoSpriteAnimationClip* clip,
                                                    int frame)
{
    auto* self = static_cast<vexoAnimatedSprite*>(user);
    if (self->animationEventDelegate == nullptr || self->_animator == nullptr)
        return;
    vexoSpriteAnimationClip* record = RecordIn(self->_animator->library, clip);
    if (record != nullptr && frame >= 0 && static_cast<size_t>(frame) < Trellis::ScriptArrayLength(record->frames))
        self->animationEventDelegate->Invoke(self, record, record->frames->At(static_cast<size_t>(frame)), frame);
}

void vexoAnimatedSprite::Play()
{
    if (vexoSpriteAnimator* animator = Animator())
        if (VexoKit::vexoSpriteAnimationClip* clip = animator->DefaultClip())
            animator->Play(clip);
}

void vexoAnimatedSprite::Play(float clipStartTime)
{
    if (vexoSpriteAnimator* animator = Animator())
        if (VexoKit::vexoSpriteAnimationClip* clip = animator->DefaultClip())
            animator->PlayFrom(clip, clipStartTime);
}

void vexoAnimatedSprite::PlayFromFrame(int32_t frame)
{
    if (vexoSpriteAnimator* animator = Animator())
        if (VexoKit::vexoSpriteAnimationClip* clip = animator->DefaultClip())
            animator->PlayFromFrame(clip, frame);
}

bool vexoAnimatedSprite::Paused()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->Paused();
}

void vexoAnimatedSprite::set_Paused(bool value)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_Paused(value);
}

float vexoAnimatedSprite::ClipTimeSeconds()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->ClipTimeSeconds() : 0.0f;
}

float vexoAnimatedSprite::ClipFps()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->ClipFps() : 0.0f;
}

void vexoAnimatedSprite::set_ClipFps(float value)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_ClipFps(value);
}

int32_t vexoAnimatedSprite::GetClipIdByName(Trellis::ScriptString* name)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->GetClipIdByName(name) : -1;
}

void vexoAnimatedSprite::SetFrame(int32_t frame, bool triggerEvent)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->SetFrame(frame, triggerEvent);
}

void vexoAnimatedSprite::UpdateAnimation(float deltaTime)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->UpdateAnimation(deltaTime);
}

void vexoAnimatedSprite::Play(Trellis::ScriptString* name)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Play(name);
}

void vexoAnimatedSprite::PlayFromFrame(Trellis::ScriptString* name, int32_t frame)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->PlayFromFrame(name, frame);
}

void vexoAnimatedSprite::Stop()
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Stop();
}

void vexoAnimatedSprite::StopAndResetFrame()
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->StopAndResetFrame();
}

void vexoAnimatedSprite::Pause()
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Pause();
}

void vexoAnimatedSprite::Resume()
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Resume();
}

bool vexoAnimatedSprite::Playing()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->Playing();
}

bool vexoAnimatedSprite::IsPlaying(Trellis::ScriptString* name)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->IsPlaying(name);
}

void vexoAnimatedSprite::SetFrame(int32_t frame)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->SetFrame(frame);
}

vexoSpriteAnimation* vexoAnimatedSprite::Library()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->Library() : nullptr;
}

void vexoAnimatedSprite::set_Library(vexoSpriteAnimation* value)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_Library(value);
}

int32_t vexoAnimatedSprite::DefaultClipId()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->DefaultClipId() : 0;
}

void vexoAnimatedSprite::set_DefaultClipId(int32_t value)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->set_DefaultClipId(value);
}

void vexoAnimatedSprite::Play(Trellis::ScriptString* name, float clipStartTime)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->PlayFrom(name, clipStartTime);
}

void vexoAnimatedSprite::Play(vexoSpriteAnimationClip* clip, float clipStartTime)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->PlayFrom(clip, clipStartTime);
}

void vexoAnimatedSprite::Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps)
{
    if (vexoSpriteAnimator* animator = Animator())
        animator->Play(clip, clipStartTime, overrideFps);
}

vexoSpriteAnimationClip* vexoAnimatedSprite::CurrentClip()
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->CurrentClipRecord() : nullptr;
}

bool vexoAnimatedSprite::IsPlaying(vexoSpriteAnimationClip* clip)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr && animator->IsPlaying(clip);
}

vexoSpriteAnimationClip* vexoAnimatedSprite::GetClipByName(Trellis::ScriptString* name)
{
    vexoSpriteAnimator* animator = Animator();
    return animator != nullptr ? animator->ClipRecordByName(name) : nullptr;
}

namespace
{
template <class T, class Parent = VelkoEngine::TrellisBehaviour> using KitScript = ScriptBehaviourRegistration<T, Parent>;

// Fields scripts read that are never stored.
constexpr uint32_t kRuntimeField = Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized;

const KitScript<vexoSpriteCollectionData> s_VexoCollectionScript(kVexoAssemblyName, "", "vexoSpriteCollectionData",
                                                                 [](auto& c)
                                                                 {
                                                                     using C = vexoSpriteCollectionData;
                                                                     c.StaticField("CURRENT_VERSION", &VexoKit::vexoSpriteCollectionData::CURRENT_VERSION,
                                                                                   kKitConstant);
                                                                     c.Field("version", &C::version);
                                                                     c.Field("materialIdsValid", &C::materialIdsValid);
                                                                     c.Field("needMaterialInstance", &C::needMaterialInstance);
                                                                     c.Field("spriteDefinitions", &C::spriteDefinitions);
                                                                     c.Field("spriteNameLookupDict", &C::spriteNameLookupDict,
                                                                             kRuntimeField);
                                                                     c.Field("premultipliedAlpha", &C::premultipliedAlpha);
                                                                     c.Field("material", &C::material);
                                                                     c.Field("materials", &C::materials);
                                                                     c.Field("materialInsts", &C::materialInsts, kRuntimeField);
                                                                     c.Field("textureInsts", &C::textureInsts, kRuntimeField);
                                                                     c.Field("textures", &C::textures);
                                                                     c.Field("pngTextures", &C::pngTextures);
                                                                     c.Field("materialPngTextureId", &C::materialPngTextureId);
                                                                     c.Field("textureFilterMode", &C::textureFilterMode);
                                                                     c.Field("textureMipMaps", &C::textureMipMaps);
                                                                     c.Field("allowMultipleAtlases", &C::allowMultipleAtlases);
                                                                     c.Field("spriteCollectionGUID", &C::spriteCollectionGUID);
                                                                     c.Field("spriteCollectionName", &C::spriteCollectionName);
                                                                     c.Field("assetName", &C::assetName);
                                                                     c.Field("loadable", &C::loadable);
                                                                     c.Field("invOrthoSize", &C::invOrthoSize);
                                                                     c.Field("halfTargetHeight", &C::halfTargetHeight);
                                                                     c.Field("buildKey", &C::buildKey);
                                                                     c.Field("dataGuid", &C::dataGuid);
                                                                     c.Field("managedSpriteCollection", &C::managedSpriteCollection);
                                                                     c.Field("hasPlatformData", &C::hasPlatformData);
                                                                     c.Field("spriteCollectionPlatforms", &C::spriteCollectionPlatforms);
                                                                     c.Field("spriteCollectionPlatformGUIDs",
                                                                             &C::spriteCollectionPlatformGUIDs);
                                                                     c.Field("platformSpecificData", &C::platformSpecificData,
                                                                             kRuntimeField);
                                                                     AddScriptApiMethods<C>(c);
                                                                 });
const Trellis::ClassRegistrationOf<vexoSpriteDefinition>
    s_VexoDefinitionScript(kVexoAssemblyName, "", "vexoSpriteDefinition",
                           [](auto& c)
                           {
                               using D = vexoSpriteDefinition;
                               c.Serializable();
                               c.Field("name", &D::name);
                               c.Field("boundsData", &D::boundsData);
                               c.Field("untrimmedBoundsData", &D::untrimmedBoundsData);
                               c.Field("texelSize", &D::texelSize);
                               c.Field("positions", &D::positions);
                               c.Field("normals", &D::normals);
                               c.Field("tangents", &D::tangents);
                               c.Field("uvs", &D::uvs);
                               c.Field("indices", &D::indices);
                               c.Field("material", &D::material);
                               c.Field("materialInst", &D::materialInst, Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                               c.Field("materialId", &D::materialId);
                               c.Field("sourceTextureGUID", &D::sourceTextureGUID);
                               c.Field("extractRegion", &D::extractRegion);
                               c.Field("regionX", &D::regionX);
                               c.Field("regionY", &D::regionY);
                               c.Field("regionW", &D::regionW);
                               c.Field("regionH", &D::regionH);
                               c.Field("flipped", &D::flipped);
                               c.Field("complexGeometry", &D::complexGeometry);
                               c.Field("physicsEngine", &D::physicsEngine);
                               c.Field("colliderType", &D::colliderType);
                               c.Field("colliderVertices", &D::colliderVertices);
                               c.Field("colliderIndicesFwd", &D::colliderIndicesFwd);
                               c.Field("colliderIndicesBack", &D::colliderIndicesBack);
                               c.Field("colliderConvex", &D::colliderConvex);
                               c.Field("colliderSmoothSphereCollisions", &D::colliderSmoothSphereCollisions);
                               c.Field("polygonCollider2D", &D::polygonCollider2D);
                               c.Field("edgeCollider2D", &D::edgeCollider2D);
                               c.Field("attachPoints", &D::attachPoints);
                               AddScriptApiMethods<D>(c);
                           });
const Trellis::ClassRegistrationOf<vexoSpriteDefinitionAttachPoint>
    s_VexoDefinitionAttachPoint(kVexoAssemblyName, "", "vexoSpriteDefinition/AttachPoint",
                                [](auto& c)
                                {
                                    c.Serializable();
                                    c.Field("name", &vexoSpriteDefinitionAttachPoint::name);
                                    c.Field("position", &vexoSpriteDefinitionAttachPoint::position);
                                    c.Field("angle", &vexoSpriteDefinitionAttachPoint::angle);
                                    AddScriptApiMethods<vexoSpriteDefinitionAttachPoint>(c);
                                });
const Trellis::ClassRegistrationOf<vexoCollider2DData> s_VexoCollider2DDataScript(kVexoAssemblyName, "", "vexoCollider2DData",
                                                                                  [](auto& c)
                                                                                  {
                                                                                      c.Serializable();
                                                                                      c.Field("points", &vexoCollider2DData::points);
                                                                                  });
const VelkoEngine::ClassAttributes<vexoSpriteCollectionData> s_VexoCollectionScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Backend/vexoSpriteCollectionData")};

const KitScript<vexoSpriteAttachPoint> s_VexoAttachPointScript(kVexoAssemblyName, "", "vexoSpriteAttachPoint",
                                                               [](auto& c)
                                                               {
                                                                   c.Field("sprite", &vexoSpriteAttachPoint::sprite,
                                                                           Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                                   c.Field("attachPoints", &vexoSpriteAttachPoint::attachPoints);
                                                                   c.Field("deactivateUnusedAttachPoints",
                                                                           &vexoSpriteAttachPoint::deactivateUnusedAttachPoints);
                                                                   AddScriptApiMethods<vexoSpriteAttachPoint>(c);
                                                               });
const VelkoEngine::ClassAttributes<vexoSpriteAttachPoint> s_VexoAttachPointScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSpriteAttachPoint"), VelkoEngine::RunsInEditMode()};

const Trellis::ClassRegistrationOf<vexoSpriteChangedCallback>
    s_VexoSpriteChangedScript(kVexoAssemblyName, "", "vexoBaseSprite/SpriteChangedCallback",
                              [](auto& c)
                              {
                                  c.Sealed();
                                  c.Field("m_Target", &vexoSpriteChangedCallback::m_Target, Trellis::kFieldAttrPrivate);
                                  c.Field("m_Next", &vexoSpriteChangedCallback::m_Next, Trellis::kFieldAttrPrivate);
                                  AddScriptApiMethods<vexoSpriteChangedCallback>(c);
                              });

const Trellis::ClassRegistrationOf<vexoRuntime::ISpriteCollectionForceBuild>
    s_VexoForceBuildInterface(kVexoAssemblyName, "vexoRuntime", "ISpriteCollectionForceBuild", [](auto& c) { c.Interface(); });

const Trellis::ClassRegistrationOf<VexoKit::Anchor> s_VexoAnchorScript(kVexoAssemblyName, "", "vexoBaseSprite/Anchor",
                                                                       [](auto& c)
                                                                       {
                                                                           using A = VexoKit::Anchor;
                                                                           c.EnumValue("LowerLeft", A::LowerLeft);
                                                                           c.EnumValue("LowerCenter", A::LowerCenter);
                                                                           c.EnumValue("LowerRight", A::LowerRight);
                                                                           c.EnumValue("MiddleLeft", A::MiddleLeft);
                                                                           c.EnumValue("MiddleCenter", A::MiddleCenter);
                                                                           c.EnumValue("MiddleRight", A::MiddleRight);
                                                                           c.EnumValue("UpperLeft", A::UpperLeft);
                                                                           c.EnumValue("UpperCenter", A::UpperCenter);
                                                                           c.EnumValue("UpperRight", A::UpperRight);
                                                                       });

const KitScript<vexoBaseSprite> s_VexoBaseSpriteScript(kVexoAssemblyName, "", "vexoBaseSprite",
                                                       [](auto& c)
                                                       {
                                                           c.Abstract();
                                                           c.template Implements<vexoRuntime::ISpriteCollectionForceBuild>();
                                                           c.Field("collection", &vexoBaseSprite::collection);
                                                           c.Field("collectionInst", &vexoBaseSprite::collectionInst,
                                                                   Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                           c.Field("_color", &vexoBaseSprite::_color);
                                                           c.Field("_scale", &vexoBaseSprite::_scale);
                                                           c.Field("_spriteId", &vexoBaseSprite::_spriteId);
                                                           c.Field("boxCollider2D", &vexoBaseSprite::boxCollider2D);
                                                           c.Field("polygonCollider2D", &vexoBaseSprite::polygonCollider2D);
                                                           c.Field("edgeCollider2D", &vexoBaseSprite::edgeCollider2D);
                                                           c.Field("boxCollider", &vexoBaseSprite::boxCollider);
                                                           c.Field("meshCollider", &vexoBaseSprite::meshCollider);
                                                           c.Field("meshColliderPositions", &vexoBaseSprite::meshColliderPositions);
                                                           c.Field("meshColliderMesh", &vexoBaseSprite::meshColliderMesh);
                                                           c.Field("_cachedRenderer", &vexoBaseSprite::_cachedRenderer,
                                                                   Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                           c.Field("renderLayer", &vexoBaseSprite::renderLayer);
                                                           c.Field("SpriteChanged", &vexoBaseSprite::SpriteChanged,
                                                                   Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                           AddScriptApiMethods<vexoBaseSprite>(c);
                                                       });
const VelkoEngine::ClassAttributes<vexoBaseSprite> s_VexoBaseSpriteScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Backend/vexoBaseSprite")};

const KitScript<vexoSprite, vexoBaseSprite> s_VexoSpriteScript(kVexoAssemblyName, "", "vexoSprite",
                                                               [](auto& c)
                                                               {
                                                                   c.Field("mesh", &vexoSprite::mesh, kRuntimeField);
                                                                   c.Field("meshVertices", &vexoSprite::meshVertices, kRuntimeField);
                                                                   c.Field("meshNormals", &vexoSprite::meshNormals, kRuntimeField);
                                                                   c.Field("meshTangents", &vexoSprite::meshTangents, kRuntimeField);
                                                                   c.Field("meshColors", &vexoSprite::meshColors, kRuntimeField);
                                                               });

// The runtime fields the rectangle kinds hold before their stored ones.
template <class Kind, class Registration> void RectKindMeshFields(Registration& c)
{
    c.Field("mesh", &Kind::mesh, kRuntimeField);
    c.Field("meshUvs", &Kind::meshUvs, kRuntimeField);
    c.Field("meshVertices", &Kind::meshVertices, kRuntimeField);
    c.Field("meshColors", &Kind::meshColors, kRuntimeField);
    c.Field("meshNormals", &Kind::meshNormals, kRuntimeField);
    c.Field("meshTangents", &Kind::meshTangents, kRuntimeField);
    c.Field("meshIndices", &Kind::meshIndices, kRuntimeField);
}

// And the collider rectangle they hold after them.
template <class Kind, class Registration> void RectKindBoundsFields(Registration& c)
{
    c.Field("boundsCenter", &Kind::boundsCenter, kRuntimeField);
    c.Field("boundsExtents", &Kind::boundsExtents, kRuntimeField);
}
const VelkoEngine::ClassAttributes<vexoSprite> s_VexoSpriteScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSprite"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::RequiresComponents<VelkoEngine::MeshFilter, VelkoEngine::MeshRenderer>()};

const KitScript<vexoSlicedSprite, vexoBaseSprite> s_VexoSlicedScript(kVexoAssemblyName, "", "vexoSlicedSprite",
                                                                     [](auto& c)
                                                                     {
                                                                         RectKindMeshFields<vexoSlicedSprite>(c);
                                                                         c.Field("_dimensions", &vexoSlicedSprite::_dimensions);
                                                                         c.Field("_anchor", &vexoSlicedSprite::_anchor);
                                                                         c.Field("_borderOnly", &vexoSlicedSprite::_borderOnly);
                                                                         c.Field("legacyMode", &vexoSlicedSprite::legacyMode);
                                                                         c.Field("borderTop", &vexoSlicedSprite::borderTop);
                                                                         c.Field("borderBottom", &vexoSlicedSprite::borderBottom);
                                                                         c.Field("borderLeft", &vexoSlicedSprite::borderLeft);
                                                                         c.Field("borderRight", &vexoSlicedSprite::borderRight);
                                                                         c.Field("_createBoxCollider",
                                                                                 &vexoSlicedSprite::_createBoxCollider);
                                                                         RectKindBoundsFields<vexoSlicedSprite>(c);
                                                                         AddScriptApiMethods<vexoSlicedSprite>(c);
                                                                     });
const VelkoEngine::ClassAttributes<vexoSlicedSprite> s_VexoSlicedScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSlicedSprite")};

const KitScript<vexoClippedSprite, vexoBaseSprite> s_VexoClippedScript(kVexoAssemblyName, "", "vexoClippedSprite",
                                                                       [](auto& c)
                                                                       {
                                                                           RectKindMeshFields<vexoClippedSprite>(c);
                                                                           c.Field("_clipBottomLeft", &vexoClippedSprite::_clipBottomLeft);
                                                                           c.Field("_clipTopRight", &vexoClippedSprite::_clipTopRight);
                                                                           c.Field("_clipRect", &vexoClippedSprite::_clipRect, kRuntimeField);
                                                                           c.Field("_createBoxCollider",
                                                                                   &vexoClippedSprite::_createBoxCollider);
                                                                           RectKindBoundsFields<vexoClippedSprite>(c);
                                                                           AddScriptApiMethods<vexoClippedSprite>(c);
                                                                       });
const VelkoEngine::ClassAttributes<vexoClippedSprite> s_VexoClippedScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoClippedSprite")};

const KitScript<vexoTiledSprite, vexoBaseSprite> s_VexoTiledScript(kVexoAssemblyName, "", "vexoTiledSprite",
                                                                   [](auto& c)
                                                                   {
                                                                       RectKindMeshFields<vexoTiledSprite>(c);
                                                                       c.Field("_dimensions", &vexoTiledSprite::_dimensions);
                                                                       c.Field("_anchor", &vexoTiledSprite::_anchor);
                                                                       c.Field("_createBoxCollider", &vexoTiledSprite::_createBoxCollider);
                                                                       RectKindBoundsFields<vexoTiledSprite>(c);
                                                                       AddScriptApiMethods<vexoTiledSprite>(c);
                                                                   });
const VelkoEngine::ClassAttributes<vexoTiledSprite> s_VexoTiledScriptAttributes{VelkoEngine::ComponentMenu("Vexo/Sprite/vexoTiledSprite")};

const Trellis::ClassRegistrationOf<vexoSpriteAnimationFrame>
    s_VexoAnimationFrameScript(kVexoAssemblyName, "", "vexoSpriteAnimationFrame",
                               [](auto& c)
                               {
                                   c.Serializable();
                                   c.Field("spriteCollection", &vexoSpriteAnimationFrame::spriteCollection);
                                   c.Field("spriteId", &vexoSpriteAnimationFrame::spriteId);
                                   c.Field("triggerEvent", &vexoSpriteAnimationFrame::triggerEvent);
                                   c.Field("eventInfo", &vexoSpriteAnimationFrame::eventInfo);
                                   c.Field("eventInt", &vexoSpriteAnimationFrame::eventInt);
                                   c.Field("eventFloat", &vexoSpriteAnimationFrame::eventFloat);
                                   AddScriptApiMethods<vexoSpriteAnimationFrame>(c);
                               });
const Trellis::ClassRegistrationOf<vexoSpriteAnimationClip::WrapMode>
    s_VexoWrapModeScript(kVexoAssemblyName, "", "vexoSpriteAnimationClip/WrapMode",
                         [](auto& c)
                         {
                             using WrapMode = vexoSpriteAnimationClip::WrapMode;
                             c.EnumValue("Loop", WrapMode::Loop);
                             c.EnumValue("LoopSection", WrapMode::LoopSection);
                             c.EnumValue("Once", WrapMode::Once);
                             c.EnumValue("PingPong", WrapMode::PingPong);
                             c.EnumValue("RandomFrame", WrapMode::RandomFrame);
                             c.EnumValue("RandomLoop", WrapMode::RandomLoop);
                             c.EnumValue("Single", WrapMode::Single);
                         });
const Trellis::ClassRegistrationOf<vexoSpriteAnimationClip> s_VexoAnimationClipScript(kVexoAssemblyName, "", "vexoSpriteAnimationClip",
                                                                                     [](auto& c)
                                                                                     {
                                                                                         c.Serializable();
                                                                                         c.Field("name", &vexoSpriteAnimationClip::name);
                                                                                         c.Field("frames", &vexoSpriteAnimationClip::frames);
                                                                                         c.Field("fps", &vexoSpriteAnimationClip::fps);
                                                                                         c.Field("loopStart", &vexoSpriteAnimationClip::loopStart);
                                                                                         c.Field("wrapMode", &vexoSpriteAnimationClip::wrapMode);
                                                                                         AddScriptApiMethods<vexoSpriteAnimationClip>(c);
                                                                                     });
const KitScript<vexoSpriteAnimation> s_VexoAnimationScript(kVexoAssemblyName, "", "vexoSpriteAnimation",
                                                           [](auto& c)
                                                           {
                                                               c.Field("clips", &vexoSpriteAnimation::clips);
                                                               AddScriptApiMethods<vexoSpriteAnimation>(c);
                                                           });
const VelkoEngine::ClassAttributes<vexoSpriteAnimation> s_VexoAnimationScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Backend/vexoSpriteAnimation")};

VEXO_KIT_EVENT_CLASS(s_VexoAnimatorCompletedScript, "vexoSpriteAnimator/AnimationCompletedDelegate", vexoSpriteAnimator*,
                     vexoSpriteAnimationClip*)
VEXO_KIT_EVENT_CLASS(s_VexoAnimatorEventScript, "vexoSpriteAnimator/AnimationEventDelegate", vexoSpriteAnimator*, vexoSpriteAnimationClip*,
                     int32_t)

const KitScript<vexoSpriteAnimator> s_VexoAnimatorScript(kVexoAssemblyName, "", "vexoSpriteAnimator",
                                                         [](auto& c)
                                                         {
                                                             c.Field("library", &vexoSpriteAnimator::library);
                                                             c.Field("defaultClipId", &vexoSpriteAnimator::defaultClipId);
                                                             c.Field("playAutomatically", &vexoSpriteAnimator::playAutomatically);
                                                             c.Field("AnimationCompleted", &vexoSpriteAnimator::AnimationCompleted,
                                                                     Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                                             c.Field("AnimationEventTriggered", &vexoSpriteAnimator::AnimationEventTriggered,
                                                                     Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                                             c.Field("_sprite", &vexoSpriteAnimator::m_Sprite,
                                                                     Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                             AddScriptApiMethods<vexoSpriteAnimator>(c);
                                                         });
const VelkoEngine::ClassAttributes<vexoSpriteAnimator> s_VexoAnimatorScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSpriteAnimator")};

VEXO_KIT_EVENT_CLASS(s_VexoAnimatedCompleteScript, "vexoAnimatedSprite/AnimationCompleteDelegate", vexoAnimatedSprite*, int32_t)
VEXO_KIT_EVENT_CLASS(s_VexoAnimatedEventScript, "vexoAnimatedSprite/AnimationEventDelegate", vexoAnimatedSprite*, vexoSpriteAnimationClip*,
                     vexoSpriteAnimationFrame*, int32_t)

const KitScript<vexoAnimatedSprite, vexoSprite>
    s_VexoAnimatedSpriteScript(kVexoAssemblyName, "", "vexoAnimatedSprite",
                               [](auto& c)
                               {
                                   c.Field("_animator", &vexoAnimatedSprite::_animator);
                                   c.Field("anim", &vexoAnimatedSprite::anim);
                                   c.Field("clipId", &vexoAnimatedSprite::clipId);
                                   c.Field("playAutomatically", &vexoAnimatedSprite::playAutomatically);
                                   c.Field("createCollider", &vexoAnimatedSprite::createCollider);
                                   c.Field("animationCompleteDelegate", &vexoAnimatedSprite::animationCompleteDelegate,
                                           Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                   c.Field("animationEventDelegate", &vexoAnimatedSprite::animationEventDelegate,
                                           Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                   AddScriptApiMethods<vexoAnimatedSprite>(c);
                               });
const VelkoEngine::ClassAttributes<vexoAnimatedSprite> s_VexoAnimatedSpriteScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoAnimatedSprite (Obsolete)")};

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

const KitScript<vexoSpriteFromTexture>
    s_VexoSpriteFromTextureScript(kVexoAssemblyName, "", "vexoSpriteFromTexture",
                                  [](auto& c)
                                  {
                                      c.Field("texture", &vexoSpriteFromTexture::texture);
                                      c.Field("spriteCollectionSize", &vexoSpriteFromTexture::spriteCollectionSize);
                                      c.Field("anchor", &vexoSpriteFromTexture::anchor);
                                      c.Field("spriteCollection", &vexoSpriteFromTexture::spriteCollection,
                                              Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                      c.Field("_sprite", &vexoSpriteFromTexture::_sprite,
                                              Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                      c.template Attribute<VelkoEngine::ExecuteInEditMode>();
                                      AddScriptApiMethods<vexoSpriteFromTexture>(c);
                                  });
const VelkoEngine::ClassAttributes<vexoSpriteFromTexture> s_VexoSpriteFromTextureScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSpriteFromTexture"), VelkoEngine::RunsInEditMode()};

const Trellis::ClassRegistrationOf<vexoRuntime::SpriteCollectionGenerator>
    s_VexoCollectionGeneratorScript(kVexoAssemblyName, "vexoRuntime", "SpriteCollectionGenerator",
                                    [](auto& c) { AddScriptApiMethods<vexoRuntime::SpriteCollectionGenerator>(c); });
} // namespace

void RegisterSpriteKitScripts()
{
    RegisterSystemKitScripts();
    RegisterSpriteCollectionSourceKitScripts();
    RegisterPixelPerfectKitScripts();
    RegisterTileMapKitScripts();
    RegisterBatcherKitScripts();
    RegisterUIKitScripts();
}

static const ScriptApiRows<vexoSpriteDefinition> s_VexoSpriteDefinitionRows{
    ScriptApiRow::Method<&vexoSpriteDefinition::Valid>("get_Valid"),
    ScriptApiRow::Method<&vexoSpriteDefinition::GetBounds>("GetBounds"),
    ScriptApiRow::Method<&vexoSpriteDefinition::GetUntrimmedBounds>("GetUntrimmedBounds"),
};

static const ScriptApiRows<vexoSpriteDefinitionAttachPoint> s_VexoSpriteDefinitionAttachPointRows{
    ScriptApiRow::Method<&vexoSpriteDefinitionAttachPoint::CopyFrom>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteDefinitionAttachPoint::CompareTo>("CompareTo"),
};

static const ScriptApiRows<vexoSpriteCollectionData> s_VexoSpriteCollectionDataRows{
    ScriptApiRow::Method<&vexoSpriteCollectionData::UnloadTextures>("UnloadTextures"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::ResetPlatformData>("ResetPlatformData"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::Count>("get_Count"),
    ScriptApiRow::Method<static_cast<int32_t (vexoSpriteCollectionData::*)(Trellis::ScriptString*)>(
        &vexoSpriteCollectionData::GetSpriteIdByName)>("GetSpriteIdByName"),
    ScriptApiRow::Method<static_cast<int32_t (vexoSpriteCollectionData::*)(Trellis::ScriptString*, int32_t)>(
        &vexoSpriteCollectionData::GetSpriteIdByName)>("GetSpriteIdByName"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::inst>("get_inst"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::GetSpriteDefinition>("GetSpriteDefinition"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::IsValidSpriteId>("IsValidSpriteId"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::FirstValidDefinitionIndex>("get_FirstValidDefinitionIndex"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::FirstValidDefinition>("get_FirstValidDefinition"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::InitDictionary>("InitDictionary"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::InitMaterialIds>("InitMaterialIds"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::Transient>("get_Transient"),
    ScriptApiRow::Method<&vexoSpriteCollectionData::set_Transient>("set_Transient"),
};

static const ScriptApiRows<vexoSpriteChangedCallback> s_VexoSpriteChangedCallbackRows{
    ScriptApiRow::Method<&vexoSpriteChangedCallback::Invoke>("Invoke"),
};

static const ScriptApiRows<vexoBaseSprite> s_VexoBaseSpriteRows{
    ScriptApiRow::Method<&vexoBaseSprite::add_SpriteChanged>("add_SpriteChanged"),
    ScriptApiRow::Method<&vexoBaseSprite::remove_SpriteChanged>("remove_SpriteChanged"),
    ScriptApiRow::Method<&vexoBaseSprite::CachedRenderer>("get_CachedRenderer"),
    ScriptApiRow::Method<&vexoBaseSprite::GetNumVertices>("GetNumVertices"),
    ScriptApiRow::Method<&vexoBaseSprite::GetNumIndices>("GetNumIndices"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateMaterial>("UpdateMaterial"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateColors>("UpdateColors"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateVertices>("UpdateVertices"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateGeometry>("UpdateGeometry"),
    ScriptApiRow::Method<&vexoBaseSprite::GetCurrentVertexCount>("GetCurrentVertexCount"),
    ScriptApiRow::Method<&vexoBaseSprite::NeedBoxCollider>("NeedBoxCollider"),
    ScriptApiRow::Method<&vexoBaseSprite::UpdateCollider>("UpdateCollider"),
    ScriptApiRow::Method<&vexoBaseSprite::CreateCollider>("CreateCollider"),
    ScriptApiRow::Method<&vexoBaseSprite::InitInstance>("InitInstance"),
    ScriptApiRow::Method<&vexoBaseSprite::SetPositions>("SetPositions"),
    ScriptApiRow::Method<&vexoBaseSprite::SetColors>("SetColors"),
    ScriptApiRow::Method<&vexoBaseSprite::color>("get_color"),
    ScriptApiRow::Method<&vexoBaseSprite::set_color>("set_color"),
    ScriptApiRow::Method<&vexoBaseSprite::scale>("get_scale"),
    ScriptApiRow::Method<&vexoBaseSprite::set_scale>("set_scale"),
    ScriptApiRow::Method<&vexoBaseSprite::spriteId>("get_spriteId"),
    ScriptApiRow::Method<&vexoBaseSprite::CreateSimpleBoxCollider>("CreateSimpleBoxCollider"),
    ScriptApiRow::Method<&vexoBaseSprite::MakePixelPerfect>("MakePixelPerfect"),
    ScriptApiRow::Method<&vexoBaseSprite::ReshapeBounds>("ReshapeBounds"),
    ScriptApiRow::Method<&vexoBaseSprite::set_spriteId>("set_spriteId"),
    ScriptApiRow::Method<&vexoBaseSprite::FlipX>("get_FlipX"),
    ScriptApiRow::Method<&vexoBaseSprite::set_FlipX>("set_FlipX"),
    ScriptApiRow::Method<&vexoBaseSprite::FlipY>("get_FlipY"),
    ScriptApiRow::Method<&vexoBaseSprite::set_FlipY>("set_FlipY"),
    ScriptApiRow::Method<&vexoBaseSprite::SortingOrder>("get_SortingOrder"),
    ScriptApiRow::Method<&vexoBaseSprite::set_SortingOrder>("set_SortingOrder"),
    ScriptApiRow::Method<static_cast<void (vexoBaseSprite::*)(int32_t)>(&vexoBaseSprite::SetSprite)>("SetSprite"),
    ScriptApiRow::Method<static_cast<bool (vexoBaseSprite::*)(Trellis::ScriptString*)>(&vexoBaseSprite::SetSprite)>("SetSprite"),
    ScriptApiRow::Method<static_cast<void (vexoBaseSprite::*)(vexoSpriteCollectionData*, int32_t)>(&vexoBaseSprite::SetSprite)>(
        "SetSprite"),
    ScriptApiRow::Method<static_cast<bool (vexoBaseSprite::*)(vexoSpriteCollectionData*, Trellis::ScriptString*)>(
        &vexoBaseSprite::SetSprite)>("SetSprite"),
    ScriptApiRow::Method<&vexoBaseSprite::Collection>("get_Collection"),
    ScriptApiRow::Method<&vexoBaseSprite::set_Collection>("set_Collection"),
    ScriptApiRow::Method<&vexoBaseSprite::CurrentSpriteRecord>("get_CurrentSprite"),
    ScriptApiRow::Method<&vexoBaseSprite::CurrentSpriteRecord>("GetCurrentSpriteDef"),
    ScriptApiRow::Method<&vexoBaseSprite::AdjustedMeshBounds>("AdjustedMeshBounds"),
    ScriptApiRow::Method<&vexoBaseSprite::GetSpriteIdByName>("GetSpriteIdByName"),
    ScriptApiRow::Method<&vexoBaseSprite::GetBounds>("GetBounds"),
    ScriptApiRow::Method<&vexoBaseSprite::GetUntrimmedBounds>("GetUntrimmedBounds"),
    ScriptApiRow::Method<&vexoBaseSprite::Build>("Build"),
    ScriptApiRow::Method<&vexoBaseSprite::ForceBuild>("ForceBuild"),
    ScriptApiRow::Method<&vexoBaseSprite::UsesSpriteCollection>("UsesSpriteCollection"),
};

static const ScriptApiRows<vexoSpriteAttachPoint> s_VexoSpriteAttachPointRows{
    ScriptApiRow::Method<&vexoSpriteAttachPoint::HandleSpriteChanged>("HandleSpriteChanged"),
};

static const ScriptApiRows<vexoSlicedSprite> s_VexoSlicedSpriteRows{
    ScriptApiRow::Method<&vexoSlicedSprite::CreateBoxCollider>("get_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoSlicedSprite::set_CreateBoxCollider>("set_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoSlicedSprite::set_dimensions>("set_dimensions"),
    ScriptApiRow::Method<&vexoSlicedSprite::dimensions>("get_dimensions"),
    ScriptApiRow::Method<&vexoSlicedSprite::BorderOnly>("get_BorderOnly"),
    ScriptApiRow::Method<&vexoSlicedSprite::anchor>("get_anchor"),
    ScriptApiRow::Method<&vexoSlicedSprite::set_anchor>("set_anchor"),
    ScriptApiRow::Method<&vexoSlicedSprite::set_BorderOnly>("set_BorderOnly"),
    ScriptApiRow::Method<&vexoSlicedSprite::SetBorder>("SetBorder"),
};

static const ScriptApiRows<vexoClippedSprite> s_VexoClippedSpriteRows{
    ScriptApiRow::Method<&vexoClippedSprite::CreateBoxCollider>("get_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoClippedSprite::set_CreateBoxCollider>("set_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoClippedSprite::ClipRect>("get_ClipRect"),
    ScriptApiRow::Method<&vexoClippedSprite::clipBottomLeft>("get_clipBottomLeft"),
    ScriptApiRow::Method<&vexoClippedSprite::clipTopRight>("get_clipTopRight"),
    ScriptApiRow::Method<&vexoClippedSprite::set_clipBottomLeft>("set_clipBottomLeft"),
    ScriptApiRow::Method<&vexoClippedSprite::set_clipTopRight>("set_clipTopRight"),
    ScriptApiRow::Method<&vexoClippedSprite::set_ClipRect>("set_ClipRect"),
};

static const ScriptApiRows<vexoTiledSprite> s_VexoTiledSpriteRows{
    ScriptApiRow::Method<&vexoTiledSprite::CreateBoxCollider>("get_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoTiledSprite::set_CreateBoxCollider>("set_CreateBoxCollider"),
    ScriptApiRow::Method<&vexoTiledSprite::dimensions>("get_dimensions"),
    ScriptApiRow::Method<&vexoTiledSprite::anchor>("get_anchor"),
    ScriptApiRow::Method<&vexoTiledSprite::set_anchor>("set_anchor"),
    ScriptApiRow::Method<&vexoTiledSprite::set_dimensions>("set_dimensions"),
};

static const ScriptApiRows<vexoSpriteAnimationFrame> s_VexoSpriteAnimationFrameRows{
    ScriptApiRow::Method<&vexoSpriteAnimationFrame::Construct>(".ctor"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimationFrame::*)(vexoSpriteAnimationFrame*)>(&vexoSpriteAnimationFrame::CopyFrom)>(
        "CopyFrom"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimationFrame::*)(vexoSpriteAnimationFrame*, bool)>(
        &vexoSpriteAnimationFrame::CopyFrom)>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteAnimationFrame::CopyTriggerFrom>("CopyTriggerFrom"),
    ScriptApiRow::Method<&vexoSpriteAnimationFrame::ClearTrigger>("ClearTrigger"),
};

static const ScriptApiRows<vexoSpriteAnimationClip> s_VexoSpriteAnimationClipRows{
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimationClip::*)()>(&vexoSpriteAnimationClip::Construct)>(".ctor"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimationClip::*)(vexoSpriteAnimationClip*)>(&vexoSpriteAnimationClip::Construct)>(
        ".ctor"),
    ScriptApiRow::Method<&vexoSpriteAnimationClip::CopyFrom>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteAnimationClip::Clear>("Clear"),
    ScriptApiRow::Method<&vexoSpriteAnimationClip::Empty>("get_Empty"),
    ScriptApiRow::Method<&vexoSpriteAnimationClip::GetFrame>("GetFrame"),
};

static const ScriptApiRows<vexoSpriteAnimation> s_VexoSpriteAnimationRows{
    ScriptApiRow::Method<&vexoSpriteAnimation::GetClipByName>("GetClipByName"),
    ScriptApiRow::Method<&vexoSpriteAnimation::GetClipById>("GetClipById"),
    ScriptApiRow::Method<static_cast<int32_t (vexoSpriteAnimation::*)(Trellis::ScriptString*)>(&vexoSpriteAnimation::GetClipIdByName)>(
        "GetClipIdByName"),
    ScriptApiRow::Method<static_cast<int32_t (vexoSpriteAnimation::*)(vexoSpriteAnimationClip*)>(&vexoSpriteAnimation::GetClipIdByName)>(
        "GetClipIdByName"),
    ScriptApiRow::Method<&vexoSpriteAnimation::FirstValidClip>("get_FirstValidClip"),
};

static const ScriptApiRows<vexoSpriteAnimator> s_VexoSpriteAnimatorRows{
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)()>(&vexoSpriteAnimator::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(Trellis::ScriptString*)>(&vexoSpriteAnimator::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(Trellis::ScriptString*, int32_t)>(&vexoSpriteAnimator::PlayFromFrame)>(
        "PlayFromFrame"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Stop>("Stop"),
    ScriptApiRow::Method<&vexoSpriteAnimator::StopAndResetFrame>("StopAndResetFrame"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Pause>("Pause"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Resume>("Resume"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Playing>("get_Playing"),
    ScriptApiRow::Method<static_cast<bool (vexoSpriteAnimator::*)(Trellis::ScriptString*)>(&vexoSpriteAnimator::IsPlaying)>("IsPlaying"),
    ScriptApiRow::Method<&vexoSpriteAnimator::CurrentFrame>("get_CurrentFrame"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(int32_t)>(&vexoSpriteAnimator::SetFrame)>("SetFrame"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(int32_t, bool)>(&vexoSpriteAnimator::SetFrame)>("SetFrame"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Library>("get_Library"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_Library>("set_Library"),
    ScriptApiRow::Method<&vexoSpriteAnimator::DefaultClipId>("get_DefaultClipId"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_DefaultClipId>("set_DefaultClipId"),
    ScriptApiRow::Method<&vexoSpriteAnimator::DefaultFps>("get_DefaultFps"),
    ScriptApiRow::Method<&vexoSpriteAnimator::GetClipIdByName>("GetClipIdByName"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipNameError>("ClipNameError"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipIdError>("ClipIdError"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(float)>(&vexoSpriteAnimator::PlayFrom)>("PlayFrom"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(Trellis::ScriptString*, float)>(&vexoSpriteAnimator::PlayFrom)>(
        "PlayFrom"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(int32_t)>(&vexoSpriteAnimator::PlayFromFrame)>("PlayFromFrame"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Paused>("get_Paused"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_Paused>("set_Paused"),
    ScriptApiRow::Method<&vexoSpriteAnimator::g_Paused>("get_g_Paused"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_g_Paused>("set_g_Paused"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipTimeSeconds>("get_ClipTimeSeconds"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipFps>("get_ClipFps"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_ClipFps>("set_ClipFps"),
    ScriptApiRow::Method<&vexoSpriteAnimator::UpdateAnimation>("UpdateAnimation"),
    ScriptApiRow::Method<&vexoSpriteAnimator::DefaultClipRecord>("get_DefaultClip"),
    ScriptApiRow::Method<&vexoSpriteAnimator::CurrentClipRecord>("get_CurrentClip"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipRecordById>("GetClipById"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipRecordByName>("GetClipByName"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipRecordByNameVerbose>("GetClipByNameVerbose"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*)>(&vexoSpriteAnimator::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*, float, float)>(&vexoSpriteAnimator::Play)>(
        "Play"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*, float)>(&vexoSpriteAnimator::PlayFrom)>(
        "PlayFrom"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*, int32_t)>(&vexoSpriteAnimator::PlayFromFrame)>(
        "PlayFromFrame"),
    ScriptApiRow::Method<static_cast<bool (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*)>(&vexoSpriteAnimator::IsPlaying)>("IsPlaying"),
    ScriptApiRow::Method<&vexoSpriteAnimator::RequireSprite>("get_Sprite"),
    ScriptApiRow::Method<&vexoSpriteAnimator::SetSprite>("SetSprite"),
    ScriptApiRow::Method<&vexoSpriteAnimator::get_AnimationCompleted>("get_AnimationCompleted"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_AnimationCompleted>("set_AnimationCompleted"),
    ScriptApiRow::Method<&vexoSpriteAnimator::get_AnimationEventTriggered>("get_AnimationEventTriggered"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_AnimationEventTriggered>("set_AnimationEventTriggered"),
    ScriptApiRow::MethodOnly<&vexoSpriteAnimator::AddComponent>("AddComponent"),
};

static const ScriptApiRows<vexoSprite> s_VexoSpriteRows{
    ScriptApiRow::MethodOnly<static_cast<vexoSprite* (*)(VelkoEngine::GameObject*, vexoSpriteCollectionData*, int32_t)>(
        &vexoSprite::AddComponent)>("AddComponent"),
    ScriptApiRow::MethodOnly<static_cast<vexoSprite* (*)(VelkoEngine::GameObject*, vexoSpriteCollectionData*, Trellis::ScriptString*)>(
        &vexoSprite::AddComponent)>("AddComponent"),
    ScriptApiRow::MethodOnly<&vexoSprite::CreateFromTexture>("CreateFromTexture"),
};

static const ScriptApiRows<vexoAnimatedSprite> s_VexoAnimatedSpriteRows{
    ScriptApiRow::MethodOnly<&vexoAnimatedSprite::AddComponent>("AddComponent"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Animator>("get_Animator"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)()>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(float)>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(int32_t)>(&vexoAnimatedSprite::PlayFromFrame)>("PlayFromFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::g_paused>("get_g_paused"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_g_paused>("set_g_paused"),
    ScriptApiRow::Method<&vexoAnimatedSprite::DefaultFps>("get_DefaultFps"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Paused>("get_Paused"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_Paused>("set_Paused"),
    ScriptApiRow::Method<&vexoAnimatedSprite::ClipTimeSeconds>("get_ClipTimeSeconds"),
    ScriptApiRow::Method<&vexoAnimatedSprite::ClipFps>("get_ClipFps"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_ClipFps>("set_ClipFps"),
    ScriptApiRow::Method<&vexoAnimatedSprite::GetClipIdByName>("GetClipIdByName"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(int32_t, bool)>(&vexoAnimatedSprite::SetFrame)>("SetFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::UpdateAnimation>("UpdateAnimation"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(Trellis::ScriptString*)>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(Trellis::ScriptString*, int32_t)>(&vexoAnimatedSprite::PlayFromFrame)>(
        "PlayFromFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Stop>("Stop"),
    ScriptApiRow::Method<&vexoAnimatedSprite::StopAndResetFrame>("StopAndResetFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Pause>("Pause"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Resume>("Resume"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Playing>("get_Playing"),
    ScriptApiRow::Method<static_cast<bool (vexoAnimatedSprite::*)(Trellis::ScriptString*)>(&vexoAnimatedSprite::IsPlaying)>("IsPlaying"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(int32_t)>(&vexoAnimatedSprite::SetFrame)>("SetFrame"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Library>("get_Library"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_Library>("set_Library"),
    ScriptApiRow::Method<&vexoAnimatedSprite::DefaultClipId>("get_DefaultClipId"),
    ScriptApiRow::Method<&vexoAnimatedSprite::set_DefaultClipId>("set_DefaultClipId"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(Trellis::ScriptString*, float)>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(vexoSpriteAnimationClip*, float)>(&vexoAnimatedSprite::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoAnimatedSprite::*)(vexoSpriteAnimationClip*, float, float)>(&vexoAnimatedSprite::Play)>(
        "Play"),
    ScriptApiRow::Method<&vexoAnimatedSprite::CurrentClip>("get_CurrentClip"),
    ScriptApiRow::Method<&vexoAnimatedSprite::Playing>("get_isPlaying"),
    ScriptApiRow::Method<static_cast<bool (vexoAnimatedSprite::*)(vexoSpriteAnimationClip*)>(&vexoAnimatedSprite::IsPlaying)>("IsPlaying"),
    ScriptApiRow::Method<&vexoAnimatedSprite::GetClipByName>("GetClipByName"),
};

static const ScriptApiRows<vexoSpriteFromTexture> s_VexoSpriteFromTextureRows{
    ScriptApiRow::Method<&vexoSpriteFromTexture::Sprite>("get_Sprite"),
    ScriptApiRow::Method<&vexoSpriteFromTexture::HasSpriteCollection>("get_HasSpriteCollection"),
    ScriptApiRow::Method<&vexoSpriteFromTexture::Create>("Create"),
    ScriptApiRow::Method<&vexoSpriteFromTexture::Clear>("Clear"),
    ScriptApiRow::Method<&vexoSpriteFromTexture::ForceBuild>("ForceBuild"),
};

} // namespace VexoScripts
