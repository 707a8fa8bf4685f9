// The fast bloom at 1920x1080 on two llvmpipe threads: the effect's chain
// through the engine (a downsample with the threshold, one blur iteration
// along y and x at a quarter of the size, the composite) against a raw
// OpenGL ES program doing the same four passes between framebuffers, in the
// same run; the depth of field's (the scatter's disc blur, and the layered
// one at its default low resolution, background only, no bokeh: eleven
// passes) likewise. Run with
//   LP_NUM_THREADS=2 taskset -c 6,7 velko_bench --benchmark_filter='FastBloom|DepthOfField'
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/GL/GLSurface.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "bench/BenchGLDevice.h"
#include "kits/effects/DepthOfField34.h"
#include "kits/effects/DepthOfFieldScatter.h"
#include "kits/effects/FastBloom.h"
#include "kits/effects/Water.h"
#include "scripting-api/Application/GraphicsCapsSystemInfo.h"

namespace
{
// Times camera effects at 1920x1080 and a water reflection through the engine's script objects,
// each next to a reference on the same shared OpenGL ES device: hand-written passes for the
// effects, a plain second camera render for the water. The engine side builds a small scene with
// its own script manager, calls the effect's callback between BeginFrame and EndFrame, and tears
// the scene down. The raw side borrows a rig that owns its quad, programs and targets. Each timed
// turn ends in glFinish, so the time covers the rendering and not just its submission. Once its
// objects are gone, a benchmark invalidates the device's cached state for the next user.
const int kBloomWidth = 1920, kBloomHeight = 1080;

// The shared headless device of the benchmarks.
GfxDeviceGLES* BloomDevice()
{
    return SharedBenchGLESDevice();
}

// The device, or none with the benchmark skipped.
GfxDeviceGLES* BenchDevice(benchmark::State& state)
{
    GfxDeviceGLES* device = BloomDevice();
    if (device == nullptr)
        state.SkipWithError("no OpenGL ES context");
    return device;
}

// Makes a target of the benchmarks' full size from code: the size is set before the awake call and
// Create. The caller owns the result and destroys it with DestroyObjectWithChecks. Nothing is
// drawn into it here.
RenderTexture* BloomTarget()
{
    RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
    target->Reset();
    target->SetWidth(kBloomWidth);
    target->SetHeight(kBloomHeight);
    target->AwakeAfterLoad(kAwakeCreatedFromCode);
    target->Create();
    return target;
}

// Reads the content shader's whole text and parses it into a new Shader that the caller owns. When
// parsing fails, the half-made object is destroyed and null is returned, so callers have to test
// the result. A file that cannot be opened is not reported separately; its text is simply empty
// when it reaches the parser.
Shader* ContentShaderForBench(const char* stem)
{
    std::string path(VELKO_CONTENT_FOLDER);
    path.append("/shaders/").append(stem).append(".shader");
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    if (!shader->SetScriptAndParse(text))
    {
        DestroyObjectWithChecks(shader, true);
        return nullptr;
    }
    return shader;
}

void BM_FastBloom1080p_Engine(benchmark::State& state)
{
    GfxDeviceGLES* device = BenchDevice(state);
    if (device == nullptr)
        return;
    InstallGraphicsCapsSystemInfo();
    InitRenderBufferManager();
    // The context's script manager is swapped for one of this benchmark's own before the component
    // is added, and the earlier one is kept so that it can be put back at the end.
    Object* savedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
    TrellisManager* manager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
    manager->AwakeAfterLoad(kAwakeLoadedFromFile);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);

    Shader* shader = ContentShaderForBench("Effects-FastBloom");
    GameObject* eye = CreateGameObjectWithComponents("eye", "Transform", "Camera", nullptr);
    std::string error;
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(Effects::kEffectsAssemblyName), "", "FastBloom");
    // The class lookup may give null, and then no component is added; the null behaviour leads to
    // the skip below.
    auto* behaviour =
        klass != nullptr ? static_cast<TrellisBehaviour*>(AddComponent(*eye, ClassID::TrellisBehaviour, klass, &error)) : nullptr;
    RenderTexture* source = BloomTarget();
    RenderTexture* destination = BloomTarget();
    // A failure only marks the benchmark as skipped. It does not return, because the teardown
    // after the branch has to run in both cases.
    if (shader == nullptr || behaviour == nullptr || behaviour->GetInstance() == nullptr)
        state.SkipWithError("the effect or its shader could not be made");
    else
    {
        // The cast is unchecked and holds only because the component was made from the class
        // looked up as "FastBloom"; name and type have to change together.
        auto* bloom = static_cast<FastBloom*>(static_cast<Trellis::ScriptObject*>(behaviour->GetInstance()));
        bloom->fastBloomShader = static_cast<VelkoEngine::Shader*>(ScriptingWrapperFor(shader));
        auto* sourceWrapper = static_cast<VelkoEngine::RenderTexture*>(ScriptingWrapperFor(source));
        auto* destinationWrapper = static_cast<VelkoEngine::RenderTexture*>(ScriptingWrapperFor(destination));
        for (auto _ : state)
        {
            device->BeginFrame();
            bloom->OnRenderImage(sourceWrapper, destinationWrapper);
            device->EndFrame();
            device->GetApi().glFinish();
        }
        // Called by hand while the shader, the targets and the script manager still exist, since
        // all of them are destroyed just below.
        bloom->OnDisable();
    }
    // The camera object goes first because its component refers to the shader and the targets. The
    // earlier manager is put back in the context before this one is destroyed, so the context
    // never holds a dead pointer.
    DestroyGameObjectHierarchy(*eye);
    DestroyObjectWithChecks(source, true);
    DestroyObjectWithChecks(destination, true);
    if (shader != nullptr)
        DestroyObjectWithChecks(shader, true);
    DestroyAllTemporaries(GetRenderBufferManager());
    SetManagerPtrInContext(ManagerContext::kTrellisManager, savedManager);
    DestroyObjectWithChecks(manager, true);
    device->InvalidateState();
}
BENCHMARK(BM_FastBloom1080p_Engine)->Unit(benchmark::kMillisecond);

// The quad's positions run from 0 to 1 and are stretched to clip space with * 2 - 1: (0, 0)
// becomes (-1, -1) and (1, 1) stays (1, 1), so the quad covers the whole viewport.
const char kRawBloomVertex[] = "#version 300 es\n"
                               "in vec4 _glesVertex;\nin vec4 _glesMultiTexCoord0;\nout vec2 uv;\n"
                               "void main() { gl_Position = vec4(_glesVertex.xy * 2.0 - 1.0, 0.0, 1.0); uv = _glesMultiTexCoord0.xy; }\n";
const char kRawBloomDown[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform vec4 texel;\nin vec2 uv;\n"
                             "out vec4 color;\nvoid main() {\n vec2 d = texel.xy * 0.5;\n"
                             " vec4 c = texture(_MainTex, uv + d) + texture(_MainTex, uv - d) + texture(_MainTex, uv + vec2(d.x, -d.y))"
                             " + texture(_MainTex, uv + vec2(-d.x, d.y));\n"
                             " color = max(c * 0.25 - 0.25, vec4(0.0)) * 0.75;\n}\n";
// Seven taps along one direction, which texel.xy gives as a step. The weights add up to 0.2270 + 2
// * (0.1945 + 0.1216 + 0.0540) = 0.9672, so the division keeps an even area at its brightness. A
// changed weight needs a new divisor.
const char kRawBloomBlur[] =
    "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform vec4 texel;\nin vec2 uv;\n"
    "out vec4 color;\nvoid main() {\n vec2 s = texel.xy;\n vec4 c = texture(_MainTex, uv) * 0.2270;\n"
    " c += (texture(_MainTex, uv + s) + texture(_MainTex, uv - s)) * 0.1945;\n"
    " c += (texture(_MainTex, uv + s * 2.0) + texture(_MainTex, uv - s * 2.0)) * 0.1216;\n"
    " c += (texture(_MainTex, uv + s * 3.0) + texture(_MainTex, uv - s * 3.0)) * 0.0540;\n color = c / 0.9672;\n}\n";
// Adds the blurred picture to the source; the 8-bit target clamps a sum above 1, so 0.8 + 0.3 is
// stored as 1.
const char kRawBloomCompose[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform sampler2D _Bloom;\n"
                                "in vec2 uv;\nout vec4 color;\n"
                                "void main() { color = texture(_MainTex, uv) + texture(_Bloom, uv); }\n";

// Plain GL names without ownership: copies refer to the same texture and framebuffer, and
// RawQuadRig's destructor deletes them once.
struct RawBloomTarget
{
    GLuint texture = 0, framebuffer = 0;
    int width = 0, height = 0;
};

RawBloomTarget MakeRawBloomTarget(ApiLayerGLES& gl, int width, int height)
{
    RawBloomTarget target{0, 0, width, height};
    gl.glGenTextures(1, &target.texture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, target.texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has one level only, so the minifying filter must not be a mipmap one; the GL
    // default is, and would leave the texture incomplete. Linear filtering also serves the taps
    // that fall between texels.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Blur taps beyond the border read the edge texels; with the default repeat they would fetch
    // the opposite side of the picture.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glGenFramebuffers(1, &target.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    return target;
}

// Links the shared vertex stage with the given fragment stage and fixes the sampler units once, so
// a pass only has to bind textures. The program stays current on return, and the caller must
// delete it.
GLuint RawBloomProgram(ApiLayerGLES& gl, const char* fragment)
{
    const char* sources[2] = {kRawBloomVertex, fragment};
    const GLenum types[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const GLuint program = gl.glCreateProgram();
    for (int i = 0; i < 2; ++i)
    {
        const GLuint stage = gl.glCreateShader(types[i]);
        gl.glShaderSource(stage, 1, &sources[i], nullptr);
        gl.glCompileShader(stage);
        gl.glAttachShader(program, stage);
        // Deleting an attached shader only marks it; GL frees it together with the program, so the
        // stages need no cleanup of their own.
        gl.glDeleteShader(stage);
    }
    // Attribute locations take effect at link time, so they are bound before it. 0 and 1 match the
    // two arrays that RawQuadRig sets up.
    gl.glBindAttribLocation(program, 0, "_glesVertex");
    gl.glBindAttribLocation(program, 1, "_glesMultiTexCoord0");
    gl.glLinkProgram(program);
    // glUniform1i writes to the current program, hence the use before the samplers are set.
    gl.glUseProgram(program);
    gl.glUniform1i(gl.glGetUniformLocation(program, "_MainTex"), 0);
    // The programs with a single input have no _Bloom and report -1, so they skip this. Unit 1 is
    // the one RawQuadRig::Second binds to.
    if (const GLint bloom = gl.glGetUniformLocation(program, "_Bloom"); bloom >= 0)
        gl.glUniform1i(bloom, 1);
    return program;
}

// One full-target quad from `from` into `to` with the program.
void RawBloomPass(ApiLayerGLES& gl, GLuint program, const RawBloomTarget& from, const RawBloomTarget& to, float texelX, float texelY)
{
    // The source must be a different target from the destination, since sampling a texture while
    // rendering into it is undefined in GL. The blurs therefore go back and forth between two
    // targets.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
    gl.glViewport(0, 0, to.width, to.height);
    gl.glUseProgram(program);
    const float texel[4] = {texelX, texelY, 0.0f, 0.0f};
    // A program without a texel uniform has location -1, which GL ignores without an error; such
    // passes simply hand in zeros.
    gl.glUniform4fv(gl.glGetUniformLocation(program, "texel"), 1, texel);
    // The unit is selected again each time because Second leaves unit 1 active, and the bind below
    // would otherwise replace the second input.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, from.texture);
    gl.glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// The raw programs' full-target quad and state, and what they made.
struct RawQuadRig
{
    // Only borrowed: the device that owns the API layer has to outlive the rig, whose destructor
    // still calls through it.
    ApiLayerGLES& gl;
    GLuint vertexArray = 0, buffer = 0;
    // Everything made through Target and Program is recorded in these two lists, and the
    // destructor deletes from them; a target or program made directly would not be freed.
    std::vector<RawBloomTarget> targets;
    std::vector<GLuint> programs;

    explicit RawQuadRig(ApiLayerGLES& api) : gl(api)
    {
        // Four corners in order round the square, as a triangle fan needs them, each stored as x,
        // y, u, v. That makes a stride of 16 bytes with the texture coordinate at byte 8.
        const float quad[16] = {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1};
        gl.glGenVertexArrays(1, &vertexArray);
        gl.glBindVertexArray(vertexArray);
        gl.glGenBuffers(1, &buffer);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        gl.glEnableVertexAttribArray(1);
        gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        // The device may have left these tests on, and any of them could reject or alter the
        // quad's pixels. They are set once, as only raw passes run while the rig lives.
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_CULL_FACE);
        gl.glDisable(GL_SCISSOR_TEST);
    }
    ~RawQuadRig()
    {
        for (const RawBloomTarget& target : targets)
        {
            gl.glDeleteFramebuffers(1, &target.framebuffer);
            gl.glDeleteTextures(1, &target.texture);
        }
        for (const GLuint program : programs)
            gl.glDeleteProgram(program);
        gl.glDeleteBuffers(1, &buffer);
        gl.glDeleteVertexArrays(1, &vertexArray);
    }
    // The new element is returned by value, so the caller's copy stays valid when a later Target
    // call makes the vector reallocate.
    RawBloomTarget Target(int width, int height) { return targets.emplace_back(MakeRawBloomTarget(gl, width, height)); }
    GLuint Program(const char* fragment) { return programs.emplace_back(RawBloomProgram(gl, fragment)); }
    // The depth of field's full-size targets: the picture, its depth, the
    // picture with its circle of confusion, the result.
    std::array<RawBloomTarget, 4> DepthOfFieldTargets(int width, int height)
    {
        // A braced list is evaluated from left to right, so the targets are made in the order in
        // which callers unpack them.
        return {Target(width, height), Target(width, height), Target(width, height), Target(width, height)};
    }
    // Binds a texture to the second unit ("_Bloom").
    void Second(const RawBloomTarget& target)
    {
        // Leaves unit 1 active. The binding lasts over later passes until the next call, so one
        // call can serve several draws.
        gl.glActiveTexture(GL_TEXTURE1);
        gl.glBindTexture(GL_TEXTURE_2D, target.texture);
    }
};

// A raw benchmark: its rig made for `body`, the device's state stale after.
template <class Body> void RawBench(benchmark::State& state, Body body)
{
    GfxDeviceGLES* device = BenchDevice(state);
    if (device == nullptr)
        return;
    {
        // The rig lives in a scope of its own, so its GL objects are deleted before the device's
        // state is invalidated; the deletions change bindings too.
        RawQuadRig rig(device->GetApi());
        body(rig);
    }
    device->InvalidateState();
}

void BM_FastBloom1080p_RawGLES(benchmark::State& state)
{
    RawBench(state,
             [&](RawQuadRig& rig)
             {
                 ApiLayerGLES& gl = rig.gl;
                 const RawBloomTarget source = rig.Target(kBloomWidth, kBloomHeight);
                 const RawBloomTarget destination = rig.Target(kBloomWidth, kBloomHeight);
                 // A quarter of each side gives 480 x 270, a sixteenth of the pixels. Two such
                 // targets are needed because the blur's two passes swap them.
                 const RawBloomTarget quarterA = rig.Target(kBloomWidth / 4, kBloomHeight / 4);
                 const RawBloomTarget quarterB = rig.Target(kBloomWidth / 4, kBloomHeight / 4);
                 const GLuint down = rig.Program(kRawBloomDown);
                 const GLuint blur = rig.Program(kRawBloomBlur);
                 const GLuint compose = rig.Program(kRawBloomCompose);
                 const float quarterTexelX = 1.0f / float(quarterA.width), quarterTexelY = 1.0f / float(quarterA.height);
                 for (auto _ : state)
                 {
                     // The steps are in texture coordinates. The shader halves the given value
                     // once more, so its taps lie a quarter of a source texel from the centre.
                     RawBloomPass(gl, down, source, quarterA, 1.0f / kBloomWidth * 0.5f, 1.0f / kBloomHeight * 0.5f);
                     // The first blur goes along y from A to B, the second along x back to A, so
                     // the result ends in quarterA. Half a texel per step puts the outermost tap
                     // at 1.5 texels.
                     RawBloomPass(gl, blur, quarterA, quarterB, 0.0f, quarterTexelY * 0.5f);
                     RawBloomPass(gl, blur, quarterB, quarterA, quarterTexelX * 0.5f, 0.0f);
                     // The blurred picture has to be on the second unit before the composite
                     // draws, because RawBloomPass binds only the first.
                     rig.Second(quarterA);
                     RawBloomPass(gl, compose, source, destination, 0.0f, 0.0f);
                     gl.glFinish();
                 }
             });
}
BENCHMARK(BM_FastBloom1080p_RawGLES)->Unit(benchmark::kMillisecond);

// The system information, the temporary pool and a script manager of its
// own, for as long as a benchmark's scene lives.
struct BenchScriptWorld
{
    // Put back by the destructor before this world's own manager is destroyed. Whatever holds
    // script components must be gone by then, so owners destroy their objects in their
    // destructor's body, which runs before their members' destructors.
    Object* savedManager = nullptr;
    TrellisManager* manager = nullptr;

    BenchScriptWorld()
    {
        InstallGraphicsCapsSystemInfo();
        InitRenderBufferManager();
        savedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
        manager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
        manager->AwakeAfterLoad(kAwakeLoadedFromFile);
        SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
    }
    ~BenchScriptWorld()
    {
        SetManagerPtrInContext(ManagerContext::kTrellisManager, savedManager);
        DestroyObjectWithChecks(manager, true);
    }
};

// The water's scene: a grid of cubes standing on and over a 60 x 60 plane
// of water, seen from above the water at an angle; the pass renders into
// squares of kWaterTextureSize.
constexpr int kWaterTextureSize = 512;
constexpr int kWaterCubeRows = 12;

// Owns the water scene's objects and assets and frees them in its destructor. Make does the
// building and reports failure by its result, so a scene that stopped early is still destroyed
// normally; water and viewer stay null until their part is reached.
struct WaterBenchScene
{
    std::vector<GameObject*> objects;
    std::vector<Object*> assets;
    Camera* viewer = nullptr;
    Water* water = nullptr;
    BenchScriptWorld world;

    // Makes a drawable object and records it for the destructor. Mesh and material are shared
    // between calls and stay the caller's; Make keeps them in assets, which are destroyed after
    // the objects that use them.
    GameObject* Add(const char* name, Mesh* mesh, Velko::Material* material, const Vector3f& position, const Vector3f& scale)
    {
        GameObject* object = CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Transform* transform = static_cast<Transform*>(object->GetTransform());
        transform->SetPosition(position);
        transform->SetLocalScale(scale);
        MeshRenderer& renderer = *object->QueryComponent<MeshRenderer>();
        // The renderer gets its one material slot before slot 0 is filled.
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
        object->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        objects.push_back(object);
        return object;
    }

    bool Make()
    {
        Shader* solid = ContentShaderForBench("Unlit-Texture");
        Shader* waterShader = ContentShaderForBench("Effects-Water");
        if (solid == nullptr || waterShader == nullptr)
            return false;
        assets.push_back(solid);
        assets.push_back(waterShader);
        Velko::Material* blocks = Velko::Material::CreateMaterial(solid, 0);
        Velko::Material* surface = Velko::Material::CreateMaterial(waterShader, 0);
        assets.push_back(blocks);
        assets.push_back(surface);
        Mesh* cube = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        assets.push_back(cube);
        // A cube of edge 1 around the origin with eight shared corners. Only positions are set, no
        // normals or texture coordinates. Add scales it by 2, so it reaches 1 unit from its centre
        // to each side.
        const Vector3f c[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                               {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
        const uint32_t cubeTriangles[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                            3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        cube->SetVertices(c, 8);
        cube->SetTriangles(cubeTriangles, 36, 0);
        Mesh* plane = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        assets.push_back(plane);
        const Vector3f p[4] = {{-30, 0, -30}, {30, 0, -30}, {30, 0, 30}, {-30, 0, 30}};
        const uint32_t planeTriangles[6] = {0, 2, 1, 0, 3, 2};
        plane->SetVertices(p, 4);
        plane->SetTriangles(planeTriangles, 6, 0);
        // The cubes stand 4 units apart, with x from -22 to 22 and z from -10 to 34. The centres'
        // heights cycle through 1, 2 and 3; with a half edge of 1 the undersides are at 0, 1 and
        // 2, so a third of the cubes touch the water and the rest float above it.
        for (int row = 0; row < kWaterCubeRows; ++row)
            for (int column = 0; column < kWaterCubeRows; ++column)
                Add("cube", cube, blocks,
                    Vector3f(float(column) * 4.0f - 22.0f, 1.0f + float((row + column) % 3), float(row) * 4.0f - 10.0f), Vector3f(2, 2, 2));
        // Moving the plane 10 along z makes it span -20 to 40 there and -30 to 30 in x, so it lies
        // under the whole grid.
        GameObject* waterObject = Add("water", plane, surface, Vector3f(0, 0, 10), Vector3f(1, 1, 1));
        // The same layer number is masked out by the camera of BM_WaterReflection_SecondRender, so
        // the two have to change together.
        waterObject->SetLayer(4);
        std::string error;
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(Effects::kEffectsAssemblyName), "", "Water");
        auto* behaviour = klass != nullptr
                              ? static_cast<TrellisBehaviour*>(AddComponent(*waterObject, ClassID::TrellisBehaviour, klass, &error))
                              : nullptr;
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            return false;
        water = static_cast<Water*>(static_cast<Trellis::ScriptObject*>(behaviour->GetInstance()));
        water->m_WaterMode = Water::WaterMode::Reflective;
        // The same constant sizes the baseline's target, so both benchmarks render 512 x 512
        // pixels.
        water->m_TextureSize = kWaterTextureSize;
        GameObject* eye = CreateGameObjectWithComponents("viewer", "Transform", "Camera", nullptr);
        objects.push_back(eye);
        // The viewer is 8 units above the water's surface and 14 in front of the first row of
        // cubes, which starts at z = -10.
        static_cast<Transform*>(eye->GetTransform())->SetPosition(Vector3f(0, 8, -24));
        static_cast<Transform*>(eye->GetTransform())->SetRotation(EulerToQuaternion(Vector3f(0.3f, 0, 0)));
        viewer = eye->QueryComponent<Camera>();
        // The viewer draws nothing itself; it only serves as the current camera while the water's
        // callback runs, and its pose is copied by the baseline.
        viewer->SetEnabled(false);
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kBloomWidth), float(kBloomHeight)));
        // Handles the renderer changes queued by the objects above during setup, before any timed
        // turn.
        ProcessPendingRendererUpdates();
        return true;
    }

    ~WaterBenchScene()
    {
        // The water is told to stop first, while its object, the viewer and the assets still
        // exist. The pointer is null when Make failed before the component was there.
        if (water != nullptr)
            water->OnDisable();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyGameObjectHierarchy(**it);
        // Camera changes left pending by the destroyed objects are processed before the assets go.
        GetRenderManager().ProcessPendingCameraChanges();
        // The reverse order frees the materials before the shaders they were made from.
        for (auto it = assets.rbegin(); it != assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        DestroyAllTemporaries(GetRenderBufferManager());
    }
};

void BM_WaterReflection_Engine(benchmark::State& state)
{
    GfxDeviceGLES* device = BenchDevice(state);
    if (device == nullptr)
        return;
    {
        WaterBenchScene scene;
        if (!scene.Make())
            state.SkipWithError("the water's scene could not be made");
        else
            for (auto _ : state)
            {
                device->BeginFrame();
                // The water's callback is called directly and not from a camera's render, so the
                // current camera is set by hand. It is cleared again after each call, so the
                // manager does not keep a pointer to a camera that is destroyed with the scene.
                GetRenderManager().SetCurrentCamera(scene.viewer);
                scene.water->OnWillRenderObject();
                GetRenderManager().SetCurrentCamera(nullptr);
                device->EndFrame();
                device->GetApi().glFinish();
            }
    }
    device->InvalidateState();
}
BENCHMARK(BM_WaterReflection_Engine)->Unit(benchmark::kMillisecond);

// The baseline: the same scene rendered once more by a plain camera into a
// texture of the water's size.
void BM_WaterReflection_SecondRender(benchmark::State& state)
{
    GfxDeviceGLES* device = BenchDevice(state);
    if (device == nullptr)
        return;
    {
        WaterBenchScene scene;
        if (!scene.Make())
            state.SkipWithError("the water's scene could not be made");
        else
        {
            RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
            target->Reset();
            target->SetWidth(kWaterTextureSize);
            target->SetHeight(kWaterTextureSize);
            target->SetDepthFormat(1);
            target->AwakeAfterLoad(kAwakeCreatedFromCode);
            target->Create();
            // Handing the target and the second camera to the scene's lists gives the right
            // teardown: objects go before assets, so the camera is gone before the texture it
            // renders into.
            scene.assets.push_back(target);
            GameObject* second = CreateGameObjectWithComponents("second", "Transform", "Camera", nullptr);
            scene.objects.push_back(second);
            Transform* from = static_cast<Transform*>(scene.viewer->GetGameObject().GetTransform());
            // The camera takes the viewer's pose unmirrored, so it draws the same grid from the
            // viewer's place, without the reflection's own work.
            static_cast<Transform*>(second->GetTransform())->SetPosition(from->GetPosition());
            static_cast<Transform*>(second->GetTransform())->SetRotation(from->GetRotation());
            Camera* camera = second->QueryComponent<Camera>();
            camera->SetEnabled(false);
            camera->SetTargetTexture(target);
            // Clears bit 4 and leaves the others set: the water, on layer 4, is left out and the
            // cubes on the other layers are drawn.
            camera->SetCullingMask(~(1 << 4));
            for (auto _ : state)
            {
                device->BeginFrame();
                camera->Render(kRenderFlagSetRenderTarget);
                device->EndFrame();
                device->GetApi().glFinish();
            }
        }
    }
    device->InvalidateState();
}
BENCHMARK(BM_WaterReflection_SecondRender)->Unit(benchmark::kMillisecond);

// An effect of the kits' assembly on a camera of its own with its content
// shaders, drawing one 1080p target into another; made and torn down
// around a benchmark.
struct EffectBenchRig
{
    // Declared first, so the script manager is in place before the constructor's body adds the
    // component, and is taken away only after the destructor's body has destroyed it.
    BenchScriptWorld world;
    std::vector<Shader*> shaders;
    GameObject* eye = nullptr;
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    // Null stands for any failed step: no such class, no component, no instance or an unparsed
    // shader. Callers test this pointer before they use the rig. It belongs to the component on
    // the eye and is not freed separately.
    Trellis::ScriptObject* effect = nullptr;

    // Takes the script class's name and its shaders in the order in which ScriptShader numbers
    // them. The camera and both targets are made even when a step fails, so the destructor can
    // destroy them without checks.
    EffectBenchRig(const char* className, std::initializer_list<const char*> shaderStems)
    {
        for (const char* stem : shaderStems)
            shaders.push_back(ContentShaderForBench(stem));
        eye = CreateGameObjectWithComponents("eye", "Transform", "Camera", nullptr);
        std::string error;
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(Effects::kEffectsAssemblyName), "", className);
        auto* behaviour =
            klass != nullptr ? static_cast<TrellisBehaviour*>(AddComponent(*eye, ClassID::TrellisBehaviour, klass, &error)) : nullptr;
        effect = behaviour != nullptr ? static_cast<Trellis::ScriptObject*>(behaviour->GetInstance()) : nullptr;
        source = BloomTarget();
        destination = BloomTarget();
        // A failed shader leaves a null entry in the list, which keeps the other indices in place;
        // the effect is then dropped so that no benchmark runs without one of its shaders.
        for (Shader* shader : shaders)
            if (shader == nullptr)
                effect = nullptr;
    }
    ~EffectBenchRig()
    {
        // The camera object and its effect go before the targets and shaders that the effect
        // points to.
        DestroyGameObjectHierarchy(*eye);
        DestroyObjectWithChecks(source, true);
        DestroyObjectWithChecks(destination, true);
        for (Shader* shader : shaders)
            if (shader != nullptr)
                DestroyObjectWithChecks(shader, true);
        DestroyAllTemporaries(GetRenderBufferManager());
    }
    // The index is the position in the constructor's list. Call it only after the effect has been
    // found non-null, since that also rules out null entries.
    VelkoEngine::Shader* ScriptShader(size_t index) const { return static_cast<VelkoEngine::Shader*>(ScriptingWrapperFor(shaders[index])); }
    // One frame of the effect a loop turn, finished on the device.
    template <class T> void Run(benchmark::State& state, GfxDeviceGLES& device, T& frameOf)
    {
        // The wrappers are looked up once outside the loop, so the lookup is not timed. T is the
        // concrete effect class, on which OnRenderImage is called.
        auto* sourceWrapper = static_cast<VelkoEngine::RenderTexture*>(ScriptingWrapperFor(source));
        auto* destinationWrapper = static_cast<VelkoEngine::RenderTexture*>(ScriptingWrapperFor(destination));
        for (auto _ : state)
        {
            device.BeginFrame();
            frameOf.OnRenderImage(sourceWrapper, destinationWrapper);
            device.EndFrame();
            device.GetApi().glFinish();
        }
    }
};

void BM_DepthOfField1080p_Engine(benchmark::State& state)
{
    GfxDeviceGLES* device = BenchDevice(state);
    if (device == nullptr)
        return;
    {
        EffectBenchRig rig("DepthOfFieldScatter", {"Effects-DepthOfFieldScatter"});
        if (rig.effect == nullptr)
            state.SkipWithError("the effect or its shader could not be made");
        else
        {
            // The name given to the rig and this type must agree, as the cast is not checked at
            // run time.
            auto* dof = static_cast<DepthOfFieldScatter*>(rig.effect);
            dof->dofHdrShader = rig.ScriptShader(0);
            dof->focalLength = 14.0f;
            dof->aperture = 20.0f;
            // The few-tap disc blur and its composite, as the raw program has them.
            dof->blurSampleCount = DepthOfFieldScatter::BlurSampleCount::Low;
            rig.Run(state, *device, *dof);
        }
    }
    device->InvalidateState();
}
BENCHMARK(BM_DepthOfField1080p_Engine)->Unit(benchmark::kMillisecond);

// The same four passes as the effect's shader has them; the depth comes from
// the second texture unit ("_Bloom").
const char kRawDofCoc[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform sampler2D _Bloom;\nin vec2 uv;\n"
                          "out vec4 color;\nvoid main() {\n float d = texture(_Bloom, uv).x;\n float depth = 1.0 / (999.0 * d + 1.0);\n"
                          " float coc = clamp(abs(depth - 0.014) / (depth + 0.00001) * 2.0, 0.0, 1.0);\n"
                          " color = vec4(texture(_MainTex, uv).rgb, coc);\n}\n";
// Averages four diagonal taps at half the given step. The alpha, which holds the circle of
// confusion, is averaged along with the colour.
const char kRawDofHalf[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform vec4 texel;\nin vec2 uv;\n"
                           "out vec4 color;\nvoid main() {\n vec2 d = texel.xy * 0.5;\n"
                           " color = (texture(_MainTex, uv + d) + texture(_MainTex, uv - d) + texture(_MainTex, uv + vec2(d.x, -d.y))"
                           " + texture(_MainTex, uv + vec2(-d.x, d.y))) * 0.25;\n}\n";
const char kRawDofDisc[] =
    "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform vec4 texel;\nin vec2 uv;\n"
    "out vec4 color;\nvoid main() {\n vec4 centre = texture(_MainTex, uv);\n"
    " vec2 radius = texel.xy * 2.0 * centre.a * 4.0;\n vec4 sum = centre;\n float weight = 1.0;\n"
    " for (int i = 0; i < 8; ++i) {\n  float angle = float(i) * 2.39996;\n  float r = sqrt((float(i) + 0.5) / 8.0);\n"
    "  vec4 s = texture(_MainTex, uv + vec2(cos(angle), sin(angle)) * r * radius);\n"
    "  float w = s.a >= centre.a * r - 0.1 ? 1.0 : 0.0;\n  sum += s * w;\n  weight += w;\n }\n"
    " color = sum / weight;\n}\n";
// Blends towards the blurred picture by the larger of the two circles of confusion: 0 in both
// keeps the sharp colour, 1 in either takes the blurred one.
const char kRawDofCompose[] =
    "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform sampler2D _Bloom;\nin vec2 uv;\n"
    "out vec4 color;\nvoid main() {\n vec4 c = texture(_MainTex, uv);\n vec4 b = texture(_Bloom, uv);\n"
    " color = vec4(mix(c.rgb, b.rgb, clamp(max(c.a, b.a), 0.0, 1.0)), c.a);\n}\n";

void BM_DepthOfField1080p_RawGLES(benchmark::State& state)
{
    RawBench(state,
             [&](RawQuadRig& rig)
             {
                 ApiLayerGLES& gl = rig.gl;
                 const auto [source, depth, coc, destination] = rig.DepthOfFieldTargets(kBloomWidth, kBloomHeight);
                 const RawBloomTarget halfA = rig.Target(kBloomWidth / 2, kBloomHeight / 2);
                 const RawBloomTarget halfB = rig.Target(kBloomWidth / 2, kBloomHeight / 2);
                 const GLuint cocProgram = rig.Program(kRawDofCoc);
                 const GLuint half = rig.Program(kRawDofHalf);
                 const GLuint disc = rig.Program(kRawDofDisc);
                 const GLuint compose = rig.Program(kRawDofCompose);
                 for (auto _ : state)
                 {
                     rig.Second(depth);
                     RawBloomPass(gl, cocProgram, source, coc, 0.0f, 0.0f);
                     // A centre pixel of the half-size target lies on the corner between four
                     // source texels. The shader halves this step to half a texel, so the taps hit
                     // those four texels' centres and give a plain 2 x 2 average.
                     RawBloomPass(gl, half, coc, halfA, 1.0f / kBloomWidth, 1.0f / kBloomHeight);
                     // Two full-size texels are one texel of the half-size picture, so the disc's
                     // largest radius is 8 texels there.
                     RawBloomPass(gl, disc, halfA, halfB, 2.0f / kBloomWidth, 2.0f / kBloomHeight);
                     rig.Second(halfB);
                     RawBloomPass(gl, compose, coc, destination, 0.0f, 0.0f);
                     gl.glFinish();
                 }
             });
}
BENCHMARK(BM_DepthOfField1080p_RawGLES)->Unit(benchmark::kMillisecond);
void BM_DepthOfFieldLayered1080p_Engine(benchmark::State& state)
{
    GfxDeviceGLES* device = BenchDevice(state);
    if (device == nullptr)
        return;
    {
        // The order matters: index 0 is assigned to dofShader and index 1 to dofBlurShader below.
        EffectBenchRig rig("DepthOfField34", {"Effects-DepthOfField34", "Effects-SeparableWeightedBlurDof34"});
        if (rig.effect == nullptr)
            state.SkipWithError("the effect or its shaders could not be made");
        else
        {
            auto* dof = static_cast<DepthOfField34*>(rig.effect);
            dof->dofShader = rig.ScriptShader(0);
            dof->dofBlurShader = rig.ScriptShader(1);
            dof->focalPoint = 14.0f;
            rig.Run(state, *device, *dof);
            dof->OnDisable();
        }
    }
    device->InvalidateState();
}
BENCHMARK(BM_DepthOfFieldLayered1080p_Engine)->Unit(benchmark::kMillisecond);

// Its passes as the shaders have them: the far circle of confusion, the
// smooth downsamples, seven-tap blurs along a direction, the combine of the
// two copies and the composite.
// The common head of the raw fragment programs below.
#define EFFECTS_BENCH_FRAGMENT_HEAD "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\n"
// The stored depth d becomes 1 / (999 d + 1), which is 1 at d = 0 and 0.001 at d = 1. The circle
// of confusion is 0 up to a depth of 0.014 and reaches 1 at about 0.0208, so only what lies beyond
// the focus is blurred.
const char kRawLayeredCoc[] =
    EFFECTS_BENCH_FRAGMENT_HEAD "uniform sampler2D _Bloom;\nin vec2 uv;\nout vec4 color;\n"
                                "void main() {\n float depth = 1.0 / (999.0 * texture(_Bloom, uv).x + 1.0);\n"
                                " color = vec4(texture(_MainTex, uv).rgb, clamp((depth - 0.014) * 146.0, 0.0, 1.0));\n}\n";
// Each side tap's weight is scaled by its alpha times 4, capped at 1: an alpha of 0.125 counts
// half, and a tap in focus, with alpha 0, not at all. Dividing by the weights really used keeps
// the brightness; the centre's fixed 0.2 keeps the total above zero. The centre's alpha passes
// through unblurred for the next pass.
const char kRawLayeredBlur[] =
    EFFECTS_BENCH_FRAGMENT_HEAD "uniform vec4 texel;\nin vec2 uv;\nout vec4 color;\n"
                                "void main() {\n const float w[4] = float[4](0.2, 0.17, 0.12, 0.07);\n"
                                " vec4 centre = texture(_MainTex, uv);\n vec4 sum = centre * w[0];\n float total = w[0];\n"
                                " for (int i = 1; i < 4; ++i) {\n  vec4 a = texture(_MainTex, uv + texel.xy * float(i));\n"
                                "  vec4 b = texture(_MainTex, uv - texel.xy * float(i));\n  float wa = w[i] * clamp(a.a * 4.0, 0.0, 1.0);\n"
                                "  float wb = w[i] * clamp(b.a * 4.0, 0.0, 1.0);\n  sum += a * wa + b * wb;\n  total += wa + wb;\n }\n"
                                " color = vec4(sum.rgb / total, centre.a);\n}\n";
// Moves from the medium copy to the low one as the blur grows: t is 0 up to a circle of confusion
// of 1/6, 0.5 at 0.5, and 1 from 5/6 on.
const char kRawLayeredCombine[] =
    EFFECTS_BENCH_FRAGMENT_HEAD "uniform sampler2D _Bloom;\nin vec2 uv;\nout vec4 color;\n"
                                "void main() {\n vec4 low = texture(_Bloom, uv);\n vec4 medium = texture(_MainTex, uv);\n"
                                " float t = clamp(max(low.a, medium.a) * 1.5 - 0.25, 0.0, 1.0);\n"
                                " color = vec4(mix(medium.rgb, low.rgb, t), max(low.a, medium.a));\n}\n";
#undef EFFECTS_BENCH_FRAGMENT_HEAD

void BM_DepthOfFieldLayered1080p_RawGLES(benchmark::State& state)
{
    RawBench(state,
             [&](RawQuadRig& rig)
             {
                 ApiLayerGLES& gl = rig.gl;
                 const int w = kBloomWidth, h = kBloomHeight;
                 const auto [source, depth, coc, destination] = rig.DepthOfFieldTargets(w, h);
                 const RawBloomTarget mediumA = rig.Target(w / 2, h / 2);
                 const RawBloomTarget mediumB = rig.Target(w / 2, h / 2);
                 // The combine needs a target of its own, because it reads mediumA and lowA while
                 // it writes.
                 const RawBloomTarget finalDefocus = rig.Target(w / 2, h / 2);
                 const RawBloomTarget lowA = rig.Target(w / 4, h / 4);
                 const RawBloomTarget lowB = rig.Target(w / 4, h / 4);
                 const GLuint cocProgram = rig.Program(kRawLayeredCoc);
                 const GLuint half = rig.Program(kRawDofHalf);
                 const GLuint blur = rig.Program(kRawLayeredBlur);
                 const GLuint combine = rig.Program(kRawLayeredCombine);
                 const GLuint compose = rig.Program(kRawDofCompose);
                 // The step along x is divided by the aspect ratio, 1920 / 1080, so that it covers
                 // as many pixels as the one along y: 1.75 / 512 * 1080 and a * 1920 are both
                 // about 3.7 full-size pixels.
                 const float s = 1.75f / 512.0f, a = s / (float(w) / float(h));
                 for (auto _ : state)
                 {
                     rig.Second(depth);
                     RawBloomPass(gl, cocProgram, source, coc, 0.0f, 0.0f);
                     // Twice the step of the plain halving: the taps fall on texel corners one
                     // texel out, and linear filtering averages four texels at each, so together
                     // they weigh a 4 x 4 block evenly. The next halving does the same with the
                     // medium picture.
                     RawBloomPass(gl, half, coc, mediumA, 2.0f / float(w), 2.0f / float(h));
                     RawBloomPass(gl, blur, mediumA, mediumB, 0.0f, s);
                     RawBloomPass(gl, blur, mediumB, mediumA, a, 0.0f);
                     // The low copy starts from the already blurred medium one, so its blur adds
                     // to that of the two passes before.
                     RawBloomPass(gl, half, mediumA, lowA, 4.0f / float(w), 4.0f / float(h));
                     RawBloomPass(gl, blur, lowA, lowB, 0.0f, s);
                     RawBloomPass(gl, blur, lowB, lowA, a, 0.0f);
                     // The low copy gets two more blurs, along both diagonals. Four blurs in all
                     // bring its result back to lowA, which the combine reads; an odd number would
                     // leave it in lowB.
                     RawBloomPass(gl, blur, lowA, lowB, a, s);
                     RawBloomPass(gl, blur, lowB, lowA, a, -s);
                     rig.Second(lowA);
                     RawBloomPass(gl, combine, mediumA, finalDefocus, 0.0f, 0.0f);
                     // The second unit still holds lowA from the combine and must be switched to
                     // the combined picture before the composite draws.
                     rig.Second(finalDefocus);
                     RawBloomPass(gl, compose, coc, destination, 0.0f, 0.0f);
                     gl.glFinish();
                 }
             });
}
BENCHMARK(BM_DepthOfFieldLayered1080p_RawGLES)->Unit(benchmark::kMillisecond);
} // namespace
