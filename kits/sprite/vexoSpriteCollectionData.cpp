/*
 * Keeps a sprite collection in two forms: a plain model that does the work, and a script component
 * whose fields are read into that model on the first call to Data(). The model picks a platform
 * variant in inst(), sets up materials and textures in Init, and answers lookups on the collection
 * it picked. The component forwards calls to it and copies runtime results back into its own
 * fields through ShowRuntimeState. Engine work goes through a table of hooks that a static
 * initialiser fills and that the model tests before each use. ResetPlatformData undoes the choice,
 * so the next inst() starts afresh.
 */
#include "kits/sprite/vexoSpriteCollectionData.h"

#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoStoredForm.h"
#include "kits/sprite/vexoSystem.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
vexoCollectionEngine& vexoCollectionEngine::Get()
{
    // A function-local static is built on first use, so the static initialiser that fills the
    // hooks can call this regardless of the order in which files are initialised.
    static vexoCollectionEngine engine;
    return engine;
}

// Chooses the material each definition draws with. Runs once until ResetPlatformData clears the
// flag, so inst() can call it every time.
void vexoSpriteCollectionData::Init()
{
    if (m_Initialised)
        return;
    m_Initialised = true;
    // Without instancing the stored materials are used directly. PNG textures are not created on
    // this path either, so textureInsts stays as it was.
    if (!needMaterialInstance)
    {
        materialInsts = materials;
        for (vexoSpriteDefinition& def : spriteDefinitions)
            def.materialInst = def.material;
        return;
    }
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    if (!pngTextures.empty())
    {
        // One slot per PNG, filled with null first, so that a texture's index always equals the
        // index of its PNG.
        textureInsts.assign(pngTextures.size(), nullptr);
        for (size_t i = 0; i < pngTextures.size(); ++i)
            if (engine.TextureFromPng != nullptr)
                textureInsts[i] = engine.TextureFromPng(pngTextures[i], textureMipMaps, textureFilterMode);
    }
    materialInsts.assign(materials.size(), nullptr);
    for (size_t i = 0; i < materials.size(); ++i)
    {
        VelkoEngine::Material* source = materials[i];
        // With no clone hook the stored material itself goes into the list. OnDestroy recognises
        // that case by comparing the two lists entry by entry.
        VelkoEngine::Material* clone = engine.CloneMaterial != nullptr && source != nullptr ? engine.CloneMaterial(source) : source;
        materialInsts[i] = clone;
        if (pngTextures.empty() || clone == nullptr)
            continue;
        // An id outside the PNG list leaves the clone's texture as it was.
        const int32_t t = materialPngTextureId.empty() ? 0 : i < materialPngTextureId.size() ? materialPngTextureId[i] : -1;
        // An empty id list sends every material to texture 0. With ids {1, 0} and three materials,
        // material 0 gets texture 1, material 1 gets texture 0, and material 2 lies past the list,
        // gets -1 and is skipped.
        if (t >= 0 && static_cast<size_t>(t) < textureInsts.size() && engine.SetMainTexture != nullptr)
            engine.SetMainTexture(clone, textureInsts[static_cast<size_t>(t)]);
    }
    // On this path the choice goes by materialId, not by the material pointer, because the clones
    // share only their index with the stored materials. An id outside the list gives null.
    for (vexoSpriteDefinition& def : spriteDefinitions)
        def.materialInst =
            def.materialId >= 0 && static_cast<size_t>(def.materialId) < materialInsts.size() ? materialInsts[static_cast<size_t>(def.materialId)] : nullptr;
}

// Clears the list after destroying, so a repeated call finds nothing left; OnDestroy depends on
// that, as it can get here twice.
void vexoSpriteCollectionData::DestroyTextureInsts()
{
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    for (VelkoEngine::Texture2D* texture : textureInsts)
        if (texture != nullptr && engine.DestroyTexture != nullptr)
            engine.DestroyTexture(texture);
    textureInsts.clear();
}

// Works on the resolved collection, which inst() loads and initialises first if that has not
// happened yet. The initialised flag stays set afterwards, so PNG textures are made again only
// after ResetPlatformData.
void vexoSpriteCollectionData::UnloadTextures()
{
    vexoSpriteCollectionData* i = inst();
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    for (VelkoEngine::Texture* texture : i->textures)
        if (engine.UnloadTexture != nullptr)
            engine.UnloadTexture(texture);
    i->DestroyTextureInsts();
}

// Has to destroy the clones before ResetPlatformData, which empties materialInsts and would lose
// the pointers to them.
void vexoSpriteCollectionData::OnDestroy()
{
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    // A transient collection owns its stored materials, so these are destroyed themselves; in any
    // other collection only the clones are.
    if (Transient)
    {
        for (VelkoEngine::Material* material : materials)
            if (material != nullptr && engine.DestroyMaterial != nullptr)
                engine.DestroyMaterial(material);
    }
    else if (needMaterialInstance)
    {
        // Without a clone an entry is the stored material, which is not ours.
        for (size_t i = 0; i < materialInsts.size(); ++i)
            if (materialInsts[i] != nullptr && (i >= materials.size() || materialInsts[i] != materials[i]) &&
                engine.DestroyMaterial != nullptr)
                engine.DestroyMaterial(materialInsts[i]);
        materialInsts.clear();
        DestroyTextureInsts();
    }
    ResetPlatformData();
    m_Life.End();
}

// Returns the collection that lookups should use: the variant for the current platform, or this
// one. The choice is cached in platformSpecificData until ResetPlatformData clears it.
vexoSpriteCollectionData* vexoSpriteCollectionData::inst()
{
    vexoSpriteCollectionData* resolved = platformSpecificData.get();
    if (resolved == nullptr)
    {
        // Starting from this collection means that one without platform data, or one whose variant
        // fails to load, resolves to itself. That fallback is cached as well, so the error is
        // logged once and not on every call.
        resolved = this;
        if (hasPlatformData && !spriteCollectionPlatformGUIDs.empty())
        {
            const std::string& platform = vexoSystem::CurrentPlatform();
            const std::string& guid = vexoSystem::PlatformGUID(spriteCollectionPlatforms, spriteCollectionPlatformGUIDs);
            auto* loaded = vexoSystem::LoadResourceByGUID<vexoSpriteCollectionData>(guid);
            // A variant already destroyed is no variant.
            if (loaded != nullptr && vexoLiveRef<vexoSpriteCollectionData>(loaded).get() != nullptr)
                resolved = loaded;
            else
                VexoLogError("vexoSpriteCollectionData '" + spriteCollectionName + "' - unable to load its collection for platform '" +
                             platform + "' (" + guid + "); using its own sprites");
        }
        platformSpecificData = resolved;
    }
    // Calls Init on the variant and not its inst(), so resolving goes one level deep and a
    // variant's own platform list is not followed here.
    resolved->Init();
    return resolved;
}

void vexoSpriteCollectionData::ResetPlatformData()
{
    vexoSpriteCollectionData* variant = platformSpecificData.get();
    // A collection that resolved to itself holds its own pointer here, and without the second test
    // the call would recurse without end.
    if (variant != nullptr && variant != this)
        variant->ResetPlatformData();
    DestroyTextureInsts();
    // The name dictionary is left in place, as it depends on the definitions alone and not on the
    // platform or the materials.
    platformSpecificData = nullptr;
    materialInsts.clear();
    m_Initialised = false;
}

// Built on the first lookup and then kept, so definitions renamed or added later are not seen. If
// names repeat, the last index wins: for a, b, a the name a leads to 2.
void vexoSpriteCollectionData::InitDictionary()
{
    if (spriteNameLookupDict)
        return;
    spriteNameLookupDict = std::make_unique<std::unordered_map<std::string, int>>(spriteDefinitions.size());
    for (size_t i = 0; i < spriteDefinitions.size(); ++i)
        (*spriteNameLookupDict)[spriteDefinitions[i].name] = static_cast<int>(i);
}

// The index returned belongs to the resolved collection, so it has to be used with
// inst()->spriteDefinitions and not with this collection's own list.
int vexoSpriteCollectionData::GetSpriteIdByName(const std::string& name, int defaultValue)
{
    vexoSpriteCollectionData* i = inst();
    i->InitDictionary();
    auto it = i->spriteNameLookupDict->find(name);
    return it != i->spriteNameLookupDict->end() ? it->second : defaultValue;
}

vexoSpriteDefinition* vexoSpriteCollectionData::GetSpriteDefinition(const std::string& name)
{
    int id = GetSpriteIdByName(name, -1);
    // The default of -1 cannot be a real index, which sets an unknown name apart from sprite 0.
    // The pointer refers into the vector and goes stale if the definitions are resized.
    return id == -1 ? nullptr : &inst()->spriteDefinitions[static_cast<size_t>(id)];
}

bool vexoSpriteCollectionData::IsValidSpriteId(int id)
{
    // The range tests come first, so a negative id or one past the end is refused before it is
    // used as an index.
    return id >= 0 && id < Count() && inst()->spriteDefinitions[static_cast<size_t>(id)].Valid();
}

// Slots whose definition is not Valid() are passed over, so the result may be greater than 0 even
// when sprites exist; -1 means there is none.
int vexoSpriteCollectionData::FirstValidDefinitionIndex()
{
    vexoSpriteCollectionData* i = inst();
    for (size_t k = 0; k < i->spriteDefinitions.size(); ++k)
        if (i->spriteDefinitions[k].Valid())
            return static_cast<int>(k);
    return -1;
}

vexoSpriteDefinition* vexoSpriteCollectionData::FirstValidDefinition()
{
    int k = FirstValidDefinitionIndex();
    // The second inst() call returns the collection cached by the first, so the index and the list
    // belong together.
    return k < 0 ? nullptr : &inst()->spriteDefinitions[static_cast<size_t>(k)];
}

// Gives each definition the index of its material in the list. With materials {null, A, B, A}, A
// maps to 3 and B to 2, while a definition with no material, or one not in the list, gets 1, the
// first entry that is not null.
void vexoSpriteCollectionData::InitMaterialIds()
{
    vexoSpriteCollectionData* i = inst();
    if (i->materialIdsValid)
        return;
    int first = -1;
    std::unordered_map<const VelkoEngine::Material*, int> ids;
    for (size_t k = 0; k < i->materials.size(); ++k)
    {
        if (i->materials[k] == nullptr)
            continue;
        if (first == -1)
            first = static_cast<int>(k);
        ids[i->materials[k]] = static_cast<int>(k);
    }
    // With no usable material the ids stay untouched and the valid flag stays false, so a later
    // call tries again.
    if (first == -1)
    {
        VexoLogError("Init material ids failed.");
        return;
    }
    for (vexoSpriteDefinition& def : i->spriteDefinitions)
    {
        auto it = def.material != nullptr ? ids.find(def.material) : ids.end();
        def.materialId = it != ids.end() ? it->second : first;
    }
    i->materialIdsValid = true;
}
} // namespace VexoKit

namespace VexoScripts
{
using VexoKit::VexoLogError;

namespace
{
std::vector<std::string> CollectionTexts(Trellis::ScriptArrayOf<Trellis::ScriptString*>* texts)
{
    std::vector<std::string> out;
    // A null entry becomes an empty text and is not dropped, because platforms and GUIDs are two
    // lists read side by side by index.
    for (size_t i = 0; i < Trellis::ScriptArrayLength(texts); ++i)
        out.push_back(texts->At(i) != nullptr ? Utf8(texts->At(i)) : std::string());
    return out;
}

std::string CollectionText(Trellis::ScriptString* text)
{
    return text != nullptr ? Utf8(text) : std::string();
}

std::vector<VexoKit::vexoCollider2DData> OutlineModels(Trellis::ScriptArrayOf<vexoCollider2DData*>* outlines)
{
    // Sized up front, so a null outline keeps its place as an outline with no points.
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
    // The blank definition keeps the slot, and with it the ids of all sprites after it.
    if (d == nullptr)
        return model;
    // Copies field by field; a new field also has to be added to StoredDefinition and to the class
    // registration below. materialInst is left out because the model's Init chooses it.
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
    // Null attach points are dropped, unlike null outlines: they are matched by name, so their
    // position in the list carries no meaning.
    for (size_t i = 0; i < Trellis::ScriptArrayLength(d->attachPoints); ++i)
        if (const vexoSpriteDefinitionAttachPoint* point = d->attachPoints->At(i))
            model.attachPoints.push_back({CollectionText(point->name), point->position, point->angle});
    return model;
}
} // namespace

vexoSpriteDefinition::vexoSpriteDefinition()
{
    // A new record starts as a quad: four vertices drawn as the triangles 0-3-1 and 2-3-0, which
    // share the edge between 0 and 3. The arrays below start empty, so they can be read without a
    // null test.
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
    // An unnamed record counts as an empty slot, whatever its other fields hold.
    return name != nullptr && Trellis::GetStringLength(name) > 0;
}

VelkoEngine::Bounds vexoSpriteDefinition::GetBounds()
{
    // Builds a full model from the record on every call. The result therefore follows the current
    // field values, at the price of copying every array, so callers in a loop should keep it.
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
    // Copies the reference to the name, so both records point at the same string object.
    name = other->name;
    position = other->position;
    angle = other->angle;
}

bool vexoSpriteDefinitionAttachPoint::CompareTo(vexoSpriteDefinitionAttachPoint* other)
{
    if (other == nullptr)
        throw Trellis::NullReferenceException();
    // Tells whether the two are equal and gives no ordering, despite the name. Names are compared
    // by content, so separate string objects with the same text match and a null name equals an
    // empty one.
    return CollectionText(name) == CollectionText(other->name) && position == other->position && angle == other->angle;
}

namespace
{
Trellis::ScriptString* StoredText(const std::string& text)
{
    return Trellis::NewString(text.c_str());
}

Trellis::ScriptArrayOf<vexoCollider2DData*>* StoredOutlines(const std::vector<VexoKit::vexoCollider2DData>& outlines)
{
    // Makes a new record and a new points array per outline, so nothing is shared with the model.
    return StoredArray<vexoCollider2DData*>(outlines,
                                            [](const VexoKit::vexoCollider2DData& o)
                                            {
                                                auto* outline = Trellis::New<vexoCollider2DData>();
                                                outline->points = StoredValues(o.points);
                                                return outline;
                                            });
}

// The way back from StoredDefinitionModel, building a fresh record with its own strings and
// arrays. Unlike that function it carries materialInst too.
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

// Writes only the fields listed here; textures, PNG data, GUIDs and platform lists keep what they
// had. Data() holds on to a model it has already built, so the component should be filled before
// its first use.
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

// Reads the fields into a model once and returns the same model from then on, so later edits to
// the fields do not reach it. Returns null when the stored collection fails its check, and callers
// have to allow for that.
VexoKit::vexoSpriteCollectionData* vexoSpriteCollectionData::Data()
{
    // A failed read is remembered too, so the error is logged once and the arrays are not
    // converted again on every call.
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
    // The single material falls back to the first entry of the list. It stays null only if the
    // list is empty or starts with null.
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
    // The check runs before m_Data takes the model over, so a collection that failed is never
    // handed to a caller.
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
    // The texture list changed in the model, and the field has to follow or scripts would still
    // see destroyed textures. Does nothing if no model could be read.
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
    // Tests m_Data and does not call Data(): a collection nobody used has nothing to release, and
    // building a model just to destroy it would be wasted work.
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

// Copies what the model created at run time into the fields scripts can see. It never builds a
// model, so it can be called after any operation, whether that succeeded or not.
void vexoSpriteCollectionData::ShowRuntimeState()
{
    const VexoKit::vexoSpriteCollectionData* data = m_Data.get();
    if (data == nullptr)
        return;
    // Shows null until Init has run, so scripts can tell not set up from set up with no materials.
    // Textures have no such state and show an empty array.
    ShowValues(materialInsts, data->materialInsts, !data->Initialised());
    ShowValues(textureInsts, data->textureInsts, false);
    // Only clears the field. Setting it is left to inst(), which knows the component that belongs
    // to the resolved model.
    if (data->platformSpecificData.get() == nullptr)
        platformSpecificData = nullptr;
    if (!data->HasNameLookup())
        spriteNameLookupDict = nullptr;
    else if (spriteNameLookupDict == nullptr)
    {
        // Each name with its last sprite, as the model's map holds it.
        auto* names = Trellis::New<Trellis::ScriptHashtable>();
        names->Construct();
        // Walks from the end and keeps the first hit, so the last of several equal names stays:
        // for a, b, a it adds a with 2, then b with 1, and skips index 0. The test before the
        // decrement lets the unsigned index stop cleanly at 0.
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
    // Differs from CloneMaterial in marking the copy kDontSave, so that it is not written out with
    // the scene.
    engine.InstantiateMaterial = [](VelkoEngine::Material* source)
    {
        VelkoEngine::Material* copy = VelkoEngine::Material::New(source);
        if (auto* native = NativeOf<::Object>(copy))
            native->SetHideFlags(::Object::kDontSave);
        return copy;
    };
    engine.TextureFromPng = [](VelkoEngine::TextAsset* png, bool mipMaps, int32_t filterMode) -> VelkoEngine::Texture2D*
    {
        // Created at 4 by 4 before the image bytes are loaded into it. With a null PNG it is
        // returned as it is, so the slot still holds a texture.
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
        // A wrapper without a native object behind it is skipped, which covers a material the
        // engine has already destroyed.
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
    // A collection that cannot be read counts as empty, so loops over its sprites simply do not
    // run.
    return data != nullptr ? data->Count() : 0;
}

int32_t vexoSpriteCollectionData::GetSpriteIdByName(Trellis::ScriptString* name)
{
    // An unknown name gives 0 here, the same as a match on the first sprite. Callers that must
    // tell the two apart should pass a default such as -1 to the other overload.
    return GetSpriteIdByName(name, 0);
}

int32_t vexoSpriteCollectionData::GetSpriteIdByName(Trellis::ScriptString* name, int32_t defaultValue)
{
    VexoKit::vexoSpriteCollectionData* data = Data();
    if (data == nullptr)
        return defaultValue;
    const int32_t id = data->GetSpriteIdByName(Utf8(name), defaultValue);
    // The first lookup is what builds the model's dictionary, so the fields are refreshed until
    // the table shows up. After that, lookups skip the cost.
    if (spriteNameLookupDict == nullptr)
        ShowRuntimeState();
    return id;
}

namespace
{
// The records show the materials the model's Init chose.
vexoSpriteCollectionData* WithMaterialInsts(vexoSpriteCollectionData* used, const VexoKit::vexoSpriteCollectionData& model)
{
    // Stops at the shorter of the two lists and skips null records, so an array that scripts have
    // resized since the model was read is not overrun.
    if (used != nullptr)
        for (size_t i = 0; i < Trellis::ScriptArrayLength(used->spriteDefinitions) && i < model.spriteDefinitions.size(); ++i)
            if (vexoSpriteDefinition* record = used->spriteDefinitions->At(i))
                record->materialInst = model.spriteDefinitions[i].materialInst;
    return used;
}
} // namespace

// Lets the model choose the collection, then finds the component that stands for it. Returns null
// if the collection cannot be read or no matching component is found.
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
        // The loaded component counts only if its model is the very one that was resolved.
        // Otherwise its records and the model's definitions could differ, and copying materials
        // between them by index would be wrong.
        used = variant != nullptr && variant->Data() == resolved ? variant : nullptr;
    }
    // Set before ShowRuntimeState, which clears the field again if the model no longer holds a
    // resolved collection.
    platformSpecificData = used;
    ShowRuntimeState();
    if (used == nullptr)
        return nullptr;
    // Init ran on the variant's model, so the variant's own fields need the new materials and
    // textures as well.
    if (used != this)
        used->ShowRuntimeState();
    return WithMaterialInsts(used, *resolved);
}

namespace
{
} // namespace

vexoSpriteDefinition* vexoSpriteCollectionData::GetSpriteDefinition(Trellis::ScriptString* name)
{
    // An unknown name goes on as -1 and not as 0, so that it is not taken for the first sprite.
    return InstDefinition(*this, GetSpriteIdByName(name, -1));
}

bool vexoSpriteCollectionData::IsValidSpriteId(int32_t id)
{
    VexoKit::vexoSpriteCollectionData* data = Data();
    // No id is valid in a collection that could not be read.
    return data != nullptr && data->IsValidSpriteId(id);
}

int32_t vexoSpriteCollectionData::FirstValidDefinitionIndex()
{
    VexoKit::vexoSpriteCollectionData* data = Data();
    // Uses the same -1 for an unreadable collection as for one without a valid sprite, so callers
    // need a single test.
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
    // The ids are written to the model's definitions only; the records' materialId and the
    // component's materialIdsValid field keep their stored values.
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
    // The flag lives in the model, so setting it builds the model if needed. That also makes sure
    // OnDestroy finds one and destroys the materials a transient collection owns.
    if (VexoKit::vexoSpriteCollectionData* data = Data())
        data->Transient = value;
}

namespace
{
// Makes the fields known to scripting under the names given as strings. Stored data is looked up
// by those names, so renaming a C++ member is harmless while changing its string is not.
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
                                                                     // The fields marked kRuntimeField are filled by
                                                                     // ShowRuntimeState and inst(). Data() does not read
                                                                     // them.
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
                               // Public to scripts but not serialized: it is chosen anew at run
                               // time and may be a clone that exists only for this run.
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
// The slash in the name marks a class nested in vexoSpriteDefinition, although in C++ it is a
// separate type.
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
} // namespace

// Like the registration function for attach points, it has no work of its own; the static objects
// in this file do the registering.
void RegisterSpriteCollectionDataKitScript() {}

static const ScriptApiRows<vexoSpriteDefinition> s_VexoSpriteDefinitionRows{
    ScriptApiRow::Method<&vexoSpriteDefinition::Valid>("get_Valid"),
    ScriptApiRow::Method<&vexoSpriteDefinition::GetBounds>("GetBounds"),
    ScriptApiRow::Method<&vexoSpriteDefinition::GetUntrimmedBounds>("GetUntrimmedBounds"),
};

static const ScriptApiRows<vexoSpriteDefinitionAttachPoint> s_VexoSpriteDefinitionAttachPointRows{
    ScriptApiRow::Method<&vexoSpriteDefinitionAttachPoint::CopyFrom>("CopyFrom"),
    ScriptApiRow::Method<&vexoSpriteDefinitionAttachPoint::CompareTo>("CompareTo"),
};

// Binds script method names to the members above; names beginning with get_ or set_ are the
// accessors of script properties. GetSpriteIdByName appears twice under one name, and the casts
// are needed because the address of an overloaded member is ambiguous without them.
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

} // namespace VexoScripts
