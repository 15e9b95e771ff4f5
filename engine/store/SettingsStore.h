#pragma once
// The saved-settings store: integers and texts by key, with defaults, on SQLite.
//
// Durability: every Set* and Delete* is its own committed transaction, so a
// value is saved once the call returns. The file runs in WAL mode with
// synchronous=FULL: a kill, an OS crash or a power cut at any moment leaves
// the last committed values and an intact file (NORMAL would survive a kill but
// may roll back the last commits on a power cut, losing e.g. bought coins).
// Several writes that belong together (a level's rewards) can share one commit
// with a Batch; a kill inside a batch keeps none of the batch's writes.
//
// Types: a key holds either an integer or a text; Set* of the other kind
// replaces it. Reading a key as the other kind returns the caller's default
// (as if the key were absent), never a converted value, and logs the held
// value once; HasKey is true for both.
//
// Reads come from memory (the whole store is loaded on open); writes go to the
// file at once. A write that fails (disk full, read-only folder) logs an error
// naming the file and the key, keeps the value for this session and is retried
// with the next write; it never throws into game code.
//
// A file that can be read but not written (a read-only file or folder, a full
// disk) is loaded read-only: its values are there, one error says that changes
// are kept for this session only, and the file is left as it was.
//
// A damaged file (not a database, failed integrity check, unusable schema) is
// moved aside (renamed with a ".corrupt-<time>" suffix, with its journal) and an
// error naming both paths is logged. When its whole settings table still reads
// back (the damage lies elsewhere, in free pages say), those values go into
// the fresh file; otherwise the store starts from defaults. If no file can be
// opened at all the store runs in memory and says so in the log.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class SettingsStore {
public:
    // Opens (or creates, with its folders) the store file at path.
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
    // Every held value by key, sorted by key: "i:<number>" for an integer, "s:<text>" for a text.
    // For a digest of the saved state or a copy of it.
    std::vector<std::pair<std::string, std::string>> Entries() const;
    const std::string& Path() const { return path_; }
    // False when the store runs in memory only (no file could be opened).
    bool Persistent() const;
    // Number of writes not yet in the file because writing failed.
    int UnsavedCount() const;

    // Groups the writes made while it lives into one commit. Nested batches
    // join the outermost one.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store_;
    };

    // The folder for saved data: $RB_DATA_DIR if set, else the one set by
    // SetDataDir (the --data-dir option), else SDL's per-user folder.
    static std::string DataDir();
    static void SetDataDir(std::string dir);
    // Called after each change that reached a store's file: every commit, and
    // each open of a file that takes writes (which may have created or mended
    // it); never for a write that was rolled back, nor for a store in memory or
    // read-only. For a platform whose files must be copied on to be kept, such
    // as a web page's. Survives ResetDefault.
    static void SetOnSaved(std::function<void()> onSaved);
    // The file name of the default store inside DataDir().
    static constexpr const char* kDefaultFileName = "settings.db";

    // The store the game uses, opened in DataDir() on first use.
    static SettingsStore& Default();
    // Closes the default store; the next Default() reopens it. The process
    // reset does this too; alone, it is a reopen of saved settings mid-run.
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
    static void DeleteAll() { SettingsStore::Default().DeleteAll(); }
};

}  // namespace engine
