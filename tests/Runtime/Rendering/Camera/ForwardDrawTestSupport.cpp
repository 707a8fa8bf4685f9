/*
 * Starts a headless device, builds shaders, materials, quads and cameras for the drawing tests,
 * renders frames and takes everything down again. The helpers that produce objects hand out
 * borrowed pointers and record the objects in m_Assets, whose order decides the order of
 * destruction in TearDown. The pooled fixture wraps this with a render buffer manager that must
 * outlive the scene. Shader sources are either assembled here from strings, kept as constants, or
 * read from the content folder.
 */
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Drawers/SkyboxDrawing.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "tests/Support/MesaScene.h"

using Velko::Material;

void ForwardDrawTest::SetUp()
{
    std::string error;
    // A fatal failure in SetUp makes googletest skip the test body, so no test draws without a
    // device; TearDown still runs.
    ASSERT_TRUE(StartMesaScene(m_Harness, kWidth, kHeight, error)) << error;
}

// Takes the scene down from its users to what they use: the camera fixture first, then the skybox
// meshes, the assets, and the shader system last, once the shaders made by the test are gone.
void ForwardDrawTest::TearDown()
{
    CameraTest::TearDown();
    ReleaseSkyboxMeshes();
    // Walks the list backwards, so a material goes before the shader it was made from. After one
    // shader, one material and one quad the list is mesh, shader, material, and it is destroyed as
    // material, shader, mesh.
    for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
        DestroyObjectWithChecks(*it, true);
    m_Assets.clear();
    Shader::CleanupShaderAssets();
    CleanupShaderSystem();
}

void PooledForwardDrawTest::SetUp()
{
    ForwardDrawTest::SetUp();
    // Has to be read before the Init call; afterwards a manager exists either way and the answer
    // would be lost.
    m_OwnsPool = GetRenderBufferManager() == nullptr;
    InitRenderBufferManager();
}

void PooledForwardDrawTest::TearDown()
{
    // The scene goes first, while the pool is still there. The pool is then emptied and removed
    // only if this fixture made it; one that existed before stays for its owner.
    ForwardDrawTest::TearDown();
    if (m_OwnsPool)
    {
        DestroyAllTemporaries(GetRenderBufferManager());
        CleanupRenderBufferManager();
    }
}

// Returns the shader even when the text does not parse: the failure is recorded with EXPECT,
// because the ASSERT macros cannot be used in a function that returns a value.
Shader* ForwardDrawTest::MakeShader(const char* text)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Assets.push_back(shader);
    EXPECT_TRUE(shader->SetScriptAndParse(text)) << "the test shader builds on Mesa";
    return shader;
}

Material* ForwardDrawTest::MakeMaterial(Shader* shader, const ColorRGBAf& color)
{
    Material* material = Material::CreateMaterial(shader, 0);
    m_Assets.push_back(material);
    // Sets "_Color" whatever the shader calls its colour, so for a shader built with another
    // colorName this value does not reach the renamed uniform.
    material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(color.r, color.g, color.b, color.a));
    return material;
}

Material* ForwardDrawTest::MakeSkyMaterial(const char* shaderText)
{
    // MakeShader runs first and lists the shader ahead of the material, which keeps the reverse
    // destruction order right.
    Material* sky = Material::CreateMaterial(MakeShader(shaderText), 0);
    m_Assets.push_back(sky);
    return sky;
}

Camera& ForwardDrawTest::MakeSkyCamera()
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSkybox);
    GiveSky(camera, MakeSkyMaterial(kSkyShaderText)->GetInstanceID());
    return camera;
}

MeshRenderer& ForwardDrawTest::MakeQuad(const char* name, const Vector3f& position, float size, Material* material)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    // Put at the front, unlike the other assets, so that meshes are destroyed last, after the
    // materials and shaders.
    m_Assets.insert(m_Assets.begin(), mesh);
    // The corners sit half a size from the centre: size 2 gives a quad from -1 to 1 on x and y.
    const float h = size * 0.5f;
    const Vector3f positions[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles that share the diagonal from corner 0 to corner 2, wound clockwise for a
    // viewer at negative z with x to the right, in agreement with the normals.
    const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUV(0, uv, 4);
    mesh->SetTriangles(triangles, 6, 0);

    GameObject& gameObject = MakeGameObject(name);
    static_cast<Transform*>(gameObject.GetTransform())->SetPosition(position);
    // The list of component names is ended by the nullptr.
    AddComponentsByName(gameObject, "MeshFilter", "MeshRenderer", nullptr);
    MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
    // The count is set first so that slot 0 exists when the material is assigned. A null material
    // is stored as instance ID 0.
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, 0);
    gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    // Flushes the renderer updates queued by the steps above before the quad is handed out.
    ProcessPendingRendererUpdates();
    return renderer;
}

std::vector<uint8_t> ForwardDrawTest::RenderFrame()
{
    return RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
}

ScopedShadowQuality::ScopedShadowQuality(float shadowDistance)
{
    m_Quality = static_cast<QualitySettings*>(Object::Produce(ClassID::QualitySettings));
    m_Quality->Reset();
    // Comes after Reset, which would otherwise put the default distance back.
    m_Quality->SetShadowDistance(shadowDistance);
    // The manager in place is remembered before it is replaced, so nested scopes unwind in reverse
    // order.
    m_Saved = GetManagerFromContext(ManagerContext::kQualitySettings);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
}

ScopedShadowQuality::~ScopedShadowQuality()
{
    // The old manager goes back before this one is destroyed, so the context never points at a
    // dead object.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Saved);
    DestroyObjectWithChecks(m_Quality, true);
}

// Reads the bytes unchanged. A file that cannot be opened raises no error here and gives an empty
// string.
std::string ContentShaderText(const char* file)
{
    std::ifstream stream(std::string(VELKO_CONTENT_FOLDER) + "/shaders/" + file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Assembles the source in pieces: the queue tag always, the light mode tag and the blend state
// only on request. The text always declares the "_Color" property, even when the program reads
// another value.
std::string SolidColorShaderText(const char* name, const char* queue, bool blended, const char* colorName, const char* lightMode)
{
    std::string text = std::string("Shader \"") + name + "\" {\n";
    text += "Properties { _Color (\"Colour\", Color) = (1, 1, 1, 1) }\n";
    text += "SubShader {\n    Tags { \"Queue\" = \"";
    text += queue;
    text += "\" }\n    Pass {\n        Cull Off\n";
    if (lightMode != nullptr)
        text += std::string("        Tags { \"LightMode\" = \"") + lightMode + "\" }\n";
    if (blended)
        text += "        ZWrite Off\n        Blend SrcAlpha OneMinusSrcAlpha\n";
    // The matrix takes vector slots 0 to 3, so the colour is bound at 4.
    text += R"(        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
"
            }
        }
    }
}
}
)";
    // Renames the colour only from "Program" onwards, in its binding, its uniform and its use, and
    // leaves the Properties block alone.
    if (std::strcmp(colorName, "_Color") != 0)
        for (size_t at = text.find("_Color", text.find("Program")); at != std::string::npos; at = text.find("_Color", at))
        {
            text.replace(at, 6, colorName);
            // Steps past the inserted name. A name that itself contains "_Color", such as
            // "_Color2", would otherwise be found again at the same place without end.
            at += std::strlen(colorName);
        }
    return text;
}

// The colour depends only on the height of the direction passed in as texcoord: h = 2y + 0.5,
// clamped. At y = -0.25 and below it is the warm colour, at the horizon an even mix, at 0.25 and
// above the full blue.
const char kSkyShaderText[] = R"(Shader "Test/Sky" {
SubShader {
    Tags { "Queue" = "Background" }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_dir;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_dir = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec3 xlv_dir;
out vec4 fragColor;
void main() {
    float h = clamp(normalize(xlv_dir).y * 2.0 + 0.5, 0.0, 1.0);
    fragColor = vec4(mix(vec3(1.0, 0.9, 0.6), vec3(0.2, 0.4, 0.9), h), 1.0);
}
#endif
"
            }
        }
    }
}
})";

// Light and fog are worked out per vertex and interpolated. The fog factor runs from 1, the lit
// colour alone, down to 0, the fog colour alone. The normal is transformed with w = 0, so the
// object's position does not affect it. The two matrices fill slots 0 to 7, so the vectors start
// at 8, and a new binding must not overlap them.
const char kLitFogShaderText[] = R"(Shader "Test/LitFog" {
Properties { _Color ("Colour", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_WorldSpaceLightPos0]
                Vector 9 [_LightColor0]
                Vector 10 [glstate_lightmodel_ambient]
                Vector 11 [velko_FogParams]
                Vector 12 [_Color]
                Vector 13 [velko_FogColor]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 velko_FogParams;
out vec3 xlv_light;
out float xlv_fog;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    xlv_light = glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * d;
    xlv_fog = clamp(gl_Position.z * velko_FogParams.z + velko_FogParams.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
in vec3 xlv_light;
in float xlv_fog;
uniform vec4 _Color;
uniform vec4 velko_FogColor;
out vec4 _fragColor;
void main() {
    vec3 c = _Color.rgb * xlv_light;
    _fragColor = vec4(mix(velko_FogColor.rgb, c, xlv_fog), 1.0);
}
#endif
"
            }
        }
    }
}
})";

std::string TexturedShaderText(const char* name, const char* fragment)
{
    std::string text = std::string("Shader \"") + name + "\" {\n";
    text += R"(Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader {
    Pass {
        Cull Off
        ZTest Always
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec2 xlv_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { vec4 c = texture(_MainTex, xlv_uv); )";
    // Lands inside main, after c has been sampled and before the closing brace, so it has to be
    // complete statements that write fragColor; "fragColor = c;" shows the texture as it is.
    text += fragment;
    text += R"( }
#endif
"
            }
        }
    }
}
})";
    return text;
}
