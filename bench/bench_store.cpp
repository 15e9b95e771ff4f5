// Saved settings: 1,000 writes and reads through the store, next to a batched
// store write and to raw SQLite with each synchronous mode (what a full sync
// per commit costs).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

// Length of the key list and so of one pass, which makes iterations * kWrites the true number of
// operations reported below.
constexpr int kWrites = 1000;

// A temporary directory for one benchmark run. Declare it before the store that lives in it:
// locals are destroyed in reverse order, so the store goes first and the directory is removed
// after it.
struct Folder {
    fs::path path;
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "rb-bench-XXXXXX").string();
        // mkdtemp fills in the X's in place, so tmpl holds the real name after the call; if it
        // fails, the relative path rb-bench is used instead.
        path = mkdtemp(tmpl.data()) ? tmpl : "rb-bench";
    }
    ~Folder() {
        // With an error_code a failed removal is reported in ec instead of thrown, and a throw
        // from a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const std::vector<std::string>& Keys() {
    static std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        // Fifty names, twenty times each: i = 0, 50, 100 and so on give key0. From the 51st write
        // on, a pass overwrites entries.
        for (int i = 0; i < kWrites; ++i) k.push_back("key" + std::to_string(i % 50));
        return k;
    }();
    return keys;
}

void BM_Store1000Writes(benchmark::State& state) {
    Folder f;
    SettingsStore s((f.path / "settings.db").string());
    // Keeps rising across passes, so a write brings a different value from the one stored under
    // its key.
    int v = 0;
    for (auto _ : state)
        for (auto& k : Keys()) s.SetInt(k, ++v);
    state.SetItemsProcessed(state.iterations() * kWrites);
}
// Real time, because waiting for the disk does not count as processor time.
BENCHMARK(BM_Store1000Writes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Store1000WritesInOneBatch(benchmark::State& state) {
    Folder f;
    SettingsStore s((f.path / "settings.db").string());
    int v = 0;
    for (auto _ : state) {
        // Lives for one pass, so its destructor runs inside the timed loop and is measured with
        // the writes.
        SettingsStore::Batch b(s);
        for (auto& k : Keys()) s.SetInt(k, ++v);
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_Store1000WritesInOneBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Store1000Reads(benchmark::State& state) {
    Folder f;
    SettingsStore s((f.path / "settings.db").string());
    // Stores the fifty keys before the clock starts, so the reads look up existing entries.
    for (auto& k : Keys()) s.SetInt(k, 1);
    long sum = 0;
    for (auto _ : state)
        for (auto& k : Keys()) sum += s.GetInt(k);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_Store1000Reads)->Unit(benchmark::kMicrosecond);

// Baseline: raw SQLite, one prepared upsert per commit, in WAL mode with the given sync.
void RawWrites(benchmark::State& state, const char* sync) {
    Folder f;
    sqlite3* db = nullptr;
    sqlite3_open((f.path / "raw.db").string().c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, (std::string("PRAGMA synchronous=") + sync).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* up = nullptr;
    // Without a BEGIN, each step of this statement is a transaction of its own. The conflict
    // clause keeps the table at fifty rows.
    sqlite3_prepare_v2(db, "INSERT INTO settings VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &up, nullptr);
    int v = 0;
    for (auto _ : state) {
        for (auto& k : Keys()) {
            // SQLITE_STATIC makes SQLite use the key's bytes without copying them; the static list
            // in Keys() outlives the step.
            sqlite3_bind_text(up, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
            sqlite3_bind_int(up, 2, ++v);
            if (sqlite3_step(up) != SQLITE_DONE) state.SkipWithError("raw write failed");
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(up);
        }
    }
    // Finalize comes first, since sqlite3_close refuses to close a connection that still has
    // statements.
    sqlite3_finalize(up);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kWrites);
}
void BM_Baseline_RawSqlite1000WritesSyncFull(benchmark::State& state) { RawWrites(state, "FULL"); }
void BM_Baseline_RawSqlite1000WritesSyncNormal(benchmark::State& state) { RawWrites(state, "NORMAL"); }
BENCHMARK(BM_Baseline_RawSqlite1000WritesSyncFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_RawSqlite1000WritesSyncNormal)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
