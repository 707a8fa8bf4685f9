#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Renderers/LODGroupSet.h"
#include "Runtime/Rendering/Renderers/Renderer.h"

struct LODRenderer
{
    PPtr<Renderer> renderer;

    DECLARE_SERIALIZE(LODRenderer)
};

template <class TransferFunction> void LODRenderer::Transfer(TransferFunction& transfer)
{
    TRANSFER(renderer);
}

struct LOD
{
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    std::vector<LODRenderer> renderers;

    DECLARE_SERIALIZE(LOD)
};

template <class TransferFunction> void LOD::Transfer(TransferFunction& transfer)
{
    TRANSFER(screenRelativeHeight);
    TRANSFER(fadeTransitionWidth);
    TRANSFER(renderers);
}

// A level as the first stored form kept it: with a fade mode of its own.
struct LODStruct50
{
    float screenRelativeHeight = 0.0f;
    int32_t fadeMode = 0;
    float fadeTransitionWidth = 0.0f;
    std::vector<LODRenderer> renderers;

    DECLARE_SERIALIZE(LODStruct50)
};

template <class TransferFunction> void LODStruct50::Transfer(TransferFunction& transfer)
{
    TRANSFER(screenRelativeHeight);
    TRANSFER(fadeMode);
    TRANSFER(fadeTransitionWidth);
    TRANSFER(renderers);
}

// The first stored form's levels as levels now (height, width, renderers);
// the group's fade mode follows the first level's: its 1 is now 2 and its 2
// now 1, any other value leaves the mode as read.
void ConvertStoredLODs(std::vector<LODStruct50>& stored, std::vector<LOD>& levels, int32_t& fadeMode);

// Up to eight levels of detail, each a list of renderers drawn while the
// object's height on screen lies in the level's band. Registered with the
// global level-of-detail set while its game object is active.
class LODGroup : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(LODGroup, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(LODGroup)

public:
    LODGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LODGroup() override;

    void Reset() override;
    void ResetDefaults();
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void WillDestroyComponent() override;

    static void InitializeClass();

    void SetLODs(const std::vector<LOD>& lods);
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    int GetLODCount() const { return int(m_LODs.size()); }
    const LOD& GetLOD(int index) const { return m_LODs[size_t(index)]; }
    void SetSize(float size) { m_Size = size; }
    float GetSize() const { return m_Size; }
    void SetLocalReferencePoint(const Vector3f& point) { m_LocalReferencePoint = point; }
    // Every level's renderer bounds in the group's own space; the empty box
    // (minimum +inf, maximum -inf) without renderers that have bounds.
    MinMaxAABB GetLocalBounds() const;
    void SetFadeMode(int mode) { m_FadeMode = mode; }
    int GetFadeMode() const { return m_FadeMode; }
    bool GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    void SetEnabled(bool enabled);
    int GetManagerIndex() const { return m_ManagerIndex; }

    void RegisterWithManager();
    void UnregisterFromManager();
    void RemoveRendererFromList(Renderer* renderer);
    // The group's index in the set and the mask of the levels naming the renderer.
    void GetLODInfoForRenderer(const Renderer& renderer, uint16_t& groupIndex, uint32_t& mask) const;
    void TransformChanged(int flags);

private:
    LODGroupDesc MakeDesc() const;
    void RegisterRenderers();
    void ClearRenderers();

    Vector3f m_LocalReferencePoint;
    float m_Size = 1.0f;
    int32_t m_FadeMode = kLODFadeNone;
    bool m_AnimateCrossFading = false;
    std::vector<LOD> m_LODs;
    int m_ManagerIndex = -1;
    uint8_t m_Enabled = 1;
    std::vector<Renderer*> m_Renderers;
};

VELKO_DECLARE_CLASS_CALLBACKS(LODGroup)

// The global level-of-detail set of the LOD groups (manager index 0).
LODGroupSet& GetLODGroupManager();
