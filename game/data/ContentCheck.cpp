/*
 * Loads the designers' tables through DataReader and gathers their faults in one list instead of
 * stopping at the first. CheckTables builds a Checker, whose Run loads tables, walks their rows
 * and looks up the ids they name in other tables; the helpers report through Add into the shared
 * list. Seven tables are loaded before any row is compared, because they refer to each other,
 * while the level and upgrade tables are loaded as their turn comes. CheckLevelRows takes plain
 * rows rather than a Checker, so that DataManager can run the same rules on its own load.
 */
#include "game/data/ContentCheck.h"

#include <map>
#include <set>

#include "game/data/Records.h"

namespace game {
namespace {

// One loaded table. rows and lines run in parallel, so lines[i] is the place reported for rows[i].
// byKey holds indices rather than pointers and so stays right when the table is moved. present
// tells a table that failed to load from one that loaded without rows.
template <class T>
struct Table {
    std::string file;
    std::vector<T> rows;
    std::vector<int> lines;
    std::map<int, size_t> byKey;  // first row of each key
    bool present = false;

    // Gives null for an unknown key, otherwise a pointer into rows that holds as long as the table
    // is neither changed nor destroyed.
    const T* Find(int key) const {
        auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : &rows[it->second];
    }
};

// Serves for a single Run, which moves the problem list out at its end. The options are held by
// reference and must outlive the object.
class Checker {
public:
    explicit Checker(const ContentCheckOptions& o) : opt_(o) {}

    // When LoadRows gives nothing, the result has its file name, no rows and present false, so
    // callers can loop over it as usual. needsRows is false for a table whose emptiness is
    // reported elsewhere, which keeps it from being said twice.
    template <class T>
    Table<T> Load(std::string_view name, std::string_view keyColumn, int T::*key, bool needsRows = true) {
        Table<T> t;
        t.file = datareader_detail::FileOf(name);
        auto rows = DataReader::LoadRows<T>(name, &problems_);
        if (!rows) return t;
        t.present = true;
        size_t before = problems_.size();
        // Keying reports duplicates with their rows.
        DataReader::KeyRows<int, T>(*rows, keyColumn, t.file, &problems_);
        (void)before;
        // The records can be moved out only here, after keying has read them.
        t.rows = std::move(rows->records);
        t.lines = std::move(rows->lines);
        // emplace leaves an existing key alone: if the rows at indices 2 and 5 both have id 7,
        // Find(7) gives the one at index 2.
        for (size_t i = 0; i < t.rows.size(); ++i) t.byKey.emplace(t.rows[i].*key, i);
        if (needsRows && t.rows.empty()) Add(t.file, 0, {}, "table has no rows");
        return t;
    }

    void Add(const std::string& file, int line, std::string column, std::string message) {
        problems_.push_back({file, line, std::move(column), std::move(message)});
    }

    // An empty path is a problem even without a resolver. Callers that join a folder and a model
    // name test the name first, since the joined path of an empty name would be the folder and not
    // look empty here.
    void Model(const std::string& file, int line, const std::string& column, const std::string& path) {
        if (path.empty()) {
            Add(file, line, column, "model path is empty");
            return;
        }
        if (opt_.modelExists && !opt_.modelExists(path)) Add(file, line, column, "no model at \"" + path + "\"");
    }

    // Splits an id list and reports pieces that are not numbers.
    std::vector<int> Ids(const std::string& text, std::string_view seps, bool dropEmpty, const std::string& file,
                         int line, const std::string& column) {
        // Bad pieces are reported and left out, so "3/x/5" split at "/" yields 3 and 5 and one
        // problem.
        std::vector<int> out;
        for (auto& piece : SplitText(text, seps)) {
            if (piece.empty() && dropEmpty) continue;
            int n = 0;
            if (ParseInt(piece, n))
                out.push_back(n);
            else
                Add(file, line, column, "\"" + piece + "\" is not a number");
        }
        return out;
    }

    void Vec3Text(const std::string& text, const std::string& file, int line, const std::string& column) {
        auto parts = SplitText(text, "/");
        // A wrong count ends the check: "0/1" gets one problem about its shape, while "0/a/b" has
        // three pieces and gets one for "a" and one for "b".
        if (parts.size() != 3) {
            Add(file, line, column, "\"" + text + "\" should be three numbers separated by \"/\"");
            return;
        }
        for (auto& p : parts) {
            float f = 0;
            if (!ConvertCell(engine::reflect::TypeOf<float>(), &f, p))
                Add(file, line, column, "\"" + p + "\" is not a number");
        }
    }

    template <class T>
    void Contiguous(const Table<T>& t, int T::*key, const char* column) {
        // Stops at the first break, because one missing row shifts all that follow. Levels 1, 2,
        // 4, 5 give a single problem, expected 3 and found 4, and not a second one for the 5.
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (t.rows[i].*key != static_cast<int>(i) + 1) {
                Add(t.file, t.lines[i], column,
                    "levels must run 1, 2, 3... in file order; expected " + std::to_string(i + 1) + ", found " +
                        std::to_string(t.rows[i].*key));
                return;
            }
    }

    std::vector<TableProblem> Run();

private:
    const ContentCheckOptions& opt_;
    std::vector<TableProblem> problems_;
};

// Cross-checks ask whether the other table is present before they report a missing id; without
// that, one unreadable table would give a problem for each row that refers to it. Sets filled in
// one loop are read by the next, so the skins must come before the tools and the level parts
// before the appliances.
std::vector<TableProblem> Checker::Run() {
    auto tools = Load<ToolData>("Tools", "id", &ToolData::id);
    auto skins = Load<ToolSkinData>("ToolSkin", "id", &ToolSkinData::id);
    auto appliances = Load<ApplianceData>("Appliance", "id", &ApplianceData::id);
    auto parts = Load<LevelPartData>("LevelPart", "levelPart", &LevelPartData::levelPart);
    auto bonus = Load<BonusLevel>("BonusLevel", "level", &BonusLevel::level);
    auto types = Load<SceneItemType>("Environment/SceneItemType", "id", &SceneItemType::id);
    auto items = Load<SceneItemData>("Environment/SceneItem", "id", &SceneItemData::id);

    std::set<int> toolsWithSkin;
    for (size_t i = 0; i < skins.rows.size(); ++i) {
        const auto& s = skins.rows[i];
        const ToolData* tool = tools.Find(s.toolID);
        if (!tool) {
            if (tools.present) Add(skins.file, skins.lines[i], "toolID", "no tool " + std::to_string(s.toolID));
            continue;
        }
        // Noted before the model is checked, so a skin with a bad model name does not also bring
        // up its tool as having no skin.
        toolsWithSkin.insert(s.toolID);
        if (s.prefabName.empty())
            Add(skins.file, skins.lines[i], "prefabName", "skin model name is empty");
        else
            Model(skins.file, skins.lines[i], "prefabName", tool->skinPath + s.prefabName);
    }
    for (size_t i = 0; i < tools.rows.size(); ++i) {
        Model(tools.file, tools.lines[i], "path", tools.rows[i].path);
        if (skins.present && !toolsWithSkin.count(tools.rows[i].id))
            Add(tools.file, tools.lines[i], "id", "tool " + std::to_string(tools.rows[i].id) + " has no skin");
    }

    std::set<int> appliancesWithRandom;
    for (size_t i = 0; i < parts.rows.size(); ++i) {
        const auto& p = parts.rows[i];
        int line = parts.lines[i];
        if (appliances.present && !appliances.Find(p.applianceID))
            Add(parts.file, line, "applianceID", "no appliance " + std::to_string(p.applianceID));
        // Integer division gives the owner: level part 12003 belongs to appliance 12, whose ids
        // run from 12000 to 12999.
        if (p.levelPart / 1000 != p.applianceID)
            Add(parts.file, line, "levelPart",
                "level part " + std::to_string(p.levelPart) + " lies outside its appliance's ids " +
                    std::to_string(p.applianceID * 1000) + "-" + std::to_string(p.applianceID * 1000 + 999));
        // One part slot with a depth above 0 is enough for the level part to count as breaking
        // something.
        bool broken = false;
        for (int k = 0; k < kPartTypeCount; ++k) broken = broken || p.GetDepth(k) > 0;
        if (!broken) Add(parts.file, line, {}, "level part breaks no part");
        if (p.IsRandom()) appliancesWithRandom.insert(p.applianceID);
    }
    for (size_t i = 0; i < appliances.rows.size(); ++i) {
        const auto& a = appliances.rows[i];
        Model(appliances.file, appliances.lines[i], "prefabPath", a.prefabPath);
        // DataManager::GetApplianceLevelPartIDList returns null for an appliance without such a
        // level part.
        if (parts.present && !appliancesWithRandom.count(a.id))
            Add(appliances.file, appliances.lines[i], "id",
                "appliance " + std::to_string(a.id) + " has no level part marked \"+\" for random levels");
    }

    // The game plays only one of these two, chosen by its variant query, so both are checked here.
    // Load is told not to report an empty table because CheckLevelRows does that.
    for (const char* name : {"Level", "Level B"}) {
        auto levels = Load<LevelData>(name, "level", &LevelData::level, false);
        if (levels.present) {
            std::function<bool(int)> known;
            // Left unset when LevelPart did not load, which makes CheckLevelRows skip the lookup.
            if (parts.present) known = [&](int id) { return parts.Find(id) != nullptr; };
            CheckLevelRows(levels.rows, levels.lines, levels.file, known, problems_);
        }
        for (size_t i = 0; i < levels.rows.size(); ++i) {
            auto& l = levels.rows[i];
            int line = levels.lines[i];
            // Pieces that are not numbers are dropped in silence, as CheckLevelRows has already
            // reported them.
            std::vector<int> ids;
            for (auto& piece : SplitText(l.levelPart, "/"))
                if (int n = 0; ParseInt(piece, n)) ids.push_back(n);
            // Checks a guide text that has one group per level part, in order: "1#2/5" holds the
            // groups 1, 2 and 5, and needs at least two level parts. Fewer groups than level parts
            // are accepted, and so is an empty text.
            auto groups = [&](const std::string& text, const char* column, bool partNumbers) {
                if (text.empty()) return;
                auto gs = SplitText(text, "/");
                if (gs.size() > ids.size())
                    Add(levels.file, line, column,
                        std::to_string(gs.size()) + " groups for " + std::to_string(ids.size()) + " level parts");
                // Part numbers start at 1 in the table and slots at 0, so n - 1 is tested: 1
                // becomes slot 0 and 13 becomes slot 12.
                for (auto& g : gs)
                    for (int n : Ids(g, "#", true, levels.file, line, column))
                        if (partNumbers && !IsPartSlot(n - 1))
                            Add(levels.file, line, column, "part number " + std::to_string(n) + " is not 1 to 13");
            };
            groups(l.guideParts, "guideParts", true);
            groups(l.guideCaps, "guideCaps", false);
        }
    }

    for (size_t i = 0; i < bonus.rows.size(); ++i)
        if (parts.present && !parts.Find(bonus.rows[i].levelPart))
            Add(bonus.file, bonus.lines[i], "levelPart", "no level part " + std::to_string(bonus.rows[i].levelPart));

    for (size_t i = 0; i < types.rows.size(); ++i) {
        const auto& t = types.rows[i];
        int line = types.lines[i];
        Vec3Text(t.cameraPos, types.file, line, "cameraPos");
        Vec3Text(t.cameraEul, types.file, line, "cameraEul");
        // May be empty, or hold several triples: "0/1/0#2/0/1" is checked as two.
        if (!t.effectTrans.empty())
            for (auto& g : SplitText(t.effectTrans, "#")) Vec3Text(g, types.file, line, "effectTrans");
    }
    for (size_t i = 0; i < items.rows.size(); ++i) {
        const auto& it = items.rows[i];
        // The type supplies the folder of the model, so an item of unknown type cannot have its
        // model checked.
        const SceneItemType* t = types.Find(it.type);
        if (!t) {
            if (types.present) Add(items.file, items.lines[i], "type", "no scene item type " + std::to_string(it.type));
            continue;
        }
        if (it.prefabName.empty())
            Add(items.file, items.lines[i], "prefabName", "scene item model name is empty");
        else
            Model(items.file, items.lines[i], "prefabName", t->folderPath + it.prefabName);
    }

    auto itemIds = [&](const std::vector<int>& ids, const std::string& file, int line, const char* column) {
        for (int id : ids)
            if (items.present && !items.Find(id)) Add(file, line, column, "no scene item " + std::to_string(id));
    };
    // In these three an empty id cell is allowed and means no items to look up.
    for (int u = 1; u <= 3; ++u) {
        auto up = Load<Upgrade>("Environment/Upgrade" + std::to_string(u), "level", &Upgrade::level);
        Contiguous(up, &Upgrade::level, "level");
        for (size_t i = 0; i < up.rows.size(); ++i)
            if (!up.rows[i].id.empty())
                itemIds(Ids(up.rows[i].id, "/", false, up.file, up.lines[i], "id"), up.file, up.lines[i], "id");
    }
    // These two use another row type with three item lists. Their level order is not checked, and
    // empty pieces in a list are skipped without a problem.
    for (int u = 4; u <= 5; ++u) {
        auto up = Load<UpgradeTest>("Environment/Upgrade" + std::to_string(u), "level", &UpgradeTest::level);
        for (size_t i = 0; i < up.rows.size(); ++i) {
            const auto& r = up.rows[i];
            const std::pair<const std::string*, const char*> cols[] = {
                {&r.type1, "type1"}, {&r.type2, "type2"}, {&r.type3, "type3"}};
            for (auto& [text, col] : cols)
                itemIds(Ids(*text, "-/", true, up.file, up.lines[i], col), up.file, up.lines[i], col);
        }
    }
    // A member is not moved by a plain return, so std::move spares a copy of the list and leaves
    // the Checker spent.
    return std::move(problems_);
}
}  // namespace

void CheckLevelRows(const std::vector<LevelData>& rows, const std::vector<int>& lines, const std::string& file,
                    const std::function<bool(int)>& levelPartKnown, std::vector<TableProblem>& out) {
    auto add = [&](size_t i, std::string column, std::string message) {
        out.push_back({file, i < lines.size() ? lines[i] : 0, std::move(column), std::move(message)});
    };
    if (rows.empty()) {
        out.push_back({file, 0, {}, "table has no rows"});
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].level != static_cast<int>(i) + 1) {
            add(i, "level",
                "levels must run 1, 2, 3... in file order; expected " + std::to_string(i + 1) + ", found " +
                    std::to_string(rows[i].level));
            break;
        }
    // Unlike the order check, this goes through all rows, since a bad id in one level says nothing
    // about the next.
    for (size_t i = 0; i < rows.size(); ++i) {
        int parts = 0;
        for (auto& piece : SplitText(rows[i].levelPart, "/")) {
            int id = 0;
            if (!ParseInt(piece, id)) {
                add(i, "levelPart", "\"" + piece + "\" is not a number");
                continue;
            }
            // Counts pieces that parse, known or not. "x/y" therefore gives two problems for its
            // pieces and a third for having no level parts, while an unknown id gives just its
            // own.
            ++parts;
            if (levelPartKnown && !levelPartKnown(id)) add(i, "levelPart", "no level part " + std::to_string(id));
        }
        if (parts == 0) add(i, "levelPart", "level has no level parts");
    }
}

// The Checker is a temporary that lives until Run has returned, so its reference to options stays
// valid throughout.
std::vector<TableProblem> CheckTables(const ContentCheckOptions& options) {
    // Reader warnings are repeated in the problems; keep the log for the game.
    return Checker(options).Run();
}

}  // namespace game
