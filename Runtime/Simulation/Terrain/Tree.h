#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Simulation/Wind/TreeWindManager.h"

class Renderer;
class TreeWindAsset;
class TreeWind;

// Carried by a tree prefab: before each of its renderers draws, fills the
// renderer's shader values with the wind: the wind zones' force, or the
// tree wind of its wind asset.
class Tree : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(Tree, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(Tree)

public:
    Tree(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Tree() override;
    static void InitializeClass();

    uint32_t GetSupportedMessages() override { return 16; }
    void WillDestroyComponent() override;
    void OnWillRenderObject();

    PPtr<TreeWindAsset> GetTreeWindAsset() const { return m_TreeWindAsset; }
    void SetTreeWindAsset(PPtr<TreeWindAsset> asset) { m_TreeWindAsset = asset; }
    float GetLastWindTime() const { return m_LastWindTime; }
    bool HasWindHandle() const { return m_WindHandle != nullptr; }

    PPtr<TreeWindAsset> m_TreeWindAsset;

private:
    bool UpdateTreeWind(Renderer& renderer, TreeWindAsset& asset);

    float m_LastWindTime = -1.0f;
    // The manager's local wind of this tree, and the wind it last drew with.
    TreeLocalWind* m_WindHandle = nullptr;
    const TreeWind* m_Wind = nullptr;
    WindPhaseRecord m_WindState;
    bool m_BlockBuilt = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(Tree)
