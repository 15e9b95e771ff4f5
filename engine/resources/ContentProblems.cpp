/*
 * Sends a content problem to the error log or, while captures exist, to the newest one. Captures
 * form a stack: a static head pointer names the innermost, and outer_ links it to the one before.
 * They must be destroyed in reverse order of construction, because the destructor puts back
 * whatever head its constructor found.
 */
#include "engine/resources/ContentProblems.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
ContentProblemCapture*& Innermost() {
    static ContentProblemCapture* c = nullptr;
    return c;
}
}  // namespace

std::string ContentProblem::Line() const { return file + ": " + (place.empty() ? "/" : place) + ": " + message; }

void ContentProblems::Report(ContentProblem problem) {
    if (ContentProblemCapture* c = Innermost()) {
        c->problems_.push_back(std::move(problem));
        return;
    }
    Log::Error("{}", problem.Line());
}

ContentProblemCapture::ContentProblemCapture() : outer_(Innermost()) { Innermost() = this; }
ContentProblemCapture::~ContentProblemCapture() { Innermost() = outer_; }

std::vector<std::string> ContentProblemCapture::Lines() const {
    std::vector<std::string> out;
    for (auto& p : problems_) out.push_back(p.Line());
    return out;
}

std::string JsonPlace(const std::string& place, std::string_view key) {
    std::string out = place;
    out += '/';
    for (char c : key) {
        // Key "a/b~c" below "/x" becomes "/x/a~1b~0c".
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string JsonPlace(const std::string& place, size_t index) { return place + "/" + std::to_string(index); }

}  // namespace engine
