#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderTags.h"

class ShaderErrors;

namespace Tintwork
{
// A render-state value: a literal (name -1) or a reference to a property.
struct FloatVal
{
    float val = 0.0f;
    int32_t name = -1;

    static FloatVal Literal(float v) { return FloatVal{v, -1}; }
    bool IsLiteral() const { return name == -1; }
    bool operator==(const FloatVal& o) const { return val == o.val && name == o.name; }
};

// Four values, or the whole vector property `vectorName` when it is set.
struct VectorVal
{
    FloatVal x, y, z, w;
    int32_t vectorName = -1;

    static VectorVal Literal(float a, float b, float c, float d)
    {
        VectorVal v;
        v.x.val = a;
        v.y.val = b;
        v.z.val = c;
        v.w.val = d;
        return v;
    }
    FloatVal& operator[](int i) { return (&x)[i]; }
    const FloatVal& operator[](int i) const { return (&x)[i]; }
};

enum
{
    kChannelTargetCount = 28,
    kProgramTypeCount = 6
};

// Vertex channel bindings: the source channel of each target (-1 unbound).
struct ChannelBindings
{
    int32_t source[kChannelTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ChannelBindings() { Clear(); }
    void Clear();
    // Source channel number of a name ("vertex", "normal", ..., letter case
    // ignored), -1 for an unknown name.
    static int SourceChannelFromName(const std::string& name);
    static bool IsValidBinding(int source, int target, ShaderErrors* errors);
    static void Bind(ChannelBindings& record, int source, int target, bool validate, ShaderErrors* errors);
    static void Merge(ChannelBindings& destination, const ChannelBindings& source);
};

// One stencil operation set as the text writes it.
struct ParserStencilOp
{
    FloatVal pass, fail, zFail, comp;
};

// The render state the grammar keeps per open block.
struct ParserState
{
    enum
    {
        kColorConstant = 0,
        kColorDiffuse = 1,
        kColorAmbient = 2,
        kColorSpecular = 3,
        kColorEmission = 4,
        kColorCount = 5
    };

    ParserState();

    std::string name;
    FloatVal zTest, zWrite, alphaTestFunc, alphaTestRef, shininess, cull, offsetFactor, offsetUnits;
    uint8_t lighting = 0;
    FloatVal alphaToMask, srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha, colorMask;
    VectorVal colors[kColorCount];
    uint8_t separateSpecular = 0;
    ParserStencilOp stencilOp, stencilOpFront, stencilOpBack;
    FloatVal stencilReadMask, stencilWriteMask, stencilRef;
    FloatVal fogStart, fogEnd, fogDensity;
    VectorVal fogColor;
    int32_t fogMode = -1;
    int32_t programIndex = -1;
    int32_t colorMaterial = 0;
    ChannelBindings channels;
    ShaderTagMap tags;
    int32_t lod = 0;
};

// A SetTexture stage (the runtime keeps the same record).
struct ParserTextureStage
{
    int32_t texture = -1;
    uint32_t colorCombiner = 0x01010000u;
    uint32_t alphaCombiner = 0x01050004u;
    VectorVal constantColor = VectorVal::Literal(0, 0, 0, 0);
    uint8_t hasConstantColor = 0;
    uint8_t usesLightmapMatrix = 0;
};

struct ParserProperty
{
    enum Kind
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4
    };
    enum Flags
    {
        kHideInInspector = 1 << 0,
        kPerRendererData = 1 << 1,
        kNoScaleOffset = 1 << 2,
        kNormal = 1 << 3,
        kHDR = 1 << 4,
        kGamma = 1 << 5
    };

    std::string m_Name;
    std::string m_Description;
    std::vector<std::string> m_Attributes;
    int32_t m_Kind = kFloat;
    uint32_t m_Flags = 0;
    float m_Value[4] = {0, 0, 0, 0};
    std::string m_DefaultTexture;
    int32_t m_TextureDimension = 5;

    // Known attributes become flags, the rest stay in m_Attributes.
    ParserProperty(const std::string& name, const std::string& description, const std::vector<std::string>& attributes, int kind);
};

struct ParserVectorParam
{
    std::string name;
    int32_t type = 0, index = 0, dimension = 0;
};
struct ParserMatrixParam
{
    std::string name;
    int32_t type = 0, index = 0, rows = 4;
};
struct ParserTextureParam
{
    std::string name;
    int32_t index = 0, samplerIndex = 0, dimension = 0;
};
struct ParserBufferParam
{
    std::string name;
    int32_t index = 0;
};
struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserVectorParam> vectorParams;
    int32_t size = 0;
};

// One compiled variant of a program for one renderer.
struct ParserSubProgram
{
    std::string m_Source;
    ChannelBindings m_Channels;
    ShaderKeywordSet m_Keywords;
    std::vector<ParserVectorParam> m_VectorParams;
    std::vector<ParserMatrixParam> m_MatrixParams;
    std::vector<ParserTextureParam> m_TextureParams;
    std::vector<ParserBufferParam> m_BufferParams;
    std::vector<ParserConstantBuffer> m_ConstantBuffers;
    std::vector<std::pair<std::string, int32_t>> m_ConstantBufferBindings;

    // A statement after a ConstBuffer goes into the last constant buffer.
    void AddVectorParam(const ParserVectorParam& p);
    void AddMatrixParam(const ParserMatrixParam& p);
};

struct ParserProgram
{
    std::vector<std::unique_ptr<ParserSubProgram>> m_SubPrograms;
};

struct ParserBasePass
{
    enum Kind
    {
        kNormal = 0,
        kUsePass = 1,
        kGrabPass = 2
    };
    explicit ParserBasePass(int kind) : m_Kind(kind) {}
    virtual ~ParserBasePass() = default;
    int32_t m_Kind;
};

struct ParserPass : ParserBasePass
{
    explicit ParserPass(const ParserState& state) : ParserBasePass(kNormal), m_State(state) {}
    // Name, tags, LOD and program index live in the state.
    ParserState m_State;
    std::vector<ParserTextureStage> m_TextureStages;
    std::unique_ptr<ParserProgram> m_Programs[kProgramTypeCount];
};

struct ParserUsePass : ParserBasePass
{
    explicit ParserUsePass(const std::string& name) : ParserBasePass(kUsePass), m_Name(name) {}
    std::string m_Name;
};

struct ParserGrabPass : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kGrabPass) {}
    std::string m_Name;
    std::string m_TextureName;
    ShaderTagMap m_Tags;
};

struct ParserSubShader
{
    std::vector<std::unique_ptr<ParserBasePass>> m_Passes;
    ShaderTagMap m_Tags;
    int32_t m_LOD = 0;
};

struct ParserShader
{
    std::vector<ParserProperty> m_Properties;
    std::vector<std::unique_ptr<ParserSubShader>> m_SubShaders;
    std::string m_Name;
    std::string m_SecondName;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
    bool m_NoSubShaderMessageOff = false;
};

// Parses a shader text; null after a syntax error (the messages are in
// `errors`, each with its line). Semantic errors still give a parsed shader.
std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors& errors);

// Whether a named sub-program (its API list text) is of no use to the
// renderer.
bool ShouldSkipSubProgram(int rendererKind, const char* apiText);

// The name of the shader parsed last (construction messages quote it).
const std::string& GetCurrentParsedShaderName();
// Put back by a build that parsed another shader on the way.
void SetCurrentParsedShaderName(const std::string& name);
} // namespace Tintwork
