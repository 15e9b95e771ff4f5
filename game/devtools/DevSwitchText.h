#pragma once
// Developer switches set from text: NAME=VALUE, as given on the command line
// (--dev NAME=VALUE) or as lines of the switch file in the data folder.
// Names are the DevSwitches fields (a nested record's fields as
// upgradeCameraData.upgradeCameraPos); values are true/false, numbers, text,
// and for colours and vectors numbers separated by commas (a list of colours:
// colours separated by ';').
#include <string>
#include <string_view>
#include <vector>

#include "game/base/DevSwitches.h"

namespace game {

struct DevSwitchText {
    // The switch file's name in the data folder.
    static constexpr const char* kFileName = "dev-switches.txt";

    // Sets one switch; false with a message naming the switch and the value.
    static bool Apply(DevSwitches& target, std::string_view assignment, std::string& error);
    // Every line of a switch file that sets something ('#' starts a comment);
    // false with "file:line: message" on the first bad line. A missing file is
    // no error (it is optional) and gives no lines.
    static bool ReadFile(const std::string& path, std::vector<std::string>& assignments, std::string& error);
    // The switch file of a data folder.
    static std::string FilePath(const std::string& dataDir);
    // Checks a file's lines and the command line's assignments against a
    // scratch record: false with the first problem.
    static bool Check(const std::string& filePath, const std::vector<std::string>& commandLine, std::string& error);
};

}  // namespace game
