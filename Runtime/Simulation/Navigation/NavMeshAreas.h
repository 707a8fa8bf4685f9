#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Serialize/TransferFlags.h"

// The project's 32 navigation areas: a name and the cost of walking one
// world unit through polygons of that area.
class NavMeshAreas : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(NavMeshAreas, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(NavMeshAreas)

public:
    static constexpr int kAreaCount = 32;

    struct NavMeshAreaData
    {
        std::string name;
        float cost = 1.0f;
        static const char* GetTypeString() { return "NavMeshAreaData"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "name");
            transfer.Align();
            transfer.Transfer(cost, "cost");
        }
    };

    NavMeshAreas(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshAreas() override;

    void Reset() override;
    // 0, with an error, for an index of 32 or more.
    float GetAreaCost(unsigned index) const;
    const std::string& GetAreaName(unsigned index) const { return m_Areas[index % kAreaCount].name; }

    NavMeshAreaData m_Areas[kAreaCount];
};

VELKO_DECLARE_CLASS_CALLBACKS(NavMeshAreas)

// The areas' manager in its slot; null before the managers are loaded.
NavMeshAreas* GetNavMeshAreas();

template <class TransferFunction> void NavMeshAreas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    std::vector<NavMeshAreaData> areas;
    if constexpr (!TransferFunction::IsReading())
        areas.assign(m_Areas, m_Areas + kAreaCount);
    transfer.Transfer(areas, "areas", kMetaFlag0x800);
    if constexpr (TransferFunction::IsReading())
    {
        bool read = true;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            read = transfer.DidReadLastProperty();
        if (read)
            for (size_t i = 0; i < areas.size() && i < size_t(kAreaCount); ++i)
                m_Areas[i] = areas[i];
    }
    if (m_Areas[0].name == "Default")
        m_Areas[0].name = "Walkable";
}
