/*
 * Draws mesh renderers and terrains with their materials' meta passes, to get surface colour or
 * emission laid out in lightmap space. The two Render functions share RenderGIImage, which has an
 * image rendered and then copies or post-processes it into the caller's buffer. DrawMetaPass does
 * the drawing into the active target, and DrawGIObjectsMetaPass unpacks an untyped list for it.
 * The shader sees its inputs through global properties and the device's two lightmap vectors; the
 * vectors are put back after each drawn entry, the properties stay set.
 */
#include "Runtime/Rendering/GI/GIAlbedoRendering.h"

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Lightmaps/MetaPassRendering.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Rendering/GI/GIInput.h"
#include "Runtime/Rendering/GI/GISceneAccess.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/VertexFormat.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

namespace
{
const char kNoMetaPassMessage[] =
    "GI: material does not have Meta pass, and could not find default material. Object will not be affecting GI.\n";
// "velko_DynamicLightmapST", the built-in vector after the baked one.
constexpr int kGIDynamicLightmapSTVector = kShaderVecLightmapST + 1;

// Looked up at each draw: a restarted shader system renumbers the names.
struct GIMetaUniforms
{
    int vertexControl = FastPropertyName::FindOrCreate("velko_MetaVertexControl");
    int fragmentControl = FastPropertyName::FindOrCreate("velko_MetaFragmentControl");
    int oneOverOutputBoost = FastPropertyName::FindOrCreate("velko_OneOverOutputBoost");
    int maxOutputValue = FastPropertyName::FindOrCreate("velko_MaxOutputValue");
    int useLinearSpace = FastPropertyName::FindOrCreate("velko_UseLinearSpace");
};

// The material's meta pass: the last pass of its active sub-shader whose
// light mode is "Meta"; -1 for none.
int FindGIMetaPass(Velko::Material* material)
{
    // An empty material slot, a material without a shader and a shader without a runtime form all
    // end in -1, which DrawMetaPass answers with the default material.
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return -1;
    const auto& passes = runtime->GetActiveSubShader().m_Passes;
    // Searching backwards makes the first hit the last meta pass: with meta passes at 1 and 3 the
    // result is 3. Null passes are stepped over but still counted, so the result stays an index
    // into m_Passes.
    for (int i = int(passes.size()) - 1; i >= 0; --i)
        if (passes[size_t(i)] != nullptr && passes[size_t(i)]->m_LightMode == Tintwork::Pass::kLightModeMeta)
            return i;
    return -1;
}

// One sub-mesh and the material to draw it with. The material may be null, for a slot whose
// material did not resolve; DrawMetaPass then substitutes the default one.
struct GIMetaDraw
{
    Velko::Material* material = nullptr;
    int subMesh = 0;
};

// Sets the baked and the dynamic placement together. DrawMetaPass passes one value for both while
// it draws an entry, and the two separately saved values to restore them.
void SetGIMetaLightmapST(GfxDevice& device, const Vector4f& st, const Vector4f& dynamicST)
{
    device.SetLightmapST(st);
    device.GetBuiltinVector(kGIDynamicLightmapSTVector) = dynamicST;
}

// Leaves the output untouched whenever it returns false. Without postProcess the output must hold
// width * height * 4 bytes, and downsample, dilationPasses and chartMap have no effect.
bool RenderGIImage(int mode, int32_t width, int32_t height, const GIRendererEntry* entries, size_t count, uint8_t* output,
                   int32_t downsample, int32_t dilationPasses, uint32_t flags, bool postProcess, const int32_t* chartMap)
{
    if (output == nullptr || width <= 0 || height <= 0 || GetGfxDevicePtr() == nullptr)
        return false;
    Image image;
    // The list only wraps the caller's array and lives on this stack frame, so neither may be kept
    // beyond the call.
    const GIRendererEntryList list{entries, count};
    // The size has to match exactly, because the copy below reads width * height * 4 bytes from
    // the image: 8192 for 64 x 32.
    if (!RenderMetaPassToImage(mode, width, height, &list, flags, image) || image.GetImageData() == nullptr || image.GetWidth() != width ||
        image.GetHeight() != height)
        return false;
    if (postProcess)
        DilateAndDownsample(image.GetImageData(), width, height, downsample, dilationPasses, output, chartMap);
    else
        std::memcpy(output, image.GetImageData(), size_t(width) * size_t(height) * 4);
    return true;
}
} // namespace

// Checks the device itself, so that a missing or null renderer is reported as an error and not
// just answered with false.
bool RenderGIAlbedo(int32_t width, int32_t height, const GIRendererEntry* entries, size_t count, uint8_t* output, int32_t downsample,
                    int32_t dilationPasses, uint32_t flags, bool postProcess, const int32_t* chartMap)
{
    const GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || device->GetRenderer() == kGfxRendererNull)
    {
        ReportMessage("Error: Global Illumination requires a graphics device to render albedo.", 0, __FILE__, __LINE__, kErrorMode, 0);
        return false;
    }
    return RenderGIImage(0, width, height, entries, count, output, downsample, dilationPasses, flags, postProcess, chartMap);
}

bool RenderGIEmission(int32_t width, int32_t height, const GIRendererEntry* entries, size_t count, uint8_t* output, int32_t downsample,
                      int32_t dilationPasses, uint32_t flags, bool postProcess, const int32_t* chartMap)
{
    return RenderGIImage(1, width, height, entries, count, output, downsample, dilationPasses, flags, postProcess, chartMap);
}

// Bit 4 of the material wins over the others: lightmapFlags 5 is refused even when realtime
// emission is asked for.
bool GIMaterialEmitsForFlags(uint32_t lightmapFlags, uint32_t flags)
{
    if ((lightmapFlags & 4) != 0)
        return false;
    // The two masks number the same kinds differently: realtime is 2 in flags but 1 in the
    // material, baked is 4 against 2. They must be paired as here and not ANDed with each other.
    return ((flags & kGIMetaRealtimeEmission) != 0 && (lightmapFlags & 1) != 0) ||
           ((flags & kGIMetaBakedEmission) != 0 && (lightmapFlags & 2) != 0);
}

void DrawMetaPass(int mode, const GIRendererEntry* entries, size_t count, uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const GIMetaUniforms uniforms;
    Tintwork::PropertySheet& global = GetGlobalProperties();
    // One of the first two components is 1 and selects the lightmap coordinates: x for the baked
    // ones, y otherwise.
    global.SetVector(uniforms.vertexControl, (flags & kGIMetaBakedLightmapUVs) != 0 ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0));
    // Mode 0 turns albedo on whatever the flags say. In mode 1 with flags 3 (albedo in emission
    // plus realtime) both components are 1; with flags 2 only emission is.
    const float albedo = (flags & kGIMetaAlbedoInEmission) != 0 || mode == 0 ? 1.0f : 0.0f;
    const float emission = (flags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0 ? 1.0f : 0.0f;
    global.SetVector(uniforms.fragmentControl, Vector4f(albedo, emission, 0, 0));
    const float boost = ReadGIRuntimeSettings().albedoBoost;
    // A boost of 2 gives 0.5. Zero is taken as no boost, which avoids the division.
    global.SetFloat(uniforms.oneOverOutputBoost, boost != 0.0f ? 1.0f / boost : 1.0f);
    global.SetFloat(uniforms.maxOutputValue, 0.97f);
    global.SetFloat(uniforms.useLinearSpace, GetActiveColorSpace() == 1 ? 1.0f : 0.0f);

    Velko::Material* fallback = Velko::Material::GetDefaultStandardMaterial();
    // Looked up once for all entries. It may be -1 too, so each draw that falls back tests it
    // again.
    const int fallbackPass = FindGIMetaPass(fallback);
    const Vector4f savedLightmapST = device->GetBuiltinVector(kShaderVecLightmapST);
    const Vector4f savedDynamicST = device->GetBuiltinVector(kGIDynamicLightmapSTVector);
    std::vector<GIMetaDraw> draws;
    for (size_t e = 0; e < count; ++e)
    {
        const GIRendererEntry& entry = entries[e];
        // An id that resolves to nothing, or to neither a mesh renderer nor a terrain, leaves the
        // draw list empty, and the entry is skipped.
        Object* object = Object::IDToPointer(entry.instanceID);
        draws.clear();
        Mesh* mesh = nullptr;
        Mesh* extraStreams = nullptr;
        Velko::Material* terrainMaterial = nullptr;
        int terrainTextureID = -1;
        ITerrainManager* terrains = GetITerrainManager();
        if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(object))
        {
            // A slot without a usable material is still listed, as null, so that its sub-mesh gets
            // drawn with the default material.
            for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
                draws.push_back({dynamic_cast<Velko::Material*>(InstanceIDToObject(renderer->GetMaterialInstanceID(slot))),
                                 renderer->GetSubsetIndex(slot)});
            mesh = renderer->GetCachedMesh();
            extraStreams = renderer->GetAdditionalVertexStreams();
        }
        else if (object != nullptr && object->GetClassID() == ClassID::Terrain && terrains != nullptr)
        {
            // The class ID test in the condition is all this cast rests on.
            Terrain* terrain = reinterpret_cast<Terrain*>(object);
            terrainMaterial = terrains->GetTerrainTemplateMaterial(terrain);
            if (terrainMaterial != nullptr)
            {
                terrainTextureID = FastPropertyName::FindOrCreate(terrains->GetBaseTexturePropertyName());
                // The template material is changed in place for this entry's draw, which is why
                // the scale and offset are reset at the end of the loop body.
                terrainMaterial->SetTextureScale(terrainTextureID, entry.terrainTextureScale[0], entry.terrainTextureScale[1]);
                terrainMaterial->SetTextureOffset(terrainTextureID, entry.terrainTextureOffset[0], entry.terrainTextureOffset[1]);
                draws.push_back({terrainMaterial, 0});
            }
            mesh = terrains->GetTerrainQuadMesh(terrain);
        }
        if (!draws.empty() && mesh != nullptr)
        {
            const Vector4f st(entry.lightmapST[0], entry.lightmapST[1], entry.lightmapST[2], entry.lightmapST[3]);
            SetGIMetaLightmapST(*device, st, st);
            for (const GIMetaDraw& draw : draws)
            {
                Velko::Material* material = draw.material;
                int pass = FindGIMetaPass(material);
                // Material and pass are replaced together, since a pass index only has meaning for
                // the shader it was found in.
                if (pass < 0)
                {
                    material = fallback;
                    pass = fallbackPass;
                }
                if (material == nullptr || pass < 0)
                {
                    // Only this sub-mesh is dropped; the entry's other draws go on.
                    PrintConsole("%s", kNoMetaPassMessage);
                    continue;
                }
                // Comes after the substitution, so for a replaced material the default material's
                // lightmap flags decide.
                if (mode == 1 && !GIMaterialEmitsForFlags(material->GetLightmapFlags(), flags))
                    continue;
                const Tintwork::ChannelBindings* bindings = material->SetPass(pass, GetGlobalShaderState());
                if (bindings == nullptr)
                    continue;
                ChannelAssigns channels;
                // The applied pass determines which vertex channels are needed. Their mask goes to
                // GetMeshBuffers with the renderer's additional streams, and a mesh that cannot
                // supply buffers is not drawn.
                ChannelAssignsFromBindings(*bindings, channels);
                MeshBuffers buffers;
                if (mesh->GetMeshBuffers(buffers, channels.sourceMask, extraStreams))
                    DrawMeshBuffers(buffers, *mesh, channels, draw.subMesh);
            }
            // Restored from the values saved before the loop, so later drawing does not inherit
            // this entry's placement.
            SetGIMetaLightmapST(*device, savedLightmapST, savedDynamicST);
        }
        // Stands outside the drawing branch because the scale and offset were set even if the
        // terrain had no quad mesh. They return to 1 and 0, not to earlier values.
        if (terrainMaterial != nullptr)
        {
            terrainMaterial->SetTextureScale(terrainTextureID, 1, 1);
            terrainMaterial->SetTextureOffset(terrainTextureID, 0, 0);
        }
    }
}

// The pointer must be to a GIRendererEntryList, as the cast cannot check it. A null list draws
// nothing.
void DrawGIObjectsMetaPass(uint32_t flags, const void* objects, int mode)
{
    const GIRendererEntryList* list = static_cast<const GIRendererEntryList*>(objects);
    if (list != nullptr)
        DrawMetaPass(mode, list->entries, list->count, flags);
}
