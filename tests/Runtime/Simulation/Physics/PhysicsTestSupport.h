#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"

// A component that logs the physics messages its game object receives:
// "<game object> <message> <argument's game object>".
const int32_t kPhysicsProbeClassID = 271;

class PhysicsProbe : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(PhysicsProbe, Component, kPhysicsProbeClassID)

public:
    PhysicsProbe(MemLabelIdentifier label, ObjectCreationMode mode);
    ~PhysicsProbe() override;
    static void InitializeClass();
    uint32_t GetSupportedMessages() override { return s_Supported; }

    // The supported-message mask new probes answer with.
    static uint32_t s_Supported;
};

VELKO_DECLARE_CLASS_CALLBACKS(PhysicsProbe)

// A collider class that takes no material.
const int32_t kMateriallessColliderClassID = 272;

class MateriallessCollider : public SphereCollider
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(MateriallessCollider, SphereCollider, kMateriallessColliderClassID)

public:
    MateriallessCollider(MemLabelIdentifier label, ObjectCreationMode mode) : SphereCollider(label, mode) {}
    bool SupportsMaterial() const override { return false; }
};

VELKO_DECLARE_CLASS_CALLBACKS(MateriallessCollider)

std::vector<std::string>& PhysicsLog();

// Builds game objects in a fresh physics manager and deletes them after.
class PhysicsWorldTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& Make(const char* name, const Vector3f& position, const char* component1, const char* component2 = nullptr,
                     const char* component3 = nullptr);
    void Step(int count, float dt = 0.02f);

    PhysicsManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Objects;
};

// Records every engine message while it lives, and keeps them off the console.
struct PhysicsReportCapture
{
    struct Report
    {
        std::string message;
        std::string file;
        int line;
        int mode;
    };
    PhysicsReportCapture();
    ~PhysicsReportCapture();
    static std::vector<Report>& Reports();
    // How many messages had this text.
    static int Count(const std::string& message);
};
