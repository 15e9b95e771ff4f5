// Feeds arbitrary bytes to the table reader and the catalogue records' derived
// parsers; any crash, leak or undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "game/data/CsvReader.h"
#include "game/data/DataReader.h"
#include "game/data/Records.h"

namespace {
// Aborts instead of using assert, which NDEBUG would remove, so a broken rule ends the run as a
// crash in any build.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Reads the same text as rows of T, runs use on each record, then keys the rows by the given
// column. The use calls come first because KeyRows takes the rows by move.
template <class T, class Use>
void Bind(std::string_view text, std::string_view key, Use use) {
    std::vector<game::TableProblem> problems;
    auto rows = game::DataReader::LoadRowsFromText<T>(text, "fuzz.csv", &problems);
    // Records and line numbers are parallel lists, so their lengths must agree.
    Check(rows.records.size() == rows.lines.size());
    for (auto& r : rows.records) use(r);
    auto dic = game::DataReader::KeyRows<int, T>(std::move(rows), key, "fuzz.csv", &problems);
    Check(dic.Keys().size() == dic.Count());
    for (auto& p : problems) Check(!p.ToString().empty());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs on the first input only; later inputs in the same process skip
    // it.
    static bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    game::CsvReader reader(text);
    int lastLine = 0;
    while (reader.ReadRow()) {
        // Row lines may repeat but must not go backwards.
        Check(reader.RowLine() >= lastLine);
        lastLine = reader.RowLine();
        // Cells must already be clean UTF-8, so cleaning one again has to leave it unchanged.
        for (auto& cell : reader.Cells()) Check(game::SanitizeUtf8(cell) == cell);
    }

    Bind<game::LevelPartData>(text, "levelPart", [](game::LevelPartData& r) {
        for (int i = -1; i <= 13; ++i) (void)r.GetDepth(i);
    });
    Bind<game::LevelData>(text, "level", [](game::LevelData& r) {
        // Starts at -1 and includes the count itself, so the getters also meet an index just
        // before and just past the range.
        for (int i = -1; i <= r.GetLevelPartCount(); ++i) {
            (void)r.GetLevelPart(i);
            (void)r.GetGuideParts(i);
            (void)r.GetGuideCaps(i);
        }
    });
    Bind<game::SceneItemType>(text, "id", [](game::SceneItemType& r) { (void)r.GetEffectTrans(); });
    Bind<game::Upgrade>(text, "level", [](game::Upgrade& r) { (void)r.GetIds(); });
    Bind<game::UpgradeTest>(text, "level", [](game::UpgradeTest& r) {
        for (int t = 0; t <= 4; ++t) (void)r.GetTypeId(t);
    });
    Bind<game::ToolSkinData>(text, "id", [](game::ToolSkinData&) {});
    return 0;
}
