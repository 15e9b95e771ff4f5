// Runs the repair-bench program the way scripts and players do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

// `code` is the program's exit code, or -1 when no pipe could be opened or the process did not
// exit normally. `output` holds stdout and stderr together, in the order they arrived.
struct Outcome {
    int code;
    std::string output;
};

// Goes through a shell by way of popen, so `args` is split at spaces and a path with a space in it
// would fall apart. popen hands back only stdout; the 2>&1 brings in the error messages the cases
// look for.
Outcome RepairBench(const std::string& args) {
    std::string cmd = std::string(RB_BINARY_DIR) + "/app/repair-bench " + args + " 2>&1";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The pipe has been read to its end before this wait, so the program cannot be stuck writing
    // into a full pipe while pclose waits for it.
    int status = pclose(p);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked before it
    // can be compared with 0, 1 or 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Exit codes follow one scheme: 0 for a run that did its work, 1 when a folder it needs is missing
// or cannot be made, 2 when the command line itself is refused.
TEST(RepairBenchTest, CommandLineOutcomes) {
    rbtest::TempDir data;
    // Put in front of every case. The content path is relative, so the test needs a working folder
    // that holds `content`. A case that gives --content again relies on the later value winning.
    const std::string common = "--content content --data-dir " + data.Path().string() + " ";
    // A file where a screenshot's folder would have to go.
    std::ofstream(data.File("file")) << "x";
    // A folder below a regular file cannot be made by any user, so this fails the same way
    // whatever the permissions are.
    const std::string blocked = data.File("file") + "/sub";
    struct Case {
        std::string args;
        int code;
        std::string fragment;
    } cases[] = {
        {"--headless --frames 3", 0, "done after 3 frames"},
        {"--headless --frames 61 --frame-time 0.5 --size 100x200 --seed 9", 0, "screen 100x200, frame time 0.5000 s, seed 9"},
        {"--frames 2", 0, "window: done after 2 frames"},
        {"--frames 2 --screenshot " + (data.Path() / "shot.png").string(), 0, "screenshot written to"},
        {"--frames 1 --screenshot " + (data.Path() / "new/deeper/shot.png").string(), 0, "screenshot written to"},
        {"--frames 1 --screenshot " + blocked + "/shot.png", 1, "cannot create its folder '" + blocked + "'"},
        {"--frames 2 --memory-every 2", 0, "window: frame 2, resident"},
        {"--frames 2 --memory-every 0", 2, "option --memory-every: '0' is not a number of frames"},
        {"--frames=2 --headless", 0, "done after 2 frames"},
        {"--help", 0, "--data-dir DIR"},
        {"--frames -1", 2, "option --frames: '-1' is not a number of frames"},
        {"--frame-time 0", 2, "option --frame-time: '0' is not a frame time"},
        // Too large for a float: refused here, not at run time.
        {"--frame-time 1e308", 2, "option --frame-time: '1e308' is not a frame time"},
        {"--frame-time inf", 2, "option --frame-time: 'inf' is not a frame time"},
        {"--frame-time 1e-60", 2, "option --frame-time: '1e-60' is not a frame time"},
        // The headless loop draws nothing, so it refuses to be asked for a picture.
        {"--headless --frames 1 --screenshot " + (data.Path() / "none.png").string(), 2,
         "option --screenshot needs the window, which --headless leaves out"},
        {"--size 405by720", 2, "option --size: '405by720' is not a size"},
        {"--seed", 2, "option --seed needs a value"},
        {"--headless=yes", 2, "option --headless takes no value"},
        {"--no-such-option", 2, "unknown option '--no-such-option'"},
        {"--content /no/such/folder", 1, "content folder '/no/such/folder' does not exist"},
        {"--content " + data.File("file"), 1, "content folder '" + data.File("file") + "' is not a folder"},
        {"--headless --frames 2 --dev freeSetLevelEntity=true --dev isNoGuide=true", 0, "developer switch isNoGuide=true"},
        {"--headless --frames 2 --dev noSuchSwitch=1", 2, "option --dev: no developer switch named 'noSuchSwitch'"},
        {"--headless --frames 2 --dev freeSetLevel=often", 2, "'often' is not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = RepairBench(common + c.args);
        // The codes and texts are expected, not asserted, so one bad case does not hide the ones
        // after it.
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.fragment), std::string::npos) << r.output;
    }
    // The refused headless run must not have written its picture before giving up.
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "none.png"));
}

// --check-content DIR checks DIR from any working folder; the default content
// folder need not exist there.
TEST(RepairBenchTest, CheckContentWorksFromAnyFolder) {
    rbtest::TempDir elsewhere;
    const std::string content = std::string(RB_SOURCE_DIR) + "/content";
    // Built by hand because RepairBench() puts the program first and leaves no place for the cd.
    // With &&, a failed cd gives a nonzero code instead of a check run from the wrong folder.
    std::string cmd = "cd " + elsewhere.Path().string() + " && " + std::string(RB_BINARY_DIR) +
                      "/app/repair-bench --check-content " + content + " 2>&1";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("check-content " + content + ": 0 problem(s)"), std::string::npos) << r.output;
    // A DIR that is not there is said as such.
    Outcome missing = RepairBench("--check-content " + elsewhere.File("nothing"));
    // Nothing was ever created under that name, and a folder that cannot be checked counts as a
    // failed run, not as one with 0 problems.
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.output.find(elsewhere.File("nothing") + ": /: not a folder"), std::string::npos) << missing.output;
}

}  // namespace
