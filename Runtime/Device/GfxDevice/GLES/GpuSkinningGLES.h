#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Matrix4x4.h"

class DataBufferGLES;

// Skinning on the GPU by transform feedback: a generated vertex shader runs
// over a mesh's vertices as points with rasterization off and captures the
// skinned position, normal and tangent into the destination vertex buffer.
// The bone matrices reach the shader in one of three ways, chosen by their
// count: a uniform array, a uniform block or a float texture.

enum SkinningMethodKind
{
    kSkinningUniformArray = 0,
    kSkinningUniformBlock = 1,
    kSkinningTexture = 2,
};

// The storage of a pose's bones: three vec4 (the first three rows of the
// matrix) per bone, bone after bone.
class TFMethod
{
public:
    explicit TFMethod(int kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    virtual float* BeginUpdate(int floatCount) = 0;
    virtual void EndUpdate() {}
    virtual void Bind(GLint location) = 0;
    virtual void AfterSkinning() {}
    virtual bool CanHold(uint32_t boneCount) const = 0;
    int GetKind() const { return m_Kind; }

private:
    int m_Kind;
};

class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(kSkinningUniformArray) {}
    float* BeginUpdate(int floatCount) override;
    void Bind(GLint location) override;
    bool CanHold(uint32_t boneCount) const override;
    static bool Fits(uint32_t boneCount);

private:
    std::vector<float> m_Floats;
};

class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(kSkinningUniformBlock) {}
    ~UniformBufferTFMethod() override;
    float* BeginUpdate(int floatCount) override;
    void EndUpdate() override;
    void Bind(GLint location) override;
    void AfterSkinning() override;
    bool CanHold(uint32_t boneCount) const override;
    static bool Fits(uint32_t boneCount);

private:
    DataBufferGLES* m_Buffer = nullptr;
};

class TextureTFMethod : public TFMethod
{
public:
    TextureTFMethod() : TFMethod(kSkinningTexture) {}
    ~TextureTFMethod() override;
    float* BeginUpdate(int floatCount) override;
    void EndUpdate() override;
    void Bind(GLint location) override;
    void AfterSkinning() override;
    bool CanHold(uint32_t boneCount) const override;
    // The GL texture the next skinning reads.
    GLuint GetCurrentTexture() const { return m_Textures[m_Ring]; }

private:
    GLuint m_Textures[3] = {};
    int m_RowCapacity[3] = {};
    int m_Ring = 0;
    int m_Rows = 0;
    std::vector<float> m_Floats;
};

// A skinned mesh's bone matrices on the GPU.
class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    ~TransformFeedbackSkinPoseBuffer() override { delete m_Method; }
    // The bone count of the last update raised to a multiple of 8.
    uint32_t GetBoneCount() const override { return m_BoneCapacity; }
    TFMethod* GetMethod() const { return m_Method; }
    void Update(const Matrix4x4f* bones, int boneCount);

private:
    uint32_t m_BoneCapacity = 0;
    TFMethod* m_Method = nullptr;
};

// The vertex shader text of one skinning variant; channel mask bits: 0
// position, 1 normal, 7 tangent.
std::string GenerateSkinningVertexShader(uint32_t boneCount, int bonesPerVertex, uint32_t channelMask, int methodKind);
// The programs made for skinning, and their shared fragment shader.
void ReleaseSkinningPrograms(ApiLayerGLES& api);
size_t GetSkinningProgramCount();
