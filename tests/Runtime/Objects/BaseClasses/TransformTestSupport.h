#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"

typedef std::vector<std::string> Lines;

inline void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    EXPECT_TRUE(CompareApproximately(a, b, tolerance)) << a.x << " " << a.y << " " << a.z << " vs " << b.x << " " << b.y << " " << b.z;
}

inline void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b)
{
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, 1e-4f);
}

inline void ExpectNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

inline Quaternionf AxisAngle(Vector3f axis, float angle)
{
    axis = Normalize(axis);
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// The game object of each node carries a real Transform (or a class derived
// from it) first, a component that logs "OnTransformChanged" and a script
// stand-in that logs the other hierarchy messages, all labelled with the
// node's name.
class TransformTest : public SceneTest
{
protected:
    template <class T = Transform> T& MakeNode(const char* name, Transform* parent = nullptr, bool active = true)
    {
        GameObject& gameObject = MakeGameObject(name, active);
        T* transform = static_cast<T*>(ProduceObjectHelper<T>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(transform);
        Own(transform);
        transform->Reset();
        gameObject.AddComponentInternal(transform);
        Attach(gameObject, kRecordingComponentClassID, name);
        Attach(gameObject, ClassID::TrellisBehaviour, name);
        // Delivers the pending bits of construction now that someone listens.
        transform->Reset();
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform->SetParent(parent, kWorldPositionStays));
        }
        SceneLog().clear();
        return *transform;
    }

    static Lines ChildNames(const Transform& transform)
    {
        Lines names;
        for (Transform* child : transform.GetChildren())
            names.push_back(child->GetName());
        return names;
    }
    Lines FilterContaining(const std::string& text) const
    {
        Lines lines;
        for (const std::string& line : SceneLog())
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};
