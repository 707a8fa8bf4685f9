#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderTags.h"

class GfxDevice;
class GpuProgram;
struct GfxTextureCombiners;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;
class GpuProgramParameters;
class ShaderErrors;

namespace Tintwork
{
class PropertySheet;
class RuntimeShader;

// One compiled variant of a program; its GPU program is made on first use.
class SubProgram
{
public:
    SubProgram(const ParserSubProgram& parsed, const ChannelBindings& channels);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    void EnsureGpuProgram();
    // Deletes the GPU program when that device made it (the device is going,
    // its context still current); the next use makes one on the new device.
    void ReleaseGpuProgramOf(GfxDevice& device);
    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    bool HasTriedGpuProgram() const { return m_Tried; }
    const std::string& GetSource() const { return m_Source; }
    const std::string& GetDebugName() const { return m_DebugName; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    const ChannelBindings& GetChannels() const { return m_Channels; }
    // Where the program's uniforms are and which properties feed them (null
    // until the GPU program exists, or for programs without named uniforms).
    GpuProgramParameters* GetParameters() const { return m_Parameters.get(); }

private:
    void BuildParameters();
    void BuildParametersFromText();

    std::vector<ParserVectorParam> m_VectorParams;
    std::vector<ParserMatrixParam> m_MatrixParams;
    std::vector<ParserTextureParam> m_TextureParams;
    std::vector<ParserBufferParam> m_BufferParams;
    // The parsed constant buffers, for programs that take their parameters
    // as the text describes them (not by the driver's reflection).
    std::vector<ParserConstantBuffer> m_ConstantBuffers;
    std::vector<std::pair<std::string, int32_t>> m_ConstantBufferBindings;
    std::unique_ptr<GpuProgramParameters> m_Parameters;
    std::string m_Source;
    // The shader being built when the variant was made: its program's label.
    std::string m_DebugName;
    ShaderKeywordSet m_Keywords;
    ChannelBindings m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
    bool m_Tried = false;
};

// Variants are destroyed by the current device (which also takes their GPU
// programs back), or directly when there is none.
struct SubProgramDeleter
{
    void operator()(SubProgram* subProgram) const;
};
// Fills the device's hook "SubProgramDestroyer": the shaders module at
// start-up, and the first variant made (a program without the module).
void InstallSubProgramDestroyer();

// The variants of one program type of a pass, chosen by keyword set.
class Program
{
public:
    enum MatchStatus
    {
        kMatchOk = 0,
        kMatchFailedVariant = 2
    };

    explicit Program(int programIndex) : m_ProgramIndex(programIndex) {}
    void AddSubProgram(std::unique_ptr<SubProgram> subProgram);
    // The best variant for the requested keywords: most shared keywords,
    // each keyword the variant has but was not asked for costing 16.
    SubProgram* GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& used, int& status);
    // A variant was added or failed, and one is left to choose.
    bool IsValid() const { return m_Populated && !m_SubPrograms.empty(); }
    int GetSubProgramCount() const { return static_cast<int>(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int i) const { return m_SubPrograms[i].get(); }
    const std::vector<ShaderKeywordSet>& GetFailedKeywords() const { return m_FailedKeywords; }
    // Records a keyword set whose variant failed on this device, once.
    void AddFailedKeywords(const ShaderKeywordSet& keywords);
    // Drops the variants of those keyword sets (order not kept) and forgets
    // every cached lookup.
    void RemoveFailedSubPrograms(const std::vector<ShaderKeywordSet>& failed);
    // Whether a variant is made for a shadow keyword ("SHADOWS_DEPTH",
    // "SHADOWS_SCREEN" or "SHADOWS_CUBE").
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    void UpdateShadowKeywordFlag();

private:
    int m_ProgramIndex;
    std::vector<std::unique_ptr<SubProgram, SubProgramDeleter>> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_FailedKeywords;
    std::map<std::pair<uint64_t, uint64_t>, SubProgram*> m_LookupCache;
    bool m_Populated = false;
    bool m_HasShadowVariants = false;
};

// A pass's render state with values still literal or property references.
struct PassState
{
    FloatVal srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha, colorMask, alphaTestFunc, alphaToMask;
    FloatVal alphaTestRef, zWrite, zTest, cull, offsetUnits, offsetFactor;
    FloatVal stencilReadMask, stencilWriteMask, stencilRef;
    ParserStencilOp stencilOp, stencilOpFront, stencilOpBack;
    FloatVal shininess, fogStart, fogEnd, fogDensity;
    VectorVal colors[ParserState::kColorCount];
    VectorVal fogColor;
    uint8_t lighting = 0, separateSpecular = 0;
    int32_t fogMode = -1, colorMaterial = 0, programIndex = -1;
    std::shared_ptr<Program> programs[kProgramTypeCount];
    bool hasUnsupportedProgram = false;
    // Keyword sets whose variants failed on this device, from every program.
    std::vector<ShaderKeywordSet> failedKeywords;
    // Any of the programs has a variant for a shadow keyword.
    bool HasShadowVariants() const;

    // Device states made for a pass whose render state has no property
    // references: they never change, so they are made once per device.
    struct CachedDeviceStates
    {
        // The serial of the device that made them: a new device can sit at
        // the address of one that is gone.
        uint32_t deviceSerial = 0;
        const DeviceBlendState* blend = nullptr;
        const DeviceDepthState* depth = nullptr;
        const DeviceRasterState* raster = nullptr;
        const DeviceStencilState* stencil = nullptr;
        float alphaRef = 0.0f;
        int stencilRef = 0;
    };
    bool literalDeviceState = false;
    CachedDeviceStates cachedStates;
    // The float properties the render states read, and whether any of them
    // is not declared by the shader; device states made for other values of
    // them are kept by the hash of those values.
    std::vector<int> stateProperties;
    bool dependsOnUndeclaredProperties = false;
    std::map<uint32_t, CachedDeviceStates> keyedStates;

    // Rebuilds the state property names against the shader's declared
    // properties and appends the new ones to the shader's list.
    void CollectStateProperties(const PropertySheet& declared, std::vector<int>& shaderStateProperties);

    void InitFromParserState(const ParserState& state);
    // Whether the device can do the pass's blending and programs.
    bool IsSupported() const;
};

class Pass
{
public:
    enum Kind
    {
        kNormal = 0,
        kGrab = 2
    };
    enum LightMode
    {
        kLightModeAlways = 0,
        kLightModeVertex,
        kLightModeVertexLM,
        kLightModeVertexLMRGBM,
        kLightModeForwardBase,
        kLightModeForwardAdd,
        kLightModePrePassBase,
        kLightModePrePassFinal,
        kLightModeShadowCaster,
        kLightModeShadowCollector,
        kLightModeDeferred,
        kLightModeMeta,
        kLightModeCount
    };

    Pass() = default;
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    int m_Kind = kNormal;
    std::string m_Name;
    ShaderTagMap m_Tags;
    PassState m_State;
    ChannelBindings m_Channels;
    std::vector<ParserTextureStage> m_Stages;
    // m_Stages as the device runs them, made with the combiner object.
    std::vector<GfxTextureStage> m_DeviceStages;
    // The device's combiner object for m_Stages (which must not change while
    // it exists); made by IsSupported, or on first use when no device
    // existed then.
    GfxTextureCombiners* m_Combiners = nullptr;
    // The serial of the device that made them.
    uint32_t m_CombinersDeviceSerial = 0;
    int32_t m_GrabName = -1;
    int m_LightMode = kLightModeAlways;
    // Set when the pass requires the soft vegetation option.
    bool m_SoftVegetation = false;
    // The properties the pass reads, sorted, and the bytes of their values.
    std::vector<int> m_UsedProperties;
    int m_UsedPropertyBytes = 0;

    void ParseLightMode();
    bool IsShadowPass() const;
    // False (with a warning) for more combiner stages than the fixed-function
    // path has, render state the device lacks, or stages the device cannot
    // combine.
    bool IsSupported();
    // Asks the current device for the combiner object; false when it gives none.
    bool CreateCombiners();
    // The vertex inputs of a pass without a vertex program: position, the
    // normal when lit, the colour with a colour material, and texture
    // coordinate 0 (or a bound unspecified one) for every combiner stage.
    void ComputeDefaultChannels();
    // Records a property the pass's state, stages or programs read (built-in
    // values and repeats are not recorded); `bytes` is its value's size.
    void AddUsedProperty(int id, int bytes);
    bool ReadsProperty(int id) const;
    // Completes the bindings the text gave against the shader's declared
    // properties (the defaults when it gave none).
    void SetupChannels(const PropertySheet& defaults);
};

class SubShader
{
public:
    std::vector<std::shared_ptr<Pass>> m_Passes;
    int m_ValidPassCount = 0;
    ShaderTagMap m_Tags;
    int LOD = 0;
    int m_RenderPaths = 0;
    bool m_HasForwardAdd = false, m_ForwardAddShadows = false, m_NeedsDefaultPass = false, m_HasLitPasses = false;
    bool m_CastsShadows = true;
    int m_ShadowCasterPass = -1;
    int m_Queue = -1;

    // A copy sharing the passes (fallback merging).
    std::unique_ptr<SubShader> Copy() const;
    void EvaluateTagsAndPasses();
    bool RemoveUnsupportedPasses(bool& shadowPassSeen);
};

// Finds another shader's runtime form by name (fallbacks, UsePass,
// dependencies); null when there is none.
using RuntimeShaderLookup = std::function<const RuntimeShader*(const std::string& name)>;
// What a lookup answers for a shader it found that has no runtime form yet:
// not null (the shader exists) and never read.
const RuntimeShader* ShaderFoundWithoutRuntime();

class RuntimeShader
{
public:
    enum
    {
        kRenderPathCount = 5
    };

    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    void PostLoad();
    void SetMaximumLOD(int limit);
    void SetupFallback(const RuntimeShaderLookup& lookup);
    void ResolveDependencies(const RuntimeShaderLookup& lookup);
    void RemoveUnsupportedSubShaders();
    int GetTag(int tag, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;
    const std::string* FindDependency(const std::string& name) const;
    // A new sheet copied from the defaults, owned by the caller.
    PropertySheet* CreateDefaultPropertySheet() const;
    const SubShader& GetActiveSubShader() const { return *m_SubShaders[m_ActiveSubShader]; }

    std::vector<std::unique_ptr<SubShader>> m_SubShaders;
    int m_SubShaderForPath[kRenderPathCount];
    int m_ActiveSubShader = 0;
    int m_Queue = 2000;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    int m_DisableBatching = 0;
    bool m_HasLitPasses = false;
    std::vector<int> m_StateProperties;
    PropertySheet* m_Properties = nullptr;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
    std::string m_SecondName;
};

// Parses and builds a shader text for a renderer. Null when the text does
// not parse, has errors, or leaves no sub-shader the device can run; the
// messages are in `errors`. `parsed` receives the parsed form when the text
// parsed.
std::unique_ptr<RuntimeShader> CreateShaderFromText(const char* text, size_t length, const RuntimeShaderLookup& lookup,
                                                    std::unique_ptr<ParserShader>* parsed, ShaderErrors& errors, int rendererKind);

// The queue of a "Queue" tag value ("Transparent", "Geometry+1", ...).
bool ParseQueueName(const std::string& text, int& queue);

// The process-wide level-of-detail limit (the largest int at start).
int GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int limit);

// The shader that stands in for every shader that cannot run: plain
// magenta. On first use taken from the source when one is set (the built-in
// error shader), else built from kErrorShaderText for the running renderer.
const RuntimeShader& GetErrorRuntimeShader();
// The error runtime shader if it exists, else null.
const RuntimeShader* PeekErrorRuntimeShader();
// Where the error runtime shader comes from; the source hands over a runtime
// shader it no longer frees, or null.
void SetErrorRuntimeShaderSource(RuntimeShader* (*source)());
// Told just before the error runtime shader is destroyed, so that nothing
// keeps pointing at it.
void SetErrorRuntimeShaderGoingListener(void (*going)(const RuntimeShader* errorShader));
void CleanupErrorRuntimeShader();
extern const char kErrorShaderText[];
} // namespace Tintwork
