#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"

// A component that logs the 2D physics messages its game object receives:
// "<game object> <message> <other collider's game object>", and may act on
// one of them.
const int32_t kPhysics2DProbeClassID = 273;

class Physics2DProbe : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(Physics2DProbe, Component, kPhysics2DProbeClassID)

public:
    Physics2DProbe(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Physics2DProbe() override;
    static void InitializeClass();
    // Takes 2D collisions, as a script with those methods does.
    uint32_t GetSupportedMessages() override { return kSupportsCollision2DMessages; }

    // Run when this probe receives the named message.
    std::string reactTo;
    std::function<void(Physics2DProbe&)> reaction;
};

VELKO_DECLARE_CLASS_CALLBACKS(Physics2DProbe)

std::vector<std::string>& Physics2DLog();

// Builds game objects in a fresh settings manager and deletes them after.
class Physics2DWorldTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& Make(const char* name, const Vector2f& position, const char* component1, const char* component2 = nullptr,
                     const char* component3 = nullptr);
    // A static box collider (ground) of the given size.
    GameObject& Ground(const Vector2f& position, const Vector2f& size);
    // A dynamic box of size 1 with its rigid body.
    GameObject& Crate(const char* name, const Vector2f& position);
    void Step(int count, float dt = 1.0f / 60.0f);
    Physics2DManager& Manager() { return *GetPhysics2DManager(); }

    Physics2DSettings* m_Settings = nullptr;
    std::vector<GameObject*> m_Objects;
};

// Records every engine message while it lives, and keeps them off the console.
struct Physics2DReportCapture
{
    Physics2DReportCapture();
    ~Physics2DReportCapture();
    static std::vector<std::string>& Messages();
    // How many messages contained the text.
    static int Count(const std::string& text);
};
