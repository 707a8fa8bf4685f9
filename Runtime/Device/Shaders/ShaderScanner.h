#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ShaderErrors;

namespace Tintwork
{
// Token kinds of the shader language. Single characters come back as their
// own code (below 256); 0 ends the text.
enum ShaderToken : int
{
    kTokEnd = 0,
    kTokIdentifier = 256,
    kTokString,
    kTokBracketedName,
    kTokNumber,
    // Keyword classes carrying a code.
    kTokCullMode,
    kTokBlendFactor,
    kTokBlendOpCode,
    kTokCompareFunc,
    kTokStencilOpCode,
    kTokColorMaskBits,
    kTokFogMode,
    kTokColorMaterialMode,
    kTokBindTarget,
    kTokCombinerSource,
    kTokTextureDimension,
    kTokTexGenMode,
    kTokOn,
    kTokOff,
    // Structure.
    kTokShader,
    kTokProperties,
    kTokSubShader,
    kTokCategory,
    kTokFallback,
    kTokDependency,
    kTokCustomEditor,
    kTokTags,
    kTokLOD,
    kTokName,
    kTokPass,
    kTokGrabPass,
    kTokUsePass,
    kTokProgram,
    kTokSubProgram,
    kTokGpuProgramID,
    kTokRange,
    kTokColor,
    // Render state.
    kTokCull,
    kTokZTest,
    kTokZWrite,
    kTokAlphaTest,
    kTokAlphaToMask,
    kTokColorMask,
    kTokOffset,
    kTokBlend,
    kTokBlendOp,
    kTokStencil,
    kTokFog,
    kTokLighting,
    kTokSeparateSpecular,
    kTokMaterial,
    kTokAmbient,
    kTokDiffuse,
    kTokSpecular,
    kTokEmission,
    kTokShininess,
    kTokColorMaterial,
    kTokBindChannels,
    kTokBind,
    // Main and texture modes.
    kTokSetTexture,
    kTokFloat,
    kTokVector,
    kTokMatrix,
    kTokMatrixHalf,
    kTokVectorInt,
    kTokScalarInt,
    kTokVectorBool,
    kTokScalarBool,
    kTokVectorHalf,
    kTokScalarHalf,
    kTokVectorShort,
    kTokScalarShort,
    kTokKeywords,
    kTokConstBuffer,
    kTokBindCB,
    kTokSetBuffer,
    // Texture stages.
    kTokConstantColor,
    kTokCombine,
    kTokOne,
    kTokQuad,
    kTokDouble,
    kTokLerp,
    kTokDot3,
    kTokDot3rgba,
    kTokLightmapMode,
    kTokTexGen,
    // Fog.
    kTokMode,
    kTokDensity,
    // Stencil.
    kTokRef,
    kTokReadMask,
    kTokWriteMask,
    kTokComp,
    kTokCompFront,
    kTokCompBack,
    kTokStencilPass,
    kTokFail,
    kTokZFail,
    kTokPassFront,
    kTokFailFront,
    kTokZFailFront,
    kTokPassBack,
    kTokFailBack,
    kTokZFailBack,
    kTokLast
};

struct ShaderTokenValue
{
    std::string text;    // identifier, string, bracketed name
    float number = 0.0f; // number
    int code = 0;        // keyword classes
};

// Splits shader text into tokens. The scanning mode changes with the words
// read (texture stages, fog and stencil blocks, comparison words ...), so
// the tokens do not depend on how the parser reads them.
class ShaderScanner
{
public:
    ShaderScanner(const char* text, size_t length, ShaderErrors* errors);

    int NextToken(ShaderTokenValue& value);
    int GetLine() const { return m_Line; }
    // "Parse error: <message>" as an error at the current line.
    void ReportParseError(const std::string& message);

    enum Mode
    {
        kModeMain,
        kModeTexture,
        kModeFog,
        kModeColorMaterial,
        kModeStencil,
        kModeTexGen,
        kModeBindTarget,
        kModeComparison,
        kModeColorMask
    };
    int GetMode() const { return m_Mode; }

private:
    int Peek(size_t offset = 0) const;
    int Get();
    bool AtEnd() const { return m_Pos >= m_Length || m_Text[m_Pos] == '\0'; }
    size_t MatchIdentifier(size_t at) const;
    size_t MatchNumber(size_t at, float& value) const;
    size_t MatchBracketed(size_t at) const;
    bool ScanLineDirective();
    bool ScanMessageDirective(bool warning);
    bool SkipBlockComment();

    const char* m_Text;
    size_t m_Length;
    size_t m_Pos = 0;
    int m_Line = 1;
    int m_Mode = kModeMain;
    bool m_Ended = false;
    ShaderErrors* m_Errors;
};
} // namespace Tintwork
