#pragma once

#include <cstdint>

// Built-in shader parameters: values the device holds in three tables
// (vectors, matrices, textures) and names with fixed indices. A property id
// of a built-in name carries its table in the two top bits.

enum
{
    kBuiltinVectorCount = 180,
    kBuiltinMatrixCount = 17,
    kBuiltinTexEnvCount = 24,
    kPerProgramBuiltinMatrixCount = 7,
};

constexpr uint32_t kBuiltinVectorIdBit = 0x40000000u;
constexpr uint32_t kBuiltinMatrixIdBit = 0x80000000u;
constexpr uint32_t kBuiltinTextureIdBits = 0xC0000000u;
constexpr uint32_t kBuiltinIndexMask = 0x3FFFFFFFu;

// Vector indices the engine code writes directly.
enum BuiltinVectorParam
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecLightModelAmbient = 32,
    kShaderVecProjectionParams = 36,
    kShaderVecLODFade = 58,
    kShaderVecLightmapST = 59,
    kShaderVecTime = 68,
    kShaderVecSinTime = 69,
    kShaderVecCosTime = 70,
    kShaderVecPiTime = 71,
    kShaderVecDeltaTime = 72,
    kShaderVecColorSpaceGrey = 82,
    kShaderVecColorSpaceDouble = 83,
    kShaderVecColorSpaceLuminance = 84,
    kShaderVecLightGammaCorrectionConsts = 85,
    kShaderVecColorSpaceDielectricSpec = 96,
    kShaderVecFFColor = 155,
    kShaderVecFFTextureEnvColor0 = 156,
    kShaderVecFFTextureST0 = 160,
    kShaderVecFFMatEmission = 164,
    kShaderVecFFMatAmbient = 165,
    kShaderVecFFMatDiffuse = 166,
    kShaderVecFFMatSpecular = 167,
    kShaderVecFFMatShininess = 168,
    kShaderVecFFAlphaTestRef = 169,
    kShaderVecFFFogColor = 170,
    kShaderVecFFFogParams = 171,
    kShaderVecFFLightColor0 = 172,
};

enum BuiltinMatrixParam_
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatLightmapMatrix = 9,
};

enum PerProgramBuiltinMatrix
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV = 1,
    kShaderInstanceMatM = 2,
    kShaderInstanceMatInvM = 3,
    kShaderInstanceMatTransMV = 4,
    kShaderInstanceMatInvTransMV = 5,
    kShaderInstanceMatNormalMatrix = 6,
};

// Builds the sorted lookup tables once; a second call does nothing.
void InitBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();

// Exact, case-sensitive matches (aliases included); the index goes to
// `outIndex` when given.
bool IsBuiltinVectorName(const char* name, int* outIndex);
bool IsBuiltinMatrixName(const char* name, int* outIndex);
bool IsBuiltinTextureName(const char* name, int* outIndex);
bool IsPerProgramBuiltinMatrixName(const char* name, int* outIndex);

// The name of an index, in table order without aliases.
const char* GetBuiltinVectorName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinTextureName(int index);
const char* GetPerProgramBuiltinMatrixName(int index);

namespace BuiltinShaderParamTables
{
struct NameIndex
{
    const char* name;
    int index;
};
extern const char* const kVectorNames[];
extern const NameIndex kVectorAliases[];
extern const char* const kMatrixNames[];
extern const NameIndex kMatrixAliases[];
extern const char* const kTextureNames[];
extern const char* const kPerProgramMatrixNames[];
} // namespace BuiltinShaderParamTables
