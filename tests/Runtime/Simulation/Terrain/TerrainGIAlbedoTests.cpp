#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Lightmaps/MetaPassRendering.h"
#include "Runtime/Rendering/GI/GIAlbedoRendering.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/Terrain.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"
#include "tests/Support/MesaScene.h"

namespace TerrainGIAlbedoTestsFile
{
// The built-in types' base-map shader: its meta pass writes its colour over
// the lightmap place.
const char* const kBaseMapShader = R"(Shader "Diffuse" {
Properties { _Color ("Color", Color) = (0, 1, 0, 1) _MainTex ("Base", 2D) = "white" {} }
SubShader {
    Pass {
        Tags { "LightMode" = "Meta" }
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [velko_DynamicLightmapST]
                Vector 5 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 velko_DynamicLightmapST;
void main() { gl_Position = glstate_matrix_mvp * vec4(_glesMultiTexCoord0.xy * velko_DynamicLightmapST.xy + velko_DynamicLightmapST.zw, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
}
})";

using TerrainGIAlbedoTest = TerrainWorldTest;

// A terrain of a built-in material type has no template; its albedo is drawn
// with its base-map material.
TEST_F(TerrainGIAlbedoTest, ABuiltInTypeTerrainsAlbedoIsDrawnWithItsBaseMap)
{
    GLESDeviceHarness harness;
    std::string error;
    ASSERT_TRUE(StartMesaScene(harness, 32, 32, error)) << error;
    const bool ownsPool = GetRenderBufferManager() == nullptr;
    InitRenderBufferManager();
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(shader->SetScriptAndParse(kBaseMapShader));
    Terrain& terrain = *Make("T", Vector3f(), "Terrain").QueryComponent<Terrain>();
    terrain.SetTerrainData(PPtr<TerrainData>(&Data(17, Vector3f(1, 1, 1))));
    terrain.FlushDirty();
    GIRendererEntry entry;
    entry.instanceID = terrain.GetInstanceID();
    entry.lightmapST[0] = 0.5f;
    entry.lightmapST[1] = 1.0f;
    entry.lightmapST[2] = 0.5f;
    entry.lightmapST[3] = 0.0f;
    uint8_t image[8 * 4 * 4] = {};
    // What the GI module hooks in, as in the player.
    g_DrawObjectsMetaPass.Fill(&DrawGIObjectsMetaPass);
    const bool rendered = RenderGIAlbedo(8, 4, &entry, 1, image, 0, 0, kGIMetaAlbedoInEmission, false, nullptr);
    g_DrawObjectsMetaPass.Fill(nullptr);
    ASSERT_TRUE(rendered);
    // The right half green, the left untouched.
    const uint8_t* left = image + (1 * 8 + 1) * 4;
    const uint8_t* right = image + (2 * 8 + 6) * 4;
    EXPECT_EQ(right[1], 255);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(left[1], 0);
    terrain.SetTerrainData(PPtr<TerrainData>());
    terrain.FlushDirty();
    // The terrain's quad mesh holds buffers of this device: it goes first.
    DestroyGameObjectHierarchy(*m_Objects.back());
    m_Objects.pop_back();
    DestroyObjectWithChecks(shader, true);
    if (ownsPool)
    {
        DestroyAllTemporaries(GetRenderBufferManager());
        CleanupRenderBufferManager();
    }
    Shader::CleanupShaderAssets();
    // The shader system stays up: the tree tests' property names were
    // interned once and would go stale.
    RemoveMaterialRenderLoop();
    harness.Destroy();
}
} // namespace TerrainGIAlbedoTestsFile
