// Symbol images are drawn from SVG and tinted on each request the image cache misses.
#include "look/symbol_image_provider.h"

#include <benchmark/benchmark.h>

namespace {

void renderSymbol(benchmark::State &state)
{
    const int pixels = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(look::SymbolImageProvider::render(
            QStringLiteral("speaker.wave.2"), pixels, QColor(110, 92, 214)));
}
BENCHMARK(renderSymbol)->Arg(14)->Arg(28)->Unit(benchmark::kMicrosecond);

} // namespace
