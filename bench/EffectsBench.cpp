// The fast bloom at 1920x1080 on two llvmpipe threads: the effect's chain
// through the engine (a downsample with the threshold, one blur iteration
// along y and x at a quarter of the size, the composite) against a raw
// OpenGL ES program doing the same four passes between framebuffers, in the
// same run. Run with
//   LP_NUM_THREADS=2 taskset -c 6,7 velko_bench --benchmark_filter='FastBloom'
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/BenchGLDevice.h"
#include "Platform/GL/GLSurface.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "Runtime/Scripting/TrellisManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Shaders/Material.h"
#include "effects/DepthOfFieldScatter.h"
#include "effects/FastBloom.h"
#include "effects/Water.h"
#include "scripting-api/Application/GraphicsCapsSystemInfo.h"

namespace
{
const int kBloomWidth = 1920, kBloomHeight = 1080;

// The shared headless device of the benchmarks.
GfxDeviceGLES* BloomDevice()
{
    return SharedBenchGLESDevice();
}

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
    GfxDeviceGLES* device = BloomDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    InstallGraphicsCapsSystemInfo();
    InitRenderBufferManager();
    Object* savedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
    TrellisManager* manager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
    manager->AwakeAfterLoad(kAwakeLoadedFromFile);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);

    Shader* shader = ContentShaderForBench("Effects-FastBloom");
    GameObject* eye = CreateGameObjectWithComponents("eye", "Transform", "Camera", nullptr);
    std::string error;
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(Effects::kEffectsAssemblyName), "", "FastBloom");
    auto* behaviour = klass != nullptr ? static_cast<TrellisBehaviour*>(AddComponent(*eye, ClassID::TrellisBehaviour, klass, &error)) : nullptr;
    RenderTexture* source = BloomTarget();
    RenderTexture* destination = BloomTarget();
    if (shader == nullptr || behaviour == nullptr || behaviour->GetInstance() == nullptr)
        state.SkipWithError("the effect or its shader could not be made");
    else
    {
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
        bloom->OnDisable();
    }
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

const char kRawBloomVertex[] = "#version 300 es\n"
                               "in vec4 _glesVertex;\nin vec4 _glesMultiTexCoord0;\nout vec2 uv;\n"
                               "void main() { gl_Position = vec4(_glesVertex.xy * 2.0 - 1.0, 0.0, 1.0); uv = _glesMultiTexCoord0.xy; }\n";
const char kRawBloomDown[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform vec4 texel;\nin vec2 uv;\n"
                             "out vec4 color;\nvoid main() {\n vec2 d = texel.xy * 0.5;\n"
                             " vec4 c = texture(_MainTex, uv + d) + texture(_MainTex, uv - d) + texture(_MainTex, uv + vec2(d.x, -d.y))"
                             " + texture(_MainTex, uv + vec2(-d.x, d.y));\n"
                             " color = max(c * 0.25 - 0.25, vec4(0.0)) * 0.75;\n}\n";
const char kRawBloomBlur[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform vec4 texel;\nin vec2 uv;\n"
                             "out vec4 color;\nvoid main() {\n vec2 s = texel.xy;\n vec4 c = texture(_MainTex, uv) * 0.2270;\n"
                             " c += (texture(_MainTex, uv + s) + texture(_MainTex, uv - s)) * 0.1945;\n"
                             " c += (texture(_MainTex, uv + s * 2.0) + texture(_MainTex, uv - s * 2.0)) * 0.1216;\n"
                             " c += (texture(_MainTex, uv + s * 3.0) + texture(_MainTex, uv - s * 3.0)) * 0.0540;\n color = c / 0.9672;\n}\n";
const char kRawBloomCompose[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform sampler2D _Bloom;\n"
                                "in vec2 uv;\nout vec4 color;\n"
                                "void main() { color = texture(_MainTex, uv) + texture(_Bloom, uv); }\n";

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
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glGenFramebuffers(1, &target.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    return target;
}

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
        gl.glDeleteShader(stage);
    }
    gl.glBindAttribLocation(program, 0, "_glesVertex");
    gl.glBindAttribLocation(program, 1, "_glesMultiTexCoord0");
    gl.glLinkProgram(program);
    gl.glUseProgram(program);
    gl.glUniform1i(gl.glGetUniformLocation(program, "_MainTex"), 0);
    if (const GLint bloom = gl.glGetUniformLocation(program, "_Bloom"); bloom >= 0)
        gl.glUniform1i(bloom, 1);
    return program;
}

// One full-target quad from `from` into `to` with the program.
void RawBloomPass(ApiLayerGLES& gl, GLuint program, const RawBloomTarget& from, const RawBloomTarget& to, float texelX, float texelY)
{
    gl.glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
    gl.glViewport(0, 0, to.width, to.height);
    gl.glUseProgram(program);
    const float texel[4] = {texelX, texelY, 0.0f, 0.0f};
    gl.glUniform4fv(gl.glGetUniformLocation(program, "texel"), 1, texel);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, from.texture);
    gl.glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void BM_FastBloom1080p_RawGLES(benchmark::State& state)
{
    GfxDeviceGLES* device = BloomDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    ApiLayerGLES& gl = device->GetApi();
    const float quad[16] = {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1};
    GLuint vertexArray = 0, buffer = 0;
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_SCISSOR_TEST);
    const RawBloomTarget source = MakeRawBloomTarget(gl, kBloomWidth, kBloomHeight);
    const RawBloomTarget destination = MakeRawBloomTarget(gl, kBloomWidth, kBloomHeight);
    const RawBloomTarget quarterA = MakeRawBloomTarget(gl, kBloomWidth / 4, kBloomHeight / 4);
    const RawBloomTarget quarterB = MakeRawBloomTarget(gl, kBloomWidth / 4, kBloomHeight / 4);
    const GLuint down = RawBloomProgram(gl, kRawBloomDown);
    const GLuint blur = RawBloomProgram(gl, kRawBloomBlur);
    const GLuint compose = RawBloomProgram(gl, kRawBloomCompose);
    const float quarterTexelX = 1.0f / float(quarterA.width), quarterTexelY = 1.0f / float(quarterA.height);
    for (auto _ : state)
    {
        RawBloomPass(gl, down, source, quarterA, 1.0f / kBloomWidth * 0.5f, 1.0f / kBloomHeight * 0.5f);
        RawBloomPass(gl, blur, quarterA, quarterB, 0.0f, quarterTexelY * 0.5f);
        RawBloomPass(gl, blur, quarterB, quarterA, quarterTexelX * 0.5f, 0.0f);
        gl.glActiveTexture(GL_TEXTURE1);
        gl.glBindTexture(GL_TEXTURE_2D, quarterA.texture);
        RawBloomPass(gl, compose, source, destination, 0.0f, 0.0f);
        gl.glFinish();
    }
    for (const RawBloomTarget* target : {&source, &destination, &quarterA, &quarterB})
    {
        gl.glDeleteFramebuffers(1, &target->framebuffer);
        gl.glDeleteTextures(1, &target->texture);
    }
    for (const GLuint program : {down, blur, compose})
        gl.glDeleteProgram(program);
    gl.glDeleteBuffers(1, &buffer);
    gl.glDeleteVertexArrays(1, &vertexArray);
    device->InvalidateState();
}
BENCHMARK(BM_FastBloom1080p_RawGLES)->Unit(benchmark::kMillisecond);

// The water's scene: a grid of cubes standing on and over a 60 x 60 plane
// of water, seen from above the water at an angle; the pass renders into
// squares of kWaterTextureSize.
constexpr int kWaterTextureSize = 512;
constexpr int kWaterCubeRows = 12;

struct WaterBenchScene
{
    std::vector<GameObject*> objects;
    std::vector<Object*> assets;
    Camera* viewer = nullptr;
    Water* water = nullptr;
    TrellisManager* manager = nullptr;
    Object* savedManager = nullptr;

    GameObject* Add(const char* name, Mesh* mesh, Velko::Material* material, const Vector3f& position, const Vector3f& scale)
    {
        GameObject* object = CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Transform* transform = static_cast<Transform*>(object->GetTransform());
        transform->SetPosition(position);
        transform->SetLocalScale(scale);
        MeshRenderer& renderer = *object->QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
        object->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        objects.push_back(object);
        return object;
    }

    bool Make()
    {
        InstallGraphicsCapsSystemInfo();
        InitRenderBufferManager();
        savedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
        manager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
        manager->AwakeAfterLoad(kAwakeLoadedFromFile);
        SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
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
        for (int row = 0; row < kWaterCubeRows; ++row)
            for (int column = 0; column < kWaterCubeRows; ++column)
                Add("cube", cube, blocks, Vector3f(float(column) * 4.0f - 22.0f, 1.0f + float((row + column) % 3), float(row) * 4.0f - 10.0f),
                    Vector3f(2, 2, 2));
        GameObject* waterObject = Add("water", plane, surface, Vector3f(0, 0, 10), Vector3f(1, 1, 1));
        waterObject->SetLayer(4);
        std::string error;
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(Effects::kEffectsAssemblyName), "", "Water");
        auto* behaviour = klass != nullptr ? static_cast<TrellisBehaviour*>(AddComponent(*waterObject, ClassID::TrellisBehaviour, klass, &error)) : nullptr;
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            return false;
        water = static_cast<Water*>(static_cast<Trellis::ScriptObject*>(behaviour->GetInstance()));
        water->m_WaterMode = Water::WaterMode::Reflective;
        water->m_TextureSize = kWaterTextureSize;
        GameObject* eye = CreateGameObjectWithComponents("viewer", "Transform", "Camera", nullptr);
        objects.push_back(eye);
        static_cast<Transform*>(eye->GetTransform())->SetPosition(Vector3f(0, 8, -24));
        static_cast<Transform*>(eye->GetTransform())->SetRotation(EulerToQuaternion(Vector3f(0.3f, 0, 0)));
        viewer = eye->QueryComponent<Camera>();
        viewer->SetEnabled(false);
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kBloomWidth), float(kBloomHeight)));
        ProcessPendingRendererUpdates();
        return true;
    }

    ~WaterBenchScene()
    {
        if (water != nullptr)
            water->OnDisable();
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyGameObjectHierarchy(**it);
        GetRenderManager().ProcessPendingCameraChanges();
        for (auto it = assets.rbegin(); it != assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        DestroyAllTemporaries(GetRenderBufferManager());
        if (manager != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kTrellisManager, savedManager);
            DestroyObjectWithChecks(manager, true);
        }
    }
};

void BM_WaterReflection_Engine(benchmark::State& state)
{
    GfxDeviceGLES* device = BloomDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    {
        WaterBenchScene scene;
        if (!scene.Make())
            state.SkipWithError("the water's scene could not be made");
        else
            for (auto _ : state)
            {
                device->BeginFrame();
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
    GfxDeviceGLES* device = BloomDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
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
            scene.assets.push_back(target);
            GameObject* second = CreateGameObjectWithComponents("second", "Transform", "Camera", nullptr);
            scene.objects.push_back(second);
            Transform* from = static_cast<Transform*>(scene.viewer->GetGameObject().GetTransform());
            static_cast<Transform*>(second->GetTransform())->SetPosition(from->GetPosition());
            static_cast<Transform*>(second->GetTransform())->SetRotation(from->GetRotation());
            Camera* camera = second->QueryComponent<Camera>();
            camera->SetEnabled(false);
            camera->SetTargetTexture(target);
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

void BM_DepthOfField1080p_Engine(benchmark::State& state)
{
    GfxDeviceGLES* device = BloomDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    InstallGraphicsCapsSystemInfo();
    InitRenderBufferManager();
    Object* savedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
    TrellisManager* manager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
    manager->AwakeAfterLoad(kAwakeLoadedFromFile);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
    Shader* shader = ContentShaderForBench("Effects-DepthOfFieldScatter");
    GameObject* eye = CreateGameObjectWithComponents("eye", "Transform", "Camera", nullptr);
    std::string error;
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(Effects::kEffectsAssemblyName), "", "DepthOfFieldScatter");
    auto* behaviour = klass != nullptr ? static_cast<TrellisBehaviour*>(AddComponent(*eye, ClassID::TrellisBehaviour, klass, &error)) : nullptr;
    RenderTexture* source = BloomTarget();
    RenderTexture* destination = BloomTarget();
    if (shader == nullptr || behaviour == nullptr || behaviour->GetInstance() == nullptr)
        state.SkipWithError("the effect or its shader could not be made");
    else
    {
        auto* dof = static_cast<DepthOfFieldScatter*>(static_cast<Trellis::ScriptObject*>(behaviour->GetInstance()));
        dof->dofHdrShader = static_cast<VelkoEngine::Shader*>(ScriptingWrapperFor(shader));
        dof->focalLength = 14.0f;
        dof->aperture = 20.0f;
        // The few-tap disc blur and its composite, as the raw program has them.
        dof->blurSampleCount = DepthOfFieldScatter::BlurSampleCount::Low;
        auto* sourceWrapper = static_cast<VelkoEngine::RenderTexture*>(ScriptingWrapperFor(source));
        auto* destinationWrapper = static_cast<VelkoEngine::RenderTexture*>(ScriptingWrapperFor(destination));
        for (auto _ : state)
        {
            device->BeginFrame();
            dof->OnRenderImage(sourceWrapper, destinationWrapper);
            device->EndFrame();
            device->GetApi().glFinish();
        }
    }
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
BENCHMARK(BM_DepthOfField1080p_Engine)->Unit(benchmark::kMillisecond);

// The same four passes as the effect's shader has them; the depth comes from
// the second texture unit ("_Bloom").
const char kRawDofCoc[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform sampler2D _Bloom;\nin vec2 uv;\n"
                          "out vec4 color;\nvoid main() {\n float d = texture(_Bloom, uv).x;\n float depth = 1.0 / (999.0 * d + 1.0);\n"
                          " float coc = clamp(abs(depth - 0.014) / (depth + 0.00001) * 2.0, 0.0, 1.0);\n"
                          " color = vec4(texture(_MainTex, uv).rgb, coc);\n}\n";
const char kRawDofHalf[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform vec4 texel;\nin vec2 uv;\n"
                           "out vec4 color;\nvoid main() {\n vec2 d = texel.xy * 0.5;\n"
                           " color = (texture(_MainTex, uv + d) + texture(_MainTex, uv - d) + texture(_MainTex, uv + vec2(d.x, -d.y))"
                           " + texture(_MainTex, uv + vec2(-d.x, d.y))) * 0.25;\n}\n";
const char kRawDofDisc[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform vec4 texel;\nin vec2 uv;\n"
                           "out vec4 color;\nvoid main() {\n vec4 centre = texture(_MainTex, uv);\n"
                           " vec2 radius = texel.xy * 2.0 * centre.a * 4.0;\n vec4 sum = centre;\n float weight = 1.0;\n"
                           " for (int i = 0; i < 8; ++i) {\n  float angle = float(i) * 2.39996;\n  float r = sqrt((float(i) + 0.5) / 8.0);\n"
                           "  vec4 s = texture(_MainTex, uv + vec2(cos(angle), sin(angle)) * r * radius);\n"
                           "  float w = s.a >= centre.a * r - 0.1 ? 1.0 : 0.0;\n  sum += s * w;\n  weight += w;\n }\n"
                           " color = sum / weight;\n}\n";
const char kRawDofCompose[] = "#version 300 es\nprecision highp float;\nuniform sampler2D _MainTex;\nuniform sampler2D _Bloom;\nin vec2 uv;\n"
                              "out vec4 color;\nvoid main() {\n vec4 c = texture(_MainTex, uv);\n vec4 b = texture(_Bloom, uv);\n"
                              " color = vec4(mix(c.rgb, b.rgb, clamp(max(c.a, b.a), 0.0, 1.0)), c.a);\n}\n";

void BM_DepthOfField1080p_RawGLES(benchmark::State& state)
{
    GfxDeviceGLES* device = BloomDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    ApiLayerGLES& gl = device->GetApi();
    const float quad[16] = {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1};
    GLuint vertexArray = 0, buffer = 0;
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_SCISSOR_TEST);
    const RawBloomTarget source = MakeRawBloomTarget(gl, kBloomWidth, kBloomHeight);
    const RawBloomTarget depth = MakeRawBloomTarget(gl, kBloomWidth, kBloomHeight);
    const RawBloomTarget coc = MakeRawBloomTarget(gl, kBloomWidth, kBloomHeight);
    const RawBloomTarget destination = MakeRawBloomTarget(gl, kBloomWidth, kBloomHeight);
    const RawBloomTarget halfA = MakeRawBloomTarget(gl, kBloomWidth / 2, kBloomHeight / 2);
    const RawBloomTarget halfB = MakeRawBloomTarget(gl, kBloomWidth / 2, kBloomHeight / 2);
    const GLuint cocProgram = RawBloomProgram(gl, kRawDofCoc);
    const GLuint half = RawBloomProgram(gl, kRawDofHalf);
    const GLuint disc = RawBloomProgram(gl, kRawDofDisc);
    const GLuint compose = RawBloomProgram(gl, kRawDofCompose);
    for (auto _ : state)
    {
        gl.glActiveTexture(GL_TEXTURE1);
        gl.glBindTexture(GL_TEXTURE_2D, depth.texture);
        RawBloomPass(gl, cocProgram, source, coc, 0.0f, 0.0f);
        RawBloomPass(gl, half, coc, halfA, 1.0f / kBloomWidth, 1.0f / kBloomHeight);
        RawBloomPass(gl, disc, halfA, halfB, 2.0f / kBloomWidth, 2.0f / kBloomHeight);
        gl.glActiveTexture(GL_TEXTURE1);
        gl.glBindTexture(GL_TEXTURE_2D, halfB.texture);
        RawBloomPass(gl, compose, coc, destination, 0.0f, 0.0f);
        gl.glFinish();
    }
    for (const RawBloomTarget* target : {&source, &depth, &coc, &destination, &halfA, &halfB})
    {
        gl.glDeleteFramebuffers(1, &target->framebuffer);
        gl.glDeleteTextures(1, &target->texture);
    }
    for (const GLuint program : {cocProgram, half, disc, compose})
        gl.glDeleteProgram(program);
    gl.glDeleteBuffers(1, &buffer);
    gl.glDeleteVertexArrays(1, &vertexArray);
    device->InvalidateState();
}
BENCHMARK(BM_DepthOfField1080p_RawGLES)->Unit(benchmark::kMillisecond);
} // namespace
