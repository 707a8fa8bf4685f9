/*
 * Checks that cameras, lights, render and scene settings, GUI textures, occlusion components and
 * projectors keep their values when streamed to bytes and back. RoundTrip does the common work: it
 * writes the source once and reads those bytes into two new objects, one by the plain read and one
 * guided by a type tree. The tests then compare both copies with the values they set and delete
 * them, since the copies belong to no game object that the fixture would clean up. Some tests also
 * look at the stored form itself, as its field order and sizes are part of what a reader relies
 * on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Rendering/Culling/OcclusionComponents.h"
#include "Runtime/Rendering/Drawers/Projector.h"
#include "Runtime/Rendering/Culling/SceneSettings.h"
#include "Runtime/Rendering/Culling/OcclusionKitModule.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace
{
// Streams an object out and into a fresh object of its class, through the
// plain read and through the checked read of its own type tree.
template <class T> void RoundTrip(T& source, T*& plainCopy, T*& checkedCopy)
{
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, 0));
    plainCopy = static_cast<T*>(Object::Produce(source.GetClassID()));
    // The plain read has no description of the data and depends on fields being read in exactly
    // the order and sizes in which they were written.
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*plainCopy), bytes, 0));

    // The tree is generated from the source by the same transfer function that wrote the bytes, so
    // it describes this buffer exactly. The checked read uses it to find each field.
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(source).VirtualRedirectTransfer(generate);
    checkedCopy = static_cast<T*>(Object::Produce(source.GetClassID()));
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, checkedCopy->GetMemoryLabel());
    // The reader works on the buffer through the cacher, so both have to live until End is called.
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object*>(checkedCopy)->VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    // The checked read can go wrong without stopping, so the error flag is looked at after the
    // last field.
    EXPECT_FALSE(read.HasReadError());
}
} // namespace

using CameraTransferTest = CameraTest;

// The values differ from one another, so two fields read in swapped order would show. Floats are
// compared exactly, because a binary round trip has no reason to change a single bit.
TEST_F(CameraTransferTest, CameraSettingsSurviveBothReads)
{
    Camera& camera = MakeCamera();
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0, 0.5f, 1));
    camera.SetFieldOfView(45.0f);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(3.5f);
    camera.SetDepth(2.0f);
    // Bits in both halves of the mask, so the loss of either 16-bit half would be noticed.
    camera.SetCullingMask(0x00FF00FFu);
    Camera* plain = nullptr;
    Camera* checked = nullptr;
    RoundTrip(camera, plain, checked);
    for (Camera* copy : {plain, checked})
    {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetClearFlags(), kClearSolidColor);
        EXPECT_EQ(copy->GetBackgroundColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
        EXPECT_EQ(copy->GetNormalizedViewportRect(), Rectf(0.25f, 0, 0.5f, 1));
        EXPECT_EQ(copy->GetFieldOfView(), 45.0f);
        EXPECT_TRUE(copy->GetOrthographic());
        EXPECT_EQ(copy->GetOrthographicSize(), 3.5f);
        EXPECT_EQ(copy->GetDepth(), 2.0f);
        EXPECT_EQ(copy->GetCullingMask(), 0x00FF00FFu);
        // Deleted inside the loop, as each copy is done with after its checks.
        DeleteObjectUnderLock(copy);
    }
}

TEST_F(CameraTransferTest, LightAndRenderSettingsSurviveBothReads)
{
    GameObject& holder = MakeGameObject("Light");
    AddComponentsByName(holder, "Light", nullptr);
    Light& light = *holder.QueryComponent<Light>();
    light.SetType(kLightSpot);
    light.SetColor(ColorRGBAf(1, 0.5f, 0.25f, 1));
    light.SetIntensity(2.0f);
    light.SetRange(7.0f);
    light.SetRenderMode(kLightRenderImportant);
    // Layer 9 alone, 0x200, which does not fit in one byte and so shows a mask cut short.
    light.SetCullingMask(1u << 9);
    Light* plain = nullptr;
    Light* checked = nullptr;
    RoundTrip(light, plain, checked);
    for (Light* copy : {plain, checked})
    {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetType(), kLightSpot);
        EXPECT_EQ(copy->GetColor(), ColorRGBAf(1, 0.5f, 0.25f, 1));
        EXPECT_EQ(copy->GetIntensity(), 2.0f);
        EXPECT_EQ(copy->GetRange(), 7.0f);
        EXPECT_EQ(copy->GetRenderMode(), kLightRenderImportant);
        EXPECT_EQ(copy->GetCullingMask(), 1u << 9);
        DeleteObjectUnderLock(copy);
    }

    // Unlike the light, which sits on a game object of the fixture, these settings are produced
    // directly. The test has to delete the source as well as the two copies.
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings));
    settings->Reset();
    settings->SetUseFog(true);
    settings->SetFogMode(kFogLinear);
    settings->SetLinearFogEnd(80.0f);
    settings->SetAmbientSkyColor(ColorRGBAf(0.3f, 0.4f, 0.5f, 1));
    // The test makes no material with this id; the reference is compared by its number.
    settings->SetSkyboxMaterialInstanceID(1234);
    RenderSettings* plainSettings = nullptr;
    RenderSettings* checkedSettings = nullptr;
    RoundTrip(*settings, plainSettings, checkedSettings);
    for (RenderSettings* copy : {plainSettings, checkedSettings})
    {
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->GetUseFog());
        EXPECT_EQ(copy->GetFogMode(), kFogLinear);
        EXPECT_EQ(copy->GetLinearFogEnd(), 80.0f);
        EXPECT_EQ(copy->GetAmbientSkyColor(), ColorRGBAf(0.3f, 0.4f, 0.5f, 1));
        EXPECT_EQ(copy->GetSkyboxMaterialInstanceID(), 1234);
        DeleteObjectUnderLock(copy);
    }
    DeleteObjectUnderLock(settings);
}

TEST_F(CameraTransferTest, GUITextureFieldsSurviveBothReadsAndStreamInOrder)
{
    GameObject& gameObject = MakeGameObject("gui");
    AddComponentsByName(gameObject, "GUITexture", nullptr);
    GUITexture& element = *gameObject.QueryComponent<GUITexture>();
    // The colour a new component starts with. It is never set here, so the copies are expected to
    // carry the same half grey.
    EXPECT_EQ(element.GetColor(), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    element.SetPixelInset(Rectf(-32, -16, 64, 32));
    element.SetBorders(1, 2, 3, 4);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(element), bytes, 0));
    // After the behaviour's fields: the reference (4 + 8), colour, inset, borders.
    ASSERT_GE(bytes.size(), size_t(12 + 16 + 16 + 16));
    int32_t borders[4] = {};
    // Reads from the end, so the size of the fields in front does not matter. The four borders are
    // the last thing stored, as 32-bit integers.
    std::memcpy(borders, bytes.data() + bytes.size() - 16, 16);
    EXPECT_EQ(borders[0], 1);
    EXPECT_EQ(borders[3], 4);

    GUITexture* plain = nullptr;
    GUITexture* checked = nullptr;
    RoundTrip(element, plain, checked);
    for (GUITexture* copy : {plain, checked})
    {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetPixelInset(), Rectf(-32, -16, 64, 32));
        EXPECT_EQ(copy->GetColor(), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        // SetBorders takes left, right, top, bottom, and the stored order is the same: 1 comes
        // first and 4 last.
        EXPECT_EQ(copy->GetLeftBorder(), 1);
        EXPECT_EQ(copy->GetRightBorder(), 2);
        EXPECT_EQ(copy->GetTopBorder(), 3);
        EXPECT_EQ(copy->GetBottomBorder(), 4);
        DeleteObjectUnderLock(copy);
    }
}

TEST_F(CameraTransferTest, SceneSettingsWriteBackTheirOcclusionDataByteForByte)
{
    // The smallest useful content: one cell reaching to 4 on each axis and one static object
    // reaching to 1, so neither list is empty.
    OcclusionKit::Data data;
    OcclusionKit::Cell cell;
    cell.box.max[0] = cell.box.max[1] = cell.box.max[2] = 4;
    data.cells.push_back(cell);
    OcclusionKit::StaticObject object;
    object.box.max[0] = object.box.max[1] = object.box.max[2] = 1;
    data.objects.push_back(object);
    const std::vector<uint8_t> bytes = OcclusionKit::Write(data);
    SceneSettings* settings = static_cast<SceneSettings*>(Object::Produce(ClassID::SceneSettings));
    settings->SetOcclusionData(bytes.data(), bytes.size());
    // Makes sure the data was accepted; otherwise the comparison of the copies would have nothing
    // to compare.
    ASSERT_TRUE(settings->HasContent());
    SceneSettings* plain = nullptr;
    SceneSettings* checked = nullptr;
    RoundTrip(*settings, plain, checked);
    for (SceneSettings* copy : {plain, checked})
    {
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(copy->HasContent());
        // The whole buffer is compared, not the parsed cells and objects, so the settings have to
        // store the data exactly as they were given it.
        EXPECT_EQ(copy->GetTome()->bytes, bytes);
        DeleteObjectUnderLock(copy);
    }
    // Without data nothing is stored and nothing loads.
    SceneSettings* empty = static_cast<SceneSettings*>(Object::Produce(ClassID::SceneSettings));
    // Settings without data must also pass both reads without an error, and the copies must report
    // no content.
    RoundTrip(*empty, plain, checked);
    for (SceneSettings* copy : {plain, checked})
    {
        EXPECT_FALSE(copy->HasContent());
        DeleteObjectUnderLock(copy);
    }
    DeleteObjectUnderLock(empty);
    DeleteObjectUnderLock(settings);
}

TEST_F(CameraTransferTest, OcclusionAreasAndPortalsKeepTheirBoxesAndOpenState)
{
    GameObject& gameObject = MakeGameObject("occlusion");
    // The names of the components to add run up to the closing nullptr.
    AddComponentsByName(gameObject, "OcclusionArea", "OcclusionPortal", nullptr);
    OcclusionArea& area = *gameObject.QueryComponent<OcclusionArea>();
    // Reset supplies the defaults checked next: a unit box that counts as a view volume. All of
    // them are then changed, so the copies cannot pass on defaults alone.
    area.Reset();
    EXPECT_EQ(area.m_Size, Vector3f(1, 1, 1));
    EXPECT_TRUE(area.m_IsViewVolume);
    area.m_Size = Vector3f(4, 5, 6);
    area.m_Center = Vector3f(1, 2, 3);
    area.m_IsViewVolume = false;
    OcclusionPortal& portal = *gameObject.QueryComponent<OcclusionPortal>();
    // -1 stands for a portal that is not registered with any occlusion data.
    EXPECT_EQ(portal.GetPortalIndex(), -1);
    portal.m_Open = false;
    portal.m_Center = Vector3f(0, 1, 0);
    portal.m_Size = Vector3f(2, 3, 0.5f);
    // Closed on an active object; a portal never registered changes nothing when it closes.
    EXPECT_FALSE(portal.IsOpen());
    OcclusionArea* areas[2] = {};
    RoundTrip(area, areas[0], areas[1]);
    OcclusionPortal* portals[2] = {};
    RoundTrip(portal, portals[0], portals[1]);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(areas[i], nullptr);
        EXPECT_EQ(areas[i]->m_Size, Vector3f(4, 5, 6));
        EXPECT_EQ(areas[i]->m_Center, Vector3f(1, 2, 3));
        EXPECT_FALSE(areas[i]->m_IsViewVolume);
        ASSERT_NE(portals[i], nullptr);
        // The stored flag is read directly. IsOpen would answer true for these copies whatever the
        // flag says, because they have no game object.
        EXPECT_FALSE(portals[i]->m_Open);
        EXPECT_EQ(portals[i]->m_Size, Vector3f(2, 3, 0.5f));
        EXPECT_EQ(portals[i]->GetPortalIndex(), -1) << "the index is not stored";
        DeleteObjectUnderLock(areas[i]);
        DeleteObjectUnderLock(portals[i]);
    }
    // Without a game object a portal counts as open, whatever its flag.
    OcclusionPortal* alone = static_cast<OcclusionPortal*>(Object::Produce(ClassID::OcclusionPortal));
    alone->m_Open = false;
    EXPECT_TRUE(alone->IsOpen());
    DeleteObjectUnderLock(alone);
}

// The projector's stored form: its fields in order with their types and
// flags after the behaviour's, and its values back through both reads.
TEST_F(CameraTransferTest, AProjectorKeepsItsStoredFormAndItsValues)
{
    // The first half compares the type tree with a fixed table, because a renamed, retyped or
    // reordered field would change the form of stored projectors even if a round trip within the
    // same code still worked.
    GameObject& holder = MakeGameObject("Projector");
    AddComponentsByName(holder, "Projector", nullptr);
    Projector& projector = *holder.QueryComponent<Projector>();
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(projector).VirtualRedirectTransfer(generate);
    struct Field
    {
        const char* name;
        const char* type;
        uint32_t flags;
    };
    const Field expected[] = {{"m_NearClipPlane", "float", 0x800},     {"m_FarClipPlane", "float", 0x800},
                              {"m_FieldOfView", "float", 0x800},       {"m_AspectRatio", "float", 0},
                              {"m_Orthographic", "bool", 0x4000},      {"m_OrthographicSize", "float", 0},
                              {"m_Material", "PPtr<Material>", 0x800}, {"m_IgnoreLayers", "BitField", 0}};
    TypeTreeIterator child = tree.Root().Children();
    // Skips the fields of the base classes, which come first. If the name is missing, the walk
    // ends on a null child and the first ASSERT in the loop reports it.
    while (!child.IsNull() && std::strcmp(child.Name(), "m_NearClipPlane") != 0)
        child = child.Next();
    // Tree and table advance together, so a field inserted between two expected ones fails at the
    // next name.
    for (const Field& field : expected)
    {
        ASSERT_FALSE(child.IsNull()) << field.name;
        EXPECT_STREQ(child.Name(), field.name);
        EXPECT_STREQ(child.Type(), field.type);
        // This bit is compared both ways: it must be set where the table has it and clear
        // elsewhere. The 0x4000 bit is checked only where the table expects it.
        EXPECT_EQ(child.GetNode().m_MetaFlag & 0x800, field.flags & 0x800) << field.name;
        if (field.flags & 0x4000)
        {
            // The bool takes a single byte and a float follows, so the stream has to be padded to
            // bring the next field back to its alignment.
            EXPECT_NE(child.GetNode().m_MetaFlag & 0x4000, 0u) << "aligned after the byte";
        }
        child = child.Next();
    }
    // Catches a field appended at the end, which the loop over the table would not see.
    EXPECT_TRUE(child.IsNull()) << "nothing after the layer mask";

    projector.SetOrthographic(true);
    projector.SetOrthographicSize(2.5f);
    projector.SetNearClipPlane(0.5f);
    projector.SetFarClipPlane(12.0f);
    // Bits 4 and 5, so the layer mask is neither empty nor full when it is compared.
    projector.SetIgnoreLayers(0x30u);
    Projector* plain = nullptr;
    Projector* checked = nullptr;
    RoundTrip(projector, plain, checked);
    for (Projector* copy : {plain, checked})
    {
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->GetOrthographic());
        EXPECT_EQ(copy->GetOrthographicSize(), 2.5f);
        EXPECT_EQ(copy->GetNearClipPlane(), 0.5f);
        EXPECT_EQ(copy->GetFarClipPlane(), 12.0f);
        EXPECT_EQ(copy->GetIgnoreLayers(), 0x30u);
        DeleteObjectUnderLock(copy);
    }
}
