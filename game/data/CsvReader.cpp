/*
 * Turns the bytes of a comma-separated table into rows of clean UTF-8 cells. ReadRow asks ReadLine
 * for a line, splits it, and fetches further lines while a quoted cell is open. ReadLine moves
 * pos_ forward, sanitizes the text and, at the start of a row, has LineAt work out the line
 * number. The reader only views the bytes, so their owner must outlive it, and ReadRow clears the
 * cells and notes of the row before.
 */
#include "game/data/CsvReader.h"

namespace game {
namespace {
// The first search doubles as a quick exit, so text without the escape is neither copied nor
// reallocated.
void ReplaceBackslashN(std::string& s) {
    size_t at = s.find("\\n");
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    size_t from = 0;
    while (at != std::string::npos) {
        out.append(s, from, at - from);
        out.push_back('\n');
        from = at + 2;
        at = s.find("\\n", from);
    }
    out.append(s, from, std::string::npos);
    s = std::move(out);
}

// Takes the text between the outer quotes and keeps one quote of each pair: a""b becomes a"b.
std::string Unquote(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        out.push_back(s[i]);
        if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') ++i;
    }
    return out;
}

bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// A broken sequence is replaced as one unit up to the byte that breaks it. E2 82 41 becomes U+FFFD
// and "A": 82 fits, 41 does not, so two bytes are consumed and 41 is read afresh.
std::string SanitizeUtf8(std::string_view in) {
    size_t i = 0;
    while (i < in.size() && static_cast<unsigned char>(in[i]) < 0x80) ++i;
    if (i == in.size()) return std::string(in);
    std::string out(in.substr(0, i));
    while (i < in.size()) {
        auto b = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
        unsigned char c = b(i);
        size_t need = 0;
        // The narrowed ranges below shut out overlong forms (after E0 and F0), surrogates (after
        // ED) and values above U+10FFFF (after F4).
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        // Starts at 1, so a byte that cannot begin a sequence is still consumed and the loop
        // advances.
        size_t ok = 1;  // bytes of a valid prefix
        if (need > 0) {
            for (size_t k = 1; k <= need && i + k < in.size(); ++k) {
                unsigned char d = b(i + k);
                bool valid = k == 1 ? (d >= lo && d <= hi) : IsCont(d);
                if (!valid) break;
                ++ok;
            }
        }
        if (need > 0 && ok == need + 1) {
            out.append(in.substr(i, ok));
        } else {
            out.append("\xEF\xBF\xBD");
        }
        i += ok;
    }
    return out;
}

// Continues from the last counted offset, so asking for ever later row starts scans the data once
// in total; an earlier offset starts over.
int CsvReader::LineAt(size_t offset) {
    if (offset < countedTo_) {
        countedTo_ = 0;
        linesBefore_ = 0;
    }
    for (; countedTo_ < offset && countedTo_ < data_.size(); ++countedTo_) {
        char c = data_[countedTo_];
        // CR LF counts once, at the LF; a CR alone counts too.
        if (c == '\n' || (c == '\r' && (countedTo_ + 1 >= data_.size() || data_[countedTo_ + 1] != '\n')))
            ++linesBefore_;
    }
    return linesBefore_ + 1;
}

bool CsvReader::ReadLine(bool newRow, std::string& out) {
    if (newRow)
        while (pos_ < data_.size() && static_cast<unsigned char>(data_[pos_]) < 32) ++pos_;
    if (pos_ >= data_.size()) return false;
    size_t start = pos_;
    size_t end = data_.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = data_.size();
    if (newRow) rowLine_ = LineAt(start);
    out = SanitizeUtf8(data_.substr(start, end - start));
    // Steps over one byte only. After CR LF the LF is left, and the skip at the start of the next
    // row takes it.
    pos_ = end < data_.size() ? end + 1 : end;
    return true;
}

bool CsvReader::ReadRow() {
    cells_.clear();
    notes_.clear();
    bool quoted = false;
    bool afterClose = false;  // text follows a closing quote before the next comma
    std::string text;
    size_t cellStart = 0;
    for (;;) {
        std::string line;
        if (!quoted) {
            if (!ReadLine(true, line)) return false;
            // Done after the line is cut, so an inserted line feed cannot end the row.
            ReplaceBackslashN(line);
            text = std::move(line);
            cellStart = 0;
        } else {
            if (!ReadLine(false, line)) {
                notes_.push_back("quoted cell is not closed before the end of the file; row dropped");
                return false;
            }
            ReplaceBackslashN(line);
            text.push_back('\n');
            text += line;
        }
        // An open quoted cell is scanned again from its start after each added line; text has only
        // grown, so quote pairs are matched as before.
        size_t i = cellStart;
        while (i < text.size()) {
            char c = text[i];
            if (!quoted) {
                if (c == ',') {
                    if (afterClose) {
                        // Trailing text joins the cell already stored: "ab"cd, gives the one cell
                        // abcd. Quotes within that text stay as they are.
                        cells_.back().append(text, cellStart, i - cellStart);
                        afterClose = false;
                    } else {
                        cells_.emplace_back(text, cellStart, i - cellStart);
                    }
                    cellStart = i + 1;
                } else if (c == '"' && !afterClose) {
                    cellStart = i + 1;
                    quoted = true;
                }
                ++i;
                continue;
            }
            if (c != '"') {
                ++i;
                continue;
            }
            // Tested before the next byte is looked at, since a closing quote at the end of the
            // text also ends the row.
            if (i + 1 == text.size()) {
                cells_.push_back(Unquote(std::string_view(text).substr(cellStart, i - cellStart)));
                return true;
            }
            if (text[i + 1] == '"') {
                i += 2;
                continue;
            }
            cells_.push_back(Unquote(std::string_view(text).substr(cellStart, i - cellStart)));
            quoted = false;
            if (text[i + 1] == ',') {
                cellStart = i + 2;
                i += 2;
            } else {
                // Kept with the quoted text, as spreadsheets do.
                afterClose = true;
                notes_.push_back("text after a closing quote is joined to the quoted cell");
                cellStart = i + 1;
                i += 1;
            }
        }
        // Nothing is left after the last comma, which still counts as a cell: a,b, has three, the
        // third empty.
        if (cellStart >= text.size()) {
            cells_.emplace_back();
            return true;
        }
        if (quoted) {
            if (!HasMore()) {
                notes_.push_back("quoted cell is not closed before the end of the file; row dropped");
                return false;
            }
            continue;
        }
        if (afterClose)
            cells_.back().append(text, cellStart, std::string::npos);
        else
            cells_.emplace_back(text, cellStart, std::string::npos);
        return true;
    }
}

}  // namespace game
