// Table loading: splitting rows alone (the baseline) next to splitting and
// binding every cell to record fields, and keying the records.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "game/data/CsvReader.h"
#include "game/data/DataReader.h"
#include "game/data/Records.h"

namespace {
// Builds the table in memory, so no file access is timed: a line of notes, a header line, then the
// rows. Header and rows both have 17 cells, and the ids count up from 4000, so no key occurs
// twice.
std::string LevelPartText(int rows) {
    std::string t = "notes about the columns\n*,levelPart,applianceID";
    for (int i = 1; i <= 13; ++i) t += (i < 10 ? ",depth_part0" : ",depth_part") + std::to_string(i);
    t += ",random\n";
    for (int r = 0; r < rows; ++r) {
        t += "*," + std::to_string(4000 + r) + ",4";
        // Fills every fifth depth cell, shifted by the row: row 0 fills cells 0, 5 and 10, row 3
        // fills 3 and 8. The rest stay empty, so both kinds of cell are read.
        for (int i = 0; i < 13; ++i) t += (i % 5 == r % 5) ? ",1" : ",";
        t += r % 2 ? ",+\n" : ",\n";
    }
    return t;
}

void BM_SplitRows(benchmark::State& state) {
    const std::string text = LevelPartText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Reading uses the reader up, so each pass starts a new one on the same text.
        game::CsvReader r(text);
        size_t cells = 0;
        while (r.ReadRow()) cells += r.Cells().size();
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitRows)->Arg(100)->Arg(1000);

void BM_BindAndKeyRows(benchmark::State& state) {
    const std::string text = LevelPartText(static_cast<int>(state.range(0)));
    // Keeps console output out of the timing.
    engine::Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        auto rows = game::DataReader::LoadRowsFromText<game::LevelPartData>(text);
        // The rows are moved into the keying step, which is why each pass loads them again.
        auto dic = game::DataReader::KeyRows<int, game::LevelPartData>(std::move(rows), "levelPart", {}, nullptr);
        benchmark::DoNotOptimize(dic.Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BindAndKeyRows)->Arg(100)->Arg(1000);
}  // namespace
