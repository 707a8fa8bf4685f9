#include <sstream>

#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Device/GfxDevice/TextureCombiner.h"

namespace
{
// One member of a generated program's uniform block.
struct FixedFunctionUniform
{
    const char* type;
    const char* name;
    int size;
    int builtin; // built-in vector index; for matrices the per-program matrix index
};

const FixedFunctionUniform kVertexUniforms[48] = {
    {"float4x4", "mvp", 64, kShaderInstanceMatMVP},
    {"float4x4", "mv", 64, kShaderInstanceMatMV},
    {"float4x4", "normalMatrix", 64, kShaderInstanceMatNormalMatrix},
    {"float4", "textureST0", 16, 160},
    {"float4", "textureST1", 16, 161},
    {"float4", "textureST2", 16, 162},
    {"float4", "textureST3", 16, 163},
    {"float4", "fogColor", 16, 170},
    {"float4", "fogParams", 16, 171},
    {"float4", "lightmodel_ambient", 16, 32},
    {"float4", "ff_color", 16, 155},
    {"float4", "mat_ambient", 16, 165},
    {"float4", "mat_diffuse", 16, 166},
    {"float4", "mat_specular", 16, 167},
    {"float4", "mat_shininess", 16, 168},
    {"float4", "mat_emission", 16, 164},
    {"float4", "light0Diffuse", 16, 172},
    {"float4", "light1Diffuse", 16, 173},
    {"float4", "light2Diffuse", 16, 174},
    {"float4", "light3Diffuse", 16, 175},
    {"float4", "light4Diffuse", 16, 176},
    {"float4", "light5Diffuse", 16, 177},
    {"float4", "light6Diffuse", 16, 178},
    {"float4", "light7Diffuse", 16, 179},
    {"float4", "light0Position", 16, 8},
    {"float4", "light1Position", 16, 9},
    {"float4", "light2Position", 16, 10},
    {"float4", "light3Position", 16, 11},
    {"float4", "light4Position", 16, 12},
    {"float4", "light5Position", 16, 13},
    {"float4", "light6Position", 16, 14},
    {"float4", "light7Position", 16, 15},
    {"float4", "light0SpotDirection", 16, 16},
    {"float4", "light1SpotDirection", 16, 17},
    {"float4", "light2SpotDirection", 16, 18},
    {"float4", "light3SpotDirection", 16, 19},
    {"float4", "light4SpotDirection", 16, 20},
    {"float4", "light5SpotDirection", 16, 21},
    {"float4", "light6SpotDirection", 16, 22},
    {"float4", "light7SpotDirection", 16, 23},
    {"float4", "light0Atten", 16, 24},
    {"float4", "light1Atten", 16, 25},
    {"float4", "light2Atten", 16, 26},
    {"float4", "light3Atten", 16, 27},
    {"float4", "light4Atten", 16, 28},
    {"float4", "light5Atten", 16, 29},
    {"float4", "light6Atten", 16, 30},
    {"float4", "light7Atten", 16, 31},
};
const FixedFunctionUniform kFragmentUniforms[5] = {
    {"float4", "textureEnvColor0", 16, 156}, {"float4", "textureEnvColor1", 16, 157}, {"float4", "textureEnvColor2", 16, 158},
    {"float4", "textureEnvColor3", 16, 159}, {"float4", "alphaTestReference", 16, 169},
};

bool IsSupportedOperation(int operation)
{
    return operation == 0 || operation == 1 || operation == 2 || operation == 4 || operation == 5 || operation == 8;
}

bool IsCube(const FixedFunctionStateMetal& state, int stage)
{
    return (state.cubeStageMask & (1u << stage)) != 0;
}

const char* CoordType(const FixedFunctionStateMetal& state, int stage)
{
    return IsCube(state, stage) ? "float3" : "float2";
}

bool LitWithoutColorMaterial(const FixedFunctionStateMetal& state)
{
    return (state.flags & 0x31) == 0x01;
}

void Operand(std::ostringstream& out, int source, int modifier, int target, int stage)
{
    out << "(";
    if (modifier == 2 || modifier == 3)
        out << "float4(1.0) - ";
    switch (source)
    {
    case 0:
        out << "prev";
        break;
    case 1:
        out << "texture";
        break;
    case 2:
        out << "mtl_u.textureEnvColor" << stage;
        break;
    case 3:
        out << "mtl_i.v_color";
        break;
    default:
        PrintConsole("Error: Unsupported combiner source %d\n", source);
        out << "float4(1.0)";
        break;
    }
    out << ")";
    if (modifier <= 3)
    {
        const bool alpha = modifier == 1 || modifier == 3;
        static const char* const kColor[3] = {".rgba", ".rgb", ".a"};
        static const char* const kAlpha[3] = {".aaaa", ".aaa", ".a"};
        out << (alpha ? kAlpha[target] : kColor[target]);
    }
}

void CombinerLine(std::ostringstream& out, uint32_t word, int target, int stage)
{
    static const char* const kSuffix[3] = {"", ".rgb", ".a"};
    static const char* const kType[3] = {"float4", "float3", "float"};
    const DecodedTextureCombiner c = DecodeTextureCombiner(word);
    out << "        color" << kSuffix[target] << " = ";
    if (!IsSupportedOperation(c.operation))
    {
        ReportMessage(FormatString("Error: Unknown combiner operation %d\n", c.operation).c_str(), 0, __FILE__, __LINE__, kErrorMode, 0);
        out << kType[target] << "(1.0);\n";
        return;
    }
    switch (c.operation)
    {
    case 0:
        Operand(out, c.a.source, c.a.modifier, target, stage);
        break;
    case 1:
        Operand(out, c.a.source, c.a.modifier, target, stage);
        out << " * ";
        Operand(out, c.b.source, c.b.modifier, target, stage);
        break;
    case 2:
    case 4:
        out << "(";
        Operand(out, c.a.source, c.a.modifier, target, stage);
        out << (c.operation == 2 ? " + " : " - ");
        Operand(out, c.b.source, c.b.modifier, target, stage);
        out << ")";
        break;
    case 5:
        out << "mix(";
        Operand(out, c.b.source, c.b.modifier, target, stage);
        out << ", ";
        Operand(out, c.a.source, c.a.modifier, target, stage);
        out << ", ";
        Operand(out, c.c.source, c.c.modifier, 2, stage);
        out << ")";
        break;
    case 8:
        out << "(";
        Operand(out, c.a.source, c.a.modifier, target, stage);
        out << " * ";
        Operand(out, c.c.source, c.c.modifier, target, stage);
        out << " + ";
        Operand(out, c.b.source, c.b.modifier, target, stage);
        out << ")";
        break;
    }
    if (c.scale != 1)
        out << " * float(" << c.scale << ".0)";
    out << ";\n";
}

bool WordUsesTexture(uint32_t word)
{
    const DecodedTextureCombiner c = DecodeTextureCombiner(word);
    if (!IsSupportedOperation(c.operation))
        return false;
    return c.a.source == 1 || c.b.source == 1 || c.c.source == 1;
}

void EmitVertexProgram(std::ostringstream& out, const FixedFunctionStateMetal& state)
{
    const bool lit = (state.flags & 1) != 0;
    const bool hasColor = (state.flags & 8) == 0 && !LitWithoutColorMaterial(state);
    const bool hasNormals = (state.flags & 0x80) != 0;
    out << "struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(0)]];\n";
    int attribute = 1;
    if (hasColor)
        out << "\tfloat4 color [[attribute(" << attribute++ << ")]];\n";
    if (hasNormals)
        out << "\tfloat3 normal [[attribute(" << attribute++ << ")]];\n";
    for (int i = 0; i < state.stageCount; ++i)
        if (StageUsesTexture(state, i))
            out << "\t" << CoordType(state, i) << " texcoord" << i << " [[attribute(" << attribute++ << ")]];\n";
    out << "};\n";
    out << "struct ffpMtlVProgOutput\n{\n\tfloat4\tscreen_pos [[position]];\n\tfloat4\tv_color;\n";
    for (int i = 0; i < state.stageCount; ++i)
        if (StageUsesTexture(state, i))
            out << "\t" << CoordType(state, i) << " texcoord" << i << ";\n";
    if (state.fogMode > 0)
        out << "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    out << "\tfloat\tpoint_sz [[point_size]];\n};\n\n";
    out << "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n\tfloat4\tatten;\n\tfloat3\tspotDirection;\n};\n";
    out << "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n\tfloat\tshininess;\n};\n\n";
    if (lit)
    {
        const char* const heads[5] = {
            "float3 direction(float4 from, float4 to)",
            "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, MaterialParameters mat)",
            "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat)",
            "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat)",
            "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat)",
        };
        for (const char* head : heads)
            out << head << ";\n";
        out << heads[0] << "\n{\n\treturn (to.xyz * from.w - from.xyz * to.w);\n}\n\n";
        out << heads[1] << "\n{\n\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
        if ((state.flags & 2) != 0)
            out << "\tif (NdotL > 0.0)\n\t{\n\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n"
                   "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
                   "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n    }\n";
        out << "\treturn color;\n}\n\n";
        out << heads[2] << "\n{\n    float3 dirToLight = light.position.xyz;\n"
                           "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
        const char* pointStart = "    float3 dirToLight = direction(eyePosition, light.position);\n"
                                 "    float distSqr = dot(dirToLight, dirToLight);\n"
                                 "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                 "    dirToLight *= rsqrt(distSqr);\n";
        out << heads[3] << "\n{\n" << pointStart << "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
        out << heads[4] << "\n{\n" << pointStart
            << "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
               "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
               "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
               "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n";
    }
    out << "struct ffpMtlVProgUniform\n{\n";
    for (const FixedFunctionUniform& uniform : kVertexUniforms)
        out << "\t" << uniform.type << "\t" << uniform.name << ";\n";
    out << "};\n";
    out << "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant ffpMtlVProgUniform& mtl_u [[buffer(0)]])\n"
           "{\n\tffpMtlVProgOutput mtl_o;\n\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n\tmtl_o.point_sz = 1.0f;\n";
    for (int i = 0; i < state.stageCount; ++i)
    {
        if (!StageUsesTexture(state, i))
            continue;
        out << "\tmtl_o.texcoord" << i << " = mtl_i.texcoord" << i;
        if (IsCube(state, i))
            out << ";\n";
        else
            out << " * mtl_u.textureST" << i << ".xy + mtl_u.textureST" << i << ".zw;\n";
    }
    if (!LitWithoutColorMaterial(state))
        out << ((state.flags & 8) != 0 ? "\tfloat4 vertexColor = mtl_u.ff_color;\n" : "\tfloat4 vertexColor = mtl_i.color;\n");
    if (!lit)
        out << "    mtl_o.v_color = vertexColor;\n";
    else
    {
        const char* e = (state.flags & 0x20) != 0 ? "vertexColor" : "mtl_u.mat_emission";
        const char* a = (state.flags & 0x10) != 0 ? "vertexColor" : "mtl_u.mat_ambient";
        const char* d = (state.flags & 0x10) != 0 ? "vertexColor" : "mtl_u.mat_diffuse";
        out << "\tfloat3 color = " << e << ".rgb + " << a << ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
        if (state.lightCount > 0 && hasNormals)
        {
            out << "\tMaterialParameters mat;\n\tmat.diffuse = " << d << ";\n\tmat.specular = mtl_u.mat_specular;\n"
                << "\tmat.shininess = mtl_u.mat_shininess.x;\n"
                << "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n";
            if ((state.flags & 4) == 0)
                out << "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";
            for (int i = 0; i < state.lightCount; ++i)
            {
                out << "\tLightSourceParameters light" << i << ";\n";
                out << "\tlight" << i << ".diffuse = " << "mtl_u.light" << i << "Diffuse;\n";
                out << "\tlight" << i << ".position = " << "mtl_u.light" << i << "Position;\n";
                out << "\tlight" << i << ".spotDirection = " << "mtl_u.light" << i << "SpotDirection.xyz;\n";
                out << "\tlight" << i << ".atten = " << "mtl_u.light" << i << "Atten;\n";
                const uint32_t type = (state.lightTypes >> (4 * i)) & 15u;
                if (type == 0)
                    out << "\tcolor += computeSpotLight(light" << i << ", eyePosition, eyeNormal, mat);\n";
                else if (type == 1)
                    out << "\tcolor += computeDirLight(light" << i << ", eyeNormal, mat);\n";
                else
                    out << "\tcolor += computePointLight(light" << i << ", eyePosition, eyeNormal, mat);\n";
            }
        }
        out << "    float alpha = " << d << ".a;\n    mtl_o.v_color = float4(color, alpha);\n";
    }
    switch (state.fogMode)
    {
    case 3:
        out << "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n\t_patchFog = _patchFog * _patchFog;\n"
               "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    case 2:
        out << "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    case 1:
        out << "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, 1.0));\n";
        break;
    default:
        break;
    }
    if (state.fogMode >= 1 && state.fogMode <= 3)
        out << "\tmtl_o.fogVar.a = 1.0;\n\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n";
    out << "\treturn mtl_o;\n};\n";
}

void EmitFragmentShader(std::ostringstream& out, const FixedFunctionStateMetal& state)
{
    out << "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n";
    for (int i = 0; i < state.stageCount; ++i)
        if (StageUsesTexture(state, i))
            out << "\t" << CoordType(state, i) << " texcoord" << i << ";\n";
    if (state.fogMode > 0)
        out << "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    out << "};\n";
    out << "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n";
    out << "struct ffpMtlFShaderUniform\n{\n";
    for (const FixedFunctionUniform& uniform : kFragmentUniforms)
        out << "\t" << uniform.type << "\t" << uniform.name << ";\n";
    out << "};\n";
    out << "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    for (int i = 0; i < state.stageCount; ++i)
        out << "\t" << (IsCube(state, i) ? "texturecube<float>" : "texture2d<float>") << " tex" << i << " [[texture(" << i << ")]], sampler smp"
            << i << " [[sampler(" << i << ")]],\n";
    out << "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n{\n\tffpMtlFShaderOutput mtl_o;\n    float4 color = mtl_i.v_color;\n";
    for (int i = 0; i < state.stageCount; ++i)
    {
        out << "    {\n        /* Combiner " << i << " */\n";
        if (StageUsesTexture(state, i))
            out << "\t\tfloat4 texture = tex" << i << ".sample(smp" << i << ", mtl_i.texcoord" << i << ");\n";
        out << "\t\tfloat4 prev = " << (i == 0 ? "mtl_i.v_color" : "color") << ";\n\t\t(void)prev;\n";
        if (state.colorCombiner[i] != state.alphaCombiner[i])
        {
            CombinerLine(out, state.colorCombiner[i], 1, i);
            CombinerLine(out, state.alphaCombiner[i], 2, i);
        }
        else
            CombinerLine(out, state.colorCombiner[i], 0, i);
        out << "    }\n";
    }
    if (state.fogMode > 0)
        out << "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    static const char* const kNegated[8] = {"", "", " >= ", " != ", " > ", " <= ", " == ", " < "};
    if (state.alphaTest == 1)
        out << "        discard_fragment();\n";
    else if (state.alphaTest >= 2 && state.alphaTest <= 7)
        out << "    if(color.a" << kNegated[state.alphaTest] << "mtl_u.alphaTestReference.a)\n        discard_fragment();\n";
    out << "\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n";
}

const char kHeaderText[] = "#include <metal_stdlib>\nusing namespace metal;\n";
} // namespace

bool StageUsesTexture(const FixedFunctionStateMetal& state, int stage)
{
    if (stage < 0 || stage >= 4)
        return false;
    return WordUsesTexture(state.colorCombiner[stage]) || WordUsesTexture(state.alphaCombiner[stage]);
}

std::string BuildFixedFunctionShaderMetal(const FixedFunctionStateMetal& state)
{
    std::ostringstream out;
    out << kHeaderText << "\n\n/* Vertex Program */\n\n";
    EmitVertexProgram(out, state);
    out << "\n\n/* Fragment Shader */\n\n";
    EmitFragmentShader(out, state);
    return out.str();
}

std::string BuildFixedFunctionVertexProgramMetal(const FixedFunctionStateMetal& state)
{
    std::ostringstream out;
    out << kHeaderText;
    EmitVertexProgram(out, state);
    return out.str();
}

std::string BuildFixedFunctionFragmentShaderMetal(const FixedFunctionStateMetal& state)
{
    std::ostringstream out;
    out << kHeaderText;
    EmitFragmentShader(out, state);
    return out.str();
}

void BuildFixedFunctionParamsMetal(GpuProgramParameters& vertexParameters, GpuProgramParameters& fragmentParameters)
{
    vertexParameters = GpuProgramParameters();
    fragmentParameters = GpuProgramParameters();
    const int vertexBuffer = vertexParameters.AddConstantBuffer("ffpMtlVProgUniform", 912, 0);
    int offset = 0;
    for (int i = 0; i < 48; ++i)
    {
        const FixedFunctionUniform& uniform = kVertexUniforms[i];
        if (i < 3)
            vertexParameters.AddMatrixParam(GetPerProgramBuiltinMatrixName(uniform.builtin), offset, 0, 4, 4, vertexBuffer, nullptr);
        else
            vertexParameters.AddVectorParam(GetBuiltinVectorName(uniform.builtin), offset, 0, 4, vertexBuffer, nullptr);
        offset += uniform.size;
    }
    const int fragmentBuffer = fragmentParameters.AddConstantBuffer("ffpMtlFShaderUniform", 80, 0);
    offset = 0;
    for (const FixedFunctionUniform& uniform : kFragmentUniforms)
    {
        fragmentParameters.AddVectorParam(GetBuiltinVectorName(uniform.builtin), offset, 0, 4, fragmentBuffer, nullptr);
        offset += uniform.size;
    }
    vertexParameters.MakeReady();
    fragmentParameters.MakeReady();
}

namespace
{
// The fields each program's text reads, in the caches' order.
std::vector<int64_t> VertexKeyFields(const FixedFunctionStateMetal& s)
{
    std::vector<int64_t> fields{int64_t(s.lightTypes), s.cubeStageMask, s.stageCount, s.lightCount, s.fogMode, s.flags};
    for (int i = 0; i < s.stageCount && i < 4; ++i)
    {
        fields.push_back(int64_t(s.colorCombiner[i]));
        fields.push_back(int64_t(s.alphaCombiner[i]));
    }
    return fields;
}

std::vector<int64_t> FragmentKeyFields(const FixedFunctionStateMetal& s)
{
    std::vector<int64_t> fields{s.cubeStageMask, s.stageCount, s.fogMode, int64_t(int8_t(s.alphaTest))};
    for (int i = 0; i < s.stageCount && i < 4; ++i)
    {
        fields.push_back(int64_t(s.colorCombiner[i]));
        fields.push_back(int64_t(s.alphaCombiner[i]));
    }
    return fields;
}
} // namespace

bool FixedFunctionVertexLess::operator()(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b) const
{
    return VertexKeyFields(a) < VertexKeyFields(b);
}

bool FixedFunctionFragmentLess::operator()(const FixedFunctionStateMetal& a, const FixedFunctionStateMetal& b) const
{
    return FragmentKeyFields(a) < FragmentKeyFields(b);
}
