#pragma once
// Row reader for the designers' comma-separated tables.
//
// Rows start after skipping control bytes (so blank lines vanish); cells are
// split at commas, a double quote opens a quoted cell that may hold commas,
// doubled quotes and line breaks; "\n" (backslash, n) in any cell becomes a
// line feed. Invalid UTF-8 is replaced by U+FFFD.
#include <string>
#include <string_view>
#include <vector>

namespace game {

class CsvReader {
public:
    explicit CsvReader(std::string_view bytes) : data_(bytes) {}

    bool HasMore() const { return pos_ < data_.size(); }
    // Reads the next row; false at the end of the data (an unfinished quoted
    // row at the end is dropped). The cells stay valid until the next call.
    bool ReadRow();
    const std::vector<std::string>& Cells() const { return cells_; }
    // 1-based line on which the last row read starts.
    int RowLine() const { return rowLine_; }

    // Oddities of the last row read, for content checks (empty when clean).
    const std::vector<std::string>& RowNotes() const { return notes_; }

private:
    bool ReadLine(bool newRow, std::string& out);
    int LineAt(size_t offset);

    std::string_view data_;
    size_t pos_ = 0;
    std::vector<std::string> cells_;
    std::vector<std::string> notes_;
    int rowLine_ = 0;
    // Line counting is incremental: lines before countedTo_ are known.
    size_t countedTo_ = 0;
    int linesBefore_ = 0;
};

// Replaces each invalid UTF-8 sequence by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

}  // namespace game
