#pragma once
// A problem found in authored content: the file, the place inside it (a JSON
// path such as "/children/2/components/0/fields/speed", a table row and
// column, or a line) and a message. Problems go to the log, where the game
// tolerates them, unless a capture (the content checker, tests) collects them.
#include <string>
#include <vector>

namespace engine {

struct ContentProblem {
    std::string file;
    std::string place;
    std::string message;
    // "FILE: PLACE: message"
    std::string Line() const;
    bool operator==(const ContentProblem&) const = default;
};

class ContentProblems {
public:
    // Logged as an error unless a capture is active, in which case the innermost capture keeps it.
    static void Report(ContentProblem problem);
    static void Report(std::string file, std::string place, std::string message) {
        Report(ContentProblem{std::move(file), std::move(place), std::move(message)});
    }
};

// Collects every problem reported while it lives (innermost capture wins).
class ContentProblemCapture {
public:
    ContentProblemCapture();
    ~ContentProblemCapture();
    ContentProblemCapture(const ContentProblemCapture&) = delete;
    ContentProblemCapture& operator=(const ContentProblemCapture&) = delete;

    const std::vector<ContentProblem>& Problems() const { return problems_; }
    std::vector<std::string> Lines() const;
    void Clear() { problems_.clear(); }

private:
    friend class ContentProblems;
    std::vector<ContentProblem> problems_;
    ContentProblemCapture* outer_;
};

// JSON pointer of a key below a place: escapes '~' and '/'.
std::string JsonPlace(const std::string& place, std::string_view key);
std::string JsonPlace(const std::string& place, size_t index);

}  // namespace engine
