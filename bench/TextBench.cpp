// Text: laying out and meshing 1,000 short labels (20 characters) per frame,
// against a flat loop summing the same labels' advances, and a cached
// unchanged text, which costs one scan of the text mesh cache.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "bench/BenchFont.h"

namespace
{
using namespace TextRenderingPrivate;

// Times text layout in three ways over generated score labels: meshing them all with an empty
// cache, adding up their character advances, and asking again for one that is already cached. Each
// benchmark makes its own font and destroys it at the end, after the cached text made with it has
// been flushed.
std::vector<std::u16string> Labels()
{
    std::vector<std::u16string> labels;
    for (int i = 0; i < 1000; ++i)
    {
        // Six characters, then seven digits, then seven more make exactly 20. The largest number
        // is 8911081, so there are always seven digits. The second label is "Score 1007919
        // pts!!!".
        std::u16string label = u"Score ";
        for (char c : std::to_string(1000000 + i * 7919))
            label.push_back(char16_t(c));
        label += u" pts!!!";
        labels.push_back(label.substr(0, 20));
    }
    return labels;
}

const ColorRGBA32 kWhite(255, 255, 255, 255);

void BM_TextLayoutAndMesh1000Labels(benchmark::State& state)
{
    Font* font = MakeBenchFont();
    const std::vector<std::u16string> labels = Labels();
    for (auto _ : state)
    {
        for (const std::u16string& label : labels)
            benchmark::DoNotOptimize(GetTextMeshGenerator(label, font, 0, 0, false, false, kWhite, 0, 0, 4, 1, 0));
        state.PauseTiming();
        // Empties the cache outside the timed part. Otherwise later iterations would find the
        // labels there and measure lookups, not layout.
        FlushTextMeshGenerators();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(labels.size()));
    DestroyBenchFont(font);
}
BENCHMARK(BM_TextLayoutAndMesh1000Labels)->Unit(benchmark::kMicrosecond);

void BM_TextFlatAdvanceLoop1000Labels(benchmark::State& state)
{
    Font* font = MakeBenchFont();
    const std::vector<std::u16string> labels = Labels();
    // The characters are requested before timing starts, so the loop measures only the reading of
    // advances.
    for (const std::u16string& label : labels)
        font->RequestCharacters(reinterpret_cast<const uint16_t*>(label.data()), label.size(), 0, 0);
    for (auto _ : state)
    {
        float sum = 0;
        for (const std::u16string& label : labels)
            for (char16_t c : label)
                sum += font->GetCharacterAdvance(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(labels.size()));
    DestroyBenchFont(font);
}
BENCHMARK(BM_TextFlatAdvanceLoop1000Labels)->Unit(benchmark::kMicrosecond);

void BM_TextCachedUnchangedLabel(benchmark::State& state)
{
    Font* font = MakeBenchFont();
    const std::u16string label = Labels()[0];
    // Fills the cache, so the timed calls find the text already there.
    GetTextMeshGenerator(label, font, 0, 0, false, false, kWhite, 0, 0, 4, 1, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetTextMeshGenerator(label, font, 0, 0, false, false, kWhite, 0, 0, 4, 1, 0));
    // Flushed before the font is destroyed, since the cached text was built with it.
    FlushTextMeshGenerators();
    DestroyBenchFont(font);
}
BENCHMARK(BM_TextCachedUnchangedLabel);
} // namespace
