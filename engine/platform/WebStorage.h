#pragma once
// Saved files in a web page live in the browser's IndexedDB: the page mounts
// it at kDataDir before the program starts (app/web/pre.js), and a change
// reaches the browser only when the folder is copied there. Outside a browser
// Persist does nothing.
#include <functional>

namespace engine {

// One copy at a time, and none missed: a change that arrives while a copy
// runs may not be in it, so one more copy starts when that one ends; any
// number of such changes share that one copy.
class CopyQueue {
public:
    // startCopy begins a copy; whoever runs it calls CopyEnded when it ends
    // (also from inside startCopy). Without one, requests do nothing.
    explicit CopyQueue(std::function<void()> startCopy = nullptr) : start_(std::move(startCopy)) {}

    // A saved change to take along.
    void Request();
    // The running copy ended; ignored when none runs (a copy started before a reset).
    void CopyEnded(bool ok);

    // Every change requested so far is in a finished copy (or failed in one).
    bool Idle() const { return !running_ && !again_; }
    int Copies() const { return copies_; }
    int Failures() const { return failures_; }

private:
    void Start();
    std::function<void()> start_;
    bool running_ = false;
    bool again_ = false;
    bool failing_ = false;
    int copies_ = 0;
    int failures_ = 0;
};

struct WebStorage {
    // The folder of saved data in the page's file system.
    static constexpr const char* kDataDir = "/data";
    // Copies the saved folder to the browser's storage (through Queue()).
    static void Persist();
    // The page's queue of copies; its copies run in the browser.
    static CopyQueue& Queue();
};

}  // namespace engine
