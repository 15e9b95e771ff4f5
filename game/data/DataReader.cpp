/*
 * Turns a designers' table text into typed records. ReadRecords finds and loads the resource, then
 * ReadRecordsFromText walks its rows, matches header names to field descriptors and hands filled
 * cells to ConvertCell. The record type is known here only through its descriptor and the
 * newRecord callback, so the templates in the header can share this one reader. A cell that does
 * not convert costs only its own field, and the row stays.
 */
#include "game/data/DataReader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Portable.h"
#include "engine/resources/Resources.h"
#include "game/data/CsvReader.h"

namespace game {
namespace {
using engine::reflect::FieldDesc;
using engine::reflect::Kind;
using engine::reflect::RecordDesc;
using engine::reflect::TypeDesc;

// Both FileOf and ReadRecords resolve with this list, so a file name quoted in a problem is looked
// up the same way as the file that is read.
const std::vector<std::string>& TextExtensions() {
    static const std::vector<std::string> ext{".csv", ".txt", ".json"};
    return ext;
}

// The result is a view into the caller's text and must not outlive it. Text of blanks alone gives
// an empty view.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    size_t a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(blanks);
    return s.substr(a, b - a + 1);
}

// from_chars accepts neither blanks nor a leading plus, so both are removed first: " +12 " gives
// 12. The whole trimmed text must be used up, so "12a" and "1.5" fail, as does a number too large
// for long long.
bool ParseInteger(std::string_view text, long long& out) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as -5.
        if (!t.empty() && (t.front() == '-' || t.front() == '+')) return false;
    }
    if (t.empty()) return false;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size();
}

template <class F>
bool ParseFloating(std::string_view text, F& out) {
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && (t.front() == '-' || t.front() == '+')) return false;
    }
    if (t.empty()) return false;
    // Only plain decimal notation: digits, one sign, one point, an exponent.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+')) return false;
    // Parsed into a local, so out changes only when the whole text was consumed and the value is
    // finite.
    F v{};
    auto [end, ec] = engine::FromChars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Writes through setInt and reads back, so a value too wide for the storage fails.
bool SetIntChecked(const TypeDesc& type, void* field, long long v) {
    if (!type.setInt || !type.getInt) return false;
    type.setInt(field, v);
    // On a mismatch the field already holds the narrowed value: 300 put into an unsigned byte
    // reads back as 44. The caller has to clear it.
    return type.getInt(field) == v;
}

// One code point of a UTF-8 text that holds exactly one; -1 otherwise.
long long SingleCodePoint(std::string_view s) {
    if (s.empty()) return -1;
    auto u = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // The high bits of the lead byte give the sequence length: 110 means two bytes, 1110 three,
    // 11110 four. A continuation byte in first place gives 0 and is refused.
    size_t n = u(0) < 0x80 ? 1 : (u(0) >> 5) == 0x6 ? 2 : (u(0) >> 4) == 0xE ? 3 : (u(0) >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || s.size() != n) return -1;
    if (n == 1) return u(0);
    // The mask keeps the payload bits of the lead byte, 0x1F for n = 2. Bytes C3 A9 give 3, then
    // (3 << 6) | 0x29 = 0xE9.
    long long cp = u(0) & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) cp = (cp << 6) | (u(i) & 0x3F);
    return cp;
}
}  // namespace

// Numbers and booleans are trimmed, while strings are taken as they stand, blanks included. On
// false the clearing is left to the caller, as ReadRecordsFromText does it.
bool ConvertCell(const TypeDesc& type, void* field, std::string_view text) {
    switch (type.kind) {
        case Kind::Int: {
            long long v = 0;
            return ParseInteger(text, v) && SetIntChecked(type, field, v);
        }
        case Kind::Float:
            // Kind::Float covers more than one storage size, so the exact type is checked before
            // the cast; a wrong cast would write the wrong number of bytes.
            if (type.type == std::type_index(typeid(float))) return ParseFloating(text, *static_cast<float*>(field));
            if (type.type == std::type_index(typeid(double))) return ParseFloating(text, *static_cast<double*>(field));
            return false;
        case Kind::Bool: {
            std::string_view t = Trim(text);
            if (EqualsNoCase(t, "true")) return SetIntChecked(type, field, 1);
            if (EqualsNoCase(t, "false")) return SetIntChecked(type, field, 0);
            return false;
        }
        case Kind::String:
            *static_cast<std::string*>(field) = std::string(text);
            return true;
        case Kind::Char: {
            if (text.size() == 1) return SetIntChecked(type, field, static_cast<unsigned char>(text[0]));
            // Wider character types may take one multi-byte UTF-8 character; a plain char holds a
            // single byte and stops here.
            if (type.type == std::type_index(typeid(char))) return false;
            long long cp = SingleCodePoint(text);
            return cp >= 0 && SetIntChecked(type, field, cp);
        }
        case Kind::Enum: {
            long long v = 0;
            if (type.EnumValue(text, v)) return SetIntChecked(type, field, v);
            if (!ParseInteger(text, v)) return false;
            // A number must belong to a named value, unless the enum has no registered names; then
            // whatever fits its storage is accepted.
            if (!type.enumValues.empty() && type.EnumName(v).empty()) return false;
            return SetIntChecked(type, field, v);
        }
        default:
            return false;  // lists, vectors, records: derived by the record itself
    }
}

// Only the known parts of the place are printed: "f.csv: row 4, column id: text", "f.csv: column
// id: text" or "f.csv: text".
std::string TableProblem::ToString() const {
    std::string s = file;
    if (line > 0) s += ": row " + std::to_string(line);
    if (!column.empty()) s += (line > 0 ? ", column " : ": column ") + column;
    return s + ": " + message;
}

namespace datareader_detail {

std::string FileOf(std::string_view table) {
    std::string path = "DataTable/" + std::string(table);
    if (auto file = engine::Resources::Resolve(path, TextExtensions())) return *file;
    return path;
}

// The index is the zero-based position in the record list, not the row in the file; KeyRows logs
// the file row separately when it knows the file.
void LogDuplicate(const FieldDesc& key, std::string_view keyColumn, std::string_view recordName, size_t index,
                  const std::string& keyText) {
    engine::Log::Info("{} {}", key.name, keyColumn);
    engine::Log::Info("{}", recordName);
    engine::Log::Info("{}", index);
    engine::Log::Error("{}", keyText);
}

namespace {
// The move into the list comes last because ToString still needs the contents of p.
void Report(std::vector<TableProblem>* problems, TableProblem p, bool logWarning) {
    if (logWarning)
        engine::Log::Warning("{}", p.ToString());
    else
        engine::Log::Debug("{}", p.ToString());
    if (problems) problems->push_back(std::move(p));
}

// Runs after each ReadRow, including the one that returns false, so notes left at the end of the
// text are reported too.
void ReportNotes(const CsvReader& r, std::string_view file, std::vector<TableProblem>* problems) {
    for (auto& n : r.RowNotes()) Report(problems, {std::string(file), r.RowLine(), {}, n}, true);
}

bool IsMarked(const std::vector<std::string>& cells) {
    return !cells.empty() && cells[0].find('*') != std::string::npos;
}
}  // namespace

// One reader serves both loops: the first stops at the header and the second goes on from there.
// The pointer from newRecord is used only within its row, since adding the next record may move
// the list's storage.
void ReadRecordsFromText(std::string_view text, std::string_view fileView, const RecordDesc& desc,
                         NewRecord newRecord, void* context, std::vector<int>* rowLines,
                         std::vector<TableProblem>* problems) {
    std::string file(fileView);
    CsvReader reader(text);
    bool header = false;
    while (reader.ReadRow()) {
        ReportNotes(reader, file, problems);
        if (IsMarked(reader.Cells())) {
            header = true;
            break;
        }
    }
    // ReadRecords still returns true in this case, so callers can tell an empty table from a
    // missing one.
    if (!header) {
        ReportNotes(reader, file, problems);
        Report(problems, {file, 0, {}, "no header row (a row whose first cell holds \"*\"); the table is empty"},
               true);
        return;
    }
    const int headerLine = reader.RowLine();
    const auto& head = reader.Cells();
    std::vector<const FieldDesc*> columns;
    std::vector<std::string> names;
    for (size_t i = 1; i < head.size(); ++i) {
        names.push_back(head[i]);
        const FieldDesc* f = desc.FindField(head[i]);
        // Unknown and empty headers keep a null entry, so columns[i - 1] stays matched to cell i.
        // Leaving them out would shift the columns that follow.
        columns.push_back(f);
        if (!f && !head[i].empty())
            Report(problems, {file, headerLine, head[i], "names no field of " + desc.name + "; column ignored"}, false);
        for (size_t j = 0; f && j + 1 < columns.size(); ++j)
            if (columns[j] == f)
                Report(problems, {file, headerLine, head[i], "repeats an earlier column; the later value wins"},
                       true);
    }

    while (reader.ReadRow()) {
        ReportNotes(reader, file, problems);
        const auto& cells = reader.Cells();
        if (cells.empty() || cells[0].empty() || cells[0].find('*') == std::string::npos) continue;
        const int line = reader.RowLine();
        // The record is made before its cells are read, and its line is stored with it, so
        // rowLines[i] belongs to record i. KeyRows relies on this pairing.
        void* record = newRecord(context);
        if (rowLines) rowLines->push_back(line);
        const std::string& firstValue = cells.size() > 1 ? cells[1] : cells[0];
        size_t extra = 0;
        for (size_t i = 1; i < cells.size(); ++i) {
            const std::string& cell = cells[i];
            // In a repeated column an empty later cell therefore leaves the earlier value in
            // place.
            if (cell.empty()) continue;
            size_t col = i - 1;
            // Counted here and reported once per row: with three header columns, a row with five
            // filled value cells gives extra = 2.
            if (col >= columns.size()) {
                ++extra;
                continue;
            }
            const FieldDesc* f = columns[col];
            if (!f) continue;
            void* at = f->address(record);
            if (ConvertCell(*f->type, at, cell)) continue;
            f->type->clear(at);
            TableProblem p{file, line, names[col], "\"" + cell + "\" is not a valid " + f->type->name + "; field cleared"};
            // One line, placed like every table problem, ending in the designers' familiar form.
            if (f->type->kind == Kind::Enum)
                engine::Log::Warning("{}; fieldinfo={} fieldinfoValue={}", p.ToString(), f->name, cell);
            else
                engine::Log::Warning("{}; fieldinfo={} fieldinfoValue={}  ID {}", p.ToString(), f->name, cell,
                                     firstValue);
            if (problems) problems->push_back(std::move(p));
        }
        if (extra > 0)
            Report(problems,
                   {file, line, {},
                    std::to_string(extra) + " filled cell(s) beyond the header's " + std::to_string(columns.size()) +
                        " columns are ignored"},
                   true);
    }
    ReportNotes(reader, file, problems);
}

bool ReadRecords(std::string_view table, const RecordDesc& desc, NewRecord newRecord, void* context,
                 std::vector<int>* rowLines, std::vector<TableProblem>* problems) {
    std::string path = "DataTable/" + std::string(table);
    auto file = engine::Resources::Resolve(path, TextExtensions());
    // The text is loaded by resource path; the resolved name serves only to label problems.
    std::optional<std::string> text = file ? engine::Resources::LoadText(path) : std::nullopt;
    if (!text) {
        engine::Log::Warning("load data file error = {}", table);
        if (problems) problems->push_back({engine::Resources::ContentRoot() + "/" + path, 0, {}, "table file is missing"});
        return false;
    }
    ReadRecordsFromText(*text, *file, desc, newRecord, context, rowLines, problems);
    return true;
}

}  // namespace datareader_detail
}  // namespace game
