// Light-probe lighting for 10,000 renderers a frame: each renderer moves a
// little and asks the scene's lightmap settings for the probe lighting at
// its position, walking from the cell it ended in last frame. The baseline
// is a plain loop doing the same walk and the same weighted sums over the
// same cells and coefficients held in flat arrays. The probes stand on a
// 10 x 4 x 10 grid, cut into cells by the content builder's code; renderers
// wander inside and outside the probes' hull. Sizes 1k, 10k and 100k.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "tools/content/ContentLightBaking.h"

namespace
{
struct ProbeBenchScene
{
    LightProbes* probes = nullptr;
    LightmapSettings* settings = nullptr;
    std::vector<Vector3f> centres;
    std::vector<Vector3f> positions;
    std::vector<int> hints;
    std::vector<float> output;

    explicit ProbeBenchScene(int renderers)
    {
        probes = static_cast<LightProbes*>(Object::Produce(ClassID::LightProbes));
        Object::AllocateInstanceID(probes);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 4; ++y)
                for (int z = 0; z < 10; ++z)
                    probes->m_Data.m_Positions.push_back(Vector3f(float(x) * 4.0f, float(y) * 2.5f, float(z) * 4.0f));
        std::string error;
        TetrahedralizeProbes(probes->m_Data.m_Positions, probes->m_Data.m_Tetrahedralization, error);
        for (size_t i = 0; i < probes->m_Data.m_Positions.size(); ++i)
        {
            SphericalHarmonicsL2 sh;
            for (int k = 0; k < 27; ++k)
                sh.sh[k] = float((i * 7 + size_t(k)) % 13) * 0.05f;
            probes->m_BakedCoefficients.push_back(sh);
        }
        settings = static_cast<LightmapSettings*>(Object::Produce(ClassID::LightmapSettings));
        Object::AllocateInstanceID(settings);
        settings->Reset();
        settings->SetLightProbes(probes);
        uint32_t seed = 99;
        auto next = [&seed]()
        {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24);
        };
        for (int i = 0; i < renderers; ++i)
            centres.push_back(Vector3f(next() * 44.0f - 4.0f, next() * 10.0f - 1.0f, next() * 44.0f - 4.0f));
        positions = centres;
        hints.assign(size_t(renderers), -1);
        output.resize(size_t(renderers) * 27);
    }
    ~ProbeBenchScene()
    {
        DestroyObjectWithChecks(settings, true);
        DestroyObjectWithChecks(probes, true);
    }

    // Each renderer sways on a small circle around its place.
    void Move(int frame)
    {
        const float angle = float(frame) * 0.05f;
        const Vector3f offset(std::cos(angle) * 0.3f, 0.0f, std::sin(angle) * 0.3f);
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = centres[i] + offset;
    }
};

// The walk and blend in their plainest form over flat copies of the cells.
struct PlainProbeCells
{
    struct Cell
    {
        int32_t indices[4];
        int32_t neighbors[4];
        float m[12];
    };
    std::vector<Cell> cells;
    std::vector<Vector3f> positions;
    std::vector<Vector3f> rays;
    std::vector<float> coefficients;

    explicit PlainProbeCells(const LightProbes& probes)
    {
        for (const Tetrahedron& t : probes.m_Data.m_Tetrahedralization.m_Tetrahedra)
        {
            Cell cell;
            std::memcpy(cell.indices, t.indices, sizeof(cell.indices));
            std::memcpy(cell.neighbors, t.neighbors, sizeof(cell.neighbors));
            std::memcpy(cell.m, t.matrix.m_Data, sizeof(cell.m));
            cells.push_back(cell);
        }
        positions.assign(probes.m_Data.m_Positions.begin(), probes.m_Data.m_Positions.end());
        rays.assign(probes.m_Data.m_Tetrahedralization.m_HullRays.begin(), probes.m_Data.m_Tetrahedralization.m_HullRays.end());
        for (const SphericalHarmonicsL2& sh : probes.m_BakedCoefficients)
            coefficients.insert(coefficients.end(), sh.sh, sh.sh + 27);
    }

    void Weights(const Cell& c, const Vector3f& p, float w[4]) const
    {
        if (c.indices[3] >= 0)
        {
            const Vector3f d = p - positions[size_t(c.indices[3])];
            w[0] = c.m[0] * d.x + c.m[3] * d.y + c.m[6] * d.z;
            w[1] = c.m[1] * d.x + c.m[4] * d.y + c.m[7] * d.z;
            w[2] = c.m[2] * d.x + c.m[5] * d.y + c.m[8] * d.z;
            w[3] = 1.0f - w[0] - w[1] - w[2];
            return;
        }
        const Vector3f& q0 = positions[size_t(c.indices[0])];
        const Vector3f& q1 = positions[size_t(c.indices[1])];
        const Vector3f& q2 = positions[size_t(c.indices[2])];
        if (Dot(p - q0, Cross(q2 - q0, q1 - q0)) < 0.0f)
        {
            w[0] = w[1] = w[2] = 0.0f;
            w[3] = -1.0f;
            return;
        }
        double a = c.m[0] * p.x + c.m[3] * p.y + c.m[6] * p.z + c.m[9];
        double b = c.m[1] * p.x + c.m[4] * p.y + c.m[7] * p.z + c.m[10];
        double cc = c.m[2] * p.x + c.m[5] * p.y + c.m[8] * p.z + c.m[11];
        double t;
        if (c.indices[3] == -1)
        {
            const double A = a / 3.0, B = b / 3.0 - A * A, C = B * B * B, D = A * A * A - A * b / 2.0 + cc / 2.0;
            if (C + D * D >= 0.0)
            {
                const double q = std::sqrt(C + D * D) - D;
                const double r = q < 0.0 ? -std::cbrt(-q) : std::cbrt(q);
                t = r - A - B / r;
            }
            else
            {
                const double R = std::sqrt(-C), k = std::pow(R, 1.0 / 3.0);
                t = (k - B / k) * std::cos(std::acos(-D / R) / 3.0) - A;
            }
        }
        else if (std::fabs(a) < 0.00001)
            t = std::fabs(b) > 0.00001 ? -cc / b : 0.0;
        else
        {
            const double disc = b * b - 4.0 * a * cc;
            t = disc >= 0.0 ? (std::sqrt(disc) - b) / (2.0 * a) : 0.0;
        }
        const float tf = float(t);
        const Vector3f p0 = q0 + rays[size_t(c.indices[0])] * tf;
        const Vector3f p1 = q1 + rays[size_t(c.indices[1])] * tf;
        const Vector3f p2 = q2 + rays[size_t(c.indices[2])] * tf;
        const float tri[9] = {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z};
        const float point[3] = {p.x, p.y, p.z};
        float out[4];
        CalculateBarycentricCoordinates(tri, point, out);
        w[0] = out[0];
        w[1] = out[1];
        w[2] = out[2];
        w[3] = 0.0f;
    }

    void Interpolate(const Vector3f& p, int& hint, float* sh) const
    {
        const int n = int(cells.size());
        int current = hint < 0 || hint >= n ? 0 : hint, previous = -1, before = -1;
        float w[4];
        for (int steps = 0; steps < n; ++steps)
        {
            const Cell& c = cells[size_t(current)];
            Weights(c, p, w);
            if (w[0] >= 0 && w[1] >= 0 && w[2] >= 0 && w[3] >= 0)
                break;
            if (current == before)
                break;
            const int face = w[0] < w[1] && w[0] < w[2] && w[0] < w[3] ? 0 : (w[1] < w[2] && w[1] < w[3] ? 1 : (w[2] < w[3] ? 2 : 3));
            before = previous;
            previous = current;
            current = c.neighbors[face];
        }
        hint = current;
        const Cell& c = cells[size_t(current)];
        std::memset(sh, 0, 27 * sizeof(float));
        for (int k = 0; k < (c.indices[3] >= 0 ? 4 : 3); ++k)
        {
            const float* probe = &coefficients[size_t(c.indices[k]) * 27];
            for (int i = 0; i < 27; ++i)
                sh[i] += w[k] * probe[i];
        }
    }
};

void BM_LightProbesForRenderers(benchmark::State& state)
{
    ProbeBenchScene scene(int(state.range(0)));
    int frame = 0;
    for (auto _ : state)
    {
        scene.Move(++frame);
        for (size_t i = 0; i < scene.positions.size(); ++i)
            scene.settings->GetInterpolatedLightProbe(scene.positions[i], scene.hints[i], &scene.output[i * 27]);
        benchmark::DoNotOptimize(scene.output.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LightProbesForRenderers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_LightProbesPlainLoop(benchmark::State& state)
{
    ProbeBenchScene scene(int(state.range(0)));
    const PlainProbeCells plain(*scene.probes);
    int frame = 0;
    for (auto _ : state)
    {
        scene.Move(++frame);
        for (size_t i = 0; i < scene.positions.size(); ++i)
            plain.Interpolate(scene.positions[i], scene.hints[i], &scene.output[i * 27]);
        benchmark::DoNotOptimize(scene.output.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LightProbesPlainLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
