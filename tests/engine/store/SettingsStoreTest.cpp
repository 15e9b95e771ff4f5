/*
 * Checks that a settings store keeps its values across reopening, batches, damaged files and disks
 * that refuse writes. Most tests write through one store, close it by leaving a scope, then reopen
 * the file or read it over a separate SQLite connection, so that saved state is told apart from
 * values held in memory. Captured log lines show what the store reported, and copies of the file's
 * bytes show whether it was left alone or moved aside. Each test gets its own temporary folder,
 * while resource limits, signal handling, environment variables and the saved hook are shared by
 * the process and are put back by the tests that change them.
 */
#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode up to the end of the stream, so the results can be compared byte for byte.
// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The stream is flushed and closed on return, so a store opened next
// sees the new bytes.
void WriteAll(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // SQLite side files may carry the same mark in their names. They are left out so that the
        // size of the result is the number of databases moved aside.
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// Runs SQL on a file through a separate connection, as another tool would.
void RawExec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper but not from the test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Returns "ok" for a sound database, else SQLite's first complaint or the step that failed. It
// opens the file read-only so that the check does not change what is being checked.
std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // all the same.
        sqlite3_close(db);
        return "cannot open";
    }
    sqlite3_stmt* s = nullptr;
    std::string result = "cannot prepare";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        // The text belongs to the statement, so it is copied into a string before the finalize
        // below frees it.
        result = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "no row";
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

// Counts a key's rows over a second connection, which sees committed data and not the store's open
// transaction.
int RawCount(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    // Stays -1 when the query cannot run, for example without a settings table, so that case is
    // not mistaken for a key with 0 rows.
    int n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    rbtest::TempDir dir;
    // Must come after dir, because members are initialized in order of declaration and this one
    // calls dir.
    std::string file = dir.File("settings.db");
};

TEST_F(SettingsStoreTest, ValuesRoundTripAndSurviveReopen) {
    // The length is given because construction from a plain C string would stop at the NUL and
    // keep just "a".
    const std::string withNul("a\0b", 3);
    // Pasted into the text of a statement, this key would close the string literal. It has to come
    // back as an ordinary key.
    const std::string hostileKey = "x'); DROP TABLE settings; --";
    {
        SettingsStore s(file);
        EXPECT_TRUE(s.Persistent());
        s.SetInt("coins", 120);
        s.SetInt("min", INT_MIN);
        s.SetInt("max", INT_MAX);
        s.SetString("name", "Workshop \xE2\x9C\x93");
        s.SetString("empty", "");
        s.SetString("nul", withNul);
        s.SetInt(hostileKey, 7);
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
        s.SetInt("coins", 125);  // overwrite
        EXPECT_EQ(s.GetInt("coins"), 125);
    }
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("coins"), 125);
    EXPECT_EQ(s.GetInt("min"), INT_MIN);
    EXPECT_EQ(s.GetInt("max"), INT_MAX);
    EXPECT_EQ(s.GetString("name"), "Workshop \xE2\x9C\x93");
    EXPECT_TRUE(s.HasKey("empty"));
    // A stored empty text is a value, so the default must not take its place.
    EXPECT_EQ(s.GetString("empty", "default"), "");
    EXPECT_EQ(s.GetString("nul"), withNul);
    EXPECT_EQ(s.GetInt(hostileKey), 7);
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.UnsavedCount(), 0);
    // Every value by key with its kind, sorted: what a digest or a copy of the saved state reads.
    using Entry = std::pair<std::string, std::string>;
    const std::vector<Entry> entries = s.Entries();
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    // The seven are coins, min, max, name, empty, nul and the key with the quote. The overwritten
    // coins counts once and the deleted key not at all.
    EXPECT_EQ(entries.size(), 7u);
    for (const Entry& e : {Entry{"coins", "i:125"}, Entry{"min", "i:" + std::to_string(INT_MIN)}, Entry{"empty", "s:"},
                           Entry{"name", "s:Workshop \xE2\x9C\x93"}, Entry{"nul", "s:" + withNul}})
        EXPECT_NE(std::find(entries.begin(), entries.end(), e), entries.end()) << e.first;
}

TEST_F(SettingsStoreTest, AbsentKeysAndOtherKindsReadAsTheDefault) {
    SettingsStore s(file);
    s.SetInt("number", 5);
    s.SetString("text", "12");
    s.SetInt("replaced", 3);
    s.SetString("replaced", "now a text");

    // The defaults differ from the stored values, so a result shows where it came from: reading
    // "text" as an integer must give 9, while a conversion would give 12.
    struct Case {
        const char* key;
        int intDefault;
        int wantInt;
        const char* textDefault;
        const char* wantText;
        bool has;
    } cases[] = {
        {"absent", 9, 9, "d", "d", false},
        {"number", 9, 5, "d", "d", true},             // an integer is never read as text
        {"text", 9, 9, "d", "12", true},              // a numeric text is never converted
        {"replaced", 9, 9, "d", "now a text", true},  // Set of the other kind replaces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.GetInt(c.key, c.intDefault), c.wantInt);
        EXPECT_EQ(s.GetString(c.key, c.textDefault), c.wantText);
        EXPECT_EQ(s.HasKey(c.key), c.has);
    }
}

TEST_F(SettingsStoreTest, DeleteAllIsSavedAndTheStoreStaysUsable) {
    {
        SettingsStore s(file);
        for (int i = 0; i < 20; ++i) s.SetInt("k" + std::to_string(i), i);
        s.DeleteAll();
        // Written by the same store after the deletion, so reopening shows both that the old keys
        // are gone and that later writes still reach the file.
        s.SetInt("after", 1);
    }
    SettingsStore s(file);
    EXPECT_FALSE(s.HasKey("k3"));
    EXPECT_EQ(s.GetInt("after"), 1);
}

TEST_F(SettingsStoreTest, ABatchIsOneCommitAtItsOutermostEnd) {
    SettingsStore s(file);
    {
        SettingsStore::Batch outer(s);
        s.SetInt("a", 1);
        {
            // The end of this inner batch must not commit. The counts below are taken after it has
            // closed and still find neither key in the file.
            SettingsStore::Batch inner(s);
            s.SetInt("b", 2);
        }
        EXPECT_EQ(s.GetInt("b"), 2);           // visible to the game at once
        // The expected 0 also shows that the other connection can read the table while the batch
        // is open, since a failed query would give -1.
        EXPECT_EQ(RawCount(file, "a"), 0);     // but not in the file yet
        EXPECT_EQ(RawCount(file, "b"), 0);
    }
    EXPECT_EQ(RawCount(file, "a"), 1);
    EXPECT_EQ(RawCount(file, "b"), 1);
}

// Damaged files: each is moved aside with its bytes; the store keeps only values that read back whole.
struct Damage {
    const char* name;
    // A plain function pointer, which named functions and lambdas without captures both convert
    // to.
    void (*make)(const std::string& file);
};

void Garbage(const std::string& file) {
    std::string bytes;
    // A fixed pattern, so each run tests the same bytes. It begins 0, 138, which is not how a
    // SQLite header starts.
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
    WriteAll(file, bytes);
}

// Builds a real store file of 400 values and then harms it. With scribble set, keepBytes is
// ignored; otherwise the file is cut to keepBytes, where 0 stands for half its size.
void FilledThen(const std::string& file, size_t keepBytes, bool scribble) {
    {
        SettingsStore s(file);
        // One commit for the 400 writes instead of 400 commits. The batch is declared after the
        // store, so it ends and commits before the store closes.
        SettingsStore::Batch b(s);
        for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    std::string bytes = ReadAll(file);
    ASSERT_GT(bytes.size(), 40000u);
    if (scribble) {
        // Overwrites 3000 bytes from a third of the way in. The file is over 40000 bytes, so this
        // starts past byte 13000 and leaves the 100-byte header intact: the file still looks like
        // a database when opened.
        for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 3000; ++i) bytes[i] = static_cast<char>(i * 31);
    } else {
        bytes.resize(keepBytes ? keepBytes : bytes.size() / 2);
    }
    WriteAll(file, bytes);
}

// The first rows are not databases, the middle ones are databases cut short or overwritten, and
// the last two are sound SQLite files whose settings object has the wrong shape, which an
// integrity check alone would not reveal.
const Damage kDamages[] = {
    {"garbage bytes", Garbage},
    {"text file", [](const std::string& f) { WriteAll(f, "coins=100\nkeys=3\n"); }},
    {"truncated to half", [](const std::string& f) { FilledThen(f, 0, false); }},
    {"truncated inside the header", [](const std::string& f) { FilledThen(f, 60, false); }},
    {"scribbled pages", [](const std::string& f) { FilledThen(f, 0, true); }},
    {"settings table without the value column",
     [](const std::string& f) { RawExec(f, "CREATE TABLE settings(key TEXT, other INTEGER)"); }},
    {"settings is a view", [](const std::string& f) { RawExec(f, "CREATE VIEW settings AS SELECT 1 AS key, 2 AS value"); }},
};

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndNothingBadIsKept) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        // A folder for each case, so that the count of moved files below belongs to this damage
        // alone.
        rbtest::TempDir local;
        std::string path = local.File("settings.db");
        d.make(path);
        // Taken before the store opens the path, as the reference for the bytes of the moved file.
        std::string damaged = ReadAll(path);

        LogCapture log;
        {
            SettingsStore s(path);
            EXPECT_TRUE(s.Persistent());
            // A value is kept only when it reads back as it was written.
            if (s.HasKey("key1")) {
                EXPECT_EQ(s.GetString("key1"), std::string(200, 'v'));
            }
            // The text file case contains "coins=100", which must not be picked up as a value.
            EXPECT_EQ(s.GetInt("coins", 42), 42);
            s.SetInt("coins", 7);
        }
        auto moved = MovedAside(local.Path());
        // An ASSERT, because the lines below index the first element.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(ReadAll(moved[0].string()) == damaged) << "the moved file keeps its bytes";
        EXPECT_TRUE(log.Contains(path + " is damaged", LogLevel::Error));
        EXPECT_TRUE(log.Contains(moved[0].string(), LogLevel::Error));
        // Reopening finds the 7 written after the damage was dealt with, so the replacement at the
        // old path is a working file and not a store in memory.
        EXPECT_EQ(SettingsStore(path).GetInt("coins"), 7);
        EXPECT_EQ(IntegrityCheck(path), "ok");
    }
}

// Joins n bytes, at most 4, with the first as the highest: 0x10 0x00 gives 4096. The cast to
// unsigned char matters, since a byte of 0x80 or more could otherwise be widened as a negative
// number and set the higher bits.
uint32_t BigEndian(const std::string& bytes, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// Damage outside the settings table (two bytes of a free page) fails the
// integrity check, yet every value still reads back: they go into the fresh file.
TEST_F(SettingsStoreTest, ADamagedFreePageKeepsEveryValue) {
    {
        SettingsStore s(file);
        {
            SettingsStore::Batch b(s);
            // About 50000 bytes of filler spread over many pages. Deleting them below puts pages
            // on the free list, which is where the test needs its damage.
            for (int i = 0; i < 100; ++i) s.SetString("filler" + std::to_string(i), std::string(500, 'f'));
        }
        s.SetInt("Money", 71408655);
        s.SetInt("CurrLevel", 1333);
        s.SetString("CurrRandomLevel", "12/40/7");
        // Ends before the store does, as locals are destroyed in reverse order, so the deletions
        // are committed before the file is closed and read.
        SettingsStore::Batch b(s);
        for (int i = 0; i < 100; ++i) s.DeleteKey("filler" + std::to_string(i));
    }
    std::string bytes = ReadAll(file);
    // The SQLite header stores the page size in two bytes at offset 16. 65536 does not fit there
    // and is written as 1, hence the next line.
    uint32_t pageSize = BigEndian(bytes, 16, 2);
    if (pageSize == 1) pageSize = 65536;
    uint32_t trunk = BigEndian(bytes, 32, 4);  // first page of the free list
    ASSERT_GT(trunk, 0u) << "the deletions leave free pages";
    // Pages are numbered from 1, and a trunk page starts with the 4-byte number of the next trunk
    // page. With pages of 4096 bytes and trunk page 5 this gives 4 * 4096 + 4 = 16388.
    size_t at = (trunk - 1) * size_t{pageSize} + 4;  // its count of free pages
    // These are the two high bytes of the count, which becomes at least 0x7f7f0000, far more
    // entries than a page can hold.
    bytes[at] = '\x7f';
    bytes[at + 1] = '\x7f';
    WriteAll(file, bytes);
    // Makes sure the edit really broke the file. Otherwise the rest would pass or fail without
    // testing recovery.
    ASSERT_NE(IntegrityCheck(file), "ok");

    LogCapture log;
    {
        SettingsStore s(file);
        EXPECT_EQ(s.GetInt("Money"), 71408655);
        EXPECT_EQ(s.GetInt("CurrLevel"), 1333);
        EXPECT_EQ(s.GetString("CurrRandomLevel"), "12/40/7");
        EXPECT_FALSE(s.HasKey("filler1"));
        s.SetInt("Key", 2);
    }
    auto moved = MovedAside(dir.Path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadAll(moved[0].string()) == bytes) << "the moved file keeps its bytes";
    EXPECT_TRUE(log.Contains(file + " is damaged", LogLevel::Error));
    // The three are Money, CurrLevel and CurrRandomLevel. "Key" was set after the recovery and is
    // not part of the count.
    EXPECT_TRUE(log.Contains("kept its 3 values", LogLevel::Error));
    EXPECT_EQ(IntegrityCheck(file), "ok");
    SettingsStore again(file);
    EXPECT_EQ(again.GetInt("Money"), 71408655);
    EXPECT_EQ(again.GetInt("CurrLevel"), 1333);
    EXPECT_EQ(again.GetInt("Key"), 2);
}

// A file that can be read but not written keeps the progress it holds: it is
// loaded read-only, one error says changes are not saved, and the file and its
// folder are left as they were (no side files).
TEST_F(SettingsStoreTest, AFileThatCannotBeWrittenIsLoadedAndLeftAsItWas) {
    struct Case {
        const char* name;
        bool needsNonRoot;  // permissions do not stop root
        // Makes writing impossible after the file has been filled. The matching unblock has to
        // undo it before the file and folder are checked.
        void (*block)(const fs::path& dir, const std::string& file);
        void (*unblock)(const fs::path& dir, const std::string& file);
    };
    const Case cases[] = {
        {"read-only file", true, [](const fs::path&, const std::string& f) { fs::permissions(f, fs::perms::owner_read); },
         [](const fs::path&, const std::string& f) { fs::permissions(f, fs::perms::owner_all); }},
        {"read-only folder", true,
         [](const fs::path& d, const std::string&) { fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec); },
         [](const fs::path& d, const std::string&) { fs::permissions(d, fs::perms::owner_all); }},
        // What a folder that refuses new files does to SQLite, as root too.
        {"side files cannot be made", false,
         [](const fs::path&, const std::string& f) {
             // A directory under the name of a side file keeps SQLite from opening a file there,
             // whatever the user's rights.
             fs::create_directory(f + "-shm");
             fs::create_directory(f + "-wal");
         },
         [](const fs::path&, const std::string& f) {
             fs::remove(f + "-shm");
             fs::remove(f + "-wal");
         }},
        // A full disk: no file may grow past a few bytes.
        {"disk full", false,
         [](const fs::path&, const std::string&) {
             // By default this signal ends the process when a write passes the size limit.
             // Ignored, it lets the write fail with an error that the store can handle.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{16, RLIM_INFINITY};
             // Replaces the initial values with the current ones, so the hard limit is kept and
             // just the soft one is lowered. A process without privileges could not raise a
             // lowered hard limit again.
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 16;
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         [](const fs::path&, const std::string&) {
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0) continue;
        rbtest::TempDir local;
        std::string path = local.File("settings.db");
        {
            // The scope closes this store before its bytes are copied, so the copy holds both
            // values and the blocking starts from a file that is not in use.
            SettingsStore s(path);
            s.SetInt("CurrLevel", 7);
            s.SetInt("Money", 1234);
        }
        std::string before = ReadAll(path);
        c.block(local.Path(), path);
        {
            // Starts after the block is in place and covers both the open and the later write,
            // which together must log a single error.
            LogCapture log;
            SettingsStore s(path);
            EXPECT_EQ(s.GetInt("CurrLevel"), 7);
            EXPECT_EQ(s.GetInt("Money"), 1234);
            s.SetInt("Money", 2000);  // kept for the session
            EXPECT_EQ(s.GetInt("Money"), 2000);
            EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Lines(LogLevel::Error)[0];
            EXPECT_TRUE(log.Contains(path, LogLevel::Error));
            EXPECT_TRUE(log.Contains("kept for this session only", LogLevel::Error));
        }
        // Must come before the checks: the blocked folder or the directories made by the block
        // itself would otherwise affect them.
        c.unblock(local.Path(), path);
        EXPECT_TRUE(ReadAll(path) == before) << "the file is left as it was";
        EXPECT_FALSE(fs::exists(path + "-shm"));
        EXPECT_FALSE(fs::exists(path + "-wal"));
        EXPECT_TRUE(MovedAside(local.Path()).empty());
        // The 2000 set while blocked lasted for that session, so the file still gives the old
        // amount.
        EXPECT_EQ(SettingsStore(path).GetInt("Money"), 1234);
    }
}

// A key read as the other kind reads as the default and says what it holds, once.
TEST_F(SettingsStoreTest, AValueOfTheOtherKindIsReportedOnceWhenRead) {
    // Written as raw SQL so that these keys hold the opposite kind from the one the test asks for.
    RawExec(file,
            "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "INSERT INTO settings VALUES('Money', 'abc'), ('CurrRandomLevel', 12);");
    LogCapture log;
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("Money"), 0);
    // The repeated read must return the default again but add no second error. The two errors
    // expected below are one for each key.
    EXPECT_EQ(s.GetInt("Money"), 0);
    EXPECT_EQ(s.GetString("CurrRandomLevel", "x"), "x");
    auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("settings " + file + ": key \"Money\" holds the text \"abc\", not an integer; reading it as 0"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("key \"CurrRandomLevel\" holds the integer 12, not a text"), std::string::npos) << errors[1];
    EXPECT_EQ(s.GetString("Money"), "abc") << "still there until replaced";
}

TEST_F(SettingsStoreTest, EmptyFileIsANewStoreNotDamage) {
    // Creates a file of zero bytes, which SQLite accepts as a new, empty database.
    WriteAll(file, "");
    LogCapture log;
    SettingsStore s(file);
    s.SetInt("a", 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

TEST_F(SettingsStoreTest, BadSavedValuesAreReportedAndReadAsDefaults) {
    // 1099511627776 is 2 to the power of 40, a valid SQLite integer that does not fit an int. 1.5
    // must not be cut to 1, nor the blob be read as text.
    RawExec(file,
            "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "INSERT INTO settings VALUES('huge', 1099511627776), ('blob', x'0102'), ('real', 1.5), ('ok', 3);");
    LogCapture log;
    SettingsStore s(file);
    EXPECT_EQ(s.GetInt("huge", -1), -1);
    EXPECT_EQ(s.GetString("blob", "d"), "d");
    EXPECT_EQ(s.GetInt("real", -1), -1);
    EXPECT_EQ(s.GetInt("ok"), 3);
    for (const char* key : {"\"huge\"", "\"blob\"", "\"real\""}) EXPECT_TRUE(log.Contains(key, LogLevel::Error)) << key;
    EXPECT_TRUE(log.Contains(file, LogLevel::Error));
    EXPECT_TRUE(MovedAside(dir.Path()).empty());  // one bad value is no reason to drop the rest

    s.DeleteKey("huge");  // an unreadable value can still be deleted
    s.SetInt("real", 2);  // or replaced
    // Read over another connection while the store is still open, so the deletion has been
    // committed and is not waiting for the close.
    EXPECT_EQ(RawCount(file, "huge"), 0);
    EXPECT_EQ(SettingsStore(file).GetInt("real"), 2);
}

TEST_F(SettingsStoreTest, UnopenableFolderRunsInMemoryAndSaysSo) {
    // A regular file stands where the path needs a folder, so the folders below it cannot be made,
    // even by root.
    WriteAll(dir.File("plain-file"), "x");
    std::string path = dir.File("plain-file/sub/settings.db");
    LogCapture log;
    SettingsStore s(path);
    EXPECT_FALSE(s.Persistent());
    s.SetInt("coins", 3);
    EXPECT_EQ(s.GetInt("coins"), 3);
    EXPECT_TRUE(log.Contains("cannot open " + path, LogLevel::Error));
}

TEST_F(SettingsStoreTest, DataDirPrefersTheEnvironmentThenTheOption) {
    const char* old = std::getenv("RB_DATA_DIR");
    // Copied at once, because changing the environment may invalidate the pointer that getenv
    // returned.
    std::string saved = old ? old : "";
    unsetenv("RB_DATA_DIR");
    SettingsStore::SetDataDir(dir.File("from-option"));
    EXPECT_EQ(SettingsStore::DataDir(), dir.File("from-option"));
    // The option set above stays in place, so the next check shows that the variable takes
    // precedence over it.
    setenv("RB_DATA_DIR", dir.File("from-env").c_str(), 1);
    EXPECT_EQ(SettingsStore::DataDir(), dir.File("from-env"));

    // Drops any default store made earlier, so that the next use opens one in the folder chosen
    // here. The second reset makes the value come back from the file and not from memory.
    SettingsStore::ResetDefault();
    engine::SavedSettings::SetInt("level", 4);
    SettingsStore::ResetDefault();
    EXPECT_EQ(engine::SavedSettings::GetInt("level"), 4);
    EXPECT_EQ(SettingsStore::Default().Path(), dir.File("from-env/settings.db"));
    EXPECT_TRUE(fs::exists(dir.File("from-env/settings.db")));
    SettingsStore::ResetDefault();

    SettingsStore::SetDataDir("");
    // The old pointer is just compared with null here, to tell a variable that was unset from one
    // that was set but empty. Its text comes from the copy.
    if (old)
        setenv("RB_DATA_DIR", saved.c_str(), 1);
    else
        unsetenv("RB_DATA_DIR");
}

}  // namespace

namespace {

// Counts the store's saved-change calls for one test and takes the hook away after it.
struct SavedCounter {
    int calls = 0;
    // The hook keeps the address of this object. The destructor has to take it away, or a later
    // commit would call into an object that is gone.
    SavedCounter() { SettingsStore::SetOnSaved([this] { ++calls; }); }
    ~SavedCounter() { SettingsStore::SetOnSaved(nullptr); }
};

}  // namespace

// The hook a web page copies its saved folder with: after every commit that
// reached the file, once per batch, and never for a write the disk refused.
TEST_F(SettingsStoreTest, EveryCommittedWriteIsAnnouncedAndNoRolledBackOne) {
    // Declared before the store, so that it counts the commit made while opening and is still
    // there when the store closes.
    SavedCounter saved;
    SettingsStore s(file);
    EXPECT_EQ(saved.calls, 1) << "the open made the file";
    s.SetInt("coins", 5);
    s.SetString("name", "bench");
    s.DeleteKey("name");
    // One from opening the file, then two sets and a deletion, make 4.
    EXPECT_EQ(saved.calls, 4) << "one per write";
    {
        SettingsStore::Batch b(s);
        s.SetInt("level", 2);
        s.SetInt("part", 1);
        EXPECT_EQ(saved.calls, 4) << "nothing reached the file yet";
    }
    EXPECT_EQ(saved.calls, 5) << "one for the batch's commit";
    s.DeleteAll();
    EXPECT_EQ(saved.calls, 6);

    // The disk refuses the next commit (no file may grow): rolled back, not announced.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t was = limit.rlim_cur;
    // The larger of the two sizes, so neither file can grow beyond it. The 200000 characters
    // written next do not fit under that.
    limit.rlim_cur = static_cast<rlim_t>(std::max(fs::file_size(file), fs::file_size(file + "-wal")));
    setrlimit(RLIMIT_FSIZE, &limit);
    s.SetString("big", std::string(200000, 'x'));
    // Read while the limit is in force but checked after it is lifted, so the limit and the signal
    // are already restored when a failure is reported.
    const int unsaved = s.UnsavedCount();
    limit.rlim_cur = was;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(unsaved, 1) << "the write was refused";
    EXPECT_EQ(saved.calls, 6) << "a rolled-back write is not announced";
    s.SetInt("coins", 6);  // saves both
    EXPECT_EQ(s.UnsavedCount(), 0);
    // The refused text and the new number are saved by one commit, so the count rises by one and
    // not by two.
    EXPECT_EQ(saved.calls, 7);
}

TEST_F(SettingsStoreTest, AStoreInMemoryOrReadOnlyAnnouncesNothing) {
    {
        SettingsStore s(file);
        s.SetInt("coins", 5);
    }
    // Installed after the first store has made and filled the file, so those commits do not count
    // here.
    SavedCounter saved;
    WriteAll(dir.File("plain-file"), "x");
    {
        SettingsStore s(dir.File("plain-file/sub/settings.db"));
        ASSERT_FALSE(s.Persistent());
        s.SetInt("coins", 3);
    }
    EXPECT_EQ(saved.calls, 0) << "in memory";
    // Side files that cannot be made leave the file read-only, as root too.
    fs::create_directory(file + "-shm");
    fs::create_directory(file + "-wal");
    {
        SettingsStore s(file);
        // Reading the saved 5 shows that the file itself was loaded. The 4 set next cannot reach
        // it, and so must not be announced.
        EXPECT_EQ(s.GetInt("coins"), 5);
        s.SetInt("coins", 4);
    }
    fs::remove(file + "-shm");
    fs::remove(file + "-wal");
    EXPECT_EQ(saved.calls, 0) << "read-only";
}
