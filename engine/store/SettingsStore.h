#pragma once
// The saved-settings store: integers and texts by key, with defaults, on SQLite.
//
// Durability: every Set* and Delete* is its own committed transaction, so a
// value is saved once the call returns; a crash or kill at any moment leaves
// the last committed values (SQLite's journal keeps the file consistent).
//
// Types: a key holds either an integer or a text; Set* of the other kind
// replaces it. Reading a key as the other kind returns the caller's default
// (as if the key were absent), never a converted value.
//
// A damaged database file is moved aside (renamed with a ".corrupt-<time>"
// suffix), an error is logged, and the store starts from defaults.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
public:
    // Opens (or creates) the store file at path.
    explicit SettingsStore(std::string path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    const std::string& Path() const { return path_; }

    // The folder for saved data: $RB_DATA_DIR if set, else the one set by
    // SetDataDir (the --data-dir option), else SDL's per-user folder.
    static std::string DataDir();
    static void SetDataDir(std::string dir);

    // The store the game uses, opened in DataDir() on first use.
    static SettingsStore& Default();
    // Closes the default store (tests, restarts); the next Default() reopens it.
    static void ResetDefault();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

// Static facade over the default store.
struct SavedSettings {
    static int GetInt(std::string_view key, int defaultValue = 0) { return SettingsStore::Default().GetInt(key, defaultValue); }
    static void SetInt(std::string_view key, int value) { SettingsStore::Default().SetInt(key, value); }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return SettingsStore::Default().GetString(key, defaultValue);
    }
    static void SetString(std::string_view key, std::string_view value) { SettingsStore::Default().SetString(key, value); }
    static bool HasKey(std::string_view key) { return SettingsStore::Default().HasKey(key); }
    static void DeleteKey(std::string_view key) { SettingsStore::Default().DeleteKey(key); }
};

}  // namespace engine
