// The fill of the game's frames at 1920x1080 on two llvmpipe threads: the
// player's frame on the title and in the play scene, each against filling
// the screen once with one opaque textured quad, measured in the same run.
// Beside them, the play scene's frame at 1136x640, 600 real-time title
// frames, what each layer of the play scene costs, the weather's share of
// a rainy frame and what the game's quality level costs. Run with
// LP_NUM_THREADS=2, pinned to two cores:
//   LP_NUM_THREADS=2 taskset -c 6,7 velko_bench --benchmark_filter='Fill|PlayScene|SixHundred|Weather'
// The player's frames are read from its exit line: a scene's own frames are
// the difference of a long and a short run with the same input, or, for the
// play scene at 1080p and the weather, the frames one run times itself
// (-timed-from).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Core/Math/Matrix4x4.h"
#include "bench/FillBaseline.h"
#include "bench/RawGLESQuad.h"
#include "tests/Support/ChildProcess.h"

namespace
{
const int kFillWidth = 1920, kFillHeight = 1080;

bool TwoLlvmpipeThreads(benchmark::State& state)
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (threads == nullptr || std::string(threads) != "2")
    {
        state.SkipWithError("run with LP_NUM_THREADS=2 (and taskset to two cores)");
        return false;
    }
    return true;
}

// "headless run: N frames, average X ms, worst Y ms": N times X.
bool ReadFillFrameTotal(const std::string& output, double& totalMs)
{
    const size_t line = output.rfind("headless run:");
    long frames = 0;
    double average = 0.0, worst = 0.0;
    if (line == std::string::npos ||
        std::sscanf(output.c_str() + line, "headless run: %ld frames, average %lf ms, worst %lf ms", &frames, &average, &worst) != 3)
        return false;
    totalMs = double(frames) * average;
    return true;
}

struct FillContent
{
    ScratchFolder scratch;
    std::string data;
    bool built = false;

    FillContent()
    {
        data = (scratch.Path() / "Data").string();
        built = RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" VELKO_CONTENT_FOLDER "' '" + data + "'").exitCode == 0;
    }

    // The game's content with every line `from` of each edit's file (under
    // content/) replaced by its `to`; not built when a line is missing.
    struct Edit
    {
        const char* file;
        const char* from;
        const char* to;
    };
    explicit FillContent(const std::vector<Edit>& edits)
    {
        const std::filesystem::path source = scratch.Path() / "content";
        std::filesystem::copy(VELKO_CONTENT_FOLDER, source, std::filesystem::copy_options::recursive);
        for (const Edit& edit : edits)
        {
            std::ifstream in(source / edit.file);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string from = std::string("\n") + edit.from + "\n", to = std::string("\n") + edit.to + "\n";
            size_t at = text.find(from);
            if (at == std::string::npos)
                return;
            for (; at != std::string::npos; at = text.find(from, at + to.size() - 1))
                text.replace(at, from.size(), to);
            std::ofstream(source / edit.file) << text;
        }
        data = (scratch.Path() / "Data").string();
        built = RunCommand("'" VELKO_CONTENT_BUILDER_PATH "' '" + source.string() + "' '" + data + "'").exitCode == 0;
    }
};

FillContent& SharedFillContent()
{
    static FillContent s_Content;
    return s_Content;
}

double ChildrenCpuMs()
{
    struct rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
}

double ProcessCpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The average of frames [from, to) of a player run at the size given with
// the input script given (empty: none); negative on failure.
FillTimes SceneFrameMs(const std::string& input, int from, int to, const char* size = "1920x1080",
                       FillContent& content = SharedFillContent(), const std::string& extra = std::string())
{
    if (!content.built)
        return {};
    double totals[2] = {}, cpu[2] = {};
    const int frames[2] = {from, to};
    for (int i = 0; i < 2; ++i)
    {
        const std::filesystem::path home = content.scratch.Path() / ("home" + std::to_string(i));
        std::filesystem::remove_all(home);
        std::string command = ScratchHomeEnvironment(home) + "LP_NUM_THREADS=2 '" VELKO_PLAYER_PATH "' -dataPath '" + content.data +
                              "' -headless -screen-size " + size + " -fixed-fps 60 -frames " + std::to_string(frames[i]) + " " + extra;
        if (!input.empty())
        {
            const std::filesystem::path script = content.scratch.Path() / "fill.input";
            std::ofstream(script) << input;
            command += " -input-script '" + script.string() + "'";
        }
        const double cpuBefore = ChildrenCpuMs();
        const ProcessResult run = RunCommand(command);
        cpu[i] = ChildrenCpuMs() - cpuBefore;
        if (run.exitCode != 0 || !ReadFillFrameTotal(run.output, totals[i]))
        {
            // What the player said last tells why.
            const std::string tail = run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
            std::fprintf(stderr, "the player run of %d frames failed (exit code %d), its output ending:\n%s\n", frames[i], run.exitCode,
                         tail.c_str());
            return {};
        }
    }
    return {(totals[1] - totals[0]) / double(to - from), (cpu[1] - cpu[0]) / double(to - from)};
}
} // namespace

FillTimes QuadFrameMs(std::string& error, QuadLayer layer)
{
    if (GetGfxDevicePtr() == nullptr)
    {
        GLSurface* surface = CreateHeadlessGLSurface(kFillWidth, kFillHeight, 3, error);
        if (surface == nullptr)
            return {};
        SetMainGLSurface(surface);
        SetGfxDevice(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
    }
    GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr());
    ApiLayerGLES* api = GetCurrentApiLayerGLES();
    GLSurface* surface = GetMainGLSurface();
    if (device == nullptr || api == nullptr || surface == nullptr || surface->GetWidth() != kFillWidth || surface->GetHeight() != kFillHeight)
    {
        error = "no 1920x1080 OpenGL ES surface: run these alone (--benchmark_filter=Fill)";
        return {};
    }
    ApiLayerGLES& gl = *api;
    const char vertexSource[] = "#version 300 es\nin vec4 _glesVertex;\nin vec4 _glesMultiTexCoord0;\nout vec2 xlv_uv;\n"
                                "void main() { gl_Position = _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; }\n";
    const char opaqueSource[] = "#version 300 es\nprecision mediump float;\nin vec2 xlv_uv;\nuniform sampler2D _MainTex;\nout vec4 fragColor;\n"
                                "void main() { fragColor = texture(_MainTex, xlv_uv); }\n";
    const char cutOutSource[] = "#version 300 es\nprecision mediump float;\nin vec2 xlv_uv;\nuniform sampler2D _MainTex;\nout vec4 fragColor;\n"
                                "void main() { vec4 c = texture(_MainTex, xlv_uv); if (c.a < 0.5) discard; fragColor = c; }\n";
    const float vertices[16] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
    // A 256x256 picture, as the game's layers are, stretched over the screen.
    std::vector<uint8_t> texels(size_t(256 * 256 * 4));
    for (int i = 0; i < 256 * 256; ++i)
    {
        texels[size_t(i) * 4 + 0] = uint8_t(i % 256);
        texels[size_t(i) * 4 + 1] = uint8_t(i / 256);
        texels[size_t(i) * 4 + 2] = uint8_t((i % 256) ^ (i / 256));
        texels[size_t(i) * 4 + 3] = 255;
    }
    RawGLESQuad quad =
        CreateRawGLESQuad(gl, vertexSource, layer == QuadLayer::kAlphaTested ? cutOutSource : opaqueSource, vertices, texels.data(), 256);

    UseRawGLESQuadOnScreen(gl, quad, kFillWidth, kFillHeight);
    if (layer == QuadLayer::kBlended)
    {
        gl.glEnable(GL_BLEND);
        gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    else
        gl.glDisable(GL_BLEND);
    if (layer == QuadLayer::kDepthTested || layer == QuadLayer::kAlphaTested || layer == QuadLayer::kHiddenBehind)
    {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LESS);
    }
    std::vector<double> times;
    double cpuStart = 0.0;
    for (int frame = 0; frame < 33; ++frame)
    {
        if (frame == 2)
            cpuStart = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        gl.glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        // At the same depth: GL_LESS rejects every pixel of the second.
        if (layer == QuadLayer::kHiddenBehind)
            gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        gl.glFinish();
        // The first two frames compile the driver's code.
        if (frame >= 2)
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double cpu = (ProcessCpuMs() - cpuStart) / double(times.size());
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    DestroyRawGLESQuad(gl, quad);
    device->InvalidateState();
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return {times[times.size() / 2], cpu};
}

namespace
{
// What a full-screen layer of each kind costs, in opaque quads of the same
// run: the fill floor the scenes' ratios stand on.
void BM_FillLayerKinds1080p(benchmark::State& state)
{
    if (!TwoLlvmpipeThreads(state))
        return;
    const QuadLayer kinds[] = {QuadLayer::kOpaque, QuadLayer::kDepthTested, QuadLayer::kBlended, QuadLayer::kAlphaTested, QuadLayer::kHiddenBehind};
    const char* names[] = {"opaque_ms", "depth_tested", "blended", "alpha_tested"};
    FillTimes sums[5];
    for (FillTimes& sum : sums)
        sum.wallMs = sum.cpuMs = 0.0;
    for (auto _ : state)
    {
        for (int k = 0; k < 5; ++k)
        {
            std::string error;
            const FillTimes times = QuadFrameMs(error, kinds[k]);
            if (times.wallMs < 0.0)
            {
                state.SkipWithError(error.c_str());
                return;
            }
            sums[k].wallMs += times.wallMs;
            sums[k].cpuMs += times.cpuMs;
            if (k == 0)
                state.SetIterationTime(times.wallMs * 1e-3);
        }
    }
    state.counters[names[0]] = sums[0].wallMs / double(state.iterations());
    state.counters["opaque_cpu_ms"] = sums[0].cpuMs / double(state.iterations());
    for (int k = 1; k < 4; ++k)
    {
        state.counters[std::string(names[k]) + "_in_quads"] = sums[k].wallMs / sums[0].wallMs;
        state.counters[std::string(names[k]) + "_cpu_in_quads"] = sums[k].cpuMs / sums[0].cpuMs;
    }
    // The rejected quad alone: the frame with it less the depth-tested one.
    state.counters["hidden_in_quads"] = (sums[4].wallMs - sums[1].wallMs) / sums[0].wallMs;
    state.counters["hidden_cpu_in_quads"] = (sums[4].cpuMs - sums[1].cpuMs) / sums[0].cpuMs;
}
BENCHMARK(BM_FillLayerKinds1080p)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The scene's frame, then the quad, once per iteration.
void SceneAgainstOpaqueQuad(benchmark::State& state, const std::string& input, int from, int to)
{
    if (!TwoLlvmpipeThreads(state))
        return;
    FillTimes sceneSum, quadSum;
    sceneSum.wallMs = sceneSum.cpuMs = quadSum.wallMs = quadSum.cpuMs = 0.0;
    for (auto _ : state)
    {
        const FillTimes scene = SceneFrameMs(input, from, to);
        std::string error;
        const FillTimes quad = QuadFrameMs(error);
        if (scene.wallMs < 0.0 || quad.wallMs < 0.0)
        {
            state.SkipWithError(scene.wallMs < 0.0 ? "the player run failed" : error.c_str());
            return;
        }
        state.SetIterationTime(scene.wallMs * 1e-3);
        sceneSum.wallMs += scene.wallMs;
        sceneSum.cpuMs += scene.cpuMs;
        quadSum.wallMs += quad.wallMs;
        quadSum.cpuMs += quad.cpuMs;
    }
    const double runs = double(state.iterations());
    state.counters["frame_ms"] = sceneSum.wallMs / runs;
    state.counters["opaque_quad_ms"] = quadSum.wallMs / runs;
    state.counters["ratio"] = sceneSum.wallMs / quadSum.wallMs;
    state.counters["frame_cpu_ms"] = sceneSum.cpuMs / runs;
    state.counters["opaque_quad_cpu_ms"] = quadSum.cpuMs / runs;
    state.counters["cpu_ratio"] = sceneSum.cpuMs / quadSum.cpuMs;
}

// The title with nothing pressed: frames 60 to 150.
void BM_FillTitle1080p(benchmark::State& state)
{
    SceneAgainstOpaqueQuad(state, "", 60, 150);
}
BENCHMARK(BM_FillTitle1080p)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The play scene: a new game started from the title, the deer running right
// once control comes.
const char kPlayInput[] = "30 key down space\n32 key up space\n90 key down right\n";

// What each layer of the play scene costs at 1920x1080, frames 421 to 540
// (the deer running over a new world's first blocks, seed 1 bringing rain
// at once): the frame as built, and with the layer left out of the content,
// each against the opaque quad of the same run.
struct PlayLayer
{
    const char* name;
    std::vector<FillContent::Edit> edits;
};

const char kOrchardBackdrop[] = "backdrop orchard orchardBackdropMaterial 14 orchardBackdropQuad orchardBackdropBody orchardBackdropBodyMaterial";

const std::vector<PlayLayer>& PlayLayers()
{
    const auto off = [](const char* line) { return std::string("        m_Enabled = 0\n") + line; };
    // The rain's renderers, not its generator: the generator draws random
    // numbers, and the world built from seed 1 must stay the same.
    static const std::string rain = off("        m_Materials = [@raindropMaterial]");
    static const std::string far = off("        m_Materials = [@farHillsMaterial]");
    static const std::string near = off("        m_Materials = [@nearHillsMaterial]");
    static const std::string farBody = off("        m_Materials = [@farHillsBodyMaterial]");
    static const std::string nearBody = off("        m_Materials = [@nearHillsBodyMaterial]");
    static const std::vector<PlayLayer> s_Layers = {
        {"rain", {{"prefabs/weather.content", "        m_Materials = [@raindropMaterial]", rain.c_str()}}},
        // The shade never deepening: the land's shaders stay in their plain variant.
        {"night shade", {{"scenes/night.content", "        darkest = 0.85", "        darkest = 0"}}},
        {"sky box", {{"scenes/mainLevel.content", "        m_ClearFlags = 1", "        m_ClearFlags = 2"}}},
        {"far mountains",
         {{"scenes/sky.content", "        m_Materials = [@farHillsMaterial]", far.c_str()},
          {"scenes/sky.content", "        m_Materials = [@farHillsBodyMaterial]", farBody.c_str()}}},
        {"near hills",
         {{"scenes/sky.content", "        m_Materials = [@nearHillsMaterial]", near.c_str()},
          {"scenes/sky.content", "        m_Materials = [@nearHillsBodyMaterial]", nearBody.c_str()}}},
        {"orchard backdrop",
         {{"scenes/mainLevel.blocks", kOrchardBackdrop, ""}, {"prefabs/blocks.blocks", kOrchardBackdrop, ""}}},
        {"HUD", {{"scenes/mainLevel.content", "    component GUILayer {", "    component GUILayer {\n        m_Enabled = 0"}}},
    };
    return s_Layers;
}


// What the weather costs of a rainy frame in "mainLevel" at 1920x1080
// (seed 1 brings the orchard's rain at once; frames 421 to 540 of the deer
// running over a new world's first blocks): the run with the rain falling
// and drawn, and the run dry (the rain's and the heavy rain's renderers off
// and their emission at 0). Each run times those frames itself, so no
// run's loading enters them, and prints the state hash before and after
// them: the two runs of a pair must agree on both, or they did not draw the
// same frames. The pairs take turns at going first; the medians, so that a
// pair the machine's other work slowed does not decide, and the lowest and
// highest pair's share beside them. The share is the weather's part of the
// rainy frame, on the wall clock and in the processor time of all the
// player's threads.
double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct TimedRun
{
    FillTimes times;
    std::string hashBefore, hashAfter;
};

// The player's text after `label` up to the end of its line; empty if absent.
std::string LineAfter(const std::string& output, const std::string& label)
{
    const size_t at = output.rfind(label);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + label.size(), to = output.find('\n', from);
    return output.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// One run of `frames` frames timing those from `timedFrom` on; negative
// times on failure (the player's last words on the error stream).
TimedRun TimedSceneRun(FillContent& content, const std::string& input, long timedFrom, long frames, const std::string& extra,
                       const char* size = "1920x1080")
{
    TimedRun result;
    if (!content.built)
        return result;
    const std::filesystem::path home = content.scratch.Path() / "timedHome";
    std::filesystem::remove_all(home);
    const std::filesystem::path script = content.scratch.Path() / "timed.input";
    std::ofstream(script) << input;
    const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "LP_NUM_THREADS=2 '" VELKO_PLAYER_PATH "' -dataPath '" + content.data +
                                         "' -headless -screen-size " + size + " -fixed-fps 60 -frames " + std::to_string(frames) + " -timed-from " +
                                         std::to_string(timedFrom) + " -state-hash -input-script '" + script.string() + "' " + extra);
    long timed = 0, from = 0;
    double wall = 0.0, cpu = 0.0;
    const std::string line = LineAfter(run.output, "timed frames:");
    result.hashBefore = LineAfter(run.output, "state hash before frame " + std::to_string(timedFrom) + ": ");
    result.hashAfter = LineAfter(run.output, "state hash: ");
    if (run.exitCode != 0 || std::sscanf(line.c_str(), " %ld from frame %ld, average %lf ms, processor %lf ms", &timed, &from, &wall, &cpu) != 4 ||
        timed != frames - timedFrom + 1 || result.hashBefore.empty() || result.hashAfter.empty())
    {
        const std::string tail = run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
        std::fprintf(stderr, "the timed player run failed (exit code %d), its output ending:\n%s\n", run.exitCode, tail.c_str());
        return result;
    }
    result.times = {wall, cpu};
    return result;
}

// The play scene's frames timed by the player itself, so that no run's
// loading (which varies by a few hundred milliseconds) enters them, each
// run beside the opaque quad measured right after it: the medians of the
// iterations, and the lowest and highest ratio among them.
void TimedPlayAgainstOpaqueQuad(benchmark::State& state, long timedFrom, long frames)
{
    if (!TwoLlvmpipeThreads(state))
        return;
    std::vector<double> wall, cpu, quadWall, quadCpu, ratios, cpuRatios;
    for (auto _ : state)
    {
        const TimedRun run = TimedSceneRun(SharedFillContent(), kPlayInput, timedFrom, frames, "-random-seed 1");
        std::string error;
        const FillTimes quad = QuadFrameMs(error);
        if (run.times.wallMs < 0.0 || quad.wallMs < 0.0)
        {
            state.SkipWithError(run.times.wallMs < 0.0 ? "the player run failed" : error.c_str());
            return;
        }
        state.SetIterationTime(run.times.wallMs * 1e-3);
        wall.push_back(run.times.wallMs);
        cpu.push_back(run.times.cpuMs);
        quadWall.push_back(quad.wallMs);
        quadCpu.push_back(quad.cpuMs);
        ratios.push_back(run.times.wallMs / quad.wallMs);
        cpuRatios.push_back(run.times.cpuMs / quad.cpuMs);
    }
    state.counters["frame_ms"] = MedianOf(wall);
    state.counters["opaque_quad_ms"] = MedianOf(quadWall);
    state.counters["ratio"] = MedianOf(ratios);
    state.counters["ratio_lowest"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_highest"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["frame_cpu_ms"] = MedianOf(cpu);
    state.counters["opaque_quad_cpu_ms"] = MedianOf(quadCpu);
    state.counters["cpu_ratio"] = MedianOf(cpuRatios);
}

// Frames 241 to 360 (seed 1), while the scene's cover still clears (a
// full-screen blended layer for its first 3.5 s).
void BM_FillPlayScene1080p(benchmark::State& state)
{
    TimedPlayAgainstOpaqueQuad(state, 241, 360);
}
BENCHMARK(BM_FillPlayScene1080p)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same run once the cover has cleared: frames 421 to 540, as the rest
// of a game is played.
void BM_FillPlayScene1080pCleared(benchmark::State& state)
{
    TimedPlayAgainstOpaqueQuad(state, 421, 540);
}
BENCHMARK(BM_FillPlayScene1080pCleared)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Each layer's runs: the frames the player times itself (421 to 540), the
// scene as built and without the layer, beside the quad measured after
// them; the medians of the iterations.
void BM_PlaySceneLayer1080p(benchmark::State& state)
{
    if (!TwoLlvmpipeThreads(state))
        return;
    const PlayLayer& layer = PlayLayers()[size_t(state.range(0))];
    state.SetLabel(layer.name);
    FillContent without(layer.edits);
    std::vector<double> onWall, onCpu, offWall, offCpu, quadWall, quadCpu;
    for (auto _ : state)
    {
        const FillTimes with = TimedSceneRun(SharedFillContent(), kPlayInput, 421, 540, "-random-seed 1").times;
        const FillTimes left = TimedSceneRun(without, kPlayInput, 421, 540, "-random-seed 1").times;
        std::string error;
        const FillTimes one = QuadFrameMs(error);
        if (with.wallMs < 0.0 || left.wallMs < 0.0 || one.wallMs < 0.0)
        {
            state.SkipWithError(one.wallMs < 0.0 ? error.c_str() : "the player run failed");
            return;
        }
        state.SetIterationTime(with.wallMs * 1e-3);
        onWall.push_back(with.wallMs);
        onCpu.push_back(with.cpuMs);
        offWall.push_back(left.wallMs);
        offCpu.push_back(left.cpuMs);
        quadWall.push_back(one.wallMs);
        quadCpu.push_back(one.cpuMs);
    }
    const double on = MedianOf(onWall), off = MedianOf(offWall), quad = MedianOf(quadWall);
    const double onCpuMs = MedianOf(onCpu), offCpuMs = MedianOf(offCpu), quadCpuMs = MedianOf(quadCpu);
    state.counters["with_ms"] = on;
    state.counters["without_ms"] = off;
    state.counters["layer_in_quads"] = (on - off) / quad;
    state.counters["with_cpu_ms"] = onCpuMs;
    state.counters["without_cpu_ms"] = offCpuMs;
    state.counters["layer_cpu_in_quads"] = (onCpuMs - offCpuMs) / quadCpuMs;
}
BENCHMARK(BM_PlaySceneLayer1080p)->DenseRange(0, 6)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WeatherOnOff1080p(benchmark::State& state)
{
    if (!TwoLlvmpipeThreads(state))
        return;
    const auto off = [](const char* line) { return std::string("        m_Enabled = 0\n") + line; };
    static const std::string rainOff = off("        m_Materials = [@raindropMaterial]");
    FillContent dry({{"prefabs/weather.content", "        m_Materials = [@raindropMaterial]", rainOff.c_str()},
                     {"prefabs/weather.content", "        EmissionModule.rate.scalar = 260", "        EmissionModule.rate.scalar = 0"},
                     {"prefabs/weather.content", "        EmissionModule.rate.scalar = 700", "        EmissionModule.rate.scalar = 0"}});
    std::vector<double> onWall, onCpu, offWall, offCpu, shares;
    // A pair whose player run failed (its output is on the error stream) is
    // run again, once in the whole benchmark, and counted.
    int failed = 0;
    for (auto _ : state)
    {
        const bool dryFirst = onWall.size() % 2 == 1;
        TimedRun runs[2];
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            for (int i = 0; i < 2; ++i)
            {
                const bool rainy = (i == 0) != dryFirst;
                runs[rainy ? 0 : 1] = TimedSceneRun(rainy ? SharedFillContent() : dry, kPlayInput, 421, 540, "-random-seed 1");
            }
            if ((runs[0].times.wallMs >= 0.0 && runs[1].times.wallMs >= 0.0) || ++failed > 1)
                break;
        }
        const TimedRun &rainy = runs[0], &clear = runs[1];
        if (rainy.times.wallMs < 0.0 || clear.times.wallMs < 0.0)
        {
            state.SkipWithError("the player run failed");
            return;
        }
        if (rainy.hashBefore != clear.hashBefore || rainy.hashAfter != clear.hashAfter)
        {
            std::fprintf(stderr, "rainy run: %s, %s; dry run: %s, %s\n", rainy.hashBefore.c_str(), rainy.hashAfter.c_str(), clear.hashBefore.c_str(),
                         clear.hashAfter.c_str());
            state.SkipWithError("the rainy and the dry run did not draw the same frames (their state hashes differ)");
            return;
        }
        state.SetIterationTime(rainy.times.wallMs * 1e-3);
        onWall.push_back(rainy.times.wallMs);
        onCpu.push_back(rainy.times.cpuMs);
        offWall.push_back(clear.times.wallMs);
        offCpu.push_back(clear.times.cpuMs);
        shares.push_back((rainy.times.wallMs - clear.times.wallMs) / rainy.times.wallMs);
    }
    const double on = MedianOf(onWall), dryMs = MedianOf(offWall), onCpuMs = MedianOf(onCpu), dryCpuMs = MedianOf(offCpu);
    state.counters["weather_on_ms"] = on;
    state.counters["weather_off_ms"] = dryMs;
    state.counters["weather_share"] = (on - dryMs) / on;
    state.counters["weather_share_lowest"] = *std::min_element(shares.begin(), shares.end());
    state.counters["weather_share_highest"] = *std::max_element(shares.begin(), shares.end());
    state.counters["weather_on_cpu_ms"] = onCpuMs;
    state.counters["weather_off_cpu_ms"] = dryCpuMs;
    state.counters["weather_cpu_share"] = (onCpuMs - dryCpuMs) / onCpuMs;
    state.counters["failed_pairs"] = failed;
}
BENCHMARK(BM_WeatherOnOff1080p)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// What forced anisotropy would cost in the play scene: the game's own level
// ("Fantastic" as managers.content writes it) keeps each texture's own (1);
// the same level with the engine's forcing mode (2) raises every texture to
// at least 9, which llvmpipe samples several times dearer than a bilinear
// lookup even where a picture is only magnified. The same frames (421 to
// 540, seed 1) both ways, in turns: at 1136x640 (0), and at 1920x1080 (1)
// with the opaque quad after them. The pictures differ: this shows what the
// game's choice is worth.
void BM_PlaySceneQualityLevel(benchmark::State& state)
{
    if (!TwoLlvmpipeThreads(state))
        return;
    const char* size = state.range(0) == 0 ? "1136x640" : "1920x1080";
    state.SetLabel(size);
    static FillContent forced(
        {{"managers.content",
          "        [\"Fantastic\", 4, 2, 2, 1, 4, 150, 0.33333334, [0.06666667, 0.2, 0.46666667], 4, 0, 1, 2, true, true, true, true, 1, 2, 0, 4096]",
          "        [\"Fantastic\", 4, 2, 2, 1, 4, 150, 0.33333334, [0.06666667, 0.2, 0.46666667], 4, 0, 2, 2, true, true, true, true, 1, 2, 0, 4096]"}});
    if (!forced.built)
    {
        state.SkipWithError("the content forcing anisotropy did not build (is managers.content's \"Fantastic\" line as written here?)");
        return;
    }
    std::vector<double> ownWall, ownCpu, forcedWall, forcedCpu, quadWall, shares;
    for (auto _ : state)
    {
        const bool forcedFirst = ownWall.size() % 2 == 1;
        FillTimes runs[2];
        for (int i = 0; i < 2; ++i)
        {
            const bool own = (i == 0) != forcedFirst;
            runs[own ? 0 : 1] = TimedSceneRun(own ? SharedFillContent() : forced, kPlayInput, 421, 540, "-random-seed 1", size).times;
        }
        std::string error;
        FillTimes quad;
        quad.wallMs = 1.0;
        if (state.range(0) == 1)
            quad = QuadFrameMs(error);
        if (runs[0].wallMs < 0.0 || runs[1].wallMs < 0.0 || quad.wallMs < 0.0)
        {
            state.SkipWithError(quad.wallMs < 0.0 ? error.c_str() : "the player run failed");
            return;
        }
        state.SetIterationTime(runs[0].wallMs * 1e-3);
        ownWall.push_back(runs[0].wallMs);
        ownCpu.push_back(runs[0].cpuMs);
        forcedWall.push_back(runs[1].wallMs);
        forcedCpu.push_back(runs[1].cpuMs);
        quadWall.push_back(quad.wallMs);
        shares.push_back((runs[1].wallMs - runs[0].wallMs) / runs[1].wallMs);
    }
    const double own = MedianOf(ownWall), withForced = MedianOf(forcedWall), quad = MedianOf(quadWall);
    state.counters["own_level_ms"] = own;
    state.counters["forced_level_ms"] = withForced;
    state.counters["own_level_cpu_ms"] = MedianOf(ownCpu);
    state.counters["forced_level_cpu_ms"] = MedianOf(forcedCpu);
    // The part of the forced level's frame its anisotropy takes.
    state.counters["forced_anisotropy_share"] = MedianOf(shares);
    if (state.range(0) == 1)
    {
        state.counters["opaque_quad_ms"] = quad;
        state.counters["own_level_in_quads"] = own / quad;
        state.counters["forced_level_in_quads"] = withForced / quad;
    }
}
BENCHMARK(BM_PlaySceneQualityLevel)->DenseRange(0, 1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The play scene at the headless default size, 1136x640, frames 420 to 540:
// 60 frames a second leave 16.7 ms a frame.
void BM_PlayScene1136x640(benchmark::State& state)
{
    if (!TwoLlvmpipeThreads(state))
        return;
    FillTimes sum;
    sum.wallMs = sum.cpuMs = 0.0;
    for (auto _ : state)
    {
        const FillTimes scene = SceneFrameMs(kPlayInput, 420, 540, "1136x640");
        if (scene.wallMs < 0.0)
        {
            state.SkipWithError("the player run failed");
            return;
        }
        state.SetIterationTime(scene.wallMs * 1e-3);
        sum.wallMs += scene.wallMs;
        sum.cpuMs += scene.cpuMs;
    }
    const double runs = double(state.iterations());
    state.counters["frame_ms"] = sum.wallMs / runs;
    state.counters["frame_cpu_ms"] = sum.cpuMs / runs;
    state.counters["fps"] = 1000.0 * runs / sum.wallMs;
}
BENCHMARK(BM_PlayScene1136x640)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same frames timed by the player itself, so that neither run's loading
// (a second or more, which varies by a few hundred milliseconds from run to
// run) enters them: frames 421 to 540, the median of the iterations and
// the slowest and fastest beside it.
void BM_PlayScene1136x640Timed(benchmark::State& state)
{
    if (!TwoLlvmpipeThreads(state))
        return;
    std::vector<double> wall, cpu;
    for (auto _ : state)
    {
        const TimedRun run = TimedSceneRun(SharedFillContent(), kPlayInput, 421, 540, "", "1136x640");
        if (run.times.wallMs < 0.0)
        {
            state.SkipWithError("the player run failed");
            return;
        }
        state.SetIterationTime(run.times.wallMs * 1e-3);
        wall.push_back(run.times.wallMs);
        cpu.push_back(run.times.cpuMs);
    }
    state.counters["frame_ms"] = MedianOf(wall);
    state.counters["frame_ms_lowest"] = *std::min_element(wall.begin(), wall.end());
    state.counters["frame_ms_highest"] = *std::max_element(wall.begin(), wall.end());
    state.counters["frame_cpu_ms"] = MedianOf(cpu);
    state.counters["fps"] = 1000.0 / MedianOf(wall);
}
BENCHMARK(BM_PlayScene1136x640Timed)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// 600 frames of the title in real time (no -fixed-fps) at its default size:
// the wall time of a 601-frame run less that of a 1-frame run, so the
// start-up is left out. 60 frames a second make 10.0 s.
void BM_TitleSixHundredRealTimeFrames(benchmark::State& state)
{
    if (!TwoLlvmpipeThreads(state))
        return;
    FillContent& content = SharedFillContent();
    double total = 0.0;
    for (auto _ : state)
    {
        double wall[2] = {};
        const int frames[2] = {1, 601};
        for (int i = 0; i < 2; ++i)
        {
            const std::filesystem::path home = content.scratch.Path() / ("title" + std::to_string(i));
            std::filesystem::remove_all(home);
            const auto start = std::chrono::steady_clock::now();
            const ProcessResult run = RunCommand(ScratchHomeEnvironment(home) + "LP_NUM_THREADS=2 '" VELKO_PLAYER_PATH "' -dataPath '" + content.data +
                                                 "' -headless -frames " + std::to_string(frames[i]));
            wall[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!content.built || run.exitCode != 0)
            {
                state.SkipWithError("the player run failed");
                return;
            }
        }
        state.SetIterationTime(wall[1] - wall[0]);
        total += wall[1] - wall[0];
    }
    state.counters["seconds"] = total / double(state.iterations());
}
BENCHMARK(BM_TitleSixHundredRealTimeFrames)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
