#pragma once
// Saved files in a web page live in the browser's IndexedDB: the page mounts
// it at kDataDir before the program starts (app/web/pre.js), and every change
// reaches the browser only when it is synced. Outside a browser these calls do
// nothing.
namespace engine {

struct WebStorage {
    // The folder of saved data in the page's file system.
    static constexpr const char* kDataDir = "/data";
    // Starts copying the saved folder to the browser's storage. Calls made
    // while a copy runs are folded into one more copy after it, so the last
    // change always gets there.
    static void Persist();
};

}  // namespace engine
