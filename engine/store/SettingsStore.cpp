/*
 * Keeps named integer and text settings in memory and mirrors them to a SQLite file. Reads are
 * answered from the values map; a change goes into that map and into a dirty list, which Flush
 * writes in one transaction unless a batch is open. The constructor opens the file through a
 * ladder of fallbacks: normal open, damaged file moved aside and replaced, read-only open,
 * in-memory database, no database. A failed write leaves its changes dirty, so the next flush
 * tries them again. One default store per process is made on first use, in a folder chosen by
 * DataDir.
 */
#include "engine/store/SettingsStore.h"

#include <SDL.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// With is_transparent here and std::equal_to<> as the comparison, find and contains take a
// string_view directly, without building a std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// isInt tells which of the two other fields counts: number when true, text when false.
struct Value {
    bool isInt = true;
    int number = 0;
    std::string text;
};

// The distinction decides what happens to the file: Damaged lets OpenOrRecover rename it and start
// a new one, while Failed (locked, no permission, disk full) must leave it in place.
enum class OpenResult { Ok, Damaged, Failed };

bool IsDamage(int rc) {
    // Extended result codes keep the primary code in the low byte. SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff = 11, which is SQLITE_CORRUPT, so it counts as damage too.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Local time to the second, so two calls within one second give the same text; MoveAside adds a
// counter for that case.
std::string TimeSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The option's data folder and the open default store; the process reset
// closes the store.
struct DefaultStore {
    std::string dataDir;
    std::function<void()> onSaved;
    std::unique_ptr<SettingsStore> store;
};
DefaultStore& State() { return ProcessState::Of<DefaultStore>("SettingsStore"); }
}  // namespace

// values is what readers see and dirty is what the file still lacks, so a change is readable at
// once even when saving fails. The handles also encode the mode: db and upsert set means flushes
// are attempted, db without upsert is a read-only open, and a null db means memory only.
struct SettingsStore::Impl {
    std::string path;
    sqlite3* db = nullptr;
    // Set when Open succeeded on the real path, which includes a file SQLite could open just for
    // reading; Saved therefore checks failing as well.
    bool persistent = false;
    std::unordered_map<std::string, Value, StringHash, std::equal_to<>> values;
    // Keys whose saved value could not be read; still in the file until replaced or deleted.
    std::set<std::string, std::less<>> unreadable;
    // Writes not yet in the file: a value, or nullopt for a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> dirty;
    // Flush applies this before the entries in dirty, so keys set after a DeleteAll survive it.
    bool dirtyDeleteAll = false;
    // Number of open Batch objects; Flush does nothing while it is above zero.
    int batchDepth = 0;
    bool failing = false;  // the last flush failed; later failures are quieter
    std::set<std::string, std::less<>> reportedKind;  // keys read as the other kind, already logged

    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    explicit Impl(std::string p) : path(std::move(p)) {}
    ~Impl() { Close(); }

    // Returns to the unopened state so that another Open can follow; safe to repeat, since
    // finalizing a null statement does nothing. Statements go before the connection they belong
    // to. dirty is left alone, so pending changes outlive a reopen.
    void Close() {
        for (sqlite3_stmt** s : {&upsert, &remove, &removeAll, &begin, &commit, &rollback}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        // A failed sqlite3_open_v2 usually still hands back a handle, which has to be closed as
        // well.
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        values.clear();
        unreadable.clear();
    }

    // SQLite leaves the handle null after an open just when it could not allocate it, hence the
    // fixed text.
    std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // Runs a statement that returns no rows of interest; returns the SQLite code.
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    int Prepare(const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    }

    // On failure the connection stays open on purpose: Salvage reads through it, and the caller
    // must Close before the next Open. The order matters: integrity and table shape are checked
    // first, then the journal mode is changed, the table created if missing, and the rows loaded
    // last.
    OpenResult Open(const std::string& file, std::string& why) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = Message();
            return OpenResult::Failed;
        }
        sqlite3_extended_result_codes(db, 1);
        // Waits up to 2000 ms for another connection's lock before a call gives up with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 2000);
        auto fail = [&](int code) {
            why = Message();
            return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
        };
        {
            sqlite3_stmt* check = nullptr;
            // The argument 1 stops the check at the first problem. A healthy file yields one row
            // with the text "ok"; a problem yields its description, and a step that gives no row
            // is an error judged by its code.
            if ((rc = Prepare("PRAGMA integrity_check(1)", &check)) != SQLITE_OK) return fail(rc);
            rc = sqlite3_step(check);
            // Copied into a string because the column text is gone once the statement is
            // finalized.
            std::string first = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
            sqlite3_finalize(check);
            if (rc != SQLITE_ROW) return fail(rc);
            if (first != "ok") {
                why = "integrity check: " + first;
                return OpenResult::Damaged;
            }
        }
        // An existing table is checked before anything is written, so a file
        // that is moved aside keeps its bytes.
        bool exists = false;
        {
            sqlite3_stmt* find = nullptr;
            // Matches the name whatever its type. A view called settings thus counts as existing
            // and is turned down by PrepareWrites, rather than making CREATE TABLE fail later.
            if ((rc = Prepare("SELECT count(*) FROM sqlite_master WHERE name = 'settings'", &find)) != SQLITE_OK)
                return fail(rc);
            rc = sqlite3_step(find);
            exists = rc == SQLITE_ROW && sqlite3_column_int(find, 0) > 0;
            sqlite3_finalize(find);
            if (rc != SQLITE_ROW) return fail(rc);
        }
        if (exists) {
            if (OpenResult r = PrepareWrites(why); r != OpenResult::Ok) return r;
        }
        // journal_mode reports the mode it ended in; a read-only file may stay in
        // its old mode, which is fine for reading.
        if ((rc = Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
        // In WAL mode this syncs the journal at each commit, so a committed change also survives a
        // power loss.
        if ((rc = Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
        // A new file gets its write statements after the table is created, since preparing them
        // needs the table to exist. The value column has no declared type, so SQLite stores
        // integers and texts unconverted and Scan can tell them apart.
        if (!exists) {
            rc = Exec("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
            if (rc != SQLITE_OK) return fail(rc);
            if (OpenResult r = PrepareWrites(why); r != OpenResult::Ok) return r;
        }
        // IMMEDIATE takes the write lock at the start, so a file locked by another writer fails at
        // the first step of a flush and not halfway through.
        if ((rc = Prepare("BEGIN IMMEDIATE", &begin)) != SQLITE_OK || (rc = Prepare("COMMIT", &commit)) != SQLITE_OK ||
            (rc = Prepare("ROLLBACK", &rollback)) != SQLITE_OK)
            return fail(rc);
        return Load(why);
    }

    // A settings table without these columns (or one that is not a table) is unusable.
    OpenResult PrepareWrites(std::string& why) {
        int rc;
        if ((rc = Prepare("INSERT INTO settings(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          &upsert)) != SQLITE_OK ||
            (rc = Prepare("DELETE FROM settings WHERE key = ?1", &remove)) != SQLITE_OK ||
            (rc = Prepare("DELETE FROM settings", &removeAll)) != SQLITE_OK) {
            why = "unusable settings table: " + Message();
            // SQLITE_ERROR here means the SQL does not fit the schema, for example a missing value
            // column or a key without the uniqueness that ON CONFLICT needs. That table can never
            // be used, so it is treated like damage; a code such as SQLITE_BUSY remains Failed and
            // the file is not moved.
            return (rc & 0xff) == SQLITE_ERROR || IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
        return OpenResult::Ok;
    }

    // Reads every row of the settings table into out; keys that hold no usable
    // value are logged and listed in bad. The SQLite code of the last step.
    int Scan(std::unordered_map<std::string, Value, StringHash, std::equal_to<>>& out,
             std::set<std::string, std::less<>>& bad) {
        // Callers must compare the result with SQLITE_DONE: any other code means the read broke
        // off and out may hold part of the table.
        sqlite3_stmt* all = nullptr;
        int rc = Prepare("SELECT key, value FROM settings", &all);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            // The explicit byte count keeps keys with embedded zero bytes whole; the same is done
            // for text values below.
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(all, 0)));
            int type = sqlite3_column_type(all, 1);
            if (type == SQLITE_INTEGER) {
                sqlite3_int64 n = sqlite3_column_int64(all, 1);
                // SQLite integers have 64 bits. With a 32-bit int, 2147483648 is one past INT_MAX,
                // so such a key goes to bad instead of being cut to a wrong number.
                if (n < INT_MIN || n > INT_MAX) {
                    Log::Error("settings {}: key \"{}\" holds {}, outside the integer range; ignored", path, key, n);
                    bad.insert(key);
                    continue;
                }
                out[key] = Value{true, static_cast<int>(n), {}};
            } else if (type == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
                out[key] = Value{false, 0, std::string(text, static_cast<size_t>(sqlite3_column_bytes(all, 1)))};
            } else {
                Log::Error("settings {}: key \"{}\" holds neither an integer nor a text; ignored", path, key);
                bad.insert(key);
            }
        }
        sqlite3_finalize(all);
        return rc;
    }

    // All or nothing: rows read before an error are dropped, so a store never runs on part of its
    // settings.
    OpenResult Load(std::string& why) {
        int rc = Scan(values, unreadable);
        if (rc != SQLITE_DONE) {
            why = Message();
            values.clear();
            return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
        }
        return OpenResult::Ok;
    }

    // The values of a damaged file that can still be trusted: all of its
    // settings table when the whole table reads back (the damage lies
    // elsewhere, say in free pages), else none, since a table that breaks
    // off midway may also hold bad rows that read cleanly.
    std::optional<std::unordered_map<std::string, Value, StringHash, std::equal_to<>>> Salvage() {
        // Must run before Close, because it reads through the connection that the failed Open left
        // behind. No value means the table could not be read in full; an empty map means it was
        // read and held nothing usable.
        if (!db) return std::nullopt;
        sqlite3_stmt* find = nullptr;
        if (Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", &find) !=
            SQLITE_OK)
            return std::nullopt;
        bool table = sqlite3_step(find) == SQLITE_ROW && sqlite3_column_int(find, 0) > 0;
        sqlite3_finalize(find);
        if (!table) return std::nullopt;
        std::unordered_map<std::string, Value, StringHash, std::equal_to<>> rows;
        std::set<std::string, std::less<>> bad;
        if (Scan(rows, bad) != SQLITE_DONE) return std::nullopt;
        return rows;
    }

    // Renames the damaged file and its journal out of the way; returns the new name.
    std::string MoveAside() {
        std::string base = path + ".corrupt-" + TimeSuffix();
        std::string target = base;
        std::error_code ec;
        // Tries base, base-1, base-2 and so on until a name is free, so an earlier set-aside file
        // is not overwritten.
        for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
        fs::rename(path, target, ec);
        if (ec) {
            Log::Error("settings: could not move the damaged file {} aside: {}", path, ec.message());
            return {};
        }
        // The side files must follow the main file: SQLite finds them by name, so the renamed file
        // keeps its journal and the new file at the old path does not meet a foreign one.
        for (const char* side : {"-wal", "-shm", "-journal"}) {
            if (fs::exists(path + side, ec)) fs::rename(path + side, target + side, ec);
        }
        return target;
    }

    // Opens an existing file for reading only (a read-only folder, a full
    // disk): first as SQLite normally reads it, then, when even the shared
    // memory file cannot be made, as an unchanging file.
    OpenResult OpenReadOnly(std::string& why, const std::vector<std::string>& madeSideFiles) {
        std::string uri = "file:";
        // These three characters have a meaning in a URI and are percent-encoded, so a#1.db
        // becomes a%231.db; otherwise SQLite would cut the path at the mark.
        for (char c : fs::absolute(path).string()) {
            if (c == '?' || c == '#' || c == '%') uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
            else uri += c;
        }
        OpenResult r = OpenResult::Failed;
        why.clear();
        for (const char* mode : {"?mode=ro", "?immutable=1"}) {
            // Each attempt starts clean: the previous connection is closed, then the side files
            // that were absent before the first open are removed.
            Close();
            std::error_code ec;
            for (const std::string& side : madeSideFiles) fs::remove(side, ec);
            int rc = sqlite3_open_v2((uri + mode).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (rc != SQLITE_OK) {
                why = Message();
                continue;
            }
            sqlite3_extended_result_codes(db, 1);
            r = Load(why);
            if (r != OpenResult::Ok) continue;
            why.clear();
            std::error_code sizeError;
            // An immutable open ignores the write-ahead log. If that log has content, the open
            // still counts as Ok, and why carries a note for the caller to log.
            if (std::string(mode) == "?immutable=1" && fs::file_size(path + "-wal", sizeError) > 0 && !sizeError)
                why = "its journal " + path + "-wal cannot be read without writing; the values are those before it";
            return r;
        }
        return r;
    }

    // Ends with the best store available and reports through the log, not by throwing or returning
    // a status. The first cause stays in why for the messages, unless a reopen after moving the
    // file fails and replaces it.
    void OpenOrRecover() {
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        // Side files that a failed open leaves behind are removed again when it made them.
        std::vector<std::string> sideFiles;
        // Noted before the first open. A side file that already existed may hold committed data
        // and must not be deleted later.
        for (const char* side : {"-wal", "-shm", "-journal"})
            if (!fs::exists(path + side, ec)) sideFiles.push_back(path + side);
        std::string why;
        OpenResult r = Open(path, why);
        if (r == OpenResult::Damaged) {
            auto kept = Salvage();
            Close();
            std::string moved = MoveAside();
            if (!moved.empty()) {
                // The old file is out of the way, so this creates a new one at the same path.
                r = Open(path, why);
                if (r == OpenResult::Ok && kept && !kept->empty()) {
                    for (auto& [key, v] : *kept) {
                        values[key] = v;
                        // The new file is still empty, so the rescued values are marked as pending
                        // for the flush below to write. persistent is not set yet, so this flush
                        // does not call onSaved; the constructor does that once afterwards.
                        dirty.insert_or_assign(key, std::optional<Value>(v));
                    }
                    Flush();
                    Log::Error("settings: {} is damaged ({}); moved it to {} and kept its {} values, which all read "
                               "back",
                               path, why, moved, kept->size());
                } else {
                    Log::Error("settings: {} is damaged ({}); moved it to {} and starting from defaults", path, why,
                               moved);
                }
            } else {
                r = OpenResult::Failed;
            }
        }
        if (r == OpenResult::Ok) {
            persistent = true;
            if (sqlite3_db_readonly(db, "main") == 1) {
                // Said once here; the writes that fail later are quieter.
                failing = true;
                Log::Error("settings: {} can be read but not written; its values are loaded, and changes are kept "
                           "for this session only",
                           path);
            }
            return;
        }
        Close();
        for (const std::string& side : sideFiles) fs::remove(side, ec);
        std::error_code sizeError;
        // A missing or empty file has nothing to load, so it goes straight to the in-memory
        // fallback.
        if (fs::is_regular_file(path, ec) && fs::file_size(path, sizeError) > 0) {
            std::string readWhy;
            if (OpenReadOnly(readWhy, sideFiles) == OpenResult::Ok) {
                failing = true;
                Log::Error("settings: cannot write {} ({}); loaded its {} values read-only{}, and changes are kept "
                           "for this session only",
                           path, why, values.size(), readWhy.empty() ? "" : " (" + readWhy + ")");
                return;
            }
            Close();
            for (const std::string& side : sideFiles) fs::remove(side, ec);
        }
        Log::Error("settings: cannot open {} ({}); settings will not be saved this session", path, why);
        std::string ignored;
        // An in-memory database takes flushes like a file does, but persistent stays false, so
        // onSaved is not called for it.
        if (Open(":memory:", ignored) != OpenResult::Ok) {
            Close();
            Log::Error("settings: cannot open an in-memory store either; writes are kept in memory only");
        }
    }

    // The reset makes the statement usable again after success or failure. Clearing the bindings
    // matters because WriteOne binds with SQLITE_STATIC: SQLite keeps bare pointers into strings
    // in dirty, which Flush clears later.
    bool Step(sqlite3_stmt* s, int& rc) {
        rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    // An empty optional is a deletion and binds just the key. key and v must stay unchanged until
    // Step returns, as their bytes are not copied.
    bool WriteOne(const std::string& key, const std::optional<Value>& v, int& rc) {
        sqlite3_stmt* s = v ? upsert : remove;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (v) {
            if (v->isInt)
                sqlite3_bind_int(s, 2, v->number);
            else
                sqlite3_bind_text(s, 2, v->text.data(), static_cast<int>(v->text.size()), SQLITE_STATIC);
        }
        return Step(s, rc);
    }

    // Only a file that takes writes: an in-memory or read-only store has nothing new to copy.
    void Saved() const {
        if (persistent && !failing && db && upsert && State().onSaved) State().onSaved();
    }

    // Writes every pending change in one transaction.
    void Flush() {
        // During a batch the changes pile up in dirty, where a later write to a key replaces the
        // earlier one; three SetInt calls on one key end as one row write.
        if (batchDepth > 0 || (dirty.empty() && !dirtyDeleteAll)) return;
        // Without write statements the changes simply stay in dirty and keep counting in
        // UnsavedCount.
        if (!db || !upsert) return;
        int rc = SQLITE_OK;
        bool ok = Step(begin, rc);
        // Deletion first, then the single keys; the other way round would erase values set after
        // DeleteAll. The first failing step ends the chain, and rc keeps its code for the message.
        if (ok && dirtyDeleteAll) ok = Step(removeAll, rc);
        for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) ok = WriteOne(it->first, it->second, rc);
        if (ok) ok = Step(commit, rc);
        if (ok) {
            if (failing) Log::Info("settings {}: saving works again; every pending value is saved", path);
            failing = false;
            // Cleared before Saved, so a callback that looks at the store finds nothing pending.
            dirty.clear();
            dirtyDeleteAll = false;
            Saved();
            return;
        }
        std::string msg = sqlite3_errstr(rc);
        // Autocommit is off just while a transaction is open. It is on when BEGIN itself failed or
        // SQLite already rolled back by itself, and then a ROLLBACK would be an error.
        if (!sqlite3_get_autocommit(db)) {
            int ignored;
            Step(rollback, ignored);
        }
        std::string keys;
        int shown = 0;
        for (auto& [key, v] : dirty) {
            // Names at most three keys: with a, b, c and d pending, the text is "a", "b", "c", ...
            if (shown++ == 3) {
                keys += ", ...";
                break;
            }
            keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        }
        if (dirtyDeleteAll) keys = keys.empty() ? "(delete all)" : "(delete all), " + keys;
        if (!failing)
            Log::Error("settings {}: could not save {} ({}); kept for this session, retried on the next write", path,
                       keys, msg);
        else
            Log::Debug("settings {}: still cannot save {} ({})", path, keys, msg);
        // Makes repeated failures go to the debug log until a flush succeeds, which logs the
        // recovery and resets the flag.
        failing = true;
    }

    // A read of the other kind gets the default; said once per key, with the
    // value that a later write will replace.
    void OtherKind(std::string_view key, const std::string& holds, const std::string& used) {
        if (!reportedKind.insert(std::string(key)).second) return;
        Log::Error("settings {}: key \"{}\" holds {}; reading it as {}", path, key, holds, used);
    }

    void Put(std::string_view key, Value v) {
        // The key has a new value, so a later read as the wrong kind is worth reporting again.
        reportedKind.erase(std::string(key));
        auto it = values.find(key);
        if (it == values.end()) it = values.emplace(std::string(key), Value{}).first;
        it->second = v;
        // The new value will replace the unreadable row, so the key is no longer listed as such.
        if (auto bad = unreadable.find(key); bad != unreadable.end()) unreadable.erase(bad);
        dirty.insert_or_assign(std::string(key), std::optional<Value>(std::move(v)));
        Flush();
    }
};

// Once the file is open for writing, onSaved is called even if opening changed nothing, so the
// callback also hears of the state found at start.
SettingsStore::SettingsStore(std::string path) : impl_(std::make_unique<Impl>(path)), path_(std::move(path)) {
    impl_->OpenOrRecover();
    impl_->Saved();
}

SettingsStore::~SettingsStore() = default;

// Does not convert: a key holding the text "5" gives the default, not 5. An unreadable row is
// absent from values and gives the default as well.
int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    if (!it->second.isInt) {
        impl_->OtherKind(key, fmt::format("the text \"{}\", not an integer", it->second.text),
                         std::to_string(defaultValue));
        return defaultValue;
    }
    return it->second.number;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::string(defaultValue);
    if (it->second.isInt) {
        impl_->OtherKind(key, fmt::format("the integer {}, not a text", it->second.number),
                         fmt::format("\"{}\"", defaultValue));
        return std::string(defaultValue);
    }
    return it->second.text;
}

bool SettingsStore::HasKey(std::string_view key) const { return impl_->values.contains(key); }

// The prefix keeps the kinds apart, so the integer 5 becomes "i:5" and the text 5 becomes "s:5".
// Sorting gives a stable order, which the hash map does not.
std::vector<std::pair<std::string, std::string>> SettingsStore::Entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, v] : impl_->values)
        out.emplace_back(key, v.isInt ? "i:" + std::to_string(v.number) : "s:" + v.text);
    std::sort(out.begin(), out.end());
    return out;
}

void SettingsStore::SetInt(std::string_view key, int value) { impl_->Put(key, Value{true, value, {}}); }

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    impl_->Put(key, Value{false, 0, std::string(value)});
}

// Looks in unreadable too, so a row that could not be loaded can still be removed from the file.
// An unknown key returns early and causes no write.
void SettingsStore::DeleteKey(std::string_view key) {
    auto it = impl_->values.find(key);
    auto bad = impl_->unreadable.find(key);
    if (it == impl_->values.end() && bad == impl_->unreadable.end()) return;
    if (it != impl_->values.end()) impl_->values.erase(it);
    if (bad != impl_->unreadable.end()) impl_->unreadable.erase(bad);
    impl_->dirty.insert_or_assign(std::string(key), std::nullopt);
    impl_->Flush();
}

void SettingsStore::DeleteAll() {
    impl_->values.clear();
    impl_->unreadable.clear();
    // Earlier pending changes are pointless once the whole table is to be emptied. Changes made
    // from here on collect in dirty again and are applied after the deletion.
    impl_->dirty.clear();
    impl_->dirtyDeleteAll = true;
    impl_->Flush();
}

bool SettingsStore::Persistent() const { return impl_->persistent; }

// A pending DeleteAll counts as one: inside a batch, DeleteAll followed by setting two different
// keys gives 3.
int SettingsStore::UnsavedCount() const {
    return static_cast<int>(impl_->dirty.size()) + (impl_->dirtyDeleteAll ? 1 : 0);
}

// Batches nest: with two open the depth goes 1, 2, 1, 0, and the flush happens at 0. The store
// must outlive the batch, which holds a reference to it.
SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) { ++store_.impl_->batchDepth; }

SettingsStore::Batch::~Batch() {
    if (--store_.impl_->batchDepth == 0) store_.impl_->Flush();
}

// First match wins: a non-empty RB_DATA_DIR, then the folder from SetDataDir, then the per-user
// folder from SDL. The last is looked up once and cached in a static, fallback included, so it is
// kept across ResetDefault.
std::string SettingsStore::DataDir() {
    if (const char* env = std::getenv("RB_DATA_DIR"); env && *env) return env;
    if (!State().dataDir.empty()) return State().dataDir;
    static std::string prefPath;
    if (prefPath.empty()) {
        if (char* p = SDL_GetPrefPath("RepairBench", "RepairBench")) {
            prefPath = p;
            // SDL allocates the returned string and the caller has to free it, hence the copy
            // first.
            SDL_free(p);
        } else {
            prefPath = "data";
            Log::Error("settings: no per-user folder ({}); saving under ./{}", SDL_GetError(), prefPath);
        }
    }
    return prefPath;
}

void SettingsStore::SetDataDir(std::string dir) { State().dataDir = std::move(dir); }
void SettingsStore::SetOnSaved(std::function<void()> onSaved) { State().onSaved = std::move(onSaved); }

// The folder is read when the store is created, so SetDataDir has no effect on a store that is
// already open. Likewise, SetOnSaved must come before the first call for the callback to hear of
// the opening.
SettingsStore& SettingsStore::Default() {
    if (!State().store) {
        State().store = std::make_unique<SettingsStore>((fs::path(DataDir()) / kDefaultFileName).string());
        Log::Info("settings: {}", State().store->Path());
    }
    return *State().store;
}

// Closes the file; the next Default call opens it again, reading DataDir afresh. References
// obtained from Default before this are no longer valid.
void SettingsStore::ResetDefault() { State().store.reset(); }

}  // namespace engine
