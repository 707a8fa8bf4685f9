#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A recording stand-in for the Metal API: nothing on Linux runs it, so this
// layer keeps real memory for buffers and textures, records every call and
// checks each one as the platform's validation layer and shading-language
// compiler would. A check that fails is a named validation error, counted
// for the frame it happened in and reported once per call. Objects are
// reference counted as on the platform (Retain / Release).
namespace MetalStandin
{
// The errors the checks name (ValidationErrorName gives the text).
enum ValidationError : int
{
    kErrPipelineFormat = 0,    // a colour, depth or stencil format differs from the pass's attachment
    kErrPipelineSampleCount,   // the pipeline's sample count differs from the pass's
    kErrVertexDescriptor,      // the vertex descriptor does not feed the function's attributes
    kErrVertexBufferShort,     // a vertex buffer ends before the draw's last vertex
    kErrIndexBufferShort,      // the index buffer ends before the draw's last index
    kErrBufferNotBound,        // a buffer the functions declare is not bound
    kErrBufferRange,           // offset plus the declared size passes the buffer's end
    kErrTextureNotBound,       // a texture the fragment or vertex function declares is not bound
    kErrTextureKind,           // a bound texture's type is not the declared kind
    kErrSamplerNotBound,       // a sampler the functions declare is not bound
    kErrNoPipeline,            // a draw before any pipeline state was set
    kErrEncoderOpen,           // a new encoder while another one of the command buffer is open
    kErrEncoderEnded,          // a call on an encoder after endEncoding
    kErrCommandBufferCommitted, // an encoder or commit on a committed command buffer
    kErrCommitWithOpenEncoder, // commit while an encoder is still open
    kErrAttachmentSize,        // pass attachments of different sizes at their levels
    kErrAttachmentLevel,       // an attachment's level or slice is outside its texture
    kErrScissor,               // the scissor rectangle passes the attachment at its level
    kErrRegion,                // an upload or readback region outside the texture level
    kErrBufferWrittenInFlight, // the CPU changed a buffer range the GPU still reads
    kErrTextureWrittenInFlight, // the CPU replaced texels of a texture still in flight
    kErrReleasedInFlight,      // the last reference went while an unretained command buffer used it
    kErrPipelineCreation,      // a pipeline descriptor the device refuses
    kErrValidationCount
};
const char* ValidationErrorName(int error);

// Counts of one frame of the trace (frames are numbered by BeginFrame).
struct FrameTrace
{
    int32_t frame = 0;
    int32_t renderEncoders = 0;
    int32_t blitEncoders = 0;
    int32_t pipelinesSet = 0;
    int32_t draws = 0;
    int32_t clearDraws = 0; // clears drawn as geometry inside a pass
    int32_t bindings = 0; // buffers, textures and samplers set on encoders
    int32_t commits = 0;
    int32_t errors = 0;
    int32_t errorCounts[kErrValidationCount] = {};
};

// Process-wide record of the checks and the trace.
class Validation
{
public:
    // Starts a new trace frame (the device calls it at every frame start).
    static void BeginFrame();
    static const FrameTrace& CurrentFrame();
    // The frames since the last Reset, oldest first (kept: the last 4096).
    static const std::vector<FrameTrace>& Frames();
    static int64_t TotalErrors();
    static int64_t TotalErrors(int error);
    static int64_t TotalDraws();
    // Clears every count and the trace (tests start from zero).
    static void Reset();
    // Reports one error: counted, and printed as
    // "Metal validation error: <Name>: <detail>" (at most 20 lines a frame).
    static void Report(int error, const std::string& detail);
    // Whether errors are printed (tests that provoke them turn it off).
    static void SetPrinting(bool print);
    static void CountEncoder(bool render);
    static void CountPipelineSet();
    static void CountDraw(bool clear = false);
    static void CountBinding();
    static void CountCommit();
};

// Pixel formats (the platform's numbers).
enum PixelFormat : uint64_t
{
    kPixelFormatInvalid = 0,
    kPixelFormatA8Unorm = 1,
    kPixelFormatR8Unorm = 10,
    kPixelFormatR8Unorm_sRGB = 11,
    kPixelFormatR16Unorm = 20,
    kPixelFormatR16Float = 25,
    kPixelFormatB5G6R5Unorm = 40,
    kPixelFormatA1BGR5Unorm = 41,
    kPixelFormatABGR4Unorm = 42,
    kPixelFormatR32Uint = 53,
    kPixelFormatR32Float = 55,
    kPixelFormatRG16Float = 65,
    kPixelFormatRGBA8Unorm = 70,
    kPixelFormatRGBA8Unorm_sRGB = 71,
    kPixelFormatBGRA8Unorm = 80,
    kPixelFormatBGRA8Unorm_sRGB = 81,
    kPixelFormatRGB10A2Unorm = 90,
    kPixelFormatRG11B10Float = 92,
    kPixelFormatRG32Uint = 103,
    kPixelFormatRG32Float = 105,
    kPixelFormatRGBA16Float = 115,
    kPixelFormatRGBA32Uint = 123,
    kPixelFormatRGBA32Float = 125,
    kPixelFormatPVRTC_RGB_2BPP = 160,
    kPixelFormatPVRTC_RGB_2BPP_sRGB = 161,
    kPixelFormatPVRTC_RGB_4BPP = 162,
    kPixelFormatPVRTC_RGB_4BPP_sRGB = 163,
    kPixelFormatPVRTC_RGBA_2BPP = 164,
    kPixelFormatPVRTC_RGBA_2BPP_sRGB = 165,
    kPixelFormatPVRTC_RGBA_4BPP = 166,
    kPixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
    kPixelFormatEAC_R11Unorm = 170,
    kPixelFormatEAC_R11Snorm = 172,
    kPixelFormatEAC_RG11Unorm = 174,
    kPixelFormatEAC_RG11Snorm = 176,
    kPixelFormatEAC_RGBA8 = 178,
    kPixelFormatEAC_RGBA8_sRGB = 179,
    kPixelFormatETC2_RGB8 = 180,
    kPixelFormatETC2_RGB8_sRGB = 181,
    kPixelFormatETC2_RGB8A1 = 182,
    kPixelFormatETC2_RGB8A1_sRGB = 183,
    kPixelFormatDepth32Float = 252,
    kPixelFormatStencil8 = 253,
};
// Bytes of one block of the format and the block's edge in pixels (1 for
// uncompressed formats); 0 bytes for an unknown format.
void GetPixelFormatBlock(uint64_t format, int& bytes, int& blockWidth, int& blockHeight);

enum TextureType : int
{
    kTextureType2D = 2,
    kTextureType2DArray = 3,
    kTextureType2DMultisample = 4,
    kTextureTypeCube = 5,
    kTextureType3D = 7,
};

enum VertexFormat : int
{
    kVertexFormatInvalid = 0,
    kVertexFormatUChar2 = 1,
    kVertexFormatUChar3 = 2,
    kVertexFormatUChar4 = 3,
    kVertexFormatHalf2 = 25,
    kVertexFormatHalf3 = 26,
    kVertexFormatHalf4 = 27,
    kVertexFormatFloat = 28,
    kVertexFormatFloat2 = 29,
    kVertexFormatFloat3 = 30,
    kVertexFormatFloat4 = 31,
    kVertexFormatUChar4Normalized = 9,
};
// Bytes the format reads and its component count (0 for invalid).
int VertexFormatSize(int format);
int VertexFormatComponents(int format);

enum LoadAction : int
{
    kLoadActionDontCare = 0,
    kLoadActionLoad = 1,
    kLoadActionClear = 2,
};
enum StoreAction : int
{
    kStoreActionDontCare = 0,
    kStoreActionStore = 1,
    kStoreActionMultisampleResolve = 2,
};
enum PrimitiveType : int
{
    kPrimitivePoint = 0,
    kPrimitiveLine = 1,
    kPrimitiveLineStrip = 2,
    kPrimitiveTriangle = 3,
    kPrimitiveTriangleStrip = 4,
};

class CommandBuffer;

// Every platform object: a reference count and a label.
class Object
{
public:
    virtual ~Object() = default;
    std::string label;
    int32_t RetainCount() const { return m_Refs; }

private:
    friend void Retain(Object*);
    friend void Release(Object*);
    friend class CommandBuffer;
    int32_t m_Refs = 1;
    // Command buffers not yet completed that use the object without
    // retaining it; an object released meanwhile lives on until they are
    // done (the platform would crash; the stand-in reports it).
    int32_t m_UnretainedUses = 0;
    bool m_ReleasedInFlight = false;
    void DropUnretainedUse();
};
// Null does nothing in either.
void Retain(Object* object);
void Release(Object* object);

class Buffer : public Object
{
public:
    explicit Buffer(size_t length);
    ~Buffer() override;
    void* contents() { return m_Memory; }
    size_t length() const { return m_Length; }
    // A committed command buffer that is not complete reads it.
    bool IsInFlight() const { return m_InFlight > 0; }

private:
    friend class CommandBuffer;
    uint8_t* m_Memory = nullptr;
    size_t m_Length = 0;
    int32_t m_InFlight = 0;
};

struct TextureDescriptor
{
    int textureType = kTextureType2D;
    uint64_t pixelFormat = kPixelFormatRGBA8Unorm;
    int width = 1, height = 1, depth = 1;
    int mipmapLevelCount = 1;
    int sampleCount = 1;
    int arrayLength = 1;
};

struct Region
{
    int x = 0, y = 0, z = 0;
    int width = 0, height = 0, depth = 1;
};

class Texture : public Object
{
public:
    explicit Texture(const TextureDescriptor& descriptor);
    ~Texture() override;
    int textureType() const { return m_Desc.textureType; }
    uint64_t pixelFormat() const { return m_Desc.pixelFormat; }
    int width() const { return m_Desc.width; }
    int height() const { return m_Desc.height; }
    int depth() const { return m_Desc.depth; }
    int mipmapLevelCount() const { return m_Desc.mipmapLevelCount; }
    int sampleCount() const { return m_Desc.sampleCount; }
    int arrayLength() const { return m_Desc.arrayLength; }
    // Slices: 6 for a cube, the array length otherwise.
    int sliceCount() const;
    // A committed command buffer that is not complete reads or writes it.
    bool IsInFlight() const { return m_InFlight > 0; }
    // Writes (or reads) a region of one level and slice; a region outside
    // the level is a validation error and nothing is copied. bytesPerRow 0
    // (compressed formats) means tightly packed blocks.
    void replaceRegion(const Region& region, int level, int slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage);
    void getBytes(void* bytes, size_t bytesPerRow, const Region& region, int level, int slice = 0) const;
    // Bytes of a whole level of one slice.
    size_t LevelBytes(int level) const;
    uint8_t* LevelMemory(int level, int slice);
    const uint8_t* LevelMemory(int level, int slice) const;

private:
    bool CheckRegion(const Region& region, int level, int slice, const char* what) const;
    // The copy of replaceRegion without its in-flight check (the blits write
    // through it: the GPU writes in order, not the CPU).
    void WriteRegion(const Region& region, int level, int slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage, const char* what);
    TextureDescriptor m_Desc;
    std::vector<size_t> m_LevelOffsets; // per level, the offset of slice 0
    size_t m_SliceBytes = 0;
    uint8_t* m_Memory = nullptr;
    size_t m_Bytes = 0;
    friend class CommandBuffer;
    friend class BlitCommandEncoder;
    // Committed command buffers not yet completed that read or write it.
    int32_t m_InFlight = 0;
};

struct SamplerDescriptor
{
    int minFilter = 0, magFilter = 0, mipFilter = 0; // 0 nearest, 1 linear (mip: 0 not mipmapped, 1 nearest, 2 linear)
    int sAddressMode = 0, tAddressMode = 0, rAddressMode = 0; // 0 clamp to edge, 2 repeat
    int maxAnisotropy = 1;
    std::string label;
};
class SamplerState : public Object
{
public:
    SamplerDescriptor descriptor;
};

struct StencilDescriptor
{
    int stencilCompareFunction = 7; // always
    int stencilFailureOperation = 0, depthFailureOperation = 0, depthStencilPassOperation = 0;
    uint32_t readMask = 0xFF, writeMask = 0xFF;
};
struct DepthStencilDescriptor
{
    int depthCompareFunction = 7;
    bool depthWriteEnabled = false;
    bool hasFrontStencil = false, hasBackStencil = false;
    StencilDescriptor frontFaceStencil, backFaceStencil;
    std::string label;
};
class DepthStencilState : public Object
{
public:
    DepthStencilDescriptor descriptor;
};

// What a function's entry signature declares (the platform's reflection).
struct FunctionArgument
{
    enum Kind
    {
        kAttribute,
        kBuffer,
        kTexture,
        kSampler,
    } kind = kAttribute;
    int index = 0;
    std::string name;
    std::string type;        // as written: "float4", "texture2d<float>", "ffpMtlVProgUniform"
    int components = 0;      // attributes: 1..4
    bool isFloat = true;     // attributes: float or half components
    int64_t size = 0;        // buffers: bytes of the struct or value (0 for pointers)
    int textureType = 0;     // textures: kTextureType2D, kTextureTypeCube ...
};

class Function : public Object
{
public:
    enum FunctionType
    {
        kVertex = 1,
        kFragment = 2,
        kKernel = 3
    };
    std::string name;
    int functionType = kVertex;
    std::vector<FunctionArgument> arguments; // attributes of the stage-in struct, then the parameters
    const FunctionArgument* FindArgument(FunctionArgument::Kind kind, int index) const;
};

class Library : public Object
{
public:
    // A new reference to the function, or null.
    Function* newFunctionWithName(const std::string& name);
    std::vector<Function*> functions; // owned references

    ~Library() override;
};

struct VertexAttributeDescriptor
{
    int format = kVertexFormatInvalid;
    int offset = 0;
    int bufferIndex = 0;
    bool set = false;
};
struct VertexBufferLayoutDescriptor
{
    int stride = 0;
    int stepFunction = 1; // 0 constant, 1 per vertex
    int stepRate = 1;
    bool set = false;
};
struct VertexDescriptor
{
    VertexAttributeDescriptor attributes[31];
    VertexBufferLayoutDescriptor layouts[31];
};

struct RenderPipelineColorAttachmentDescriptor
{
    uint64_t pixelFormat = kPixelFormatInvalid;
    bool blendingEnabled = false;
    int rgbBlendOperation = 0, alphaBlendOperation = 0;
    int sourceRGBBlendFactor = 1, destinationRGBBlendFactor = 0, sourceAlphaBlendFactor = 1, destinationAlphaBlendFactor = 0;
    uint32_t writeMask = 15;
};
struct RenderPipelineDescriptor
{
    Function* vertexFunction = nullptr;
    Function* fragmentFunction = nullptr;
    VertexDescriptor vertexDescriptor;
    bool hasVertexDescriptor = false;
    RenderPipelineColorAttachmentDescriptor colorAttachments[8];
    uint64_t depthAttachmentPixelFormat = kPixelFormatInvalid;
    uint64_t stencilAttachmentPixelFormat = kPixelFormatInvalid;
    int sampleCount = 1;
    std::string label;
};
class RenderPipelineState : public Object
{
public:
    ~RenderPipelineState() override;
    RenderPipelineDescriptor descriptor; // its functions retained
};

struct RenderPassAttachmentDescriptor
{
    Texture* texture = nullptr;
    int level = 0;
    int slice = 0;
    int depthPlane = 0;
    int loadAction = kLoadActionDontCare;
    int storeAction = kStoreActionDontCare;
    Texture* resolveTexture = nullptr;
    double clearColor[4] = {0, 0, 0, 1};
    double clearDepth = 1.0;
    uint32_t clearStencil = 0;
};
struct RenderPassDescriptor
{
    RenderPassAttachmentDescriptor colorAttachments[8];
    RenderPassAttachmentDescriptor depthAttachment;
    RenderPassAttachmentDescriptor stencilAttachment;
};

struct Viewport
{
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};
struct ScissorRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// An encoder is owned by its command buffer; endEncoding ends it and every
// call after that is an error.
class Encoder : public Object
{
public:
    void endEncoding();
    bool IsEnded() const { return m_Ended; }

protected:
    explicit Encoder(CommandBuffer& owner) : m_Owner(&owner) {}
    // False (and an error) when the encoder or its command buffer is done.
    bool CheckLive(const char* call) const;
    CommandBuffer* m_Owner;
    bool m_Ended = false;
};

class RenderCommandEncoder : public Encoder
{
public:
    RenderCommandEncoder(CommandBuffer& owner, const RenderPassDescriptor& pass);
    ~RenderCommandEncoder() override;
    void setRenderPipelineState(RenderPipelineState* state);
    void setVertexBuffer(Buffer* buffer, size_t offset, int index);
    void setFragmentBuffer(Buffer* buffer, size_t offset, int index);
    void setVertexTexture(Texture* texture, int index);
    void setFragmentTexture(Texture* texture, int index);
    void setVertexSamplerState(SamplerState* sampler, int index);
    void setFragmentSamplerState(SamplerState* sampler, int index);
    void setViewport(const Viewport& viewport);
    void setScissorRect(const ScissorRect& rect);
    void setCullMode(int mode);
    void setFrontFacingWinding(int winding);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(int mode);
    void setDepthStencilState(DepthStencilState* state);
    void setStencilReferenceValue(uint32_t value);
    // Draws inside a group named "Clear" are clears drawn as geometry: the
    // trace counts them apart from the frame's draws.
    void pushDebugGroup(const std::string& name);
    void popDebugGroup();
    void drawPrimitives(int primitive, size_t vertexStart, size_t vertexCount);
    void drawIndexedPrimitives(int primitive, size_t indexCount, int indexType, Buffer* indexBuffer, size_t indexBufferOffset);

    // What the encoder holds now (tests read it).
    struct Binding
    {
        Buffer* buffer = nullptr;
        size_t offset = 0;
    };
    const RenderPassDescriptor& GetPass() const { return m_Pass; }
    RenderPipelineState* GetPipeline() const { return m_Pipeline; }
    const Binding& GetVertexBinding(int index) const { return m_VertexBuffers[index]; }
    const Binding& GetFragmentBinding(int index) const { return m_FragmentBuffers[index]; }
    Texture* GetFragmentTexture(int index) const { return m_FragmentTextures[index]; }
    const ScissorRect& GetScissor() const { return m_Scissor; }
    const Viewport& GetViewport() const { return m_Viewport; }
    int GetCullMode() const { return m_CullMode; }
    int GetWinding() const { return m_Winding; }
    int GetFillMode() const { return m_FillMode; }
    float GetDepthBias() const { return m_DepthBias; }
    DepthStencilState* GetDepthStencilState() const { return m_DepthStencil; }
    uint32_t GetStencilReference() const { return m_StencilReference; }
    int GetDrawCount() const { return m_Draws; }

private:
    std::vector<std::string> m_DebugGroups;
    void CheckPass();
    // The checks of one draw: vertex count is the highest vertex read + 1.
    void CheckDraw(const char* call, size_t vertexEnd);
    void CheckStageResources(const Function& function, bool vertexStage);
    RenderPassDescriptor m_Pass;
    int m_PassWidth = 0, m_PassHeight = 0, m_PassSamples = 0;
    RenderPipelineState* m_Pipeline = nullptr;
    Binding m_VertexBuffers[31] = {};
    Binding m_FragmentBuffers[31] = {};
    Texture* m_VertexTextures[32] = {};
    Texture* m_FragmentTextures[32] = {};
    SamplerState* m_VertexSamplers[16] = {};
    SamplerState* m_FragmentSamplers[16] = {};
    Viewport m_Viewport;
    ScissorRect m_Scissor;
    int m_CullMode = 0, m_Winding = 0, m_FillMode = 0;
    float m_DepthBias = 0.0f;
    DepthStencilState* m_DepthStencil = nullptr;
    uint32_t m_StencilReference = 0;
    int m_Draws = 0;
};

class BlitCommandEncoder : public Encoder
{
public:
    explicit BlitCommandEncoder(CommandBuffer& owner) : Encoder(owner) {}
    void generateMipmapsForTexture(Texture* texture);
    void copyFromTexture(Texture* source, int sourceSlice, int sourceLevel, const Region& sourceRegion, Texture* destination,
                         int destinationSlice, int destinationLevel, int destinationX, int destinationY);
    // Copies texels laid out as replaceRegion takes them (bytesPerRow 0:
    // tightly packed blocks) from a buffer into a region of one level and
    // slice; a buffer that ends before the last texel is a BufferRange error.
    void copyFromBuffer(Buffer* source, size_t sourceOffset, size_t sourceBytesPerRow, size_t sourceBytesPerImage, Texture* destination,
                        int destinationSlice, int destinationLevel, const Region& destinationRegion);
};

class Drawable : public Object
{
public:
    ~Drawable() override;
    Texture* texture = nullptr; // owned reference
    bool presented = false;
};

class CommandQueue;

class CommandBuffer : public Object
{
public:
    CommandBuffer(CommandQueue& queue, bool retainsReferences);
    ~CommandBuffer() override;
    // New encoders owned by the command buffer (valid until it is released).
    RenderCommandEncoder* renderCommandEncoderWithDescriptor(const RenderPassDescriptor& pass);
    BlitCommandEncoder* blitCommandEncoder();
    void presentDrawable(Drawable* drawable);
    void addCompletedHandler(void (*handler)(void* context, CommandBuffer* buffer), void* context);
    void commit();
    // Completes this and every buffer committed before it.
    void waitUntilCompleted();
    enum Status
    {
        kNotEnqueued = 0,
        kCommitted = 2,
        kCompleted = 4
    };
    int status() const { return m_Status; }

    // The resources an encoder uses: kept (retained unless unretained) until
    // completion; buffer ranges are hashed at commit and checked then.
    void UseBuffer(Buffer* buffer, size_t offset, size_t length);
    void UseTexture(Texture* texture);
    bool HasOpenEncoder() const;
    void Complete();

private:
    friend class Encoder;
    struct BufferUse
    {
        Buffer* buffer;
        size_t offset, length;
        uint64_t hash;
    };
    CommandQueue* m_Queue;
    bool m_Retains;
    int m_Status = kNotEnqueued;
    std::vector<Encoder*> m_Encoders;
    std::vector<BufferUse> m_Buffers;
    std::vector<Texture*> m_Textures;
    std::vector<Drawable*> m_Drawables;
    std::vector<std::pair<void (*)(void*, CommandBuffer*), void*>> m_Handlers;
};

// Committed command buffers complete in order, kFramesInFlight commits
// later (so what a frame encodes is in flight during the next two), or when
// one is waited for.
class CommandQueue : public Object
{
public:
    static constexpr int kFramesInFlight = 2;
    ~CommandQueue() override;
    CommandBuffer* commandBuffer();                        // a new (owned) reference
    CommandBuffer* commandBufferWithUnretainedReferences(); // a new (owned) reference
    // Completes every committed buffer (the stand-in's end of work).
    void CompleteAll();
    int PendingCount() const { return int(m_Pending.size()); }

private:
    friend class CommandBuffer;
    void Committed(CommandBuffer* buffer);
    void CompleteThrough(CommandBuffer* buffer);
    std::vector<CommandBuffer*> m_Pending; // retained
};

struct CompileError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class Device : public Object
{
public:
    explicit Device(const std::string& name = "Velko stand-in GPU");
    ~Device() override;
    const std::string& name() const { return m_Name; }
    CommandQueue* newCommandQueue();
    Buffer* newBufferWithLength(size_t length);
    Buffer* newBufferWithBytes(const void* bytes, size_t length);
    Texture* newTextureWithDescriptor(const TextureDescriptor& descriptor); // null for an invalid descriptor
    SamplerState* newSamplerStateWithDescriptor(const SamplerDescriptor& descriptor);
    DepthStencilState* newDepthStencilStateWithDescriptor(const DepthStencilDescriptor& descriptor);
    // Null with the error filled when the descriptor cannot make a pipeline.
    RenderPipelineState* newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor& descriptor, CompileError& error);
    // Compiles shading-language source (see MetalShadingCheck.h); null with
    // the error filled when it does not compile.
    Library* newLibraryWithSource(const std::string& source, CompileError& error);
    // The layer's next drawable texture (the display's colour buffer).
    Drawable* nextDrawable(int width, int height, uint64_t pixelFormat);

private:
    std::string m_Name;
};

// The function the shell looks for by name: a new stand-in device.
Device* CreateSystemDefaultDevice();
} // namespace MetalStandin
