#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Transform/Transform.h"

// Registers the transform's internal calls and makes, for each test, a
// scripting manager that binds the engine's classes to their script classes
// (so transforms get VelkoEngine.Transform wrappers); the context's manager
// and services come back after the test. Game objects made through MakeNode
// are destroyed after each test.
class TransformScriptTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a Transform, under the parent when given.
    GameObject& MakeNode(const char* name, GameObject* parent = nullptr);
    static Transform& NativeOf(GameObject& gameObject) { return *GetTransformOf(gameObject); }
    // The transform's wrapper, as the object services hand it out.
    static VelkoEngine::Transform* ScriptOf(GameObject& gameObject);
    // Destroys the game object (and its hierarchy) at once, as scripts do.
    static void Destroy(GameObject& gameObject);

    std::vector<int32_t> m_Owned;

private:
    Object* m_ScriptManager = nullptr;
    Object* m_SavedManager = nullptr;
    ScriptingEngineServices* m_SavedServices = nullptr;
};

// The script vector as the engine's, for comparisons.
inline Vector3f Native(const VelkoEngine::Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf Native(const VelkoEngine::Quaternion& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

::testing::AssertionResult VectorsNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f);
// q and -q are the same rotation.
::testing::AssertionResult RotationsNear(const Quaternionf& actual, const Quaternionf& expected, float tolerance = 1e-5f);
