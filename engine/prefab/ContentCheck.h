#pragma once
// Checks a content folder: loads every prefab and screen (*.json) under it,
// following the resources and nested prefabs they name, then runs the checks
// other modules add (the game's tables). Each problem is one
// "FILE: PLACE: message" line.
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/ContentProblems.h"

namespace engine {

class ContentCheck {
public:
    // A check over the current content root that reports through ContentProblems.
    using Check = std::function<void()>;
    // Adding a check under a name that exists replaces it.
    static void Add(std::string name, Check check);

    // Makes dir the content root (emptying the caches), checks it and returns
    // the problems in a stable order: prefabs by file, then the added checks.
    static std::vector<ContentProblem> Run(const std::string& dir);
};

}  // namespace engine
