#pragma once
// Reads a designers' table into records bound by field name, and keys the
// records by one column.
//
// The table text is the resource "DataTable/<name>". Rows whose first cell
// holds no "*" are notes. The first marked row is the header: its cells name
// record fields (declared with DeclareFields). Each later marked row is one
// record; empty cells keep the record's defaults.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/data/KeyedTable.h"

namespace game {

// One problem in a table, with its place, for content checks.
struct TableProblem {
    std::string file;    // content file, or the table's resource path when missing
    int line = 0;        // 1-based line of the row; 0 for the whole file
    std::string column;  // header name, empty for the whole row
    std::string message;
    std::string ToString() const;
};

namespace datareader_detail {
// Reads the table and binds each marked row into a record made by newRecord.
// False when the resource is missing (after the warning).
using NewRecord = void* (*)(void* context);
bool ReadRecords(std::string_view table, const engine::reflect::RecordDesc& desc, NewRecord newRecord, void* context,
                 std::vector<int>* rowLines, std::vector<TableProblem>* problems);
// Binds rows of an in-memory table text (same rules); file names the text in problems.
void ReadRecordsFromText(std::string_view text, std::string_view file, const engine::reflect::RecordDesc& desc,
                         NewRecord newRecord, void* context, std::vector<int>* rowLines,
                         std::vector<TableProblem>* problems);
std::string FileOf(std::string_view table);
void LogDuplicate(const engine::reflect::FieldDesc& key, std::string_view keyColumn, std::string_view recordName,
                  size_t index, const std::string& keyText);

template <class K>
bool ReadKey(const engine::reflect::FieldDesc& f, const void* record, K& out) {
    using engine::reflect::Kind;
    const void* at = f.addressConst(record);
    if constexpr (std::is_same_v<K, std::string>) {
        if (f.type->kind != Kind::String) return false;
        out = *static_cast<const std::string*>(at);
        return true;
    } else {
        if (!f.type->getInt) return false;
        out = static_cast<K>(f.type->getInt(at));
        return true;
    }
}
template <class K>
std::string KeyText(const K& k) {
    if constexpr (std::is_same_v<K, std::string>)
        return k;
    else
        return std::to_string(k);
}
}  // namespace datareader_detail

// A table's records with the line each row stands on.
template <class T>
struct LoadedRows {
    std::vector<T> records;
    std::vector<int> lines;
};

class DataReader {
public:
    // Records in file order; none (after the warning "load data file error = ")
    // when the resource is missing.
    template <class T>
    static std::optional<std::vector<T>> LoadImportData(std::string_view table,
                                                        std::vector<TableProblem>* problems = nullptr) {
        auto rows = LoadRows<T>(table, problems);
        if (!rows) return std::nullopt;
        return std::move(rows->records);
    }

    template <class T>
    static std::optional<LoadedRows<T>> LoadRows(std::string_view table, std::vector<TableProblem>* problems = nullptr) {
        LoadedRows<T> out;
        if (!datareader_detail::ReadRecords(table, engine::reflect::RecordOf<T>(), &Emplace<T>, &out.records,
                                            &out.lines, problems))
            return std::nullopt;
        return out;
    }

    // Records of a table text held in memory (tests, tools, fuzzing).
    template <class T>
    static LoadedRows<T> LoadRowsFromText(std::string_view text, std::string_view file = "<text>",
                                          std::vector<TableProblem>* problems = nullptr) {
        LoadedRows<T> out;
        datareader_detail::ReadRecordsFromText(text, file, engine::reflect::RecordOf<T>(), &Emplace<T>, &out.records,
                                               &out.lines, problems);
        return out;
    }

    template <class K, class T>
    static std::optional<KeyedTable<K, T>> LoadTable(std::string_view table, std::string_view keyColumn,
                                                     std::vector<TableProblem>* problems = nullptr) {
        auto rows = LoadRows<T>(table, problems);
        if (!rows) return std::nullopt;
        return KeyRows<K, T>(std::move(*rows), keyColumn, datareader_detail::FileOf(table), problems);
    }

    // Keys a list of records; none when the list is absent, empty when the key
    // column names no field. Of two records with the same key the first stays.
    template <class K, class T>
    static std::optional<KeyedTable<K, T>> LoadTable(std::optional<std::vector<T>> list, std::string_view keyColumn) {
        if (!list) return std::nullopt;
        LoadedRows<T> rows;
        rows.records = std::move(*list);
        return KeyRows<K, T>(std::move(rows), keyColumn, {}, nullptr);
    }

    template <class K, class T>
    static KeyedTable<K, T> KeyRows(LoadedRows<T> rows, std::string_view keyColumn, const std::string& file,
                                    std::vector<TableProblem>* problems) {
        KeyedTable<K, T> dic;
        dic.Reserve(rows.records.size());
        const engine::reflect::RecordDesc& desc = engine::reflect::RecordOf<T>();
        const engine::reflect::FieldDesc* keyField = desc.FindField(keyColumn);
        if (!keyField) {
            if (problems && !rows.records.empty())
                problems->push_back({file, 0, std::string(keyColumn), "key column names no field of " + desc.name});
            return dic;
        }
        std::vector<int> firstLine;
        for (size_t i = 0; i < rows.records.size(); ++i) {
            K key{};
            if (!datareader_detail::ReadKey(*keyField, &rows.records[i], key)) {
                if (problems) problems->push_back({file, 0, std::string(keyColumn), "key field cannot be read"});
                return dic;
            }
            int line = i < rows.lines.size() ? rows.lines[i] : 0;
            const T* first = dic.Find(key);
            if (first) {
                datareader_detail::LogDuplicate(*keyField, keyColumn, desc.name, i, datareader_detail::KeyText(key));
                if (problems || !file.empty()) {
                    size_t firstIndex = 0;
                    while (firstIndex < dic.Keys().size() && !(dic.Keys()[firstIndex] == key)) ++firstIndex;
                    int at = firstIndex < firstLine.size() ? firstLine[firstIndex] : 0;
                    TableProblem p{file, line, std::string(keyColumn),
                                   "duplicate key " + datareader_detail::KeyText(key) + " (first on row " +
                                       std::to_string(at) + "); this row is ignored"};
                    // Placed, for the designer; the lines above say it the old way.
                    if (!file.empty()) engine::Log::Warning("{}", p.ToString());
                    if (problems) problems->push_back(std::move(p));
                }
                continue;
            }
            dic.Add(key, std::move(rows.records[i]));
            firstLine.push_back(line);
        }
        return dic;
    }

    // Rows grouped by the key column, groups in order of first appearance.
    template <class K, class T>
    static KeyedTable<K, std::vector<T>> LoadTableList(std::string_view table, std::string_view keyColumn) {
        return LoadTableList<K, T>(LoadImportData<T>(table), keyColumn);
    }
    template <class K, class T>
    static KeyedTable<K, std::vector<T>> LoadTableList(std::optional<std::vector<T>> list,
                                                       std::string_view keyColumn) {
        KeyedTable<K, std::vector<T>> dic;
        if (!list) return dic;
        const engine::reflect::FieldDesc* keyField = engine::reflect::RecordOf<T>().FindField(keyColumn);
        if (!keyField) return dic;
        for (T& rec : *list) {
            K key{};
            if (!datareader_detail::ReadKey(*keyField, &rec, key)) return dic;
            if (auto* group = dic.Find(key))
                group->push_back(std::move(rec));
            else
                dic.Add(key, std::vector<T>{std::move(rec)});
        }
        return dic;
    }

    template <class K, class T>
    static T* GetTableRow(KeyedTable<K, T>* dic, const K& key) {
        return dic ? dic->Find(key) : nullptr;
    }
    template <class K, class T>
    static std::vector<T>* GetTableList(KeyedTable<K, std::vector<T>>* dic, const K& key) {
        return dic ? dic->Find(key) : nullptr;
    }


private:
    template <class T>
    static void* Emplace(void* context) {
        auto* list = static_cast<std::vector<T>*>(context);
        list->emplace_back();
        return &list->back();
    }
};

// Converts one cell to a field value with the table rules; false when the text
// does not fit the type (the field is then cleared).
bool ConvertCell(const engine::reflect::TypeDesc& type, void* field, std::string_view text);

}  // namespace game
