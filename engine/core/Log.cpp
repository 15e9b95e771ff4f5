/*
 * Sends each log entry to stderr and then to the registered sinks, all from one process-wide
 * state. The level and enabled settings limit only the console, so sinks receive entries of every
 * level. LogCapture is itself a sink that stores entries between its construction and destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {
struct SinkSlot {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkSlot> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};
// Built on first use, so logging works even from another file's static initialiser.
LogState& Logs() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string text) {
    LogState& s = Logs();
    LogEntry entry{level, std::move(text)};
    if (s.consoleEnabled && level >= s.consoleLevel) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.text.c_str());
    }
    // A sink may add or remove sinks; iterate over a copy.
    auto sinks = s.sinks;
    // Because of the copy, a sink removed during this loop still gets the current entry, and one
    // added gets only later ones.
    for (auto& slot : sinks) slot.sink(entry);
}

int Log::AddSink(Sink sink) {
    LogState& s = Logs();
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer sink.
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = Logs().sinks;
    std::erase_if(sinks, [id](const SinkSlot& slot) { return slot.id == id; });
}

void Log::SetConsoleLevel(LogLevel level) { Logs().consoleLevel = level; }
void Log::SetConsoleEnabled(bool enabled) { Logs().consoleEnabled = enabled; }

LogCapture::LogCapture(bool quiet) : quiet_(quiet), wasConsole_(Logs().consoleEnabled) {
    // The sink holds this object's address, which is why captures cannot be copied and the
    // destructor must remove it.
    id_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
    if (quiet_) Log::SetConsoleEnabled(false);
}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
    // Restores the saved setting rather than true: a quiet capture nested in another leaves the
    // console off until the outer one ends.
    if (quiet_) Log::SetConsoleEnabled(wasConsole_);
}

std::vector<std::string> LogCapture::Lines(LogLevel atLeast) const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.level >= atLeast) out.push_back(e.text);
    return out;
}

bool LogCapture::Contains(const std::string& fragment, LogLevel atLeast) const {
    for (auto& e : entries_)
        if (e.level >= atLeast && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    // Counts the exact level, whereas Lines and Contains take it as a minimum.
    for (auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace engine
