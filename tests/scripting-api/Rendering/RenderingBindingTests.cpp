/*
 * Tests the native functions behind the rendering script classes, from the call table down to
 * single values. Some tests call the binding functions with a script wrapper as the receiver,
 * others go through the members of the script classes, and both compare the result with the native
 * object. Errors are caught with Raised as a pair of exception type and message, and log reports
 * with a LogCapture made before the call. Native objects made by a test are handed to the fixture,
 * which destroys them, unless the test destroys them itself. Wrappers have to be made while their
 * native object still lives, since several tests use them after its destruction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Objects/Geometry/Primitives.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/Textures/Texture3D.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/CameraBindings.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Rendering/TextureNative.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Rendering/RenderingCalls.h"
#include "tests/scripting-api/Rendering/RenderingTestSupport.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace RenderingBindingTestsFile
{

using namespace CameraBindings;
using namespace RenderingCalls;
using namespace TextureBindings;

namespace
{
// Exception type first, message second, in the form Raised answers. A null array argument raises
// the same type with a message of its own, so comparing the whole pair tells a dead receiver from
// a bad argument.
const std::pair<std::string, std::string> kNullReference("System.NullReferenceException", "");

// The call names each script class must find in the table.
const std::map<std::string, std::set<std::string>> kRenderingCallNames = {
    {"VelkoEngine.Camera",
     {"get_fieldOfView",
      "set_fieldOfView",
      "get_nearClipPlane",
      "set_nearClipPlane",
      "get_farClipPlane",
      "set_farClipPlane",
      "set_renderingPath",
      "get_hdr",
      "get_orthographicSize",
      "set_orthographicSize",
      "get_orthographic",
      "set_orthographic",
      "get_transparencySortMode",
      "set_transparencySortMode",
      "get_depth",
      "set_depth",
      "get_aspect",
      "set_aspect",
      "get_cullingMask",
      "set_cullingMask",
      "get_eventMask",
      "set_eventMask",
      "INTERNAL_get_backgroundColor",
      "INTERNAL_set_backgroundColor",
      "INTERNAL_get_rect",
      "INTERNAL_set_rect",
      "INTERNAL_get_pixelRect",
      "get_targetTexture",
      "set_targetTexture",
      "get_pixelWidth",
      "get_pixelHeight",
      "INTERNAL_get_worldToCameraMatrix",
      "INTERNAL_set_worldToCameraMatrix",
      "INTERNAL_get_projectionMatrix",
      "INTERNAL_set_projectionMatrix",
      "INTERNAL_CALL_ResetProjectionMatrix",
      "get_clearFlags",
      "set_clearFlags",
      "INTERNAL_CALL_WorldToScreenPoint",
      "INTERNAL_CALL_WorldToViewportPoint",
      "INTERNAL_CALL_ViewportToWorldPoint",
      "INTERNAL_CALL_ScreenToWorldPoint",
      "INTERNAL_CALL_ScreenToViewportPoint",
      "INTERNAL_CALL_ScreenPointToRay",
      "get_main",
      "get_current",
      "get_allCamerasCount",
      "GetAllCameras",
      "Render",
      "RenderWithShader",
      "CopyFrom",
      "get_depthTextureMode",
      "set_depthTextureMode",
      "INTERNAL_CALL_RaycastTry",
      "INTERNAL_CALL_RaycastTry2D"}},
    {"VelkoEngine.ComputeBuffer", {"InitBuffer", "DestroyBuffer", "InternalSetData", "CopyCount"}},
    {"VelkoEngine.Display",
     {"GetSystemExtImpl", "GetRenderingExtImpl", "GetRenderingBuffersImpl", "SetRenderingResolutionImpl", "ActivateDisplayImpl",
      "SetParamsImpl", "RelativeMouseAtImpl"}},
    {"VelkoEngine.Gizmos",
     {"INTERNAL_CALL_DrawLine", "INTERNAL_CALL_DrawWireCube", "INTERNAL_CALL_DrawCube", "INTERNAL_get_color", "INTERNAL_set_color",
      "INTERNAL_set_matrix"}},
    {"VelkoEngine.GL",
     {"Begin", "End", "Vertex3", "TexCoord2", "MultiTexCoord2", "LoadOrtho", "INTERNAL_CALL_LoadProjectionMatrix", "LoadIdentity",
      "PushMatrix", "PopMatrix", "INTERNAL_CALL_GetGPUProjectionMatrix", "SetRevertBackfacing", "INTERNAL_CALL_Internal_Clear",
      "ClearWithSkybox"}},
    {"VelkoEngine.Graphics",
     {"INTERNAL_CALL_Internal_DrawMeshNow2", "DrawProceduralIndirect", "DrawTexture", "Blit", "Internal_BlitMaterial",
      "Internal_BlitMultiTap", "Internal_SetNullRT", "Internal_SetRTSimple", "ClearRandomWriteTargets",
      "Internal_SetRandomWriteTargetBuffer"}},
    {"VelkoEngine.Gradient", {"Init", "Cleanup"}},
    {"VelkoEngine.GUILayer", {"INTERNAL_CALL_HitTest"}},
    {"VelkoEngine.GUITexture", {"INTERNAL_get_color", "INTERNAL_set_color", "get_texture", "set_texture"}},
    {"VelkoEngine.Light",
     {"set_type", "INTERNAL_get_color", "INTERNAL_set_color", "get_intensity", "set_intensity", "set_shadows", "set_flare"}},
    {"VelkoEngine.Material",
     {"get_shader",
      "set_shader",
      "INTERNAL_CALL_SetColor",
      "GetColor",
      "SetTexture",
      "GetTexture",
      "INTERNAL_CALL_SetTextureOffset",
      "INTERNAL_CALL_SetTextureScale",
      "INTERNAL_CALL_SetMatrix",
      "SetBuffer",
      "SetPass",
      "SetFloat",
      "GetFloat",
      "HasProperty",
      "GetTag",
      "get_passCount",
      "get_renderQueue",
      "set_renderQueue",
      "Internal_CreateWithShader",
      "Internal_CreateWithMaterial",
      "CopyPropertiesFromMaterial"}},
    {"VelkoEngine.Mesh",
     {"Internal_Create",    "Clear",         "get_vertices", "set_vertices",        "get_normals",         "set_normals",
      "set_tangents",       "set_uv",        "set_uv2",      "set_colors",          "set_colors32",        "RecalculateBounds",
      "RecalculateNormals", "set_triangles", "SetTriangles", "INTERNAL_get_bounds", "INTERNAL_set_bounds", "get_vertexCount",
      "set_subMeshCount",   "MarkDynamic"}},
    {"VelkoEngine.MeshFilter", {"get_mesh", "set_mesh", "get_sharedMesh", "set_sharedMesh"}},
    {"VelkoEngine.Renderer",
     {"get_enabled", "set_enabled", "set_castShadows", "set_receiveShadows", "get_material", "set_material", "get_sharedMaterial",
      "set_materials", "set_sharedMaterials", "get_bounds", "set_sortingLayerName", "get_sortingOrder", "set_sortingOrder"}},
    {"VelkoEngine.RenderSettings", {"set_fog", "INTERNAL_set_fogColor", "set_fogEndDistance", "INTERNAL_set_ambientLight", "get_skybox"}},
    {"VelkoEngine.RenderTexture",
     {"Internal_CreateRenderTexture", "GetTemporary", "ReleaseTemporary", "Internal_GetWidth", "Internal_GetHeight", "Internal_SetWidth",
      "Internal_SetHeight", "Internal_SetSRGBReadWrite", "set_depth", "set_isPowerOfTwo", "get_format", "set_format",
      "INTERNAL_CALL_DiscardContents", "INTERNAL_CALL_MarkRestoreExpected", "GetColorBuffer", "GetDepthBuffer", "set_active"}},
    {"VelkoEngine.Rendering.SphericalHarmonicsL2",
     {"INTERNAL_CALL_ClearInternal", "INTERNAL_CALL_AddAmbientLightInternal", "INTERNAL_CALL_AddDirectionalLightInternal"}},
    {"VelkoEngine.Screen", {"get_width", "get_height", "get_dpi", "get_orientation"}},
    {"VelkoEngine.Shader",
     {"Find", "get_isSupported", "EnableKeyword", "DisableKeyword", "set_maximumLOD", "set_globalMaximumLOD", "PropertyToID"}},
    {"VelkoEngine.Skybox", {"get_material", "set_material"}},
    {"VelkoEngine.Sprite", {"get_texture", "get_textureRect"}},
    {"VelkoEngine.SpriteRenderer", {"SetSprite_INTERNAL"}},
    {"VelkoEngine.Texture",
     {"Internal_GetWidth", "Internal_GetHeight", "set_filterMode", "set_anisoLevel", "set_wrapMode", "get_texelSize"}},
    {"VelkoEngine.Texture2D",
     {"Internal_Create", "INTERNAL_CALL_SetPixel", "GetPixels", "Apply", "LoadImage", "INTERNAL_CALL_ReadPixels", "EncodeToPNG"}},
    {"VelkoEngine.Texture3D", {"Internal_Create", "SetPixels", "Apply"}},
};

// A script manager for the wrappers' classes (one made here goes again).
class RenderingBindingTest : public testing::Test
{
protected:
    // Must run before a test makes wrappers or script arrays, which need the script classes. The
    // result is kept so that TearDown can undo just what was done here.
    void SetUp() override { m_ScriptManager = MakeScriptManagerIfMissing(); }
    // Objects go before the assets their components may refer to, and the script manager goes last
    // because the wrappers depend on it.
    void TearDown() override
    {
        // An object that a test destroys itself must not be in this list, or it would be destroyed
        // twice.
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        for (Object* object : m_Assets)
            DestroyObjectWithChecks(object, true);
        TakeAwayScriptManager(m_ScriptManager);
    }

    // `component` is the engine's class name and T the C++ type it is read back as. The two may
    // differ: the renderer tests create a "ScriptTestRenderer" and read it as Renderer. The
    // component must be a T, because the query result is dereferenced at once. The nullptr ends
    // the variable argument list.
    template <class T> T& Add(const char* name, const char* component)
    {
        GameObject* object = CreateGameObjectWithComponents(name, "Transform", component, nullptr);
        m_Objects.push_back(object);
        return *object->QueryComponent<T>();
    }

    // Hands the asset to the fixture for destruction and gives the same object back as a
    // reference, so creation fits on one line. The asset must not be null.
    template <class T> T& AddAsset(T* asset)
    {
        m_Assets.push_back(asset);
        return *asset;
    }

    // Destroyed with their whole hierarchy, so a test adds the root object and not its children.
    std::vector<GameObject*> m_Objects;
    // Holds materials, shaders, textures and meshes, among them the native objects that a
    // script-side New creates.
    std::vector<Object*> m_Assets;
    Object* m_ScriptManager = nullptr;
};

// Takes the captured reports and keeps their text alone. Comparing the whole vector then checks
// the number and order of the reports as well as their wording.
std::vector<std::string> ReportedMessages(ApplicationTests::LogCapture& capture)
{
    std::vector<std::string> messages;
    for (const ApplicationTests::LoggedReport& report : capture.Take())
        messages.push_back(report.message);
    return messages;
}

// The element size is in bytes and has to fit the class: a pointer's size for classes held by
// reference such as Camera or Material, the struct's size for values such as Vector3.
ScriptingArrayPtr NewArrayOf(const char* className, int elementSize, int length)
{
    return ScriptingArrayNew(FindScriptingClass(kEngineImageName, "VelkoEngine", className), elementSize, length);
}
} // namespace

TEST_F(RenderingBindingTest, EveryCallIsOneRowResolvingToItsFunction)
{
    int count = 0;
    const InternalCallTable* tables = GetRenderingInternalCallTables(count);
    std::map<std::string, std::set<std::string>> found;
    // Rows are counted apart from the names because `found` holds sets: a call listed twice in the
    // table would vanish there, but it still changes the row total.
    size_t expectedRows = 0;
    for (const auto& entry : kRenderingCallNames)
        expectedRows += entry.second.size();
    for (int t = 0; t < count; ++t)
    {
        for (int i = 0; i < tables[t].count; ++i)
        {
            const InternalCallEntry& row = tables[t].entries[i];
            const std::string name = InternalCallName(tables[t], row);
            // Looks the call up by its full name, as a script would, and wants the very function
            // of this row. Two rows with one name but different functions could not both pass.
            EXPECT_EQ(Trellis::LookupInternalCall(name.c_str()), row.function) << name;
            found[tables[t].managedClassName].insert(row.method);
        }
    }
    // Compares in both directions: a missing call fails, and so does one in the table that the
    // expected list does not know.
    EXPECT_EQ(found, kRenderingCallNames);
    ExpectOneRowPerCall(tables, count, expectedRows);
    // Guards the expected list itself. A name written twice there would collapse in the set and
    // bring the count below 55.
    EXPECT_EQ(kRenderingCallNames.at("VelkoEngine.Camera").size(), 55u);
}

TEST_F(RenderingBindingTest, ScriptSideTypedSlotsMatchTheTable)
{
    // Goes beyond the name check above: a call can have the right name and still be declared with
    // other argument types on the script side.
    EXPECT_TRUE(FindMistypedInternalCalls().empty());
}

TEST_F(RenderingBindingTest, ANullOrDestroyedReceiverRaisesTheNullReferenceErrorAndChangesNothing)
{
    Camera& camera = Add<Camera>("Cam", "Camera");
    // A wrapper of a living camera, used below as a valid argument for CopyFrom and as a receiver
    // of the wrong class for calls on other types.
    ScriptingObjectPtr live = ScriptingWrapperFor(&camera);
    // Made without Add, since the test destroys this object itself and TearDown must not do it
    // again.
    GameObject* doomed = CreateGameObjectWithComponents("Doomed", "Transform", "Camera", "Light", nullptr);
    // Both wrappers have to be made before the destruction below; they stay behind as script
    // objects without a native object.
    ScriptingObjectPtr deadCamera = ScriptingWrapperFor(doomed->QueryComponent<Camera>());
    ScriptingObjectPtr deadLight = ScriptingWrapperFor(doomed->QueryComponent<Light>());
    DestroyGameObjectHierarchy(*doomed);

    // These merely fill argument slots. The calls have to raise, so no value is read back from
    // them.
    ColorRGBAf color;
    Rectf rect;
    Matrix4x4f matrix;
    VelkoEngine::Bounds bounds;
    const Vector3f point(1, 2, 3);
    const CameraBindings::ScriptRay ray{Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    // Runs the list twice: once with a null receiver, once with a wrapper whose camera is gone.
    // Both must give the same error.
    for (ScriptingObjectPtr self : {ScriptingObjectPtr(nullptr), deadCamera})
    {
        // The list is built inside the loop because the lambdas capture `self` by reference, and
        // that variable lives for one pass.
        const std::vector<std::function<void()>> calls = {
            [&] { Camera_get_fieldOfView(self); },
            [&] { Camera_set_fieldOfView(self, 10); },
            [&] { Camera_get_nearClipPlane(self); },
            [&] { Camera_set_farClipPlane(self, 10); },
            [&] { Camera_set_renderingPath(self, 1); },
            [&] { Camera_get_hdr(self); },
            [&] { Camera_set_orthographic(self, true); },
            [&] { Camera_set_orthographicSize(self, 2); },
            [&] { Camera_set_depth(self, 2); },
            [&] { Camera_set_aspect(self, 2); },
            [&] { Camera_set_cullingMask(self, 2); },
            [&] { Camera_set_eventMask(self, 2); },
            [&] { Camera_INTERNAL_get_backgroundColor(self, color); },
            [&] { Camera_INTERNAL_set_backgroundColor(self, color); },
            [&] { Camera_INTERNAL_get_rect(self, rect); },
            [&] { Camera_INTERNAL_get_pixelRect(self, rect); },
            [&] { Camera_get_targetTexture(self); },
            [&] { Camera_set_targetTexture(self, nullptr); },
            [&] { Camera_get_pixelWidth(self); },
            [&] { Camera_INTERNAL_get_projectionMatrix(self, matrix); },
            [&] { Camera_INTERNAL_set_worldToCameraMatrix(self, matrix); },
            [&] { Camera_INTERNAL_CALL_ResetProjectionMatrix(self); },
            [&] { Camera_set_clearFlags(self, 2); },
            [&] { Camera_INTERNAL_CALL_WorldToScreenPoint(self, point); },
            [&] { Camera_INTERNAL_CALL_ScreenPointToRay(self, point); },
            [&] { Camera_Render(self); },
            [&] { Camera_CopyFrom(self, live); },
            [&] { Camera_set_depthTextureMode(self, 1); },
            [&] { Camera_INTERNAL_CALL_RaycastTry(self, ray, 10); },
            [&] { Camera_INTERNAL_CALL_RaycastTry2D(self, ray, 10); },
        };
        // The index in the failure text counts from 0 in the list above, so "camera call 1" is
        // Camera_set_fieldOfView.
        for (size_t i = 0; i < calls.size(); ++i)
            EXPECT_EQ(Raised(calls[i]), kNullReference) << "camera call " << i;
    }
    // Wrong class behind the wrapper counts as no object of that class.
    const std::vector<std::function<void()>> others = {
        [&] { Light_set_intensity(deadLight, 1); },
        [&] { Light_set_intensity(live, 1); },
        [&] { Light_INTERNAL_get_color(nullptr, color); },
        [&] { Material_GetColor(live, 0); },
        [&] { Material_SetFloat(nullptr, 0, 1); },
        [&] { Material_Internal_CreateWithShader(nullptr, nullptr); },
        [&] { Shader_get_isSupported(nullptr); },
        [&] { Renderer_get_material(nullptr); },
        [&] { Renderer_set_sortingOrder(live, 1); },
        [&] { MeshFilter_get_mesh(nullptr); },
        [&] { Mesh_get_vertices(nullptr); },
        [&] { Mesh_INTERNAL_get_bounds(nullptr, bounds); },
        [&] { Texture_Internal_GetWidth(nullptr); },
        [&] { Texture2D_INTERNAL_CALL_SetPixel(nullptr, 0, 0, color); },
        [&] { Texture3D_SetPixels(nullptr, nullptr, 0); },
        [&] { Texture3D_Apply(live, true); },
        [&] { RenderTexture_get_format(nullptr); },
        [&] { Skybox_get_material(nullptr); },
        [&] { GUITexture_INTERNAL_set_color(nullptr, color); },
        [&] { GUITexture_get_texture(live); },
        [&] { GUILayer_INTERNAL_CALL_HitTest(nullptr, point); },
        [&] { Light_set_flare(deadLight, nullptr); },
        [&] { Material_SetPass(nullptr, 0); },
        [&] { Material_INTERNAL_CALL_SetMatrix(nullptr, 0, matrix); },
        [&] { Material_SetBuffer(live, nullptr, nullptr); },
        [&] { Shader_set_maximumLOD(nullptr, 100); },
        [&] { Mesh_get_normals(nullptr); },
        [&] { Mesh_set_tangents(nullptr, nullptr); },
        [&] { Mesh_set_uv2(live, nullptr); },
        [&] { RenderTexture_INTERNAL_CALL_MarkRestoreExpected(nullptr); },
        [&] { Sprite_get_texture(nullptr); },
        [&] { Sprite_get_textureRect(live); },
        [&] { SpriteRenderer_SetSprite_INTERNAL(nullptr, nullptr); },
    };
    // This list has its own numbering: "other call 1" is the light call made on the living
    // camera's wrapper.
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(Raised(others[i]), kNullReference) << "other call " << i;
    // 60 is the field of view a new camera starts with. The living camera took part as an argument
    // and as a wrong receiver and must come out unchanged.
    EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
}

TEST_F(RenderingBindingTest, CameraPropertiesRoundTrip)
{
    Camera& camera = Add<Camera>("Cam", "Camera");
    ScriptingObjectPtr self = ScriptingWrapperFor(&camera);
    // Without a wrapper the calls below would raise for a null receiver, so the test stops here.
    ASSERT_NE(self, nullptr);

    // Pairs a setter with its getter, so one loop can cover properties that share a signature. The
    // name appears in the failure text.
    struct FloatProperty
    {
        const char* name;
        void (*set)(ScriptingObjectPtr, float);
        float (*get)(ScriptingObjectPtr);
        float value;
    };
    // The values can be held exactly in a float, so plain equality is a fair test. They are left
    // set on the camera and affect the projection check further down.
    const FloatProperty floats[] = {
        {"fieldOfView", &Camera_set_fieldOfView, &Camera_get_fieldOfView, 35.0f},
        {"nearClipPlane", &Camera_set_nearClipPlane, &Camera_get_nearClipPlane, 0.5f},
        {"farClipPlane", &Camera_set_farClipPlane, &Camera_get_farClipPlane, 250.0f},
        {"orthographicSize", &Camera_set_orthographicSize, &Camera_get_orthographicSize, 7.5f},
        {"depth", &Camera_set_depth, &Camera_get_depth, -3.0f},
        {"aspect", &Camera_set_aspect, &Camera_get_aspect, 1.5f},
    };
    for (const FloatProperty& p : floats)
    {
        p.set(self, p.value);
        EXPECT_EQ(p.get(self), p.value) << p.name;
    }
    struct IntProperty
    {
        const char* name;
        void (*set)(ScriptingObjectPtr, int32_t);
        int32_t (*get)(ScriptingObjectPtr);
        int32_t value;
    };
    // The culling mask 0x80000005 has bits 0, 2 and 31 set and is negative as an int32_t, so it
    // shows that the top bit survives the trip through the signed type.
    const IntProperty ints[] = {
        {"transparencySortMode", &Camera_set_transparencySortMode, &Camera_get_transparencySortMode, 2},
        {"cullingMask", &Camera_set_cullingMask, &Camera_get_cullingMask, int32_t(0x80000005)},
        {"eventMask", &Camera_set_eventMask, &Camera_get_eventMask, 6},
        {"clearFlags", &Camera_set_clearFlags, &Camera_get_clearFlags, 3},
        {"depthTextureMode", &Camera_set_depthTextureMode, &Camera_get_depthTextureMode, 2},
    };
    for (const IntProperty& p : ints)
    {
        p.set(self, p.value);
        EXPECT_EQ(p.get(self), p.value) << p.name;
    }
    Camera_set_orthographic(self, true);
    EXPECT_TRUE(Camera_get_orthographic(self));
    // The table has a setter for the rendering path but no getter, so the value is read from the
    // native camera.
    Camera_set_renderingPath(self, 0);
    EXPECT_EQ(camera.GetRenderingPath(), 0);

    // Four different components, so a swapped channel would show.
    const ColorRGBAf background(0.25f, 0.5f, 0.75f, 1.0f);
    Camera_INTERNAL_set_backgroundColor(self, background);
    ColorRGBAf readColor;
    Camera_INTERNAL_get_backgroundColor(self, readColor);
    EXPECT_EQ(readColor, background);
    const Rectf viewport(0.25f, 0.0f, 0.5f, 1.0f);
    Camera_INTERNAL_set_rect(self, viewport);
    Rectf readRect;
    Camera_INTERNAL_get_rect(self, readRect);
    EXPECT_EQ(readRect, viewport);

    // An explicit projection holds until it is reset.
    Matrix4x4f explicitProjection;
    // An identity matrix with 3 in its first cell can be told apart from the camera's own
    // projection.
    explicitProjection.SetIdentity();
    explicitProjection.Get(0, 0) = 3.0f;
    Camera_INTERNAL_set_projectionMatrix(self, explicitProjection);
    Matrix4x4f readMatrix;
    Camera_INTERNAL_get_projectionMatrix(self, readMatrix);
    EXPECT_EQ(readMatrix.Get(0, 0), 3.0f);
    Camera_INTERNAL_CALL_ResetProjectionMatrix(self);
    Camera_INTERNAL_get_projectionMatrix(self, readMatrix);
    Matrix4x4f implicitProjection;
    // The expected matrix is calculated from the camera rather than written out, because the
    // properties set above shape it: near is 0.5, far is 250 and orthographic is on.
    camera.CalculateProjectionMatrix(implicitProjection, camera.GetNear(), camera.GetFar());
    EXPECT_EQ(readMatrix.Get(0, 0), implicitProjection.Get(0, 0));
    EXPECT_EQ(readMatrix.Get(1, 1), implicitProjection.Get(1, 1));
}

TEST_F(RenderingBindingTest, CameraListsMainCameraAndCopy)
{
    Camera& first = Add<Camera>("First", "Camera");
    Camera& second = Add<Camera>("Second", "Camera");
    // Cameras just added may still be waiting to join the manager's list. Processing the pending
    // changes first lets both be counted.
    GetRenderManager().ProcessPendingCameraChanges();
    const int32_t count = Camera_get_allCamerasCount();
    // At least two, not exactly two, since cameras from elsewhere in the process may be listed
    // too. Later sizes are therefore derived from `count`.
    ASSERT_GE(count, 2);

    // One slot too few: the call has to refuse the array rather than fill part of it.
    ScriptingArrayPtr shortArray = NewArrayOf("Camera", sizeof(ScriptingObjectPtr), count - 1);
    EXPECT_EQ(Raised([&] { Camera_GetAllCameras(shortArray); }).first, "System.ArgumentException");
    EXPECT_EQ(Raised([] { Camera_GetAllCameras(nullptr); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("(null)")));
    // Two slots too many. With two cameras the array has four slots: 0 and 1 get cameras, 2 and 3
    // must end up null.
    ScriptingArrayPtr longArray = NewArrayOf("Camera", sizeof(ScriptingObjectPtr), count + 2);
    // Fills the last slot beforehand, so the null found there later proves that the call clears
    // the unused tail and does not just leave it alone.
    ScriptingArraySetElement(longArray, count + 1, ScriptingWrapperFor(&first));
    EXPECT_EQ(Camera_GetAllCameras(longArray), count);
    EXPECT_EQ(ScriptingArrayGetObject(longArray, count), nullptr);
    EXPECT_EQ(ScriptingArrayGetObject(longArray, count + 1), nullptr);

    // Only an enabled camera tagged "MainCamera" is the main camera.
    EXPECT_EQ(Camera_get_main(), nullptr);
    // Changes nothing but the tag: the main camera is null before this line and `second` after it.
    second.GetGameObject().SetTag(5);
    EXPECT_EQ(Camera_get_main(), ScriptingWrapperFor(&second));
    second.SetEnabled(false);
    EXPECT_EQ(Camera_get_main(), nullptr);

    // The capture has to exist before the call whose report it should catch.
    ApplicationTests::LogCapture capture;
    // Gives the source a value other than the default 60, so a copy can be told from no copy.
    first.SetFieldOfView(20.0f);
    // A null source is reported in the log and does not raise, unlike a null receiver. The target
    // keeps its 60.
    Camera_CopyFrom(ScriptingWrapperFor(&second), nullptr);
    EXPECT_EQ(ReportedMessages(capture), std::vector<std::string>{"Camera to copy from must not be null"});
    EXPECT_EQ(second.GetFieldOfView(), 60.0f);
    Camera_CopyFrom(ScriptingWrapperFor(&second), ScriptingWrapperFor(&first));
    EXPECT_EQ(second.GetFieldOfView(), 20.0f);
}

TEST_F(RenderingBindingTest, MouseRaysThatCannotHitAnswerNull)
{
    Camera& camera = Add<Camera>("Cam", "Camera");
    ScriptingObjectPtr self = ScriptingWrapperFor(&camera);
    // A ray without a direction cannot be cast, even with 100 units of reach.
    const CameraBindings::ScriptRay noDirection{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    const CameraBindings::ScriptRay forward{Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    EXPECT_EQ(Camera_INTERNAL_CALL_RaycastTry(self, noDirection, 100.0f), nullptr);
    // Here the direction is fine and the reach is zero.
    EXPECT_EQ(Camera_INTERNAL_CALL_RaycastTry(self, forward, 0.0f), nullptr);
    // Both ray and reach are usable in this case; the test itself adds nothing but a camera, so
    // there is nothing to hit.
    EXPECT_EQ(Camera_INTERNAL_CALL_RaycastTry2D(self, forward, 100.0f), nullptr);
}

TEST_F(RenderingBindingTest, LightsAndRenderersKeepTheirLimits)
{
    Light& light = Add<Light>("Lamp", "Light");
    ScriptingObjectPtr lamp = ScriptingWrapperFor(&light);
    // Pairs of the value given and the value stored. Intensity is held between 0 and 8: 10 becomes
    // 8, -1 becomes 0, and 2.5 stays as it is.
    const std::pair<float, float> intensities[] = {{10.0f, 8.0f}, {-1.0f, 0.0f}, {2.5f, 2.5f}};
    for (const auto& [given, stored] : intensities)
    {
        Light_set_intensity(lamp, given);
        EXPECT_EQ(Light_get_intensity(lamp), stored) << given;
    }
    const ColorRGBAf warm(1.0f, 0.5f, 0.25f, 1.0f);
    Light_INTERNAL_set_color(lamp, warm);
    ColorRGBAf readColor;
    Light_INTERNAL_get_color(lamp, readColor);
    EXPECT_EQ(readColor, warm);
    // Type and shadows have setters but no getters in the call table, so both are checked on the
    // native light.
    Light_set_type(lamp, 1);
    EXPECT_EQ(light.GetType(), 1);
    Light_set_shadows(lamp, 2);
    EXPECT_EQ(light.GetShadows(), 2);

    Renderer& renderer = Add<Renderer>("Mesh", "ScriptTestRenderer");
    ScriptingObjectPtr self = ScriptingWrapperFor(&renderer);
    // The order is kept in 16 signed bits: 40000 does not fit and wraps to 40000 - 65536 = -25536.
    // Script code gets the wrapped number back.
    Renderer_set_sortingOrder(self, 40000);
    EXPECT_EQ(Renderer_get_sortingOrder(self), -25536);
    Renderer_set_enabled(self, false);
    EXPECT_FALSE(Renderer_get_enabled(self));
}

TEST_F(RenderingBindingTest, RendererMaterialSlots)
{
    Renderer& renderer = Add<Renderer>("Mesh", "ScriptTestRenderer");
    ScriptingObjectPtr self = ScriptingWrapperFor(&renderer);
    // The materials need some shader but nothing is drawn, so the error shader spares the test
    // from building one. They differ by instance ID.
    Velko::Material& a = AddAsset(Velko::Material::CreateMaterial(Shader::GetErrorShader(), 0));
    Velko::Material& b = AddAsset(Velko::Material::CreateMaterial(Shader::GetErrorShader(), 0));

    // No slot: the material getter makes one with its own material.
    EXPECT_EQ(Renderer_get_sharedMaterial(self), nullptr);
    // Unlike the sharedMaterial getter just above, which answers null and creates nothing, this
    // getter changes the renderer.
    ScriptingObjectPtr own = Renderer_get_material(self);
    ASSERT_NE(own, nullptr);
    // The getter created a native material that the test has to get rid of, so it joins the
    // fixture's assets.
    m_Assets.push_back(static_cast<Object*>(ScriptingObjectGetCachedPtr(own)));
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    // A second read must give the same wrapper, or scripts would create a new material with each
    // access.
    EXPECT_EQ(Renderer_get_material(self), own);

    // Three slots stay three; only the first changes.
    ScriptingArrayPtr three = NewArrayOf("Material", sizeof(ScriptingObjectPtr), 3);
    // All three slots get `a`, so a slot that changes by mistake is easy to see.
    for (int i = 0; i < 3; ++i)
        ScriptingArraySetElement(three, i, ScriptingWrapperFor(&a));
    Renderer_set_materials(self, three);
    Renderer_set_material(self, ScriptingWrapperFor(&b));
    ASSERT_EQ(renderer.GetMaterialCount(), 3);
    // Slot 0 now holds `b` while slot 2 still holds `a`: setting a single material replaces the
    // first slot and does not shorten the list.
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), b.GetInstanceID());
    EXPECT_EQ(renderer.GetMaterialInstanceID(2), a.GetInstanceID());
    // Reading the shared material makes no copy, so slot 0 still holds `b` itself when the next
    // read is made.
    EXPECT_EQ(Renderer_get_sharedMaterial(self), ScriptingWrapperFor(&b));

    // The private copy is made from the shared material once.
    ScriptingObjectPtr copy = Renderer_get_material(self);
    Velko::Material* instance = static_cast<Velko::Material*>(ScriptingObjectGetCachedPtr(copy));
    ASSERT_NE(instance, nullptr);
    m_Assets.push_back(instance);
    // The copy is a different object from `b`, so a script that edits it leaves `b` alone for
    // other users.
    EXPECT_NE(instance, &b);
    // The copy has also taken the place of `b` in slot 0, which is why the next read finds it and
    // copies nothing.
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), instance->GetInstanceID());
    EXPECT_EQ(Renderer_get_material(self), copy);

    // The receiver is alive here, so the error is about the array and carries its own message.
    EXPECT_EQ(Raised([&] { Renderer_set_materials(self, nullptr); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("material array is null")));
}

// A primitive is drawn with the engine's default surface, the "Standard"
// shader's material (the error shader's when the content lacks it), never
// with the shaderless default of empty slots.
TEST_F(RenderingBindingTest, PrimitivesTakeTheDefaultStandardMaterial)
{
    GameObject* sphere = CreatePrimitive(kPrimitiveSphere);
    // The check comes before the object joins m_Objects, because TearDown dereferences the entries
    // of that list.
    ASSERT_NE(sphere, nullptr);
    m_Objects.push_back(sphere);
    Renderer* renderer = sphere->QueryComponent<Renderer>();
    ASSERT_NE(renderer, nullptr);
    // This material is shared by the engine and not made for the test, so it is not given to the
    // fixture to destroy.
    Velko::Material* standard = Velko::Material::GetDefaultStandardMaterial();
    ASSERT_NE(standard, nullptr);
    EXPECT_NE(standard->GetShader(), nullptr);
    // Comparing instance IDs proves that the sphere uses the shared material itself and not a copy
    // with equal values.
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), standard->GetInstanceID());
}

TEST_F(RenderingBindingTest, MaterialPropertiesThroughScriptCalls)
{
    // The shader is given to the fixture before it is parsed, so it is destroyed even if the
    // assert below ends the test.
    Shader& shader = AddAsset(static_cast<Shader*>(Object::Produce(ClassID::Shader)));
    ASSERT_TRUE(shader.SetScriptAndParse(R"(Shader "Test/ScriptMaterial" {
Properties {
    _Color ("Color", Color) = (0.5, 0.5, 0.5, 1)
    _Shininess ("Shininess", Range(0, 1)) = 0.5
    _MainTex ("Base", 2D) = "white" {}
}
SubShader { Pass { } }
})"));
    // The length is passed along with the text and must match it: "Test/ScriptMaterial" has 19
    // characters. The shader is found by the name in its source text.
    EXPECT_EQ(Shader_Find(ScriptingStringNewLen("Test/ScriptMaterial", 19)), ScriptingWrapperFor(&shader));
    // An unknown name answers null and raises nothing.
    EXPECT_EQ(Shader_Find(ScriptingStringNewLen("Test/Missing", 12)), nullptr);
    Velko::Material& material = AddAsset(Velko::Material::CreateMaterial(&shader, 0));
    ScriptingObjectPtr self = ScriptingWrapperFor(&material);
    ScriptingStringPtr colorName = ScriptingStringNewLen("_Color", 6);
    // A null name gives -1, which is no property, instead of an error.
    EXPECT_EQ(Shader_PropertyToID(nullptr), -1);
    const int32_t id = Shader_PropertyToID(colorName);
    // A second string object with the same text must give the same ID: the ID hangs on the
    // characters, not on the object.
    EXPECT_EQ(Shader_PropertyToID(ScriptingStringNewLen("_Color", 6)), id);

    // The alpha of 0.5 differs from the shader's default of 1, so the check covers all four
    // components.
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 0.5f);
    Material_INTERNAL_CALL_SetColor(self, id, red);
    EXPECT_EQ(Material_GetColor(self, id), red);
    Material_SetFloat(self, Shader_PropertyToID(ScriptingStringNewLen("_Shininess", 10)), 0.25f);
    EXPECT_EQ(Material_GetFloat(self, Shader_PropertyToID(ScriptingStringNewLen("_Shininess", 10))), 0.25f);
    Material_set_renderQueue(self, 3100);
    EXPECT_EQ(Material_get_renderQueue(self), 3100);

    // Built on the native side, so it needs Reset and storage by hand before it can be used as a
    // texture.
    Texture2D& texture = AddAsset(static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D)));
    texture.Reset();
    ASSERT_TRUE(texture.CreateStorage(4, 4, 4, 0, 1));
    const int32_t mainTex = Shader_PropertyToID(ScriptingStringNewLen("_MainTex", 8));
    Material_SetTexture(self, mainTex, ScriptingWrapperFor(&texture));
    EXPECT_EQ(Material_GetTexture(self, mainTex), ScriptingWrapperFor(&texture));
    // Null is a valid value that takes the texture off again. The getter then answers null, not a
    // texture for the "white" default in the shader.
    Material_SetTexture(self, mainTex, nullptr);
    EXPECT_EQ(Material_GetTexture(self, mainTex), nullptr);

    ApplicationTests::LogCapture capture;
    // A null source is reported and nothing is copied, so the colour set earlier is still there
    // afterwards.
    Material_CopyPropertiesFromMaterial(self, nullptr);
    EXPECT_EQ(ReportedMessages(capture), std::vector<std::string>{"Trying to copy properties from null material."});
    EXPECT_EQ(Material_GetColor(self, id), red);

    // A script-made copy keeps the source's values.
    VelkoEngine::Material* copy = VelkoEngine::Material::New(static_cast<VelkoEngine::Material*>(self));
    // A script-side New also makes a native object. The test fetches it from the wrapper so that
    // the fixture can destroy it.
    Object* native = static_cast<Object*>(ScriptingObjectGetCachedPtr(copy));
    ASSERT_NE(native, nullptr);
    m_Assets.push_back(native);
    EXPECT_EQ(Material_GetColor(copy, id), red);
    EXPECT_EQ(Material_get_shader(copy), ScriptingWrapperFor(&shader));
    // New has one form taking a material and one taking a shader. The cast picks the shader form,
    // which a bare nullptr could not do.
    EXPECT_EQ(Raised([] { VelkoEngine::Material::New(static_cast<VelkoEngine::Shader*>(nullptr)); }), kNullReference);
}

TEST_F(RenderingBindingTest, TexturePixelsThroughScriptCalls)
{
    // The two sides differ in length, so swapped width and height would show below.
    VelkoEngine::Texture2D* script = VelkoEngine::Texture2D::New(4, 2, VelkoEngine::TextureFormat::RGBA32, false, false);
    Texture2D* texture = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(script));
    ASSERT_NE(texture, nullptr);
    m_Assets.push_back(texture);
    EXPECT_EQ(script->width(), 4);
    EXPECT_EQ(script->height(), 2);

    // Pixel (1, 1) in rows of four is element 1 * 4 + 1 = 5 of the array read back, out of 4 * 2 =
    // 8 elements.
    script->SetPixel(1, 1, VelkoEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    Trellis::ScriptArrayOf<VelkoEngine::Color>* pixels = script->GetPixels(0, 0, 4, 2);
    ASSERT_EQ(ScriptingArraySize(pixels), 8);
    const ColorRGBAf set = ScriptingArrayElement<ColorRGBAf>(pixels, 5);
    EXPECT_EQ(set, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));

    // A bad size raises an exception instead of returning a wrapper without a texture behind it.
    EXPECT_EQ(
        Raised([] { VelkoEngine::Texture2D::New(-4, 2); }),
        std::make_pair(std::string("VelkoEngine.VelkoException"), std::string("Failed to create texture because of invalid parameters.")));

    // From here on the pixels are closed to scripts. The name is set because the error message
    // quotes it.
    texture->SetIsReadable(false);
    texture->SetName("sky");
    EXPECT_EQ(
        Raised([&] { script->SetPixel(0, 0, VelkoEngine::Color()); }),
        std::make_pair(std::string("VelkoEngine.VelkoException"),
                       std::string("Texture 'sky' is not readable, the texture memory can not be accessed from scripts. You can make the "
                                   "texture readable in the Texture Import Settings.")));
}

TEST_F(RenderingBindingTest, VolumeTexturesThroughScriptCalls)
{
    // The last argument asks for mip levels; without them there would be no level 1 to write to
    // below.
    VelkoEngine::Texture3D* script = VelkoEngine::Texture3D::New(4, 4, 4, VelkoEngine::TextureFormat(kTexFormatRGBA32), true);
    ::Texture3D* texture = static_cast<::Texture3D*>(ScriptingObjectGetCachedPtr(script));
    ASSERT_NE(texture, nullptr);
    m_Assets.push_back(texture);
    EXPECT_EQ(script->width(), 4);
    EXPECT_EQ(texture->GetDepth(), 4);

    // Mip 1 is 2 x 2 x 2: eight colours, slices stacked.
    ScriptingArrayPtr colors = ScriptingArrayNew(FindScriptingClass(kEngineImageName, "VelkoEngine", "Color"), int(sizeof(ColorRGBAf)), 8);
    // Red rises from 0 to 1 in steps of 1/7, so the first and last texels have known bytes: 0 and
    // 255.
    for (int i = 0; i < 8; ++i)
        ScriptingArrayElement<ColorRGBAf>(colors, i) = ColorRGBAf(i / 7.0f, 0.0f, 1.0f, 1.0f);
    script->SetPixels(static_cast<Trellis::ScriptArrayOf<VelkoEngine::Color>*>(colors), 1);
    // Points straight into the texture's own memory, so the bytes are read as stored and not
    // through another script call.
    const uint8_t* level1 = texture->GetData() + texture->GetLevelOffset(1);
    // RGBA32 takes four bytes per texel, so texel 7 starts at byte 28. Its red is there and its
    // blue two bytes further on.
    EXPECT_EQ(level1[0], 0);
    EXPECT_EQ(level1[7 * 4], 255);
    EXPECT_EQ(level1[7 * 4 + 2], 255);
    // Rebuilding the mips would fill level 1 from level 0, which was never written, and the
    // colours set above would be lost.
    script->Apply(false);
    EXPECT_EQ(level1[7 * 4], 255); // no mip rebuild without asking

    // Three ways to be refused: a side of 3, the block-compressed DXT1 format, and a side of 2048.
    // The error is the same as for a 2D texture with a negative size.
    for (auto create :
         std::vector<std::function<void()>>{
             [] { VelkoEngine::Texture3D::New(3, 4, 4, VelkoEngine::TextureFormat(kTexFormatRGBA32), false); },
             [] { VelkoEngine::Texture3D::New(4, 4, 4, VelkoEngine::TextureFormat(kTexFormatDXT1), false); },
             [] { VelkoEngine::Texture3D::New(2048, 1, 1, VelkoEngine::TextureFormat(kTexFormatAlpha8), false); }})
        EXPECT_EQ(Raised(create), std::make_pair(std::string("VelkoEngine.VelkoException"),
                                                 std::string("Failed to create texture because of invalid parameters.")));
}

TEST_F(RenderingBindingTest, DepthBitsPickTheDepthFormat)
{
    // Pairs of requested bits and the resulting format, chosen at the borders: 0 or less gives 0,
    // 1 to 16 gives 1, and 17 already gives 2, as 24 does.
    const std::pair<int32_t, int32_t> cases[] = {{-8, 0}, {0, 0}, {1, 1}, {16, 1}, {17, 2}, {24, 2}};
    for (const auto& [bits, format] : cases)
        EXPECT_EQ(DepthFormatForBits(bits), format) << bits;
}

TEST_F(RenderingBindingTest, MeshesThatAreNotReadableReportAndStayUnchanged)
{
    VelkoEngine::Mesh* script = VelkoEngine::Mesh::New();
    Mesh* mesh = static_cast<Mesh*>(ScriptingObjectGetCachedPtr(script));
    ASSERT_NE(mesh, nullptr);
    m_Assets.push_back(mesh);
    // The name appears in the reports compared at the end, which is how they say which mesh was
    // meant.
    mesh->SetName("rock");

    // Elements 1 and 2 are filled in; element 0 is left as the new array has it.
    ScriptingArrayPtr vertices = NewArrayOf("Vector3", sizeof(Vector3f), 3);
    ScriptingArrayElement<Vector3f>(vertices, 1) = Vector3f(1, 0, 0);
    ScriptingArrayElement<Vector3f>(vertices, 2) = Vector3f(0, 1, 0);
    Mesh_set_vertices(script, vertices);
    // The integer class is not an engine class, so NewArrayOf cannot find it and the array is made
    // directly, with four bytes per element.
    ScriptingArrayPtr triangles = ScriptingArrayNew(Trellis::ClassOf<int32_t>(), 4, 3);
    for (int i = 0; i < 3; ++i)
        ScriptingArrayElement<int32_t>(triangles, i) = i;
    // Three submeshes are asked for first, so the count of 1 below shows that setting the plain
    // triangle list puts the mesh back to a single submesh.
    Mesh_set_subMeshCount(script, 3);
    Mesh_set_triangles(script, triangles);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(Mesh_get_vertexCount(script), 3);
    EXPECT_EQ(ScriptingArraySize(Mesh_get_vertices(script)), 3);

    ApplicationTests::LogCapture capture;
    Mesh_set_subMeshCount(script, -1);
    // The mesh is closed after it has been filled, so there is something that the refused calls
    // could change by mistake.
    mesh->SetIsReadable(false);
    // A refused read gives an empty array and not null, so a script can still take its length.
    ScriptingArrayPtr none = Mesh_get_vertices(script);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ScriptingArraySize(none), 0);
    Mesh_set_vertices(script, vertices);
    Mesh_RecalculateNormals(script);
    // Five calls are made under the capture but four reports are expected: MarkDynamic is allowed
    // on a mesh that is not readable.
    Mesh_MarkDynamic(script);
    const std::vector<std::string> expected = {
        "subMeshCount can't be set to negative value", "Not allowed to access vertices on mesh 'rock'",
        "Not allowed to access vertices on mesh 'rock'", "Not allowed to call RecalculateNormals() on mesh 'rock'"};
    EXPECT_EQ(ReportedMessages(capture), expected);
    // Setting the vertices was refused, so the three from before are still counted. The count
    // itself may be read while the mesh is closed.
    EXPECT_EQ(Mesh_get_vertexCount(script), 3);
}

TEST_F(RenderingBindingTest, SphericalHarmonicsAndScreen)
{
    SphericalHarmonicsL2 sh;
    // The call adds to what is there, so the exact values below rely on a new object starting at
    // zero.
    SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal(ColorRGBAf(1, 2, 3, 4), sh);
    // The 27 numbers are three channels of nine coefficients, so 0, 9 and 18 are the constant
    // terms of red, green and blue. They take 1, 2 and 3; the alpha of 4 appears nowhere.
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(sh.sh[i], i == 0 ? 1.0f : i == 9 ? 2.0f : i == 18 ? 3.0f : 0.0f) << i;
    // Light along z alone has no x or y part, so the coefficients that contain x or y must stay
    // zero. Coefficient 2 is linear in z and must not.
    SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1, 1), sh);
    for (int k : {1, 3, 4, 5, 7, 8})
        EXPECT_EQ(sh.Get(0, k), 0.0f) << k;
    EXPECT_NE(sh.Get(0, 2), 0.0f);
    // Clearing has to bring back the state of a newly made object, after both the ambient and the
    // directional light were added.
    SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal(sh);
    EXPECT_EQ(sh, SphericalHarmonicsL2());

    // The size depends on where the tests run, so no more than its sign can be checked.
    EXPECT_GE(Screen_get_width(), 0);
    EXPECT_GE(Screen_get_height(), 0);
    EXPECT_EQ(int32_t(VelkoEngine::Screen::orientation()), Screen_get_orientation());
}

TEST_F(RenderingBindingTest, GUITextureColourAndTexture)
{
    GUITexture& element = Add<GUITexture>("Fader", "GUITexture");
    ScriptingObjectPtr self = ScriptingWrapperFor(&element);
    auto* script = static_cast<VelkoEngine::GUITexture*>(self);
    // A fade changes the alpha alone.
    VelkoEngine::Color faded = script->color();
    // Just the alpha is altered; the other three channels go back as they were read.
    faded.a = 0.25f;
    script->set_color(faded);
    ColorRGBAf read;
    GUITexture_INTERNAL_get_color(self, read);
    // The 0.5 in red, green and blue is the element's starting colour, which shows that reading
    // and writing back did not shift it.
    EXPECT_EQ(read, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f));

    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(8, 8);
    m_Assets.push_back(static_cast<Object*>(ScriptingObjectGetCachedPtr(texture)));
    script->set_texture(texture);
    // The getter must give the same wrapper that was set, not a second one for the same native
    // texture.
    EXPECT_EQ(script->texture(), texture);
    script->set_texture(nullptr);
}

namespace
{
// Builds a script array from a braced list. T must have the same size and layout as the script
// class named by `className`, because the values are copied straight into the array's storage.
template <class T> Trellis::ScriptArrayOf<T>* ScriptArray(const char* className, std::initializer_list<T> values)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<T>*>(NewArrayOf(className, int(sizeof(T)), int(values.size())));
    std::copy(values.begin(), values.end(), array->Data());
    return array;
}

// Does the same for triangle indices. Integers need their own helper because NewArrayOf looks in
// the engine's classes alone.
Trellis::ScriptArrayOf<int32_t>* Indices(std::initializer_list<int32_t> values)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<int32_t>*>(ScriptingArrayNew(Trellis::ClassOf<int32_t>(), 4, int(values.size())));
    std::copy(values.begin(), values.end(), array->Data());
    return array;
}
} // namespace

TEST_F(RenderingBindingTest, ScriptMeshMembersFillTheMesh)
{
    using VelkoEngine::Vector2;
    using VelkoEngine::Vector3;
    using VelkoEngine::Vector4;
    VelkoEngine::Mesh* script = VelkoEngine::Mesh::New();
    Mesh* mesh = static_cast<Mesh*>(ScriptingObjectGetCachedPtr(script));
    ASSERT_NE(mesh, nullptr);
    m_Assets.push_back(mesh);

    // Four corners of a unit square. The per-vertex arrays that follow have four entries too, one
    // for each corner.
    script->set_vertices(ScriptArray<Vector3>("Vector3", {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0)}));
    script->set_normals(ScriptArray<Vector3>("Vector3", {Vector3(0, 0, 1), Vector3(0, 0, 1), Vector3(0, 0, 1), Vector3(0, 0, 1)}));
    script->set_tangents(
        ScriptArray<Vector4>("Vector4", {Vector4(1, 0, 0, 1), Vector4(1, 0, 0, 1), Vector4(1, 0, 0, 1), Vector4(1, 0, 0, 1)}));
    script->set_uv2(ScriptArray<Vector2>("Vector2", {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}));
    const VelkoEngine::Color32 red(255, 0, 0, 255);
    script->set_colors32(ScriptArray<VelkoEngine::Color32>("Color32", {red, red, red, red}));
    // Kept for later as well: the test compares the layout after Clear with this mask.
    const uint32_t channels = mesh->GetChannelMask();
    // The mask has one bit per channel, so a set bit shows that the array passed above created its
    // channel.
    for (int channel : {kShaderChannelNormal, kShaderChannelTangent, kShaderChannelTexCoord1, kShaderChannelColor})
        EXPECT_NE(channels & (1u << channel), 0u) << channel;
    Trellis::ScriptArrayOf<Vector3>* normals = script->normals();
    // The length has to be certain before element 3 is read through the raw data pointer.
    ASSERT_EQ(normals->Length(), 4u);
    EXPECT_EQ(normals->Data()[3].z, 1.0f);

    // The count goes first, so that submesh 1 exists when its triangles are set.
    script->set_subMeshCount(2);
    // The two triangles share the diagonal from corner 0 to corner 2 and cover the square. Each
    // goes into its own submesh.
    script->SetTriangles(Indices({0, 1, 2}), 0);
    script->SetTriangles(Indices({0, 2, 3}), 1);
    ASSERT_EQ(mesh->GetSubMeshCount(), 2u);
    EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 3u);
    script->MarkDynamic();

    // The second vector is the full size, while extents are half of it: a size of 4 reads back as
    // 2.
    const VelkoEngine::Bounds bounds(Vector3(1, 2, 3), Vector3(4, 4, 4));
    script->set_bounds(bounds);
    EXPECT_EQ(script->bounds().center().z, 3.0f);
    EXPECT_EQ(script->bounds().extents().x, 2.0f);

    // Clear () keeps the vertex layout, Clear (false) drops it.
    script->Clear();
    EXPECT_EQ(script->vertexCount(), 0);
    EXPECT_EQ(mesh->GetChannelMask(), channels);
    // One vertex is put back so that the second Clear has data to drop as well as the layout.
    script->set_vertices(ScriptArray<Vector3>("Vector3", {Vector3(0, 0, 0)}));
    script->Clear(false);
    EXPECT_EQ(mesh->GetChannelMask(), 0u);
}

TEST_F(RenderingBindingTest, ScriptMaterialMembersByNameAndByID)
{
    Shader& shader = AddAsset(static_cast<Shader*>(Object::Produce(ClassID::Shader)));
    ASSERT_TRUE(shader.SetScriptAndParse(R"(Shader "Test/ScriptMaterialMembers" {
Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _Wind ("Wind", Vector) = (0, 0, 0, 0)
    _Shininess ("Shininess", Range(0, 1)) = 0.5
    _MainTex ("Base", 2D) = "white" {}
}
SubShader { Tags { "RenderType" = "Opaque" } Pass { } }
})"));
    Velko::Material& native = AddAsset(Velko::Material::CreateMaterial(&shader, 0));
    // The cast is allowed because the wrapper of a native material is a script object of that
    // class.
    auto* material = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(&native));
    auto name = [](const char* text) { return Trellis::NewString(text); };

    // The components differ and fit a float exactly, so a swapped or rounded one would fail.
    const VelkoEngine::Vector4 wind(0.25f, -2.0f, 8.0f, 0.5f);
    material->SetVector(name("_Wind"), wind);
    const VelkoEngine::Vector4 read = material->GetVector(name("_Wind"));
    EXPECT_EQ(read.x, wind.x);
    EXPECT_EQ(read.y, wind.y);
    EXPECT_EQ(read.z, wind.z);
    EXPECT_EQ(read.w, wind.w);

    const int32_t shininess = VelkoEngine::Shader::PropertyToID(name("_Shininess"));
    // Written by ID and read by name: both ways must reach the same property.
    material->SetFloat(shininess, 0.75f);
    EXPECT_EQ(material->GetFloat(name("_Shininess")), 0.75f);
    EXPECT_TRUE(material->HasProperty(shininess));
    EXPECT_FALSE(material->HasProperty(name("_Missing")));

    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(2, 2);
    m_Assets.push_back(static_cast<Object*>(ScriptingObjectGetCachedPtr(texture)));
    const int32_t mainTex = VelkoEngine::Shader::PropertyToID(name("_MainTex"));
    material->SetTexture(mainTex, texture);
    // The texture was set through the ID of "_MainTex", so mainTexture() has to be a shorthand for
    // that property.
    EXPECT_EQ(material->mainTexture(), texture);
    EXPECT_EQ(material->GetTexture(mainTex), texture);
    material->set_mainTextureOffset(VelkoEngine::Vector2(0.5f, 0.25f));
    material->set_mainTextureScale(VelkoEngine::Vector2(2.0f, 3.0f));
    // Nothing is read back after the offset, scale and matrix calls; they are made to show that
    // they run without raising.
    material->SetMatrix(name("_Wind"), VelkoEngine::Matrix4x4());

    // The tag stands in the SubShader block and not among the properties, so it is read through
    // the material from its shader.
    EXPECT_EQ(Trellis::StringToUTF8(material->GetTag(name("RenderType"), false)), "Opaque");
    EXPECT_EQ(Trellis::StringToUTF8(material->GetTag(name("Missing"), true)), "");
    // The third argument is what comes back when the shader has no such tag.
    EXPECT_EQ(Trellis::StringToUTF8(material->GetTag(name("Missing"), true, name("fallback"))), "fallback");

    ApplicationTests::LogCapture capture;
    // The shader has one pass, so index 3 is out of range: the call answers false and leaves one
    // report. Its wording is not compared.
    EXPECT_FALSE(material->SetPass(3));
    EXPECT_EQ(ReportedMessages(capture).size(), 1u);
    // The shader declares no "_Data" and the buffer is null; neither may raise.
    material->SetBuffer(name("_Data"), nullptr);

    auto* script = static_cast<VelkoEngine::Shader*>(ScriptingWrapperFor(&shader));
    script->set_maximumLOD(300);
    // The global limit reaches beyond this test, so it is set to the value it already has. The
    // call runs and later tests see no change.
    VelkoEngine::Shader::set_globalMaximumLOD(Shader::GetGlobalMaximumLOD());
}

TEST_F(RenderingBindingTest, ScriptRendererShadowsMaterialsAndLightFlare)
{
    Renderer& renderer = Add<Renderer>("Mesh", "ScriptTestRenderer");
    auto* script = static_cast<VelkoEngine::Renderer*>(ScriptingWrapperFor(&renderer));
    script->set_castShadows(false);
    script->set_receiveShadows(false);
    // The native side keeps this as a number where scripts use a bool, so the test asks for zero
    // or not zero and not for one value.
    EXPECT_EQ(renderer.GetCastShadows(), 0);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    script->set_castShadows(true);
    EXPECT_NE(renderer.GetCastShadows(), 0);

    Velko::Material& a = AddAsset(Velko::Material::CreateMaterial(Shader::GetErrorShader(), 0));
    Velko::Material& b = AddAsset(Velko::Material::CreateMaterial(Shader::GetErrorShader(), 0));
    // The element size is that of a pointer, because a material array holds references to
    // wrappers.
    auto* shared = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Material*>*>(NewArrayOf("Material", sizeof(ScriptingObjectPtr), 2));
    shared->Data()[0] = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(&a));
    shared->Data()[1] = static_cast<VelkoEngine::Material*>(ScriptingWrapperFor(&b));
    script->set_sharedMaterials(shared);
    ASSERT_EQ(renderer.GetMaterialCount(), 2);
    EXPECT_EQ(renderer.GetMaterialInstanceID(1), b.GetInstanceID());
    script->set_materials(shared);
    // Setting `materials` stores the given objects themselves: slot 0 has the ID of `a`, not that
    // of a copy.
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), a.GetInstanceID());
    // A null array is an error, unlike the null flare below, which is a valid value.
    EXPECT_EQ(Raised([&] { script->set_sharedMaterials(nullptr); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("material array is null")));

    Light& light = Add<Light>("Lamp", "Light");
    auto* lamp = static_cast<VelkoEngine::Light*>(ScriptingWrapperFor(&light));
    // A texture takes the part of the flare here. The light stores an instance ID, and that ID is
    // all the test compares.
    Texture2D& flare = AddAsset(static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D)));
    lamp->set_flare(static_cast<VelkoEngine::Flare*>(ScriptingWrapperFor(&flare)));
    EXPECT_EQ(light.GetFlareInstanceID(), flare.GetInstanceID());
    lamp->set_flare(nullptr);
    // ID 0 means that the light has no flare.
    EXPECT_EQ(light.GetFlareInstanceID(), 0);
}

TEST_F(RenderingBindingTest, EveryScriptClassRaisesTheNullReferenceErrorForADestroyedObject)
{
    using VelkoEngine::Bounds;
    using VelkoEngine::FilterMode;
    using VelkoEngine::Matrix4x4;
    using VelkoEngine::Rect;
    using VelkoEngine::Vector2;
    using VelkoEngine::Vector3;
    using VelkoEngine::Vector4;
    // One of each component class on its own object, and one of each asset.
    std::map<std::string, Object*> natives;
    // The component's name does three jobs: it names the holder object, picks the class to create
    // and is the key in `natives`.
    for (const char* component : {"Camera", "Light", "MeshFilter", "Skybox", "GUITexture", "GUILayer", "SpriteRenderer"})
    {
        GameObject* holder = CreateGameObjectWithComponents(component, "Transform", component, nullptr);
        natives[component] = holder->QueryComponentExact(Object::StringToClassID(component));
    }
    // Made apart from the loop because the created class is "ScriptTestRenderer" while the calls
    // below ask for the key "Renderer".
    GameObject* rendererHolder = CreateGameObjectWithComponents("Renderer", "Transform", "ScriptTestRenderer", nullptr);
    natives["Renderer"] = rendererHolder->QueryComponent<::Renderer>();
    natives["Material"] = ::Velko::Material::CreateMaterial(::Shader::GetErrorShader(), 0);
    for (const auto& [name, classID] : std::vector<std::pair<std::string, int>>{{"Shader", ClassID::Shader},
                                                                                {"Texture2D", ClassID::Texture2D},
                                                                                {"RenderTexture", ClassID::RenderTexture},
                                                                                {"Mesh", ClassID::Mesh},
                                                                                {"Sprite", ClassID::Sprite}})
        natives[name] = Object::Produce(classID);
    // The wrappers must exist before the loop that destroys the natives, since a wrapper cannot be
    // made for an object that is gone.
    std::map<std::string, ScriptingObjectPtr> wrappers;
    for (const auto& [name, native] : natives)
    {
        ASSERT_NE(native, nullptr) << name;
        wrappers[name] = ScriptingWrapperFor(native);
    }
    for (const auto& [name, native] : natives)
    {
        // A component goes together with its holder object, an asset goes alone. After this loop
        // the pointers in `natives` are dead, and just the wrappers may be used.
        if (Component* component = dynamic_cast<Component*>(native))
            DestroyGameObjectHierarchy(component->GetGameObject());
        else
            DestroyObjectWithChecks(native, true);
    }
    // at() throws on a key that is not there. operator[] would insert a null wrapper instead, and
    // since a null receiver raises the same error, a misspelt name would pass unnoticed.
    auto as = [&](const char* name) { return wrappers.at(name); };
    auto text = [](const char* value) { return Trellis::NewString(value); };

    const Vector4 vector(1, 2, 3, 4);
    const Vector2 offset(0.5f, 0.5f);
    // Some calls pass null arguments on purpose. set_sharedMaterials(nullptr) on a living renderer
    // raises "material array is null", so the plain error expected here shows that the receiver is
    // checked before the argument.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"Camera.fieldOfView", [&] { static_cast<VelkoEngine::Camera*>(as("Camera"))->fieldOfView(); }},
        {"Light.set_flare", [&] { static_cast<VelkoEngine::Light*>(as("Light"))->set_flare(nullptr); }},
        {"Light.color", [&] { static_cast<VelkoEngine::Light*>(as("Light"))->color(); }},
        {"MeshFilter.mesh", [&] { static_cast<VelkoEngine::MeshFilter*>(as("MeshFilter"))->mesh(); }},
        {"MeshFilter.set_sharedMesh", [&] { static_cast<VelkoEngine::MeshFilter*>(as("MeshFilter"))->set_sharedMesh(nullptr); }},
        {"Skybox.material", [&] { static_cast<VelkoEngine::Skybox*>(as("Skybox"))->material(); }},
        {"GUITexture.color", [&] { static_cast<VelkoEngine::GUITexture*>(as("GUITexture"))->color(); }},
        {"GUITexture.set_texture", [&] { static_cast<VelkoEngine::GUITexture*>(as("GUITexture"))->set_texture(nullptr); }},
        {"GUILayer.HitTest", [&] { static_cast<VelkoEngine::GUILayer*>(as("GUILayer"))->HitTest(Vector3(1, 1, 0)); }},
        {"SpriteRenderer.set_sprite", [&] { static_cast<VelkoEngine::SpriteRenderer*>(as("SpriteRenderer"))->set_sprite(nullptr); }},
        {"Renderer.set_castShadows", [&] { static_cast<VelkoEngine::Renderer*>(as("Renderer"))->set_castShadows(true); }},
        {"Renderer.set_receiveShadows", [&] { static_cast<VelkoEngine::Renderer*>(as("Renderer"))->set_receiveShadows(true); }},
        {"Renderer.set_sharedMaterials", [&] { static_cast<VelkoEngine::Renderer*>(as("Renderer"))->set_sharedMaterials(nullptr); }},
        {"Renderer.material", [&] { static_cast<VelkoEngine::Renderer*>(as("Renderer"))->material(); }},
        {"Material.SetVector", [&] { static_cast<VelkoEngine::Material*>(as("Material"))->SetVector(text("_Color"), vector); }},
        {"Material.color", [&] { static_cast<VelkoEngine::Material*>(as("Material"))->set_color(VelkoEngine::Color(1, 0, 0, 1)); }},
        {"Material.SetColor", [&] { static_cast<VelkoEngine::Material*>(as("Material"))->SetColor(0, VelkoEngine::Color(1, 0, 0, 1)); }},
        {"Material.GetTag", [&] { static_cast<VelkoEngine::Material*>(as("Material"))->GetTag(text("Queue"), false); }},
        {"Material.mainTextureOffset", [&] { static_cast<VelkoEngine::Material*>(as("Material"))->set_mainTextureOffset(offset); }},
        {"Material.SetMatrix", [&] { static_cast<VelkoEngine::Material*>(as("Material"))->SetMatrix(0, Matrix4x4()); }},
        {"Material.SetPass", [&] { static_cast<VelkoEngine::Material*>(as("Material"))->SetPass(0); }},
        {"Material.GetFloat", [&] { static_cast<VelkoEngine::Material*>(as("Material"))->GetFloat(0); }},
        {"Shader.set_maximumLOD", [&] { static_cast<VelkoEngine::Shader*>(as("Shader"))->set_maximumLOD(100); }},
        {"Shader.isSupported", [&] { static_cast<VelkoEngine::Shader*>(as("Shader"))->isSupported(); }},
        {"Texture2D.GetPixels", [&] { static_cast<VelkoEngine::Texture2D*>(as("Texture2D"))->GetPixels(); }},
        {"Texture2D.ReadPixels", [&] { static_cast<VelkoEngine::Texture2D*>(as("Texture2D"))->ReadPixels(Rect(0, 0, 1, 1), 0, 0); }},
        {"Texture2D.filterMode", [&] { static_cast<VelkoEngine::Texture2D*>(as("Texture2D"))->set_filterMode(FilterMode::Bilinear); }},
        {"RenderTexture.width", [&] { static_cast<VelkoEngine::RenderTexture*>(as("RenderTexture"))->width(); }},
        {"RenderTexture.set_height", [&] { static_cast<VelkoEngine::RenderTexture*>(as("RenderTexture"))->set_height(4); }},
        {"RenderTexture.DiscardContents", [&] { static_cast<VelkoEngine::RenderTexture*>(as("RenderTexture"))->DiscardContents(); }},
        {"RenderTexture.isPowerOfTwo", [&] { static_cast<VelkoEngine::RenderTexture*>(as("RenderTexture"))->set_isPowerOfTwo(true); }},
        {"Mesh.normals", [&] { static_cast<VelkoEngine::Mesh*>(as("Mesh"))->normals(); }},
        {"Mesh.set_uv2", [&] { static_cast<VelkoEngine::Mesh*>(as("Mesh"))->set_uv2(nullptr); }},
        {"Mesh.SetTriangles", [&] { static_cast<VelkoEngine::Mesh*>(as("Mesh"))->SetTriangles(nullptr, 0); }},
        {"Mesh.set_bounds", [&] { static_cast<VelkoEngine::Mesh*>(as("Mesh"))->set_bounds(Bounds()); }},
        {"Mesh.MarkDynamic", [&] { static_cast<VelkoEngine::Mesh*>(as("Mesh"))->MarkDynamic(); }},
        {"Mesh.Clear", [&] { static_cast<VelkoEngine::Mesh*>(as("Mesh"))->Clear(false); }},
        {"Sprite.texture", [&] { static_cast<VelkoEngine::Sprite*>(as("Sprite"))->texture(); }},
    };
    // The name is printed on failure, so a call that does not raise can be found without counting
    // through the list.
    for (const auto& [name, call] : calls)
        EXPECT_EQ(Raised(call), kNullReference) << name;
}

} // namespace RenderingBindingTestsFile
