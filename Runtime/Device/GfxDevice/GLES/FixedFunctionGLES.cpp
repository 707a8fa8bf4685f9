/*
 * Emulates fixed-function drawing by generating GLSL for the current lights, fog, combiners and
 * alpha test. BuildFixedFunctionStateKey reduces the device state to a key,
 * GetFixedFunctionProgram turns the key into a linked program through three caches (programs,
 * vertex shaders, fragment shaders), and ApplyFixedFunctionProgram sets that program's matrices
 * and built-in vectors before a draw. The uniform, attribute and varying names in the generated
 * text are the contract between the two generators and the code that looks up locations after
 * linking, so a rename has to be made on every side.
 */
#include "Runtime/Device/GfxDevice/GLES/FixedFunctionGLES.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/ConstantBufferCacheGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ProgramReflectionGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/TextureCombiner.h"

FixedFunctionStateKey::FixedFunctionStateKey()
{
    // Every field starts with all bits set: light slots past the count keep
    // their 0xF nibbles in the compared type word.
    std::memset(this, 0xFF, sizeof(*this));
}

// The key must be freshly constructed: this function leaves light nibbles past the count and
// combiners past the last stage as they were, so a reused key would carry leftovers and fail to
// match an equal state. Settings out of range are folded to a valid value, which keeps them from
// producing extra shaders.
void BuildFixedFunctionStateKey(const FixedFunctionDeviceState& state, int fogMode, bool alphaTestInHardware, FixedFunctionStateKey& key)
{
    key.flags = 0;
    key.lightCount = 0;
    if (state.lighting)
    {
        key.flags |= FixedFunctionStateKey::kLighting;
        int count = state.lightCount < 0 ? 0 : state.lightCount;
        if (count > FixedFunctionDeviceState::kMaxLights)
            count = FixedFunctionDeviceState::kMaxLights;
        key.lightCount = static_cast<uint8_t>(count);
        bool allDirectional = true;
        for (int i = 0; i < count; ++i)
        {
            const uint32_t type = static_cast<uint32_t>(state.lightTypes[i]) & 0xFu;
            // Each light owns four bits, light 0 the lowest. Starting from all ones, light 0 of
            // type 0 and light 1 of type 1 leave 0x10 in the low byte.
            key.lightTypes = (key.lightTypes & ~(0xFu << (4 * i))) | (type << (4 * i));
            allDirectional = allDirectional && type == 1;
        }
        // With no lights the loop never clears the variable, so this flag is set as well;
        // UsesEyePosition therefore tests the light count separately.
        if (allDirectional)
            key.flags |= FixedFunctionStateKey::kAllLightsDirectional;
        if (state.separateSpecular)
            key.flags |= FixedFunctionStateKey::kSeparateSpecular;
        switch (state.colorMaterial)
        {
        case 0:
            break;
        case 1:
            key.flags |= FixedFunctionStateKey::kColorMaterialEmission;
            break;
        case 2:
            key.flags |= FixedFunctionStateKey::kColorMaterialAmbientDiffuse;
            break;
        default:
            // An unknown mode is reported and adds no flag, so the shader reads all its colours
            // from the material uniforms, as with mode 0.
            ReportMessage("Unsupported color material mode", 0, __FILE__, __LINE__, kErrorMode, 0);
            break;
        }
    }
    if (state.noVertexColor)
        key.flags |= FixedFunctionStateKey::kNoVertexColor;

    // A count outside 0 to 4 is read as all four stages: -1 and 7 both give 4, while 0 stays 0 and
    // leaves an untextured shader.
    const int stages = (state.stageCount < 0 || state.stageCount > 4) ? 4 : state.stageCount;
    key.stageCount = static_cast<uint8_t>(stages);
    key.cubeStageMask = 0;
    for (int i = 0; i < stages; ++i)
    {
        key.colorCombiners[i] = state.stages[i].colorCombiner;
        key.alphaCombiners[i] = state.stages[i].alphaCombiner;
        // Dimension 4 selects a cube sampler and three-component coordinates for the stage. If
        // stages 0 and 2 have it, the mask is 5.
        if (state.stages[i].dimension == 4)
            key.cubeStageMask |= static_cast<uint8_t>(1u << i);
    }
    // Only 1, 2 and 3 have generated fog code; other values become 0, which leaves fog out of both
    // shaders.
    key.fogMode = static_cast<int8_t>(fogMode < 0 || fogMode > 3 ? 0 : fogMode);
    const int alpha = state.alphaTest;
    // Zero means that the fragment shader does no alpha test. Folding 8, out-of-range functions
    // and tests done by hardware into zero lets those states share one fragment shader. The upper
    // limit also keeps the value within the byte it is stored in.
    key.alphaTest = (alphaTestInHardware || alpha <= 0 || alpha == 8 || alpha > 254) ? 0 : static_cast<uint8_t>(alpha);
}

namespace
{
// --- Generation ---

bool UsesEyePosition(const FixedFunctionStateKey& key)
{
    // Only spot and point lights need the vertex position in eye space. When this is false the
    // model-view matrix is not even declared, and its location and offset are later found as -1.
    return (key.flags & FixedFunctionStateKey::kLighting) != 0 && key.lightCount > 0 &&
           (key.flags & FixedFunctionStateKey::kAllLightsDirectional) == 0;
}

int LightType(const FixedFunctionStateKey& key, int light)
{
    // For a type word whose low byte is 0x10, light 0 gives 0 and light 1 gives 1. A slot past the
    // light count gives 15.
    return static_cast<int>((key.lightTypes >> (4 * light)) & 0xFu);
}

std::string Format(const char* format, int value)
{
    // The format must hold exactly one int conversion; text beyond 95 characters is cut off.
    char text[96];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// target: 0 the whole colour, 1 ".rgb", 2 ".a".
std::string FormatOperand(const TextureCombinerOperand& operand, int stage, int target)
{
    // Builds a parenthesised vec4 first and picks components last, so that the one-minus modifiers
    // work on the whole vector. Source 1 with modifier 3 and target 1 becomes "(vec4(1.0) -
    // texture).aaa".
    std::string text = "(";
    if (operand.modifier == 2 || operand.modifier == 3)
        text += "vec4(1.0) - ";
    switch (operand.source)
    {
    case 0:
        text += "prev";
        break;
    case 1:
        text += "texture";
        break;
    case 2:
        text += "_glesTextureEnvColor" + std::to_string(stage);
        break;
    case 3:
        text += "v_color";
        break;
    default:
        // White stands in for the unknown source, so the expression remains a valid vec4 and the
        // shader can still compile.
        PrintConsole("Error: Unsupported combiner source %d\n", operand.source);
        text += "vec4(1.0)";
        break;
    }
    text += ")";
    if (operand.modifier > 3)
        return text;
    const bool alpha = operand.modifier == 1 || operand.modifier == 3;
    // The rows follow the target and the columns tell colour from alpha. Alpha is repeated to the
    // width of the target, because GLSL does not assign a float to a vec3 or vec4.
    static const char* const kSwizzles[3][2] = {{".rgba", ".aaaa"}, {".rgb", ".aaa"}, {".a", ".a"}};
    return text + kSwizzles[target][alpha ? 1 : 0];
}

std::string CombinerStatement(uint32_t word, int stage, int target)
{
    static const char* const kTargets[3] = {"", ".rgb", ".a"};
    static const char* const kTypes[3] = {"vec4", "vec3", "float"};
    // One combiner word becomes one assignment to "color". A modulate of texture and previous
    // result for target 1 yields "color.rgb = (texture).rgb * (prev).rgb;".
    const DecodedTextureCombiner c = DecodeTextureCombiner(word);
    std::string expression;
    switch (c.operation)
    {
    case kCombinerReplace:
        expression = FormatOperand(c.a, stage, target);
        break;
    case kCombinerModulate:
        expression = FormatOperand(c.a, stage, target) + " * " + FormatOperand(c.b, stage, target);
        break;
    case kCombinerAdd:
        // The outer parentheses make a scale appended below apply to the whole sum and not just to
        // its second operand.
        expression = "(" + FormatOperand(c.a, stage, target) + " + " + FormatOperand(c.b, stage, target) + ")";
        break;
    case kCombinerSubtract:
        expression = "(" + FormatOperand(c.a, stage, target) + " - " + FormatOperand(c.b, stage, target) + ")";
        break;
    case kCombinerInterpolate:
        // The weight is always formatted as alpha, since mix takes a float here. GLSL's mix
        // returns its second argument at weight 1, so operand a is placed second: weight 1 gives
        // a, weight 0 gives b.
        expression = "mix(" + FormatOperand(c.b, stage, target) + ", " + FormatOperand(c.a, stage, target) + ", " +
                     FormatOperand(c.c, stage, 2) + ")";
        break;
    case kCombinerMultiplyAdd:
        // Operand c is the factor and b the addend, giving a * c + b.
        expression = "(" + FormatOperand(c.a, stage, target) + " * " + FormatOperand(c.c, stage, target) + " + " +
                     FormatOperand(c.b, stage, target) + ")";
        break;
    default:
    {
        const std::string message = Format("Error: Unknown combiner operation %d\n", c.operation);
        ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kErrorMode, 0);
        // The constant has the type of the target, so the assignment stays valid after the error
        // is reported.
        expression = std::string(kTypes[target]) + "(1.0)";
        break;
    }
    }
    std::string scale;
    // A scale of 2 appends " * float(2.0)"; a scale of 1 would change nothing and is left out.
    if (c.scale != 1)
        scale = " * float(" + std::to_string(c.scale) + ".0)";
    return std::string("        color") + kTargets[target] + " = " + expression + scale + ";\n";
}
} // namespace

// Writes the vertex shader as text, declarations first and then main. The version selects the
// attribute and varying keywords, and uniformBuffers decides whether the matrices sit in a block
// or are loose uniforms. Everything else comes from the key, so a new dependency on device state
// needs a key field that the vertex cache compares.
std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateKey& key, int glslVersion, bool uniformBuffers)
{
    const bool es3 = glslVersion >= 300;
    const char* attr = es3 ? "in " : "attribute ";
    const char* vary = es3 ? "out " : "varying ";
    const bool lighting = (key.flags & FixedFunctionStateKey::kLighting) != 0;
    const bool eye = UsesEyePosition(key);
    const bool noVertexColor = (key.flags & FixedFunctionStateKey::kNoVertexColor) != 0;
    std::string s;
    // GLSL requires the version directive ahead of all other code. Text without one is compiled as
    // ES shading language 1.00, which matches the older keywords.
    if (es3)
        s += "#version " + std::to_string(glslVersion) + " es\n";
    // The block has no layout qualifier, so its member offsets are up to the driver and have to be
    // queried after linking.
    if (uniformBuffers)
        s += "uniform _ffTransform {\n";
    const std::string matrixLine = std::string("    ") + (uniformBuffers ? " " : "uniform ") + "highp mat4 ";
    s += matrixLine + "glstate_matrix_mvp;\n";
    if (eye)
        s += matrixLine + "glstate_matrix_modelview0;\n";
    if (uniformBuffers)
        s += "};\n";
    s += std::string(attr) + "highp vec4 _glesVertex;\n";
    s += std::string(attr) + "mediump vec3 _glesNormal;\n";
    // Without vertex colours a uniform supplies one colour for the whole draw; main copies either
    // source to vertexColor, so the later code does not differ.
    if (noVertexColor)
        s += "uniform lowp vec4 _glesFFColor;\n";
    else
        s += std::string(attr) + "lowp vec4 _glesColor;\n";
    s += std::string(vary) + "lowp vec4 v_color;\n";
    if (key.fogMode > 0)
    {
        s += "uniform highp vec4 _glesFogParams;\n";
        s += "uniform lowp vec4 _glesFogColor;\n";
        s += std::string(vary) + "lowp vec4 _glesFogColorPreMul;\n";
        s += std::string(vary) + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < key.stageCount; ++i)
    {
        const std::string n = std::to_string(i);
        s += std::string(attr) + "mediump vec4 _glesMultiTexCoord" + n + ";\n";
        s += "uniform highp vec4 _glesTextureST" + n + ";\n";
        // The fragment shader declares the same name with the same vector size for this stage; a
        // mismatch would make the link fail.
        s += std::string(vary) + (key.IsCubeStage(i) ? "highp vec3 v_texCoord" : "mediump vec2 v_texCoord") + n + ";\n";
    }
    // These strings are pasted both into computeLighting and into main. The name "vertexColor"
    // works in both places because it is a parameter in the first and a local variable in the
    // second.
    const char* ambient = (key.flags & FixedFunctionStateKey::kColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.ambient";
    const char* diffuse = (key.flags & FixedFunctionStateKey::kColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.diffuse";
    const char* emission = (key.flags & FixedFunctionStateKey::kColorMaterialEmission) ? "vertexColor" : "_glesFrontMaterial.emission";
    if (lighting)
    {
        s += "struct LightModelParameters {\n"
             "    vec4 ambient;\n"
             "};\n"
             "struct MaterialParameters {\n"
             "    vec4 emission;\n"
             "    vec4 ambient;\n"
             "    vec4 diffuse;\n"
             "    vec4 specular;\n"
             "    float shininess;\n"
             "};\n"
             "uniform LightModelParameters _glesLightModel;\n"
             "uniform MaterialParameters _glesFrontMaterial;\n";
        if (key.lightCount > 0)
        {
            s += "struct LightSourceParameters {\n"
                 "    vec4 diffuse;\n"
                 "    vec4 position;\n"
                 "    vec3 spotDirection;\n"
                 "    vec4 atten;\n"
                 "};\n";
            s += "uniform vec4 glstate_lightmodel_ambient;\n";
            // All eight sets are declared whatever the light count is; main reads only those of
            // the lights in use.
            for (int i = 0; i < 8; ++i)
            {
                const std::string n = std::to_string(i);
                s += "uniform vec4 _glesLightColor" + n + ";\n";
                s += "uniform vec4 velko_LightPosition" + n + ";\n";
                s += "uniform vec4 velko_SpotDirection" + n + ";\n";
                s += "uniform vec4 velko_LightAtten" + n + ";\n";
            }
            s += "uniform mat3 _glesNormalMatrix;\n";
            // Multiplying by the other point's w handles positions and directions alike. With both
            // w at 1, from (1,2,3) to (4,2,3) gives (3,0,0); with to.w at 0 the result is to.xyz
            // scaled by from.w.
            s += "\nvec3 direction(vec4 from, vec4 to)\n"
                 "{\n"
                 "    return (to.xyz * from.w - from.xyz * to.w);\n"
                 "}\n";
            s += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n"
                 "{\n"
                 "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
                 "    vec3 color = NdotL * " +
                 std::string(diffuse) + ".rgb * light.diffuse.rgb;\n";
            // The half vector uses a fixed view direction of +z in eye space, so highlights need
            // no eye position. The NdotL condition keeps them off surfaces that face away from the
            // light.
            if (key.flags & FixedFunctionStateKey::kSeparateSpecular)
                s += "    if (NdotL > 0.0)\n"
                     "    {\n"
                     "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n"
                     "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
                     "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * light.diffuse.rgb;\n"
                     "    }\n";
            s += "    return color;\n"
                 "}\n";
            // The light's position is used directly as the direction to it and is not normalised
            // here, so it must arrive with unit length in the same space as the eye normal.
            s += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n"
                 "{\n"
                 "    vec3 dirToLight = light.position.xyz;\n"
                 "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n"
                 "}\n";
            // Shared by point and spot lights. The squared distance has to be taken before the
            // vector is normalised, because both the attenuation and the normalisation use it. At
            // distance 2 with atten.z of 0.25, att is 1 / (1 + 0.25 * 4) = 0.5.
            const char* pointBody = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                                    "    float distSqr = dot(dirToLight, dirToLight);\n"
                                    "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                    "    dirToLight *= inversesqrt(distSqr);\n";
            s += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n"
                 "{\n";
            s += pointBody;
            s += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n"
                 "}\n";
            s += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n"
                 "{\n";
            s += pointBody;
            // The spot direction is compared with the vector towards the light, so it must point
            // back at the light for rho to reach 1. With atten.x of 0.5 and atten.y of 4, a rho of
            // 0.625 gives 0.5, and a rho of 0.5 or less gives none.
            s += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
                 "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
                 "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
                 "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n"
                 "}\n";
        }
    }
    // The point size is written because GLSL ES leaves it undefined for point primitives
    // otherwise.
    s += "\nvoid main()\n"
         "{\n"
         "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
         "    gl_PointSize = 1.0;\n";
    s += noVertexColor ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (eye)
        s += "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n";
    for (int i = 0; i < key.stageCount; ++i)
    {
        const std::string n = std::to_string(i);
        // Cube coordinates are directions and pass unchanged. The others are scaled by xy and
        // shifted by zw: coordinate (0.25, 0.5) with (2, 2, 0.5, 0) becomes (1, 1).
        if (key.IsCubeStage(i))
            s += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xyz;\n";
        else
            s += "    v_texCoord" + n + " = _glesMultiTexCoord" + n + ".xy * _glesTextureST" + n + ".xy + _glesTextureST" + n + ".zw;\n";
    }
    // The factor is the share of the surface colour that remains: a _patchFog of 1 gives 0.5. Its
    // alpha is forced to 1, which makes the alpha of the premultiplied fog colour 0, so fog leaves
    // the fragment's alpha unchanged.
    const char* fogTail = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    const char* fogPreMul = "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    // Modes 3 and 2 declare _patchFog before the shared tail reads it, mode 3 squaring it first.
    // Mode 1 is linear and writes the factor itself: with z of -0.1 and w of 1, a position z of 5
    // gives 0.5. Each mode reads its own components of the fog parameters.
    if (key.fogMode == 3)
    {
        s += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n"
             "    _patchFog = _patchFog * _patchFog;\n";
        s += fogTail;
        s += fogPreMul;
    }
    else if (key.fogMode == 2)
    {
        s += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
        s += fogTail;
        s += fogPreMul;
    }
    else if (key.fogMode == 1)
    {
        s += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
        s += fogPreMul;
    }
    if (lighting)
    {
        // Emission and global ambient form the base to which each light adds its clamped share.
        // With no lights this is the final colour.
        s += "    vec3 color        = " + std::string(emission) + ".rgb + " + ambient + ".rgb * _glesLightModel.ambient.rgb;\n";
        if (key.lightCount > 0)
        {
            s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            const int lights = key.lightCount < 8 ? key.lightCount : 8;
            for (int i = 0; i < lights; ++i)
            {
                const std::string n = std::to_string(i);
                s += "    LightSourceParameters light" + n + ";\n";
                s += "    light" + n + ".diffuse = _glesLightColor" + n + ";\n";
                s += "    light" + n + ".position = velko_LightPosition" + n + ";\n";
                s += "    light" + n + ".spotDirection = velko_SpotDirection" + n + ".xyz;\n";
                s += "    light" + n + ".atten = velko_LightAtten" + n + ";\n";
                const int type = LightType(key, i);
                // Type 0 is a spot light, 1 a directional one, and all others count as point
                // lights. Only the directional call leaves out eyePosition, which main does not
                // declare when all lights are directional.
                if (type == 0)
                    s += "    color += computeSpotLight(light" + n + ", eyePosition, eyeNormal, vertexColor);\n";
                else if (type == 1)
                    s += "    color += computeDirLight(light" + n + ", eyeNormal, vertexColor);\n";
                else
                    s += "    color += computePointLight(light" + n + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Lights change only the colour; alpha comes from the diffuse source alone.
        s += "    float alpha = " + std::string(diffuse) + ".a;\n";
        s += "    v_color = vec4(color, alpha);\n";
    }
    else
        s += "    v_color = vertexColor;\n";
    s += "}\n";
    return s;
}

// Writes the fragment shader that matches the vertex shader of the same key. The stages run in
// order, each reading the colour left by the one before; fog follows the last stage, and the alpha
// test reads the combined alpha.
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateKey& key, int glslVersion)
{
    const bool es3 = glslVersion >= 300;
    const char* vary = es3 ? "in " : "varying ";
    const char* out = es3 ? "_glesFragColor" : "gl_FragColor";
    const bool alphaTested = key.alphaTest != 0 && key.alphaTest != 8;
    std::string s;
    if (es3)
        s += "#version " + std::to_string(glslVersion) + " es\n";
    s += std::string(vary) + "lowp vec4 v_color;\n";
    if (alphaTested)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
    {
        s += std::string(vary) + "lowp vec4 _glesFogColorPreMul;\n";
        s += std::string(vary) + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < key.stageCount; ++i)
    {
        const std::string n = std::to_string(i);
        if (key.IsCubeStage(i))
        {
            s += std::string(vary) + "highp vec3 v_texCoord" + n + ";\n";
            s += "uniform samplerCube u_sampler" + n + ";\n";
        }
        else
        {
            s += std::string(vary) + "mediump vec2 v_texCoord" + n + ";\n";
            s += "uniform sampler2D u_sampler" + n + ";\n";
        }
        s += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    // The ES 3 language has no gl_FragColor, so an output variable of our own takes its place.
    if (es3)
        s += "out lowp vec4 _glesFragColor;\n";
    s += "\nvoid main()\n"
         "{\n"
         "    lowp vec4 color = v_color;\n";
    for (int i = 0; i < key.stageCount; ++i)
    {
        const std::string n = std::to_string(i);
        const char* sample = es3 ? "texture" : (key.IsCubeStage(i) ? "textureCube" : "texture2D");
        // Braces give each stage its own scope, so that "texture" and "prev" can be declared again
        // in the next one.
        s += "    {\n        /* Combiner " + n + " */\n";
        // A GLSL variable becomes visible only after its initialiser, so the call to the built-in
        // texture function still resolves although the variable has the same name.
        s += std::string("        lowp vec4 texture = ") + sample + "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        s += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        // Equal words need just one vec4 statement. Otherwise colour and alpha are written
        // separately; both read "prev", a copy taken beforehand, so the order of the two writes
        // does not matter.
        if (key.colorCombiners[i] == key.alphaCombiners[i])
            s += CombinerStatement(key.colorCombiners[i], i, 0);
        else
        {
            s += CombinerStatement(key.colorCombiners[i], i, 1);
            s += CombinerStatement(key.alphaCombiners[i], i, 2);
        }
        s += "    }\n";
    }
    if (key.fogMode > 0)
        s += std::string("    ") + out + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        s += std::string("    ") + out + " = color;\n";
    if (alphaTested)
    {
        // Function 1 gets no condition, so each fragment is discarded. Function 5 emits "if
        // (color.a <= _glesAlphaTestReference)", which keeps only greater alphas.
        if (key.alphaTest != 1)
        {
            // The negation of the test: the fragments it fails are dropped.
            static const char* const kOperators[8] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
            const char* op = key.alphaTest < 8 ? kOperators[key.alphaTest] : "<";
            s += std::string("    if (color.a ") + op + "_glesAlphaTestReference)\n";
        }
        s += "        discard;\n";
    }
    s += "}\n";
    return s;
}

// --- Programs ---

namespace
{
// The program's loose built-in vectors, found by reflection (without
// texture units: the samplers are set to their stages below); each is set
// from the device's built-in vector table.
void CollectBuiltinUniforms(ApiLayerGLES& api, FixedFunctionProgramGLES& record)
{
    GlslReflection reflection;
    ReflectUniforms(api, record.program, reflection, false, gGraphicsCaps.gles.hasUniformBuffers, false);
    for (const GlslReflection::Value& value : reflection.values)
    {
        int builtin = -1;
        // Block members, matrices and names outside the built-in vector table are skipped: they
        // have no single entry in the table that ApplyFixedFunctionProgram reads.
        if (value.block >= 0 || value.rows != 1 || value.cols <= 0 || !IsBuiltinVectorName(value.name.c_str(), &builtin))
            continue;
        // The order of this list fixes each uniform's slot in the value cache, and the column
        // count later selects the glUniform call.
        record.uniforms.push_back(FixedFunctionUniform{value.location, static_cast<int16_t>(builtin), static_cast<int16_t>(value.cols)});
    }
}
} // namespace

namespace
{
// Must equal the block name written by the vertex shader generator, or the lookup finds no block.
const char kTransformBlockName[] = "_ffTransform";

int TransformBlockId()
{
    static const ShaderPropertyID id(kTransformBlockName);
    return id;
}

int UniformOffset(ApiLayerGLES& api, GLuint program, const char* name)
{
    // A name that is not an active uniform leaves the index invalid and gives -1, as happens for
    // the model-view matrix when the shader does not use the eye position.
    GLuint index = GL_INVALID_INDEX;
    api.glGetUniformIndices(program, 1, &name, &index);
    if (index == GL_INVALID_INDEX)
        return -1;
    GLint offset = -1;
    api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
    return offset;
}

// The transform block at binding point 0, registered with the constant buffers.
void FindTransformBlock(ApiLayerGLES& api, FixedFunctionProgramGLES& record, ConstantBufferCacheGLES& constantBuffers)
{
    const GLuint block = api.glGetUniformBlockIndex(record.program, kTransformBlockName);
    if (block == GL_INVALID_INDEX)
        return;
    GLint size = 0;
    api.glGetActiveUniformBlockiv(record.program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    // Binding point 0 is the slot that ApplyFixedFunctionProgram requests from the constant
    // buffers; the two must agree.
    api.glUniformBlockBinding(record.program, block, 0);
    record.transformBlockSize = size;
    record.mvpOffset = UniformOffset(api, record.program, "glstate_matrix_mvp");
    record.modelViewOffset = UniformOffset(api, record.program, "glstate_matrix_modelview0");
    // The buffers are keyed by name and size, so programs whose blocks have the same size share
    // one buffer, while a block of another size gets its own.
    constantBuffers.FindOrCreate(TransformBlockId(), size);
}
} // namespace

// Links the two shaders and records what ApplyFixedFunctionProgram needs. The result is never
// null: a failed link returns a record with program 0, which applying and destroying both accept.
// The shaders stay owned by the caller, since destroying the record deletes only the program.
FixedFunctionProgramGLES* CreateFixedFunctionProgram(ApiLayerGLES& api, GLuint vertexShader, GLuint fragmentShader,
                                                     ConstantBufferCacheGLES* constantBuffers)
{
    FixedFunctionProgramGLES* record = new FixedFunctionProgramGLES();
    record->vertexShader = vertexShader;
    record->fragmentShader = fragmentShader;
    GLuint program = api.glCreateProgram();
    api.glAttachShader(program, vertexShader);
    api.glAttachShader(program, fragmentShader);
    const int maxAttributes = gGraphicsCaps.gles.maxVertexAttributes > 0 ? gGraphicsCaps.gles.maxVertexAttributes : 16;
    static const char* const kAttributes[3] = {"_glesVertex", "_glesColor", "_glesNormal"};
    // Attribute locations take effect at the next link, so they must all be bound before
    // glLinkProgram. Position, colour and normal take 0 to 2.
    for (int i = 0; i < 3 && i < maxAttributes; ++i)
        api.glBindAttribLocation(program, static_cast<GLuint>(i), kAttributes[i]);
    char name[32];
    // Texture coordinates follow from location 3. With a limit of 8 attributes, only sets 0 to 4
    // are bound, at locations 3 to 7.
    for (int i = 0; i < 8 && 3 + i < maxAttributes; ++i)
    {
        std::snprintf(name, sizeof(name), "_glesMultiTexCoord%d", i);
        api.glBindAttribLocation(program, static_cast<GLuint>(3 + i), name);
    }
    api.glLinkProgram(program);
    if (!api.CheckProgram(program))
    {
        api.DeleteProgram(program);
        record->program = 0;
        return record;
    }
    record->program = program;
    // The sampler calls below act on the program in use, so it has to be current first.
    api.UseProgram(program);
    // GL gives -1 for an inactive name and also for a member of a uniform block. A matrix is
    // therefore set either through the block or through its location, not both.
    record->mvpLocation = api.glGetUniformLocation(program, "glstate_matrix_mvp");
    record->modelViewLocation = api.glGetUniformLocation(program, "glstate_matrix_modelview0");
    record->normalMatrixLocation = api.glGetUniformLocation(program, "_glesNormalMatrix");
    if (constantBuffers != nullptr && api.glGetUniformIndices != nullptr)
        FindTransformBlock(api, *record, *constantBuffers);
    CollectBuiltinUniforms(api, *record);
    // Stage i samples texture unit i. The assignment is part of the program's state, so doing it
    // once after linking is enough.
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(name, sizeof(name), "u_sampler%d", i);
        const GLint location = api.glGetUniformLocation(program, name);
        if (location >= 0)
            api.glUniform1i(location, i);
    }
    if (api.glObjectLabel != nullptr)
        api.glObjectLabel(GL_PROGRAM, program, -1, "FFP emulation");
    return record;
}

void ApplyFixedFunctionProgram(ApiLayerGLES& api, FixedFunctionProgramGLES& record, const Vector4f* builtins, const float* mvp,
                               const float* modelView, const float* normalMatrix, ConstantBufferCacheGLES* constantBuffers)
{
    // A record of a failed link leaves the GL state untouched.
    if (record.program == 0)
        return;
    api.UseProgram(record.program);
    if (record.transformBlockSize > 0 && constantBuffers != nullptr)
    {
        // Only this block keeps its binding point for the draw's upload.
        constantBuffers->ResetBindings();
        // A missing entry gives -1, and the updates are then skipped. Otherwise they change just
        // the CPU copy, so the matrices reach GL when the constant buffers are next committed.
        const int index = constantBuffers->FindIndex(TransformBlockId(), 0, record.transformBlockSize);
        // 64 bytes are the sixteen floats of a 4x4 matrix.
        if (index >= 0 && record.mvpOffset >= 0)
            constantBuffers->Update(index, record.mvpOffset, mvp, 64);
        if (index >= 0 && record.modelViewOffset >= 0)
            constantBuffers->Update(index, record.modelViewOffset, modelView, 64);
    }
    // Slots 0-2 of the value cache hold the matrices, the built-ins follow.
    if (record.mvpLocation >= 0 && record.values.Update(0, mvp, 16))
        api.glUniformMatrix4fv(record.mvpLocation, 1, GL_FALSE, mvp);
    // The value cache belongs to the record because GL keeps uniform values per program; it stays
    // right when other programs are used in between. The location is tested first, so a matrix the
    // program lacks does not touch its slot.
    if (record.modelViewLocation >= 0 && record.values.Update(1, modelView, 16))
        api.glUniformMatrix4fv(record.modelViewLocation, 1, GL_FALSE, modelView);
    if (record.normalMatrixLocation >= 0 && record.values.Update(2, normalMatrix, 9))
        api.glUniformMatrix3fv(record.normalMatrixLocation, 1, GL_FALSE, normalMatrix);
    // The slot advances for each uniform, whether or not it is uploaded, so a uniform keeps the
    // same slot from call to call.
    size_t slot = 3;
    for (const FixedFunctionUniform& u : record.uniforms)
    {
        // Reads up to four floats starting at x, which relies on the vector's components lying
        // next to each other.
        const float* value = &builtins[u.builtin].x;
        if (record.values.Update(slot++, value, u.size))
        {
            switch (u.size)
            {
            case 1:
                api.glUniform1fv(u.location, 1, value);
                break;
            case 2:
                api.glUniform2fv(u.location, 1, value);
                break;
            case 3:
                api.glUniform3fv(u.location, 1, value);
                break;
            default:
                api.glUniform4fv(u.location, 1, value);
                break;
            }
        }
    }
}

void DestroyFixedFunctionProgram(ApiLayerGLES& api, FixedFunctionProgramGLES* record)
{
    // Null is accepted because the program cache stores null for a key whose shaders failed to
    // compile.
    if (record == nullptr)
        return;
    if (record->program != 0)
        api.DeleteProgram(record->program);
    delete record;
}

namespace
{
// Orders keys by the fields one cache depends on; combiners only for the
// stages in use, colour then alpha per stage.
enum KeyFields
{
    kProgramFields,
    kVertexFields,
    kFragmentFields
};

// Leaving a field out lets keys that differ only in it share an object. Two keys that differ only
// in alphaTest share a vertex shader but get separate fragment shaders and programs. A new key
// field that changes generated text must be compared here, or the cache would return a shader made
// for another state.
template <int Fields>
struct KeyLess
{
    bool operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const
    {
// Returns at the first field that differs, which gives the strict ordering std::map needs; equal
// fields fall through to the next.
#define VELKO_FF_COMPARE(field) \
    if (a.field != b.field)     \
        return a.field < b.field;
        if (Fields != kFragmentFields)
        {
            VELKO_FF_COMPARE(lightTypes)
        }
        VELKO_FF_COMPARE(cubeStageMask)
        VELKO_FF_COMPARE(stageCount)
        if (Fields != kFragmentFields)
        {
            VELKO_FF_COMPARE(lightCount)
        }
        VELKO_FF_COMPARE(fogMode)
        if (Fields != kVertexFields)
        {
            VELKO_FF_COMPARE(alphaTest)
        }
        if (Fields != kFragmentFields)
        {
            VELKO_FF_COMPARE(flags)
        }
#undef VELKO_FF_COMPARE
        // Both stage counts are equal by now, so a's count bounds both keys. Combiners of unused
        // stages are not compared.
        for (int i = 0; i < a.stageCount && i < 4; ++i)
        {
            if (a.colorCombiners[i] != b.colorCombiners[i])
                return a.colorCombiners[i] < b.colorCombiners[i];
            if (a.alphaCombiners[i] != b.alphaCombiners[i])
                return a.alphaCombiners[i] < b.alphaCombiners[i];
        }
        return false;
    }
};

// GL thread only.
std::map<FixedFunctionStateKey, FixedFunctionProgramGLES*, KeyLess<kProgramFields>> s_Programs;
// The two shader maps own their shaders, and several programs may be linked from the same one.
std::map<FixedFunctionStateKey, GLuint, KeyLess<kVertexFields>> s_VertexShaders;
std::map<FixedFunctionStateKey, GLuint, KeyLess<kFragmentFields>> s_FragmentShaders;

GLuint CompileShader(ApiLayerGLES& api, int stage, const std::string& source)
{
    GLuint shader = api.CreateShader(stage, source.c_str());
    if (!api.CheckShader(shader))
    {
        // The failed shader is deleted here, so a caller that gets 0 has nothing to release.
        api.DeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

FixedFunctionProgramGLES* GetFixedFunctionProgram(ApiLayerGLES& api, const FixedFunctionStateKey& key, int glslVersion,
                                                  ConstantBufferCacheGLES* constantBuffers)
{
    // Neither the GLSL version nor this choice is part of the key. Both must stay the same until
    // the caches are cleared, or a lookup could return a shader of the other kind.
    const bool transformBlock = constantBuffers != nullptr && glslVersion >= 300 && gGraphicsCaps.gles.useUniformBuffersForSkinning;
    auto found = s_Programs.find(key);
    // The stored record can be null, which means an earlier attempt to compile for this key
    // failed.
    if (found != s_Programs.end())
        return found->second;
    GLuint vertex = 0;
    auto v = s_VertexShaders.find(key);
    if (v != s_VertexShaders.end())
        vertex = v->second;
    else
    {
        vertex = CompileShader(api, 0, GenerateFixedFunctionVertexShader(key, glslVersion, transformBlock));
        // Only successful shaders are stored, so another key needing the same shader compiles it
        // again after a failure.
        if (vertex != 0)
            s_VertexShaders.emplace(key, vertex);
    }
    GLuint fragment = 0;
    auto f = s_FragmentShaders.find(key);
    if (f != s_FragmentShaders.end())
        fragment = f->second;
    else
    {
        fragment = CompileShader(api, 4, GenerateFixedFunctionFragmentShader(key, glslVersion));
        if (fragment != 0)
            s_FragmentShaders.emplace(key, fragment);
    }
    FixedFunctionProgramGLES* record = nullptr;
    if (vertex != 0 && fragment != 0)
        record = CreateFixedFunctionProgram(api, vertex, fragment, transformBlock ? constantBuffers : nullptr);
    // Failures are stored too, as null or as a record with program 0, so a bad state is not
    // compiled and linked again at each draw.
    s_Programs.emplace(key, record);
    return record;
}

// Deletes the programs, then the shaders they were linked from, and empties the maps so that later
// lookups start afresh. Records returned earlier are freed here and must not be used afterwards.
void ClearFixedFunctionCaches(ApiLayerGLES& api)
{
    for (auto& entry : s_Programs)
        DestroyFixedFunctionProgram(api, entry.second);
    for (auto& entry : s_VertexShaders)
        api.DeleteShader(entry.second);
    for (auto& entry : s_FragmentShaders)
        api.DeleteShader(entry.second);
    s_Programs.clear();
    s_VertexShaders.clear();
    s_FragmentShaders.clear();
}

void GetFixedFunctionCacheSizes(int& programs, int& vertexShaders, int& fragmentShaders)
{
    // This count includes keys whose program could not be built.
    programs = static_cast<int>(s_Programs.size());
    vertexShaders = static_cast<int>(s_VertexShaders.size());
    fragmentShaders = static_cast<int>(s_FragmentShaders.size());
}
