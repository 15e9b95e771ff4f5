#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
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

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// Runs SQL on a file through a separate connection, as another tool would.
void RawExec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    sqlite3_stmt* s = nullptr;
    std::string result = "cannot prepare";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
        result = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "no row";
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return result;
}

int RawCount(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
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
    std::string file = dir.File("settings.db");
};

TEST_F(SettingsStoreTest, ValuesRoundTripAndSurviveReopen) {
    const std::string withNul("a\0b", 3);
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
    EXPECT_EQ(s.GetString("empty", "default"), "");
    EXPECT_EQ(s.GetString("nul"), withNul);
    EXPECT_EQ(s.GetInt(hostileKey), 7);
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.UnsavedCount(), 0);
}

TEST_F(SettingsStoreTest, AbsentKeysAndOtherKindsReadAsTheDefault) {
    SettingsStore s(file);
    s.SetInt("number", 5);
    s.SetString("text", "12");
    s.SetInt("replaced", 3);
    s.SetString("replaced", "now a text");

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
            SettingsStore::Batch inner(s);
            s.SetInt("b", 2);
        }
        EXPECT_EQ(s.GetInt("b"), 2);           // visible to the game at once
        EXPECT_EQ(RawCount(file, "a"), 0);     // but not in the file yet
        EXPECT_EQ(RawCount(file, "b"), 0);
    }
    EXPECT_EQ(RawCount(file, "a"), 1);
    EXPECT_EQ(RawCount(file, "b"), 1);
}

// Damaged files: each is moved aside with its bytes, and the store starts empty.
struct Damage {
    const char* name;
    void (*make)(const std::string& file);
};

void Garbage(const std::string& file) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
    WriteAll(file, bytes);
}

void FilledThen(const std::string& file, size_t keepBytes, bool scribble) {
    {
        SettingsStore s(file);
        SettingsStore::Batch b(s);
        for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    std::string bytes = ReadAll(file);
    ASSERT_GT(bytes.size(), 40000u);
    if (scribble) {
        for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 3000; ++i) bytes[i] = static_cast<char>(i * 31);
    } else {
        bytes.resize(keepBytes ? keepBytes : bytes.size() / 2);
    }
    WriteAll(file, bytes);
}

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

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsFromDefaults) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        rbtest::TempDir local;
        std::string path = local.File("settings.db");
        d.make(path);
        std::string damaged = ReadAll(path);

        LogCapture log;
        {
            SettingsStore s(path);
            EXPECT_TRUE(s.Persistent());
            EXPECT_FALSE(s.HasKey("key1"));
            EXPECT_EQ(s.GetInt("coins", 42), 42);
            s.SetInt("coins", 7);
        }
        auto moved = MovedAside(local.Path());
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_TRUE(ReadAll(moved[0].string()) == damaged) << "the moved file keeps its bytes";
        EXPECT_TRUE(log.Contains(path + " is damaged", LogLevel::Error));
        EXPECT_TRUE(log.Contains(moved[0].string(), LogLevel::Error));
        EXPECT_EQ(SettingsStore(path).GetInt("coins"), 7);
        EXPECT_EQ(IntegrityCheck(path), "ok");
    }
}

TEST_F(SettingsStoreTest, EmptyFileIsANewStoreNotDamage) {
    WriteAll(file, "");
    LogCapture log;
    SettingsStore s(file);
    s.SetInt("a", 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

TEST_F(SettingsStoreTest, BadSavedValuesAreReportedAndReadAsDefaults) {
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
    EXPECT_EQ(RawCount(file, "huge"), 0);
    EXPECT_EQ(SettingsStore(file).GetInt("real"), 2);
}

TEST_F(SettingsStoreTest, UnopenableFolderRunsInMemoryAndSaysSo) {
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
    std::string saved = old ? old : "";
    unsetenv("RB_DATA_DIR");
    SettingsStore::SetDataDir(dir.File("from-option"));
    EXPECT_EQ(SettingsStore::DataDir(), dir.File("from-option"));
    setenv("RB_DATA_DIR", dir.File("from-env").c_str(), 1);
    EXPECT_EQ(SettingsStore::DataDir(), dir.File("from-env"));

    SettingsStore::ResetDefault();
    engine::SavedSettings::SetInt("level", 4);
    SettingsStore::ResetDefault();
    EXPECT_EQ(engine::SavedSettings::GetInt("level"), 4);
    EXPECT_EQ(SettingsStore::Default().Path(), dir.File("from-env/settings.db"));
    EXPECT_TRUE(fs::exists(dir.File("from-env/settings.db")));
    SettingsStore::ResetDefault();

    SettingsStore::SetDataDir("");
    if (old)
        setenv("RB_DATA_DIR", saved.c_str(), 1);
    else
        unsetenv("RB_DATA_DIR");
}

}  // namespace
