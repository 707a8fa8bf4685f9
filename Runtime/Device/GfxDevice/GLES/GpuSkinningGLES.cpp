/*
 * Skins meshes by drawing their vertices as points through a generated vertex shader and capturing
 * the results in a vertex buffer. A pose's Update picks a storage for its bones and fills it;
 * SkinOnGPU then finds or builds a matching program and queues a job. The call flagged as last in
 * its batch draws the whole queue, so jobs wait there until such a call comes. Programs and jobs
 * are shared process-wide, and each job points into the program cache, which ties the lifetimes of
 * the two together.
 */
#include "Runtime/Device/GfxDevice/GLES/GpuSkinningGLES.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ConstantBufferCacheGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"

namespace
{
// Serves the bone storage classes, whose methods get no API layer passed in. They dereference the
// current layer directly, so one must be current whenever a pose is updated, bound or destroyed.
ApiLayerGLES& SkinningApi()
{
    return *GetCurrentApiLayerGLES();
}

constexpr uint32_t kSkinChannelPosition = 1u << 0;
constexpr uint32_t kSkinChannelNormal = 1u << 1;
constexpr uint32_t kSkinChannelTangent = 1u << 7;

// One linked variant. What boneLocation holds depends on the storage kind: a uniform block index
// for the block, a uniform location for the array and the texture. Only the uniform array's Bind
// reads it later; the other two are wired to slot 0 once, when the program is built.
struct SkinningProgram
{
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLint boneLocation = -1;
};

// A request copied into the queue. Its pointers are borrowed, so what they name has to live until
// the batch is drawn. bonesPerVertex is already reduced to 1, 2 or 4 here.
struct SkinningJob
{
    VertexStreamSource source;
    const SkinningProgram* program = nullptr;
    VertexBuffer* destination = nullptr;
    TransformFeedbackSkinPoseBuffer* pose = nullptr;
    VertexBuffer* influences = nullptr;
    int vertexCount = 0;
    int bonesPerVertex = 0;
    uint32_t channelMask = 0;
};

// Process-wide, like the GL objects they name: one program per key, and the
// requests waiting for the last one of their batch, grouped by program.
std::map<uint64_t, SkinningProgram> s_SkinningPrograms;
GLuint s_SkinningFragmentShader = 0;
std::multimap<GLuint, SkinningJob> s_SkinningJobs;

// Rasterization is off during the skinning draws, so this output reaches no pixel; the stage is
// there to complete the program. One compiled shader is attached to every skinning program.
const char kSkinningFragmentShader[] =
    "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

// Packs the variant into separate bit ranges: channel mask in bits 0-15, bones per vertex in
// 16-18, storage kind from 19, bone count from 25. Mask 3, 4 bones per vertex, kind 1 and 24 bones
// give 3 + 262144 + 524288 + 805306368 = 806092803. A mask bit at 16 or above would run into the
// next field and make two variants share a key.
uint64_t SkinningKey(uint32_t channelMask, int bonesPerVertex, int kind, uint32_t boneCount)
{
    return uint64_t(channelMask) + (uint64_t(bonesPerVertex) << 16) + (uint64_t(kind) << 19) + (uint64_t(boneCount) << 25);
}

// Returns a pointer into the map, which stays valid as other programs are added because std::map
// does not move its nodes. Only linked programs are stored: a failure returns null, and the next
// request with that key tries to build again.
const SkinningProgram* FindOrBuildSkinningProgram(ApiLayerGLES& api, uint64_t key, uint32_t boneCount, int bonesPerVertex,
                                                  uint32_t channelMask, int kind)
{
    auto found = s_SkinningPrograms.find(key);
    if (found != s_SkinningPrograms.end())
        return &found->second;
    if (s_SkinningFragmentShader == 0 || s_SkinningFragmentShader == kGLInvalidName)
    {
        s_SkinningFragmentShader = api.CreateShader(4, kSkinningFragmentShader);
        if (!api.CheckShader(s_SkinningFragmentShader))
        {
            PrintConsole("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            s_SkinningFragmentShader = 0;
            return nullptr;
        }
    }
    SkinningProgram entry;
    const std::string text = GenerateSkinningVertexShader(boneCount, bonesPerVertex, channelMask, kind);
    entry.vertexShader = api.CreateShader(0, text.c_str());
    if (!api.CheckShader(entry.vertexShader))
    {
        PrintConsole("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return nullptr;
    }
    entry.program = api.glCreateProgram();
    api.glAttachShader(entry.program, entry.vertexShader);
    api.glAttachShader(entry.program, s_SkinningFragmentShader);
    // The order of these names is the layout of the captured vertex, since the outputs are
    // interleaved in one buffer: position at byte 0, normal at 12, tangent at 24, or at 12 without
    // a normal. SkinOnGPU's size check counts the same fields.
    const char* varyings[3];
    int varyingCount = 0;
    if (channelMask & kSkinChannelPosition)
        varyings[varyingCount++] = "out_pos";
    if (channelMask & kSkinChannelNormal)
        varyings[varyingCount++] = "out_normal";
    if (channelMask & kSkinChannelTangent)
        varyings[varyingCount++] = "out_tangent";
    // Has to come before the link: GL takes the list of captured outputs into account only when
    // the program is linked.
    api.glTransformFeedbackVaryings(entry.program, varyingCount, varyings, GL_INTERLEAVED_ATTRIBS);
    api.glLinkProgram(entry.program);
    if (!api.CheckProgram(entry.program))
    {
        PrintConsole("ERROR: Unable to link Transform Feedback shader!\n");
        api.DeleteShader(entry.vertexShader);
        return nullptr;
    }
    if (kind == kSkinningUniformBlock)
    {
        // Ties the block to binding point 0, where UniformBufferTFMethod::Bind puts its buffer.
        entry.boneLocation = GLint(api.glGetUniformBlockIndex(entry.program, "MtxBlock"));
        api.glUniformBlockBinding(entry.program, GLuint(entry.boneLocation), 0);
    }
    else if (kind == kSkinningTexture)
    {
        entry.boneLocation = api.glGetUniformLocation(entry.program, "bones");
        // glUniform1i writes to the program in use, so this one is made current first. The sampler
        // then stays on unit 0, the unit TextureTFMethod::Bind uses.
        UseProgramGLES(api, entry.program, false, 0);
        api.glUniform1i(entry.boneLocation, 0);
    }
    else
        entry.boneLocation = api.glGetUniformLocation(entry.program, "bones");
    return &(s_SkinningPrograms[key] = entry);
}

// The skinning draw's inputs: the source stream's position, normal and
// tangent, and the influence stream's weights and indices.
void SetSkinningAttributes(ApiLayerGLES& api, const SkinningJob& job)
{
    VertexChannelLayout layout;
    ChannelAssigns channels;
    const bool normal = (job.channelMask & kSkinChannelNormal) != 0;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (normal)
    {
        layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    }
    if (job.channelMask & kSkinChannelTangent)
    {
        // The tangent follows the normal when there is one (12 + 12 = 24) and otherwise the
        // position. The component number passed to Bind is one above the shader's location for
        // tangent, indices and weights alike: 4, 5 and 6 for locations 3, 4 and 5.
        layout.channels[kShaderChannelTangent] = ChannelInfo{0, uint8_t(normal ? 24 : 12), kChannelFormatFloat, 4};
        channels.Bind(kShaderChannelTangent, 4);
    }
    // Bone indices go to location 4 and weights to location 5.
    const int bones = job.bonesPerVertex;
    // Weights come first in an influence record, and the indices follow them: four floats take 16
    // bytes, two take 8. A single-bone record is just its 4-byte index, with no weight. The
    // strides below, 32, 16 and 4, are the sums of both parts.
    const uint8_t indexOffset = bones == 4 ? 16 : bones == 2 ? 8 : 0;
    // bonesPerVertex is 1, 2 or 4 here: one index per bone.
    layout.channels[kShaderChannelTexCoord1] = ChannelInfo{1, indexOffset, kChannelFormatUInt32, uint8_t(bones)};
    channels.Bind(kShaderChannelTexCoord1, 5);
    if (bones > 1)
    {
        layout.channels[kShaderChannelTexCoord2] = ChannelInfo{1, 0, kChannelFormatFloat, uint8_t(bones)};
        channels.Bind(kShaderChannelTexCoord2, 6);
    }
    VertexStreamSource streams[2];
    streams[0] = job.source;
    streams[1].buffer = job.influences;
    streams[1].stride = bones == 4 ? 32 : bones == 2 ? 16 : 4;
    SetVertexAttributes(api, channels, layout, streams, 2, 0, nullptr, nullptr, gGraphicsCaps.gles.maxVertexAttributes);
}
} // namespace

// --- Bone storage ---

float* UniformTFMethod::BeginUpdate(int floatCount)
{
    // The size is kept exact, not just large enough, because Bind derives the number of vec4 to
    // upload from it.
    if (m_Floats.size() != size_t(floatCount))
        m_Floats.resize(size_t(floatCount), 0.0f);
    return m_Floats.data();
}

// Uploads to the program in use, so the skinning program must be current before this call. 8 bones
// are 96 floats, sent as 24 vec4.
void UniformTFMethod::Bind(GLint location)
{
    SkinningApi().glUniform4fv(location, GLsizei(m_Floats.size() / 4), m_Floats.data());
}

// Three vec4 per bone, with 10 vec4 kept out of the budget. With 1024 components: 1024 / 4 = 256,
// less 10 is 246, and 246 / 3 = 82. The comparison is strict, so 81 bones fit and 82 do not;
// counts rounded to multiples of 8 stop at 80.
bool UniformTFMethod::Fits(uint32_t boneCount)
{
    return int64_t(boneCount) < (gGraphicsCaps.gles.maxVertexUniformComponents / 4 - 10) / 3;
}

bool UniformTFMethod::CanHold(uint32_t boneCount) const
{
    return Fits(boneCount);
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
}

// Takes a buffer from the manager for each update instead of writing again into the one an earlier
// draw may have read. The pointer is to mapped memory, valid until EndUpdate unmaps it.
float* UniformBufferTFMethod::BeginUpdate(int floatCount)
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
    m_Buffer = GetBufferManager().Acquire(floatCount * 4, kDataBufferUniform);
    return static_cast<float*>(m_Buffer->Map(0, floatCount * 4, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
}

void UniformBufferTFMethod::EndUpdate()
{
    m_Buffer->Unmap();
    m_Buffer->MarkWritten();
}

void UniformBufferTFMethod::Bind(GLint)
{
    SkinningApi().BindUniformBuffer(0, m_Buffer->GetName());
}

void UniformBufferTFMethod::AfterSkinning()
{
    m_Buffer->MarkUsed();
}

// A bone takes 48 bytes, three vec4 of 16. A 16384-byte block holds 16384 / 48 = 341 bones, so the
// largest count rounded to 8 that fits is 336.
bool UniformBufferTFMethod::Fits(uint32_t boneCount)
{
    return gGraphicsCaps.gles.useUniformBuffersForSkinning && int64_t(gGraphicsCaps.gles.maxUniformBlockSize / 48) >= int64_t(boneCount);
}

bool UniformBufferTFMethod::CanHold(uint32_t boneCount) const
{
    return Fits(boneCount);
}

TextureTFMethod::~TextureTFMethod()
{
    ApiLayerGLES& api = SkinningApi();
    for (GLuint& texture : m_Textures)
        DeleteTexture(api, texture);
}

// One bone is 12 floats, which makes one texture row of three RGBA texels. The float array only
// grows here; m_Rows, not the array's size, tells EndUpdate how much to upload.
float* TextureTFMethod::BeginUpdate(int floatCount)
{
    m_Rows = floatCount / 12;
    if (m_Floats.size() < size_t(floatCount))
        m_Floats.resize(size_t(floatCount), 0.0f);
    return m_Floats.data();
}

void TextureTFMethod::EndUpdate()
{
    ApiLayerGLES& api = SkinningApi();
    GLuint& texture = m_Textures[m_Ring];
    if (m_RowCapacity[m_Ring] < m_Rows)
    {
        DeleteTexture(api, texture);
        // Storage leaves point filtering: float textures are read at texel centres only.
        texture = CreateTextureWithStorage(api, kTexDim2D, 1, kTexFormatRGBAFloat, false, 3, m_Rows, 1, 1, false);
        m_RowCapacity[m_Ring] = m_Rows;
    }
    api.BindTexture(0, texture, GL_TEXTURE_2D);
    UploadTextureSubImage(api, kTexDim2D, 0, kTexFormatRGBAFloat, false, 0, 0, 3, m_Rows, 1, 0, m_Floats.data());
}

void TextureTFMethod::Bind(GLint)
{
    SkinningApi().BindTexture(0, m_Textures[m_Ring], GL_TEXTURE_2D);
}

// Moves on to the next of three textures once a draw has read the current one, so the next update
// writes to a different texture. Updates with no draw between them write to the same one.
void TextureTFMethod::AfterSkinning()
{
    SkinningApi().BindTexture(0, 0, GL_TEXTURE_2D);
    m_Ring = (m_Ring + 1) % 3;
}

bool TextureTFMethod::CanHold(uint32_t boneCount) const
{
    return int64_t(gGraphicsCaps.maxTextureSize) >= int64_t(boneCount);
}

// Rounds the bone count up to a multiple of 8: 1 gives 8, 8 stays 8, 9 gives 16, and a negative
// count becomes 0. The rounded count is part of the program key, so poses of 17 to 24 bones can
// share a program.
void TransformFeedbackSkinPoseBuffer::Update(const Matrix4x4f* bones, int boneCount)
{
    const uint32_t capacity = uint32_t(std::max(boneCount, 0) + 7) & ~7u;
    // The storage is replaced only when it cannot hold the new count. A pose that has moved to a
    // uniform block therefore stays with it when its count drops, even if the uniform array would
    // do.
    if (capacity != m_BoneCapacity && m_Method != nullptr && !m_Method->CanHold(capacity))
    {
        delete m_Method;
        m_Method = nullptr;
    }
    m_BoneCapacity = capacity;
    if (m_Method == nullptr)
    {
        // Tried in a fixed order: uniform array, then uniform block, and the texture for whatever
        // fits neither.
        if (UniformTFMethod::Fits(capacity))
            m_Method = new UniformTFMethod();
        else if (UniformBufferTFMethod::Fits(capacity))
            m_Method = new UniformBufferTFMethod();
        else
            m_Method = new TextureTFMethod();
    }
    float* out = m_Method->BeginUpdate(int(capacity) * 12);
    if (out == nullptr)
        return;
    const uint32_t written = std::min(capacity, uint32_t(std::max(boneCount, 0)));
    for (uint32_t bone = 0; bone < written; ++bone)
    {
        // Turns the column-major matrix into its first three rows: row 0 is m[0], m[4], m[8],
        // m[12], so a translation in x lands in row[3]. The fourth row is not stored; the shader
        // adds it back as (0, 0, 0, 1).
        const float* m = bones[bone].GetPtr();
        float* row = out + bone * 12;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                row[r * 4 + c] = m[c * 4 + r];
    }
    m_Method->EndUpdate();
}

// --- Shader text ---

std::string GenerateSkinningVertexShader(uint32_t boneCount, int bonesPerVertex, uint32_t channelMask, int kind)
{
    const bool normal = (channelMask & kSkinChannelNormal) != 0;
    const bool tangent = (channelMask & kSkinChannelTangent) != 0;
    // The bone count is written into the text as a constant that sizes the arrays and scales the
    // texture coordinates, so a program suits just the count it was generated for.
    std::string s = "#version 300 es\n\nconst int max_bone_count = " + std::to_string(boneCount) +
                    ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
                    "const highp float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
    if (normal)
        s += "layout(location=2) in vec3 in_normal;\n";
    if (tangent)
        s += "layout(location=3) in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        s += "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        s += "layout(location=4) in ivec4 in_boneIndices;\nlayout(location=5) in vec4  in_boneWeights;\n";
    else
        s += "layout(location=4) in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normal)
        s += "out vec3 out_normal;\n";
    if (tangent)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    if (kind == kSkinningUniformBlock)
        s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (kind == kSkinningTexture)
        s += "uniform sampler2D bones;\n";
    else
        s += "uniform vec4 bones[max_bone_count*3];\n";
    // mat4() takes columns but is handed the stored rows, so the result is the transpose of the
    // bone matrix; that is why vectors are multiplied from the left further down. In the texture
    // variant, 0.166, 0.5 and 0.833 are the centres of three texels across, and half_texel moves v
    // to the middle of a row: bone 3 of 8 reads at 3/8 + 1/16 = 0.4375.
    s += "#define GET_MATRIX(idx) ";
    if (kind == kSkinningUniformBlock)
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (kind == kSkinningTexture)
        s += "mat4("
             "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // Blends the matrices first and transforms once. The first influence is applied without a
        // test; later ones are fetched only when their weight is above zero, so the index beside a
        // zero weight is not used.
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n"
             "\tif(in_boneWeights[1] > 0.0)\n"
             "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
            s += "\tif(in_boneWeights[2] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n "
                 "\tif(in_boneWeights[3] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
    }
    else
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // With w = 0 the translation drops out. The product's own w is then 0 too, so normalizing all
    // four components gives the same result as normalizing xyz. The tangent below is handled the
    // same way and keeps its original w.
    if (normal)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangent)
        s += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    s += "}\n";
    return s;
}

// Clears programs and queued jobs together, because the jobs point into the program map. Jobs
// still waiting are dropped undrawn. The fragment shader is set back to 0 so that the next build
// compiles it anew.
void ReleaseSkinningPrograms(ApiLayerGLES& api)
{
    api.DeleteShader(s_SkinningFragmentShader);
    s_SkinningFragmentShader = 0;
    for (auto& entry : s_SkinningPrograms)
    {
        api.DeleteProgram(entry.second.program);
        api.DeleteShader(entry.second.vertexShader);
    }
    s_SkinningPrograms.clear();
    s_SkinningJobs.clear();
}

size_t GetSkinningProgramCount()
{
    return s_SkinningPrograms.size();
}

// --- The device's operations ---

void* GfxDeviceGLES::CreateGPUSkinningPoseBuffer()
{
    // Null without transform feedback support. The other operations accept that null: an update
    // does nothing and a skinning request is not queued.
    return gGraphicsCaps.gles.hasTransformFeedback ? new TransformFeedbackSkinPoseBuffer() : nullptr;
}

void GfxDeviceGLES::DeleteGPUSkinningPoseBuffer(void* poseBuffer)
{
    TransformFeedbackSkinPoseBuffer* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer);
    // A queued request must not outlive its pose.
    for (auto it = s_SkinningJobs.begin(); it != s_SkinningJobs.end();)
        it = it->second.pose == pose ? s_SkinningJobs.erase(it) : std::next(it);
    delete pose;
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(void* poseBuffer, const Matrix4x4f* bones, int boneCount)
{
    if (poseBuffer != nullptr)
        static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer)->Update(bones, boneCount);
}

// Queues one mesh and, on the batch's last call, draws everything queued. A request that lacks a
// buffer or bone storage, or whose destination is too small, is skipped without a report. With
// normal and tangent a vertex takes 12 + 12 + 16 = 40 bytes, so 100 vertices need 4000.
void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource& source, VertexBuffer* boneInfluences, void* poseBuffer, VertexBuffer* destination,
                              int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastInBatch)
{
    TransformFeedbackSkinPoseBuffer* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer);
    // The captured vertex: position, then normal and tangent when asked for.
    const int capturedBytes = 12 + ((channelMask & kSkinChannelNormal) ? 12 : 0) + ((channelMask & kSkinChannelTangent) ? 16 : 0);
    if (pose != nullptr && pose->GetMethod() != nullptr && source.buffer != nullptr && boneInfluences != nullptr &&
        destination != nullptr && vertexCount > 0 && int64_t(destination->size) >= int64_t(vertexCount) * capturedBytes)
    {
        const uint32_t bones = pose->GetBoneCount();
        const int kind = pose->GetMethod()->GetKind();
        // Any count other than 2 or 4 runs as one bone per vertex, so the key, the shader text and
        // the attribute layout agree on one of three forms.
        const int perVertex = bonesPerVertex == 4 || bonesPerVertex == 2 ? bonesPerVertex : 1;
        const SkinningProgram* program =
            FindOrBuildSkinningProgram(m_Api, SkinningKey(channelMask, perVertex, kind, bones), bones, perVertex, channelMask, kind);
        if (program != nullptr)
        {
            SkinningJob job;
            job.source = source;
            job.program = program;
            job.destination = destination;
            job.pose = pose;
            job.influences = boneInfluences;
            job.vertexCount = vertexCount;
            job.bonesPerVertex = perVertex;
            job.channelMask = channelMask;
            // Keyed by program name so that jobs sharing a program are drawn one after another;
            // within a program they keep the order they were queued in.
            s_SkinningJobs.emplace(program->program, job);
        }
    }
    // Stands outside the check above so that a skipped last request still draws the jobs queued
    // before it.
    if (!lastInBatch || s_SkinningJobs.empty())
        return;

    // The frame may already drop its pixels (a headless frame nobody reads back).
    const bool wasDiscarding = m_Api.glIsEnabled(GL_RASTERIZER_DISCARD) == GL_TRUE;
    m_Api.glEnable(GL_RASTERIZER_DISCARD);
    for (auto& entry : s_SkinningJobs)
    {
        SkinningJob& job = entry.second;
        VertexBufferGLES* target = static_cast<VertexBufferGLES*>(job.destination);
        target->EnsureBuffer(job.destination->size);
        // The GPU writes it now: what a copy held of it is out of date.
        target->ForgetCopy();
        DataBufferGLES* data = target->GetDataBuffer();
        data->EnsureStorage(job.destination->size);
        // Order matters from here to the draw: the destination has its storage before it is bound
        // for capture, and the program is in use before Bind, since the uniform array uploads into
        // the current program.
        m_Api.BindTransformFeedbackBuffer(0, data->GetName());
        UseProgramGLES(m_Api, job.program->program, false, 0);
        job.pose->GetMethod()->Bind(job.program->boneLocation);
        SetSkinningAttributes(m_Api, job);
        m_Api.DrawCapture(kPrimitivePoints, job.vertexCount);
        job.pose->GetMethod()->AfterSkinning();
        data->MarkWritten();
        data->MarkUsed();
    }
    s_SkinningJobs.clear();
    // Rasterization comes back on only if it was on before the batch; otherwise the rest of a
    // frame that discards its pixels would start drawing them.
    if (!wasDiscarding)
        m_Api.glDisable(GL_RASTERIZER_DISCARD);
    m_Api.BindUniformBuffer(0, 0);
    // Takes the last destination off the capture slot, so it is no longer bound for writing when
    // later draws read it as a vertex buffer.
    m_Api.BindTransformFeedbackBuffer(0, 0);
    // The pass that draws next finds its own program current again.
    if (m_State.program != nullptr)
        UseProgramGLES(m_Api, m_State.program->GetProgram(), m_State.program->UsesTessellation(), m_State.program->GetPatchVertices());
}
