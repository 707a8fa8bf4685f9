/*
 * Owns a scene's baked occlusion data from load to destruction and serializes it together with the
 * renderers and portals it refers to. Loading and unloading go through the occlusion module, while
 * the renderer scene is told to rebuild its mapping when the data is loaded or about to go.
 */
#include "Runtime/Rendering/Culling/SceneSettings.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Culling/OcclusionComponents.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Rendering/Culling/OcclusionKitModule.h"
#include "Core/Serialize/TransferKinds.h"

SceneSettings::SceneSettings(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

SceneSettings::~SceneSettings()
{
    UnloadTome();
}

VELKO_IMPLEMENT_CLASS(SceneSettings)

void SceneSettings::UnloadTome()
{
    if (m_Tome == nullptr)
        return;
    if (OcclusionKitModule* kit = GetOcclusionKitModulePtr())
        kit->UnloadTome(m_Tome);
    m_Tome = nullptr;
}

// The old data is unloaded first, so bytes must not point into it. When the input is empty, too
// large for the module's 32-bit size or refused, the settings end up without data.
void SceneSettings::SetOcclusionData(const uint8_t* bytes, size_t size)
{
    UnloadTome();
    OcclusionKitModule* kit = GetOcclusionKitModulePtr();
    if (bytes != nullptr && size > 0 && size <= size_t(INT32_MAX) && kit != nullptr)
        m_Tome = kit->LoadTome(bytes, int32_t(size));
}

template <class TransferFunction> void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<uint8_t> data;
    if constexpr (!TransferFunction::IsReading())
    {
        OcclusionKitModule* kit = GetOcclusionKitModulePtr();
        // The data's memory image, as long as the module says it is.
        if (m_Tome != nullptr && kit != nullptr)
        {
            // Takes the smaller of the reported and the stored size, with a negative report
            // counting as 0: a report of 120 over 100 stored bytes writes 100.
            const size_t size = std::min(size_t(std::max(kit->GetTomeSize(m_Tome), 0)), m_Tome->bytes.size());
            data.assign(m_Tome->bytes.begin(), m_Tome->bytes.begin() + std::ptrdiff_t(size));
        }
    }
    transfer.Transfer(data, "m_PVSData");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        bool present = true;
        // A safe read may find no such field; the data already loaded then stays, whereas a field
        // that is present but empty clears it.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            present = transfer.DidReadLastProperty();
        if (present)
            SetOcclusionData(data.data(), data.size());
    }
    TRANSFER(m_PVSObjectsArray);
    TRANSFER(m_PVSPortalsArray);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

void SceneSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GetRendererScene().InvalidateOcclusionMapping();
}

void SceneSettings::CleanupBeforeDestroy()
{
    RendererScene& scene = GetRendererScene();
    // The scene must let go of the data before it is unloaded, or it would keep a dangling
    // pointer.
    if (m_Tome != nullptr && scene.GetTome() == m_Tome)
        scene.InvalidateOcclusionMapping();
    UnloadTome();
    Super::CleanupBeforeDestroy();
}

SceneSettings* GetSceneSettingsPtr()
{
    return dynamic_cast<SceneSettings*>(GetManagerFromContext(ManagerContext::kSceneSettings));
}
