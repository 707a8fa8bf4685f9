/*
 * Entries, one per billboard asset in use, and batches, which hold up to four entries, form a
 * two-way graph of raw pointers that this code keeps consistent. Acquiring and releasing an asset
 * moves its entry in and out of a batch. The camera callback then compares hashes of the live
 * assets with the stored copies and marks materials dirty, and a dirty material is rebuilt when it
 * is next asked for. An entry's slot number ties the parts together: it is written into the mesh
 * colours, selects the material properties and travels with each instance, so it has to stay fixed
 * while the entry is in its batch. Drawing goes through BeginBatch, AddInstance and EndBatch in
 * that order, sharing the current batch and the collected floats.
 */
#include "Runtime/Rendering/Renderers/BillboardBatchManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Renderers/BillboardAsset.h"
#include "Runtime/Rendering/Renderers/BillboardRenderer.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Utilities/Checksum.h"
#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/VertexFormat.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"

using Velko::Material;

namespace
{
std::unique_ptr<BillboardBatchManager> s_BillboardBatchManager;

// The per-batch property names; the ids follow restarts of the name table.
struct BillboardPropertyIDs
{
    ShaderPropertyID instanceData{"_InstanceData"};
    ShaderPropertyID treeInfo[BillboardBatchManager::kSlotsPerBatch] = {ShaderPropertyID("_TreeInfo0"), ShaderPropertyID("_TreeInfo1"),
                                                                        ShaderPropertyID("_TreeInfo2"), ShaderPropertyID("_TreeInfo3")};
    ShaderPropertyID treeSize[BillboardBatchManager::kSlotsPerBatch] = {ShaderPropertyID("_TreeSize0"), ShaderPropertyID("_TreeSize1"),
                                                                        ShaderPropertyID("_TreeSize2"), ShaderPropertyID("_TreeSize3")};
    ShaderPropertyID imageTexCoords[BillboardBatchManager::kMaxImages] = {
        ShaderPropertyID("_ImageTexCoords0"),  ShaderPropertyID("_ImageTexCoords1"),  ShaderPropertyID("_ImageTexCoords2"),
        ShaderPropertyID("_ImageTexCoords3"),  ShaderPropertyID("_ImageTexCoords4"),  ShaderPropertyID("_ImageTexCoords5"),
        ShaderPropertyID("_ImageTexCoords6"),  ShaderPropertyID("_ImageTexCoords7"),  ShaderPropertyID("_ImageTexCoords8"),
        ShaderPropertyID("_ImageTexCoords9"),  ShaderPropertyID("_ImageTexCoords10"), ShaderPropertyID("_ImageTexCoords11"),
        ShaderPropertyID("_ImageTexCoords12"), ShaderPropertyID("_ImageTexCoords13"), ShaderPropertyID("_ImageTexCoords14"),
        ShaderPropertyID("_ImageTexCoords15"), ShaderPropertyID("_ImageTexCoords16"), ShaderPropertyID("_ImageTexCoords17"),
        ShaderPropertyID("_ImageTexCoords18"), ShaderPropertyID("_ImageTexCoords19"), ShaderPropertyID("_ImageTexCoords20"),
        ShaderPropertyID("_ImageTexCoords21"), ShaderPropertyID("_ImageTexCoords22"), ShaderPropertyID("_ImageTexCoords23"),
        ShaderPropertyID("_ImageTexCoords24"), ShaderPropertyID("_ImageTexCoords25"), ShaderPropertyID("_ImageTexCoords26"),
        ShaderPropertyID("_ImageTexCoords27"), ShaderPropertyID("_ImageTexCoords28"), ShaderPropertyID("_ImageTexCoords29"),
        ShaderPropertyID("_ImageTexCoords30"), ShaderPropertyID("_ImageTexCoords31")};
    ShaderPropertyID tangent{"_BillboardTangent"};
    ShaderPropertyID normal{"_BillboardNormal"};
    ShaderPropertyID cameraXZAngle{"_CameraXZAngle"};
};

// The table is constructed on the first call, not during static initialisation, and later calls
// share it.
const BillboardPropertyIDs& BillboardIDs()
{
    static const BillboardPropertyIDs s_IDs;
    return s_IDs;
}

constexpr float kBillboardTwoPi = 6.2831855f;
constexpr const char kFaceCameraKeyword[] = "BILLBOARD_FACE_CAMERA_POS";

// Gives null for id 0, for an id with no object and for an object of another type, so the
// unchecked static_casts in the two callers below hold.
template <class T> Object* BillboardObjectFromID(int32_t id)
{
    Object* object = id != 0 ? InstanceIDToObject(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom<T>() ? object : nullptr;
}

BillboardAsset* ResolveBillboardAsset(int32_t id)
{
    return static_cast<BillboardAsset*>(BillboardObjectFromID<BillboardAsset>(id));
}

Material* ResolveBillboardMaterial(int32_t id)
{
    return static_cast<Material*>(BillboardObjectFromID<Material>(id));
}

// Without quality settings the answer is false, which turns the face-camera keyword off.
bool BillboardsFaceCameraPosition()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
}

// Counts from the stored copies, not the live assets. Passing an entry as the exception tells how
// many images the other members take, which is needed when that entry's own count is about to
// change.
int SlotImageCount(const BillboardBatchManager::Batch& batch, const BillboardBatchManager::Entry* except)
{
    int total = 0;
    for (const BillboardBatchManager::Entry* entry : batch.slots)
        if (entry != nullptr && entry != except)
            total += int(entry->copy.imageTexCoords.size());
    return total;
}

// Finds the entry by address. Slots are not compacted, so the index stays valid while the entry is
// a member; -1 means it is not in this batch.
int SlotOf(const BillboardBatchManager::Batch& batch, const BillboardBatchManager::Entry& entry)
{
    for (size_t i = 0; i < batch.slots.size(); ++i)
        if (batch.slots[i] == &entry)
            return int(i);
    return -1;
}

// EndBatch hands the device pointers into the entry's copied outline and stores the fence of that
// draw here. Waiting on it lets the device finish reading before the caller goes on; 0 means there
// is no draw to wait for.
void WaitForEntryFence(BillboardBatchManager::Entry& entry)
{
    if (entry.fence != 0)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->WaitOnCPUFence(entry.fence);
        entry.fence = 0;
    }
}

void DestroyEntryMesh(BillboardBatchManager::Entry& entry)
{
    if (entry.mesh != nullptr)
        DestroyObjectWithChecks(entry.mesh, true);
    entry.mesh = nullptr;
}

// All positions are zero and the outline travels in uv0, so the corners have to be placed by the
// shader. The slot goes into the fourth colour byte, for example (0, 0, 0, 2) for slot 2, so a
// mesh fits only the slot it was built for and must be rebuilt if the entry moves.
Mesh* BuildBillboardMesh(const BillboardBatchManager::Entry& entry, int slot)
{
    Mesh* mesh = NewMeshObject(kAwakeCreatedFromCode);
    mesh->SetHideFlags(Object::kHideAndDontSave);
    mesh->SetName("BillboardMesh");
    const std::vector<Vector2f>& outline = entry.copy.vertices;
    const uint32_t count = uint32_t(outline.size());
    std::vector<Vector3f> positions(count, Vector3f(0, 0, 0));
    std::vector<ColorRGBA32> colors(count, ColorRGBA32(0, 0, 0, uint8_t(slot)));
    // Four zero floats per vertex fill the uv1 channel. A mesh drawn singly gets its scale and
    // angle from the _InstanceData property instead.
    std::vector<float> uv1(size_t(count) * 4, 0.0f);
    mesh->SetVertices(positions.data(), count);
    mesh->SetColors32(colors.data(), count);
    mesh->SetUV(0, outline.data(), count);
    mesh->SetUVChannel(1, uv1.data(), 4, count);
    mesh->SetTriangles16(entry.copy.indices.data(), uint32_t(entry.copy.indices.size()), 0);
    return mesh;
}

// The callback has no object argument, so it reaches the manager through the global pointer and
// does nothing while there is none.
void InvokeBillboardCameraPreRender(Camera& camera)
{
    if (s_BillboardBatchManager != nullptr)
        s_BillboardBatchManager->OnCameraPreRender(camera);
}
} // namespace

// Equal keys are what lets assets share a batch. A null material gives 0.
uint32_t BillboardMaterialKey(const Material* material)
{
    if (material == nullptr)
        return 0;
    // The per-batch values never tell materials apart; zeroed on a copy.
    VelkoPropertySheet saved = material->GetSavedProperties();
    const BillboardPropertyIDs& ids = BillboardIDs();
    // Changes a value only if the material already holds it. Adding a missing one would alter the
    // saved values that the checksum is taken from.
    const auto zero = [&saved](const ShaderPropertyID& property)
    {
        const int id = property.Get();
        auto it = saved.m_Colors.find(id);
        if (it != saved.m_Colors.end())
            it->second = SavedColorRGBA();
    };
    zero(ids.instanceData);
    for (int i = 0; i < BillboardBatchManager::kSlotsPerBatch; ++i)
    {
        zero(ids.treeInfo[i]);
        zero(ids.treeSize[i]);
    }
    for (int i = 0; i < BillboardBatchManager::kMaxImages; ++i)
        zero(ids.imageTexCoords[i]);
    return material->ComputeCRC(saved);
}

// Covers the values that BuildBatchMaterial writes for a slot, so a difference means the batch's
// materials are out of date. An asset with 8 images feeds 12 bytes of sizes, 128 of coordinates
// and 8 of flags, 148 in all.
uint32_t BillboardImageHash(const BillboardBatchManager::AssetCopy& copy)
{
    uint32_t crc = CRCBegin();
    crc = CRCFeed(crc, &copy.width, 4);
    crc = CRCFeed(crc, &copy.height, 4);
    crc = CRCFeed(crc, &copy.bottom, 4);
    if (!copy.imageTexCoords.empty())
        crc = CRCFeed(crc, copy.imageTexCoords.data(), copy.imageTexCoords.size() * 16);
    if (!copy.rotated.empty())
        crc = CRCFeed(crc, copy.rotated.data(), copy.rotated.size());
    return CRCDone(crc);
}

// Covers what the mesh is built from, apart from the slot. A quad of 4 vertices and 6 indices
// feeds 32 + 12 = 44 bytes. It is kept apart from the image hash so that a change of image
// coordinates does not rebuild the mesh.
uint32_t BillboardGeometryHash(const BillboardBatchManager::AssetCopy& copy)
{
    uint32_t crc = CRCBegin();
    if (!copy.vertices.empty())
        crc = CRCFeed(crc, copy.vertices.data(), copy.vertices.size() * 8);
    if (!copy.indices.empty())
        crc = CRCFeed(crc, copy.indices.data(), copy.indices.size() * 2);
    return CRCDone(crc);
}

// The stored copy and the fresh one used for comparison both come from here, so the hashes see the
// same padding and filtering on both sides.
void CopyBillboardAsset(const BillboardAsset& asset, BillboardBatchManager::AssetCopy& out)
{
    out.width = asset.width;
    out.bottom = asset.bottom;
    out.height = asset.height;
    out.imageTexCoords = asset.imageTexCoords;
    // One flag per image; a missing flag reads as not rotated.
    out.rotated = asset.rotated;
    out.rotated.resize(asset.imageTexCoords.size(), 0);
    out.vertices = asset.vertices;
    // Whole triangles over the outline only: an index past it would read
    // another instance's vertices, or past the batch.
    out.indices.clear();
    const size_t count = asset.vertices.size();
    // The bound drops a trailing partial triangle: with 7 indices the loop takes those at 0 and 3
    // and stops at 6. One index out of range discards its whole triangle, which keeps the rest
    // aligned in threes.
    for (size_t i = 0; i + 2 < asset.indices.size(); i += 3)
        if (asset.indices[i] < count && asset.indices[i + 1] < count && asset.indices[i + 2] < count)
            out.indices.insert(out.indices.end(), {asset.indices[i], asset.indices[i + 1], asset.indices[i + 2]});
    // Kept as an id, not a pointer, so a material destroyed later resolves to null in
    // BuildBatchMaterial instead of dangling.
    out.materialID = asset.material.GetInstanceID();
}

// Builds a horizontal frame from the camera's z axis f. The tangent is f turned a quarter in the
// XZ plane and the normal is the horizontal part of f. For f = (0, 0, 1) the tangent is (-1, 0,
// 0), the normal (0, 0, 1) and the angle pi/2.
void SetBillboardCameraProperties(PropertyBlock& block, const Camera& camera)
{
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f f(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
    Vector3f t(-f.z, 0.0f, f.x);
    const float lengthSquared = t.x * t.x + t.y * t.y + t.z * t.z;
    // A camera looking almost straight up or down leaves no usable horizontal direction in f, and
    // normalising it would divide by nearly zero. The camera's own x axis serves as the tangent
    // instead.
    if (lengthSquared <= 1e-6f)
        t = Vector3f(cameraToWorld.Get(0, 0), cameraToWorld.Get(1, 0), cameraToWorld.Get(2, 0));
    else
        t = t * (1.0f / std::sqrt(lengthSquared));
    const BillboardPropertyIDs& ids = BillboardIDs();
    const float tangent[4] = {t.x, t.y, t.z, 0.0f};
    block.AddVector(ids.tangent, tangent);
    const float normalLength = std::sqrt(t.z * t.z + t.x * t.x);
    // A tangent without a horizontal part yields a zero normal instead of a division by zero.
    const float inverse = normalLength > 0.0f ? 1.0f / normalLength : 0.0f;
    const float normal[4] = {t.z * inverse, 0.0f, -t.x * inverse, 0.0f};
    block.AddVector(ids.normal, normal);
    float angle = std::atan2(-t.x, t.z);
    // atan2 answers between -pi and pi; this moves the negative half up so the angle runs from 0
    // to two pi. For f = (0, 0, -1) it gives -pi/2, which becomes about 4.712.
    if (angle < 0.0f)
        angle += kBillboardTwoPi;
    block.AddFloat(ids.cameraXZAngle, angle);
}

// One interleaved stream: three position floats up to byte 12, four colour bytes up to 16, two uv0
// floats up to 24 and four uv1 floats up to 40. The stride given to BeginDynamicBatching has to
// agree with this layout.
VertexDeclaration* GetBillboardVertexDeclaration()
{
    VertexChannelLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, 2};
    layout.channels[kShaderChannelTexCoord1] = ChannelInfo{0, 24, kChannelFormatFloat, 4};
    VertexFormat* format = GetVertexFormatManager().GetVertexFormat(layout);
    return format != nullptr ? format->GetVertexDeclaration(kBillboardChannelMask) : nullptr;
}

BillboardBatchManager::BillboardBatchManager()
{
    GetGlobalCallbackLists().cameraWillRender.Register(&InvokeBillboardCameraPreRender);
}

// Entries and batches hold meshes and materials by raw pointer, so clearing the containers would
// not destroy them. Taking each entry out of its batch waits for its last draw and destroys its
// mesh, and the last member to leave takes the batch's materials with it.
BillboardBatchManager::~BillboardBatchManager()
{
    GetGlobalCallbackLists().cameraWillRender.Unregister(&InvokeBillboardCameraPreRender);
    for (auto& [id, entry] : m_Entries)
        RemoveFromBatch(entry);
    m_Entries.clear();
    m_Batches.clear();
}

// The pointer stays valid while other entries come and go, because map nodes do not move. The
// batch slots rely on the same property, and Entry::batch relies on it for list nodes.
BillboardBatchManager::Entry* BillboardBatchManager::FindEntryForEdit(int32_t assetID)
{
    auto it = m_Entries.find(assetID);
    return it != m_Entries.end() ? &it->second : nullptr;
}

const BillboardBatchManager::Entry* BillboardBatchManager::FindEntry(int32_t assetID) const
{
    auto it = m_Entries.find(assetID);
    return it != m_Entries.end() ? &it->second : nullptr;
}

// Each call adds one reference and needs a matching release. An asset that cannot be placed yet,
// for instance for lack of a material, still keeps its entry, and RefreshBatches tries it again.
void BillboardBatchManager::AcquireBillboard(int32_t assetID)
{
    if (assetID == 0)
        return;
    Entry& entry = m_Entries[assetID];
    entry.assetID = assetID;
    ++entry.referenceCount;
    AssignToBatch(entry);
}

// Unknown ids are ignored, and that includes 0, which never gets an entry.
void BillboardBatchManager::ReleaseBillboard(int32_t assetID)
{
    Entry* entry = FindEntryForEdit(assetID);
    if (entry == nullptr)
        return;
    if (--entry->referenceCount > 0)
        return;
    // The batch slot points at this entry, so it has to be cleared before the map frees the entry.
    RemoveFromBatch(*entry);
    m_Entries.erase(assetID);
}

// The two materials have separate dirty flags, so asking for one leaves the other to be rebuilt on
// its own first use. A rebuild refills the existing material object, so pointers handed out
// earlier stay good until the batch is erased.
Material* BillboardBatchManager::GetBatchMaterial(int32_t assetID, bool tree)
{
    Entry* entry = FindEntryForEdit(assetID);
    if (entry == nullptr || entry->batch == nullptr)
        return nullptr;
    Batch& batch = *entry->batch;
    bool& dirty = tree ? batch.treeMaterialDirty : batch.rendererMaterialDirty;
    if (dirty)
    {
        BuildBatchMaterial(batch, tree);
        dirty = false;
    }
    return tree ? batch.treeMaterial : batch.rendererMaterial;
}

Mesh* BillboardBatchManager::GetBillboardMesh(int32_t assetID) const
{
    const Entry* entry = FindEntry(assetID);
    return entry != nullptr ? entry->mesh : nullptr;
}

// Puts the entry into the first batch with the same key, a spare slot and enough image room, or
// into a new one. True means the entry is in a batch, including when it already was. On false it
// is left without batch and mesh.
bool BillboardBatchManager::AssignToBatch(Entry& entry)
{
    if (entry.batch != nullptr)
        return true;
    BillboardAsset* asset = ResolveBillboardAsset(entry.assetID);
    Material* material = asset != nullptr ? asset->material.Get() : nullptr;
    if (material == nullptr || asset->imageTexCoords.empty())
        return false;
    const int images = asset->GetImageCount();
    // An asset above the limit would not fit even an empty batch, so it is reported and left out.
    if (images > kMaxImages)
    {
        char message[512];
        snprintf(message, sizeof(message), "Tree '%s' have too many billboard images (max %d).", asset->GetName(), kMaxImages);
        ErrorStringObject(message, asset->GetInstanceID());
        return false;
    }
    const uint32_t key = BillboardMaterialKey(material);
    Batch* target = nullptr;
    for (Batch& batch : m_Batches)
    {
        const int occupied = int(std::count_if(batch.slots.begin(), batch.slots.end(), [](const Entry* e) { return e != nullptr; }));
        // Both limits apply. Three members holding 24 images accept a fourth with 8, since 24 + 8
        // = 32, but not one with 9.
        if (batch.key == key && occupied < kSlotsPerBatch && SlotImageCount(batch, nullptr) + images <= kMaxImages)
        {
            target = &batch;
            break;
        }
    }
    if (target == nullptr)
    {
        m_Batches.emplace_back();
        target = &m_Batches.back();
        target->key = key;
    }
    // The materials lack the newcomer's sizes and coordinates until they are rebuilt.
    target->rendererMaterialDirty = target->treeMaterialDirty = true;
    // Refilling a vacated slot leaves the other members' numbers alone. It also holds the vector
    // to four slots: a batch with fewer than four members either has a gap or is shorter than
    // four.
    auto empty = std::find(target->slots.begin(), target->slots.end(), nullptr);
    int slot;
    if (empty != target->slots.end())
    {
        *empty = &entry;
        slot = int(empty - target->slots.begin());
    }
    else
    {
        target->slots.push_back(&entry);
        slot = int(target->slots.size()) - 1;
    }
    entry.batch = target;
    // The copy has to come first, because both hashes and the mesh are made from it.
    CopyBillboardAsset(*asset, entry.copy);
    entry.imageHash = BillboardImageHash(entry.copy);
    entry.geometryHash = BillboardGeometryHash(entry.copy);
    entry.mesh = BuildBillboardMesh(entry, slot);
    return true;
}

// The reference passed in is dangling once this returns. The current batch is dropped too if it is
// the one erased, so an open BeginBatch cannot go on using it.
void BillboardBatchManager::EraseBatch(Batch& batch)
{
    for (Material** material : {&batch.rendererMaterial, &batch.treeMaterial})
        if (*material != nullptr)
        {
            DestroyObjectWithChecks(*material, true);
            *material = nullptr;
        }
    if (m_CurrentBatch == &batch)
        m_CurrentBatch = nullptr;
    // Compared by address, as two batches may carry the same key.
    m_Batches.remove_if([&batch](const Batch& b) { return &b == &batch; });
}

// Leaves the entry in the map without batch, mesh or hashes, ready to be erased or assigned again.
// Does nothing if it has no batch.
void BillboardBatchManager::RemoveFromBatch(Entry& entry)
{
    Batch* batch = entry.batch;
    if (batch == nullptr)
        return;
    WaitForEntryFence(entry);
    const int slot = SlotOf(*batch, entry);
    // The slot is set to null, not removed, because shifting later members would break the slot
    // numbers in their meshes.
    if (slot >= 0)
        batch->slots[size_t(slot)] = nullptr;
    const bool occupied = std::any_of(batch->slots.begin(), batch->slots.end(), [](const Entry* e) { return e != nullptr; });
    if (occupied)
        batch->rendererMaterialDirty = batch->treeMaterialDirty = true;
    else
        EraseBatch(*batch);
    DestroyEntryMesh(entry);
    entry.fence = 0;
    entry.batch = nullptr;
    entry.imageHash = entry.geometryHash = 0;
}

// Fills one of the batch's two materials from a member's material and then writes every member's
// values over it. The material object is created on first use and refilled afterwards.
void BillboardBatchManager::BuildBatchMaterial(Batch& batch, bool tree)
{
    Material*& material = tree ? batch.treeMaterial : batch.rendererMaterial;
    if (material == nullptr)
    {
        material = Material::CreateMaterial(nullptr, Object::kHideAndDontSave);
        if (material == nullptr)
            return;
        material->SetName("BillboardBatchManager Material");
    }
    const Entry* last = nullptr;
    for (const Entry* entry : batch.slots)
        if (entry != nullptr)
            last = entry;
    // Members were grouped by equal keys, so one member's material can stand for all; the last
    // occupied slot is taken. If that material is gone, the batch material is left without a
    // shader.
    Material* source = last != nullptr ? ResolveBillboardMaterial(last->copy.materialID) : nullptr;
    if (source == nullptr)
    {
        material->SetShader(nullptr);
        return;
    }
    material->SetShader(source->GetShaderOrError());
    material->CopyPropertiesFrom(*source);
    material->SetShaderKeywordSet(source->GetShaderKeywordSet());
    const BillboardPropertyIDs& ids = BillboardIDs();
    // Overwrites whatever the source material held. A single draw supplies its own value through a
    // property block.
    material->SetColor(ids.instanceData, Vector4f(0, 0, 0, 0));
    // Counts images across the whole batch, so each member's images follow those of the member
    // before it.
    int k = 0;
    for (size_t i = 0; i < batch.slots.size(); ++i)
    {
        const Entry* entry = batch.slots[i];
        if (entry == nullptr)
            continue;
        const int n = int(entry->copy.imageTexCoords.size());
        // Holds the image count, the images per radian and the index of the first image. If slot 0
        // has 8 images and slot 1 has 4, slot 1 gets 4, about 0.637 and 8. Multiplying an angle by
        // the second value gives an image step: with 8 images, pi times 1.273 is 4.
        material->SetColor(ids.treeInfo[i], Vector4f(float(n), 1.0f / (kBillboardTwoPi / float(n)), float(k), 0.0f));
        material->SetColor(ids.treeSize[i], Vector4f(entry->copy.width, entry->copy.height, entry->copy.bottom, 0.0f));
        for (int image = 0; image < n && k < kMaxImages; ++image, ++k)
        {
            Vector4f coords = entry->copy.imageTexCoords[size_t(image)];
            // A rotated image is marked by sign: z and w of 0.25 are stored as -0.25. The flag
            // array was sized to the image count when copied, so the index is in range.
            if (entry->copy.rotated[size_t(image)] != 0)
            {
                coords.z = -coords.z;
                coords.w = -coords.w;
            }
            material->SetColor(ids.imageTexCoords[k], coords);
        }
    }
    // Follows the copying of the source's keyword set, which would otherwise overwrite it. Setting
    // it both ways keeps a keyword on the source material from deciding.
    if (BillboardsFaceCameraPosition())
        material->EnableKeyword(kFaceCameraKeyword);
    else
        material->DisableKeyword(kFaceCameraKeyword);
    material->UpdateStateKeys();
}

// Runs once per camera: first the batches are brought up to date, then the camera's shared values
// are filled, then the renderers are given their new pointers.
void BillboardBatchManager::OnCameraPreRender(Camera& camera)
{
    // A camera whose mask holds nothing but bit 31 skips the refresh and uses the batches as they
    // stand, but still gets its own shared values.
    if (camera.GetCullingMask() != (1u << 31))
    {
        PurgeUnused();
        RefreshBatches();
    }
    m_SharedProperties.Clear();
    SetBillboardCameraProperties(m_SharedProperties, camera);
    m_SharedProperties.ComputeHash();
    // The renderers take their meshes and materials only after the refresh,
    // which may have destroyed the ones they held.
    BillboardRenderer::OnCameraPreRender();
}

void BillboardBatchManager::PurgeUnused()
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        if (it->second.referenceCount == 0)
        {
            // Taken out of its batch first, so no slot is left pointing at the erased entry.
            RemoveFromBatch(it->second);
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
}

// Compares each entry with its live asset and does the least work that brings them back in step:
// mark materials dirty, rebuild the mesh, or move to another batch. Moving an entry does not add
// or remove map nodes, so the loop's iterator stays valid.
void BillboardBatchManager::RefreshBatches()
{
    const bool faceCamera = BillboardsFaceCameraPosition();
    for (auto& [id, entry] : m_Entries)
    {
        if (entry.batch == nullptr && !AssignToBatch(entry))
            continue;
        BillboardAsset* asset = ResolveBillboardAsset(entry.assetID);
        if (asset == nullptr)
        {
            // The asset is gone, but its users still hold references, so the entry stays without a
            // batch until they release it.
            RemoveFromBatch(entry);
            continue;
        }
        Batch& batch = *entry.batch;
        const bool alone = std::count_if(batch.slots.begin(), batch.slots.end(), [](const Entry* e) { return e != nullptr; }) == 1;
        const uint32_t key = BillboardMaterialKey(asset->material.Get());
        // A new key means the entry no longer matches its batch. A change of the face-camera
        // setting counts as well, because the keyword is written when the material is built.
        if (key != batch.key || faceCamera != m_LastFaceCameraPosition)
        {
            // With other members present the entry has to leave, as they still depend on the old
            // key. Reassigning takes a new copy, hashes and mesh, so nothing further is left to
            // compare.
            if (!alone)
            {
                RemoveFromBatch(entry);
                AssignToBatch(entry);
                continue;
            }
            // A lone member can re-key its batch in place, which spares destroying the batch and
            // the mesh.
            batch.key = key;
            batch.rendererMaterialDirty = batch.treeMaterialDirty = true;
        }
        // A changed image count may no longer fit beside the others. If they hold 20, growing from
        // 8 to 12 images stays within 32, while 13 forces a move.
        if (asset->GetImageCount() != int(entry.copy.imageTexCoords.size()) &&
            SlotImageCount(batch, &entry) + asset->GetImageCount() > kMaxImages)
        {
            RemoveFromBatch(entry);
            AssignToBatch(entry);
            continue;
        }
        AssetCopy fresh;
        CopyBillboardAsset(*asset, fresh);
        const uint32_t imageHash = BillboardImageHash(fresh);
        const uint32_t geometryHash = BillboardGeometryHash(fresh);
        const bool imageChanged = imageHash != entry.imageHash;
        const bool geometryChanged = geometryHash != entry.geometryHash;
        if (imageChanged)
        {
            batch.rendererMaterialDirty = batch.treeMaterialDirty = true;
            entry.imageHash = imageHash;
        }
        if (imageChanged || geometryChanged)
            entry.copy = std::move(fresh);
        // The slot is unchanged, so the new mesh carries the same number as the old one.
        if (geometryChanged)
        {
            WaitForEntryFence(entry);
            DestroyEntryMesh(entry);
            entry.mesh = BuildBillboardMesh(entry, SlotOf(batch, entry));
            entry.geometryHash = geometryHash;
        }
    }
    // Stored after the loop, so every entry in this pass sees the change of setting.
    m_LastFaceCameraPosition = faceCamera;
}

// Finds the batch by material pointer, accepting either of its two materials, and starts with
// empty totals. On false there is no current batch, and AddInstance then ignores its input.
bool BillboardBatchManager::BeginBatch(Material* material, const ChannelAssigns& channels)
{
    m_CurrentBatch = nullptr;
    if (material == nullptr)
        return false;
    for (Batch& batch : m_Batches)
        if (batch.rendererMaterial == material || batch.treeMaterial == material)
        {
            m_CurrentBatch = &batch;
            m_CurrentChannels = channels;
            m_Instances.clear();
            m_VertexTotal = m_IndexTotal = 0;
            return true;
        }
    return false;
}

// Appends eight floats per instance. An asset from another batch is dropped, because its slot
// number would select some other asset's sizes and images here.
void BillboardBatchManager::AddInstance(int32_t assetID, const Vector3f& position, float widthScale, float heightScale, float angle,
                                        float extra)
{
    if (m_CurrentBatch == nullptr || widthScale <= 0.0f || heightScale <= 0.0f)
        return;
    const Entry* entry = FindEntry(assetID);
    const int slot = entry != nullptr && entry->batch == m_CurrentBatch ? SlotOf(*m_CurrentBatch, *entry) : -1;
    if (slot < 0)
        return;
    const uint32_t slotWord = uint32_t(slot) << 24;
    float slotFloat;
    // Copies the bits without converting the number. Slot 2 becomes the word 0x02000000, which
    // puts it in the top byte, where a little-endian machine also keeps the fourth colour byte of
    // the mesh.
    memcpy(&slotFloat, &slotWord, 4);
    m_Instances.insert(m_Instances.end(), {position.x, position.y, position.z, slotFloat, widthScale, heightScale, angle, extra});
    // The device is asked for this much room in EndBatch, so the totals have to count the same
    // outline arrays that are handed over there.
    m_VertexTotal += uint32_t(entry->copy.vertices.size());
    m_IndexTotal += uint32_t(entry->copy.indices.size());
}

// Draws what was collected and resets the state in either case, so a new BeginBatch is needed
// before more instances are taken.
void BillboardBatchManager::EndBatch()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (m_CurrentBatch != nullptr && !m_Instances.empty() && device != nullptr)
    {
        // The number is fetched before the draw and stored in the entries; the fence itself goes
        // in after it. A later wait on the entry then covers this draw.
        const int fence = device->GetNextCPUFence();
        BillboardSlotGeometry slots[kBillboardSlotCount];
        // Indexed by batch slot, so a vacant slot leaves its element at the default and the
        // instances' slot numbers still match.
        for (size_t i = 0; i < m_CurrentBatch->slots.size() && i < size_t(kBillboardSlotCount); ++i)
        {
            Entry* entry = m_CurrentBatch->slots[i];
            if (entry == nullptr || entry->referenceCount < 1)
                continue;
            entry->fence = fence;
            slots[i].vertices = reinterpret_cast<const float*>(entry->copy.vertices.data());
            slots[i].vertexCount = uint32_t(entry->copy.vertices.size());
            slots[i].indices = entry->copy.indices.data();
            slots[i].indexCount = uint32_t(entry->copy.indices.size());
        }
        if (device->BeginDynamicBatching(m_CurrentChannels, kBillboardChannelMask, kBillboardVertexStride, GetBillboardVertexDeclaration(),
                                         m_VertexTotal, m_IndexTotal, kPrimitiveTriangles))
        {
            // The last argument counts floats, not instances: three instances pass 24.
            device->DynamicBatchBillboards(slots, m_Instances.data(), uint32_t(m_Instances.size()));
            device->EndDynamicBatching(0);
        }
        // Inserted even if the batch could not begin, since the entries already carry its number
        // and would be waited on.
        device->InsertCPUFence();
    }
    m_CurrentBatch = nullptr;
    m_CurrentChannels = ChannelAssigns();
    m_Instances.clear();
    m_VertexTotal = m_IndexTotal = 0;
}

void CreateBillboardBatchManager()
{
    if (s_BillboardBatchManager == nullptr)
        s_BillboardBatchManager = std::make_unique<BillboardBatchManager>();
}

void DestroyBillboardBatchManager()
{
    s_BillboardBatchManager.reset();
}

// Creates the manager on demand, so a call after destruction makes a new one. Code that runs
// during shutdown should use the pointer form below, which may return null.
BillboardBatchManager& GetBillboardBatchManager()
{
    CreateBillboardBatchManager();
    return *s_BillboardBatchManager;
}

BillboardBatchManager* GetBillboardBatchManagerPtr()
{
    return s_BillboardBatchManager.get();
}
