/*
 * Keeps a scene's lightmap state and turns it into the table of device texture identifiers that
 * renderers are bound with. Loading fills the lightmap list through Transfer, then AwakeAfterLoad
 * builds the table; SetLightmaps and AppendLightmaps change the list later and rebuild the table
 * themselves. An additive load ends in a callback that moves the loaded scene's lightmaps behind
 * the open scene's, shifts the loaded renderers' indices to match and destroys the loaded
 * settings. Probe queries go to the LightProbes object and answer with zeros when there is none.
 */
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Texture2D.h"

// Field order and names make up the stored format, so a change to them needs a higher version and
// a conversion like the one at the end.
template <class TransferFunction> void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(m_BounceScale);
    TRANSFER(m_IndirectOutputScale);
    TRANSFER(m_AlbedoBoost);
    TRANSFER(m_TemporalCoherenceThreshold);
    TRANSFER(m_EnvironmentLightingMode);
    TRANSFER(m_EnableBakedLightmaps);
    TRANSFER(m_EnableRealtimeLightmaps);
    // The two flags before this are single bytes; aligning keeps whatever follows the struct on
    // its boundary.
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        // The first form had a switch for a changing environment instead.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            // Maps the old switch onto the mode: true becomes 0 and false becomes 1, replacing
            // what the transfer above left in the field.
            bool dynamicEnvironment = true;
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
        }
    }
}

LightmapSettings::LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

LightmapSettings::~LightmapSettings() = default;

VELKO_IMPLEMENT_CLASS(LightmapSettings)

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_GISceneMapping, "m_GISceneMapping");
    TRANSFER(m_LightProbes);
    TRANSFER(m_Lightmaps);
    TRANSFER(m_LightmapsMode);
    transfer.Align();
    TRANSFER(m_GISettings);
    TRANSFER(m_RuntimeCPUUsage);
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        // The version checks overlap: data of version 1 passes this one and the next, so it gets
        // both conversions. They come after the transfers because they overwrite values just read.
        if (transfer.IsVersionSmallerOrEqual(3))
            m_LightmapsMode = kLightmapsModeCombinedDirectional;
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            m_GIMode = 1;
            m_GISettings.m_EnableBakedLightmaps = true;
            m_GISettings.m_EnableRealtimeLightmaps = false;
        }
    }
    // Stands outside the reading branch, so it runs for every kind of transfer and after the
    // old-version conversions.
    ApplyGIModeAfterTransfer();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

void LightmapSettings::ApplyGIModeAfterTransfer()
{
    // Modes other than 2 keep their flags. Mode 2 falls back to 1 with baked lightmaps on and
    // realtime ones off, the same state that version 1 data is given.
    if (m_GIMode != 2)
        return;
    m_GIMode = 1;
    m_GISettings.m_EnableBakedLightmaps = true;
    m_GISettings.m_EnableRealtimeLightmaps = false;
}

void LightmapSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The identifier table is not transferred, so it has to be built here from the list that was
    // just read.
    RebuildLightmapTextureIDs();
}

void LightmapSettings::Reset()
{
    Super::Reset();
    // These match the initial values in the class. The lightmap list is not touched here, so the
    // identifier table still fits it.
    m_LightmapsMode = kLightmapsModeCombinedDirectional;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.Get();
}

void LightmapSettings::SetLightProbes(LightProbes* probes)
{
    m_LightProbes = PPtr<LightProbes>(probes);
}

bool LightmapSettings::HasLightProbes() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && !probes->m_Data.m_Positions.empty();
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    // Looks at the tetrahedra and not the positions, so a true HasLightProbes does not imply a
    // true result here.
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetTetrahedronCount() > 0;
}

void LightmapSettings::GetInterpolatedLightProbe(const Vector3f& position, int& cellHint, float* coefficients) const
{
    if (const LightProbes* probes = GetLightProbes())
    {
        // The early return matters: the cell hint updated by this call must not be overwritten by
        // the -1 below.
        probes->GetInterpolatedSH(position, cellHint, coefficients, m_GISettings.m_IndirectOutputScale);
        return;
    }
    // The caller's buffer must hold at least 27 floats. The hint is reset as well, so no cell from
    // earlier probes is carried on.
    std::fill(coefficients, coefficients + 27, 0.0f);
    cellHint = -1;
}

bool LightmapSettings::GetLightProbeCoefficients(int probeIndex, float* coefficients) const
{
    if (const LightProbes* probes = GetLightProbes())
        return probes->GetProbeSHForRendering(probeIndex, coefficients, m_GISettings.m_IndirectOutputScale);
    // Without probes, every index, even a negative one, succeeds with zeros; with probes, the
    // result is the callee's.
    std::fill(coefficients, coefficients + 27, 0.0f);
    return true;
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    // The first lightmap stands for the whole list: one set of decode values is returned, whatever
    // formats the later entries have.
    const Texture2D* first = m_Lightmaps.empty() ? nullptr : m_Lightmaps[0].m_Lightmap.Get();
    if (first == nullptr)
        return GetTextureDecodeValues(0, 0, 1.0f);
    // The texture's own colour space counts only when the project renders in linear space;
    // otherwise 0 is passed.
    const int colorSpace = GetActiveColorSpace() == kLinearColorSpace ? first->GetColorSpace() : 0;
    return GetTextureDecodeValues(first->GetLightmapFormat(), colorSpace, 1.0f);
}

Vector4f LightmapSettings::GetDynamicLightmapDecodeValues() const
{
    // The exponent is 1/2.2 for gamma rendering, and 1, which changes nothing, otherwise.
    const float exponent = GetActiveColorSpace() == kGammaColorSpace ? 0.45454547f : 1.0f;
    return Vector4f(5.0f, exponent, 0.0f, 0.0f);
}

void LightmapSettings::SetDynamicLightmapTextures(const DynamicLightmapTextureIDs* textures, int count)
{
    // Cleared first, so a null pointer or a count of zero or less leaves an empty table and
    // lookups get the default entry. The source must not point into this table.
    m_DynamicLightmapTextureIDs.clear();
    if (textures != nullptr && count > 0)
        m_DynamicLightmapTextureIDs.assign(textures, textures + count);
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildLightmapTextureIDs();
}

void LightmapSettings::RebuildLightmapTextureIDs()
{
    // Entry i belongs to lightmap i, so the table must be rebuilt after each change to the list. A
    // missing texture gets the black texture's identifier instead of the pair's initial 0.
    m_LightmapTextureIDs.assign(m_Lightmaps.size(), LightmapTextureIDPair());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_LightmapTextureIDs[i].lightmap = GetTextureIDOrBlack(m_Lightmaps[i].m_Lightmap.Get());
        m_LightmapTextureIDs[i].indirectLightmap = GetTextureIDOrBlack(m_Lightmaps[i].m_IndirectLightmap.Get());
    }
}

void LightmapSettings::AppendLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    const int existing = int(m_Lightmaps.size());
    const int added = int(lightmaps.size());
    int taken = added;
    // True once the total passes 254. With 250 present and 10 added, 260 is over, so 4 are taken;
    // with 4 added the total is exactly 254 and all are taken. The max with 0 covers a list that
    // is already at or past the limit.
    if (existing + added >= kMaxLightmaps + 1)
    {
        taken = std::max(0, kMaxLightmaps - existing);
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i lightmaps. "
                                 "Objects that use lightmaps past that limit won't get proper lightmaps.",
                                 added, kMaxLightmaps, taken)
                        .c_str());
    }
    if (taken < 1)
        return;
    for (int i = 0; i < taken; ++i)
        m_Lightmaps.push_back(lightmaps[size_t(i)]);
    RebuildLightmapTextureIDs();
}

void LightmapSettings::InitializeModule()
{
    GetGlobalCallbackLists().sceneAwakeCompleted.Register(&LightmapSettings::OnObjectsLoaded);
}

void LightmapSettings::CleanupModule()
{
    // Must name the same function as the registration, or the callback stays in the list.
    GetGlobalCallbackLists().sceneAwakeCompleted.Unregister(&LightmapSettings::OnObjectsLoaded);
}

void LightmapSettings::OnObjectsLoaded(const std::string& scenePath, ObjectLoadQueue& queue, int loadMode)
{
    (void)scenePath;
    if (loadMode == 1 || loadMode == 5)
        MergeAdditiveLoad(queue);
}

void LightmapSettings::MergeAdditiveLoad(ObjectLoadQueue& queue)
{
    std::vector<int32_t> managers;
    queue.GetGroupInstanceIDs(ObjectLoadQueue::kGameManagerGroup, managers);
    LightmapSettings* loaded = nullptr;
    for (int32_t id : managers)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->IsDerivedFrom<LightmapSettings>())
        {
            // The search stops at the first settings object in the loaded group.
            loaded = static_cast<LightmapSettings*>(object);
            break;
        }
    }
    if (loaded == nullptr)
        return;
    LightmapSettings* open = GetLightmapSettingsPtr();
    // The loaded settings may already be the ones in the manager slot; going on would destroy the
    // object in use.
    if (open == loaded)
        return;
    if (!loaded->m_Lightmaps.empty() && open != nullptr)
    {
        // Taken before the append, since the old size is where the loaded lightmaps will start.
        // With 3 lightmaps open, loaded index 0 becomes 3. An empty open list needs no shift.
        const int shift = int(open->m_Lightmaps.size());
        if (shift != 0)
        {
            std::vector<int32_t> objects;
            // Only objects from this load are visited; renderers already in the open scene keep
            // their indices.
            queue.GetGroupInstanceIDs(ObjectLoadQueue::kGameObjectAndComponentGroup, objects);
            for (int32_t id : objects)
            {
                Object* object = Object::IDToPointer(id);
                if (object == nullptr || !object->IsDerivedFrom<Renderer>())
                    continue;
                Renderer& renderer = *static_cast<Renderer*>(object);
                const uint32_t indices = renderer.GetLightmapIndices();
                for (int slot = 0; slot < 2; ++slot)
                {
                    // Both indices share one value, slot 0 in the low 16 bits and slot 1 in the
                    // high 16. With a shift of 3, 0xFFFF0002 gives slot 0 the index 5 and leaves
                    // slot 1 alone, because 0xFFFE and 0xFFFF are not shifted.
                    const uint32_t index = slot == 0 ? indices & 0xFFFFu : indices >> 16;
                    if (index <= 0xFFFDu)
                        renderer.SetLightmapIndex(int(index) + shift, slot);
                }
            }
        }
        open->AppendLightmaps(loaded->m_Lightmaps);
    }
    // Has to come last, as the append reads the loaded object's list.
    DestroyObjectWithChecks(loaded, true);
}

LightmapSettings* GetLightmapSettingsPtr()
{
    Object* object = GetManagerFromContext(ManagerContext::kLightmapSettings);
    // The type is checked before the cast, so an object of another class in the slot also gives
    // null.
    return object != nullptr && object->IsDerivedFrom<LightmapSettings>() ? static_cast<LightmapSettings*>(object) : nullptr;
}

LightmapSettings& GetLightmapSettings()
{
    // Needs a filled manager slot; callers that may run without a scene should use
    // GetLightmapSettingsPtr and test for null.
    return *GetLightmapSettingsPtr();
}

LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

TextureID GetTextureIDOrBlack(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
}
