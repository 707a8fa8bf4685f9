/*
 * Checks that asking a renderer for a material instance gives it a private copy of whatever its
 * slot names, once per slot. The copy goes into the slot and records the renderer as its owner,
 * and this is how a second request finds it again and how another renderer knows to make its own.
 * Copies outlive the renderer that made them, so the tests hand each material to Keep or destroy
 * it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace RendererMaterialInstanceTestsFile
{
using Velko::Material;

class RendererMaterialInstanceTest : public CameraTest
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Made)
            DestroyObjectWithChecks(object, true);
        CameraTest::TearDown();
    }

    // Records a material for destruction in TearDown and passes it through, null included. It does
    // not look for duplicates, so keep a material once, and never one that the test destroys
    // itself.
    Material* Keep(Material* material)
    {
        if (material != nullptr)
            m_Made.push_back(material);
        return material;
    }

    std::vector<Object*> m_Made;
};

TEST_F(RendererMaterialInstanceTest, AFarSlotGrowsTheListAndTakesACopyOfTheDefaultMaterial)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f::zero);
    Material* shared = Keep(Material::CreateMaterial(Shader::GetErrorShader(), 0));
    box.SetMaterialCount(1);
    box.SetMaterialInstanceID(shared->GetInstanceID(), 0);

    // Slot 2 of a one-slot list: the list grows to three, the skipped slot 1 is left with ID 0,
    // and the empty slot 2 gets a copy of the default material.
    Material* instance = Keep(box.GetMaterialInstance(2, false));
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(box.GetMaterialCount(), 3);
    EXPECT_EQ(box.GetMaterialInstanceID(0), shared->GetInstanceID()) << "other slots stay shared";
    EXPECT_EQ(box.GetMaterialInstanceID(1), 0);
    EXPECT_EQ(box.GetMaterialInstanceID(2), instance->GetInstanceID());
    EXPECT_EQ(instance->GetOwnerRendererID(), box.GetInstanceID());
    EXPECT_EQ(std::string(instance->GetName()), std::string(Material::GetDefaultStandardMaterial()->GetName()) + " (Instance)");

    // The second access returns the same copy and leaves the list as it is.
    EXPECT_EQ(box.GetMaterialInstance(2, false), instance);
    EXPECT_EQ(box.GetMaterialCount(), 3);
}

TEST_F(RendererMaterialInstanceTest, ASharedMaterialIsCopiedOnceIntoItsSlot)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f::zero);
    Material* shared = Keep(Material::CreateMaterial(Shader::GetErrorShader(), 0));
    shared->SetName("leaf");
    box.SetMaterialCount(1);
    box.SetMaterialInstanceID(shared->GetInstanceID(), 0);

    Material* instance = Keep(box.GetMaterialInstance(0, false));
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_EQ(std::string(instance->GetName()), "leaf (Instance)");
    EXPECT_EQ(box.GetMaterialInstanceID(0), instance->GetInstanceID());
    // The copy is already in the slot, so the other value of the flag leads to the same object.
    EXPECT_EQ(box.GetMaterialInstance(0, true), instance);
    EXPECT_EQ(box.GetMaterialInstance(-1, false), nullptr);

    // Another renderer sharing the copy gets a copy of its own.
    TestBoxRenderer& other = MakeBox("other", Vector3f::zero);
    other.SetMaterialCount(1);
    other.SetMaterialInstanceID(instance->GetInstanceID(), 0);
    // The slot holds a material that is already an instance, but its owner is the first box, so it
    // is copied again.
    Material* otherInstance = Keep(other.GetMaterialInstance(0, false));
    ASSERT_NE(otherInstance, nullptr);
    EXPECT_NE(otherInstance, instance);
    EXPECT_EQ(box.GetMaterialInstanceID(0), instance->GetInstanceID());
}
// The own copy of slot 0 is kept at hand; destroying it, pointing the slot
// elsewhere, or destroying the renderer first leaves nothing stale behind.
TEST_F(RendererMaterialInstanceTest, TheKeptCopyFollowsItsMaterialAndItsSlot)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f::zero);
    Material* first = box.GetMaterialInstance(0, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(box.GetMaterialInstance(0, false), first);
    // Read before the material is destroyed. The test compares IDs later, since a new object may
    // well be placed at the old address.
    const int32_t firstID = first->GetInstanceID();
    DestroyObjectWithChecks(first, true);
    Material* second = Keep(box.GetMaterialInstance(0, false));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), firstID);
    EXPECT_EQ(box.GetMaterialInstanceID(0), second->GetInstanceID());

    Material* shared = Keep(Material::CreateMaterial(Shader::GetErrorShader(), 0));
    box.SetMaterialInstanceID(shared->GetInstanceID(), 0);
    // Here second is still alive, so comparing the pointers is enough to show that a new copy was
    // made.
    Material* third = Keep(box.GetMaterialInstance(0, false));
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second) << "the slot names another material now";
    EXPECT_EQ(box.GetMaterialInstanceID(0), third->GetInstanceID());

    // The renderer goes first: its copy's destroy event must not reach it.
    TestBoxRenderer& other = MakeBox("other", Vector3f::zero);
    Material* orphan = other.GetMaterialInstance(0, false);
    ASSERT_NE(orphan, nullptr);
    GameObject* otherObject = other.GetGameObjectPtr();
    // Taken off the fixture's object list first, because the test destroys the object itself and
    // it must not be destroyed again at teardown.
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), otherObject), m_Objects.end());
    DestroyObjectWithChecks(otherObject, true);
    DestroyObjectWithChecks(orphan, true);
}
} // namespace RendererMaterialInstanceTestsFile
