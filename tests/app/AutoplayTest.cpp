// The play bot and recorded play, run as the program: a bot run recorded and
// replayed to the same saved state, a replay that goes another way caught at
// its frame, and the bot's and the recording's errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace autoplaytest {

// What a run left behind: its exit code, or -1 if it could not be started or did not exit
// normally, and its output with the error stream mixed in.
struct Outcome {
    int code;
    std::string output;
};

// Runs the built program through the shell and waits for it to end. Sound goes to SDL's dummy
// driver, so no audio device is needed.
Outcome Bench(const std::string& args) {
    // The test's own data folder must not win over --data-dir.
    const std::string cmd = "env -u RB_DATA_DIR SDL_AUDIODRIVER=dummy " + std::string(RB_BINARY_DIR) + "/app/repair-bench --content " +
                            std::string(RB_SOURCE_DIR) + "/content " + args + " 2>&1";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    // The exit status is only meaningful after a normal exit; anything else becomes -1, which no
    // test here expects.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A file that cannot be opened reads as an empty string rather than failing the test.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Has(const Outcome& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

// GoogleTest builds a new fixture for each test, so saved state and recordings do not carry over
// from one to the next. DataDir starts with a space so that it can be appended straight to other
// arguments.
class AutoplayTest : public ::testing::Test {
protected:
    rbtest::TempDir data, files;
    std::string DataDir() const { return " --data-dir " + data.Path().string(); }
};

TEST_F(AutoplayTest, ARecordedBotRunReplaysToTheSameSavedStateAndAMovedTouchDivergesAtItsFrame) {
    const std::string rec = files.File("run.rec");
    Outcome played = Bench("--headless --autoplay 2 --platform sim --record " + rec + DataDir());
    ASSERT_EQ(played.code, 0) << played.output;
    EXPECT_TRUE(Has(played, "autoplay: 2 level parts played")) << played.output;
    EXPECT_TRUE(Has(played, "autoplay: 1 of 2 level parts")) << played.output;
    EXPECT_TRUE(Has(played, "SuccessUI_LevelPart presses")) << "the reward screen is passed by a press";
    // Taken before the replay starts, so that the comparison below would show anything the replay
    // wrote here.
    const std::string saved = Read(data.File("settings.db"));

    // The replay is given the same data folder on purpose: it has to match the recording and still
    // leave that folder's saved state as it was.
    Outcome replayed = Bench("--replay " + rec + DataDir());
    EXPECT_EQ(replayed.code, 0) << replayed.output;
    EXPECT_TRUE(Has(replayed, "replay: matched the recorded run")) << replayed.output;
    EXPECT_EQ(Read(data.File("settings.db")), saved) << "the replay plays in a folder of its own";

    // The same run with its touches moved aside after the first few: the replay says where it parted.
    std::istringstream in(Read(rec));
    std::ofstream out(files.File("moved.rec"));
    std::string line;
    long firstMoved = -1;
    int events = 0;
    // Copies the recording line by line and changes only the touch lines after the twentieth, so
    // the replay begins like the original run and parts from it later.
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string kind, type;
        long frame = 0;
        float x = 0, y = 0;
        // The counter sits last in the condition, so it goes up only for lines that parse fully
        // and start with e. The first 20 pass unchanged; from the 21st on x grows by 300, so 120
        // is written as 420.000000. firstMoved keeps the frame of the first one changed.
        if (f >> kind >> frame >> type >> x >> y && kind == "e" && ++events > 20) {
            if (firstMoved < 0) firstMoved = frame;
            line = "e " + std::to_string(frame) + " " + type + " " + std::to_string(x + 300) + " " + std::to_string(y);
        }
        out << line << '\n';
    }
    // Closed here so that the whole file is on disk before another process reads it.
    out.close();
    ASSERT_GE(firstMoved, 0) << "the recording holds touches";
    Outcome diverged = Bench("--replay " + files.File("moved.rec"));
    // A replay that runs but parts from its recording ends with 1; the last test shows 2 for
    // recordings that cannot be used at all.
    EXPECT_EQ(diverged.code, 1) << diverged.output;
    const size_t at = diverged.output.find("the replay diverges at frame ");
    ASSERT_NE(at, std::string::npos) << diverged.output;
    // The searched text is 29 characters long, so the number starts right after it, and stol stops
    // at the first character that is not a digit. The frame may be later than firstMoved, as a
    // moved touch need not change anything at once.
    EXPECT_GE(std::stol(diverged.output.substr(at + 29)), firstMoved) << diverged.output;
}

// The bot's own step that is not a touch (the appliance it starts at) is in the recording too.
TEST_F(AutoplayTest, ARunStartedAtAnotherApplianceReplays) {
    const std::string rec = files.File("fridge.rec");
    // Only the recorded run is told about appliance 6. The replay's command line does not name it,
    // so a match means that the choice came from the recording.
    Outcome played = Bench("--headless --autoplay 1 --autoplay-appliance 6 --platform sim --record " + rec + DataDir());
    ASSERT_EQ(played.code, 0) << played.output;
    EXPECT_TRUE(Has(played, "autoplay: starting at appliance 6")) << played.output;
    Outcome replayed = Bench("--replay " + rec);
    EXPECT_EQ(replayed.code, 0) << replayed.output;
    EXPECT_TRUE(Has(replayed, "replay: matched the recorded run")) << replayed.output;
}

// The recorded run is offscreen and stops after 40 frames. The replay gets neither option, so the
// 40 in its message has to come from the recording.
TEST_F(AutoplayTest, AWindowRunRecordedWithoutTouchesReplaysHeadless) {
    const std::string rec = files.File("window.rec");
    Outcome played = Bench("--offscreen --frames 40 --record " + rec + DataDir());
    ASSERT_EQ(played.code, 0) << played.output;
    Outcome replayed = Bench("--replay " + rec + DataDir());
    EXPECT_EQ(replayed.code, 0) << replayed.output;
    EXPECT_TRUE(Has(replayed, "matched the recorded run after 40 frames")) << replayed.output;
}

// Ten level parts from a fresh start reach the key boxes (after the ninth), the
// lucky box, the level's coins, a bonus level and the store's first purchase.
// With videos every offer is taken; without, each is declined with no thanks.
// The run with videos is recorded and replays to the same saved state.
TEST_F(AutoplayTest, TheBotPlaysEveryScreenOfTheChainAndBuysInTheStore) {
    // One row per way of playing: with the simulated platform the offers are taken, with an empty
    // platform they are declined. The listed presses are looked up one by one in the output, so
    // their order is not checked.
    struct Case {
        std::string platform;
        std::vector<std::string> presses;
    } cases[] = {
        {"--platform sim",
         {"SuccessUI_KeyUI presses box 0", "SuccessUI_KeyUI presses three more keys 1",
          "SuccessUI_KeyUI presses three more keys 2", "SuccessUI_KeyUI presses box 8", "SuccessUI_KeyUI presses collect the skin",
          "SuccessUI_KeyUI presses continue", "SuccessUI_LuckyBox presses open the box", "SuccessUI_LuckyBox presses collect",
          "SuccessUI_Level presses the level's coins", "SuccessUI_BeforeBonus presses play the bonus level",
          "SuccessUI_AfterBonus presses collect", "MainUI presses STORE", "StoreUI presses unlock a skin", "StoreUI presses back"}},
        {"",
         {"SuccessUI_KeyUI presses box 2", "SuccessUI_KeyUI presses no thanks", "SuccessUI_LuckyBox presses no thanks",
          "SuccessUI_Level presses no thanks", "SuccessUI_BeforeBonus presses no thanks"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform.empty() ? "no videos" : c.platform);
        // Folders of the case's own instead of the fixture's, so that the second way of playing
        // also starts without any progress.
        rbtest::TempDir fresh, recs;
        const std::string rec = recs.File("chain.rec");
        const std::string dir = " --data-dir " + fresh.Path().string();
        Outcome played = Bench("--headless --autoplay 10 " + c.platform + " --record " + rec + dir);
        ASSERT_EQ(played.code, 0) << played.output;
        EXPECT_TRUE(Has(played, "autoplay: 10 level parts played")) << played.output;
        for (const std::string& press : c.presses) EXPECT_TRUE(Has(played, "autoplay: " + press)) << press;
        // The run without videos is checked by its presses alone; the replay below is for the run
        // with videos.
        if (c.platform.empty()) continue;
        EXPECT_FALSE(Has(played, "skins 1 of")) << "the key boxes and the store give skins";
        const std::string saved = Read(fresh.File("settings.db"));
        Outcome replayed = Bench("--replay " + rec + dir);
        EXPECT_EQ(replayed.code, 0) << replayed.output;
        EXPECT_TRUE(Has(replayed, "replay: matched the recorded run")) << replayed.output;
        EXPECT_EQ(Read(fresh.File("settings.db")), saved);
    }
}

TEST_F(AutoplayTest, TheBotAndTheRecordingSayWhatWentWrong) {
    // Three broken recordings: one that stops without its end line, one with an unknown word on
    // its third line, hence the :3: expected below, and one that is no recording from its first
    // line. Each stream is a temporary, so its file is written and closed before the program runs.
    // none.rec is deliberately never created.
    std::ofstream(files.File("open.rec")) << "repair-bench recording 1\nseed 1\nsize 10 10\nd 0 0\n";
    std::ofstream(files.File("odd.rec")) << "repair-bench recording 1\nseed 1\nwhatever 3\n";
    std::ofstream(files.File("other.txt")) << "hello\n";
    struct Case {
        std::string args;
        int code;
        std::string fragment;
    } cases[] = {
        // A level part that cannot finish in time names itself, the step and the part.
        {"--headless --autoplay 1 --autoplay-limit 300", 1, "stopped at step '"},
        {"--headless --autoplay 1 --autoplay-limit 300", 1, "it did not finish within 300 frames"},
        {"--headless --autoplay 1 --autoplay-appliance 99", 1, "no level brings appliance 99"},
        {"--headless --autoplay 0", 2, "option --autoplay: '0' is not a whole number of 1 or more"},
        {"--headless --autoplay 2 --autoplay-limit x", 2, "option --autoplay-limit: 'x'"},
        {"--replay " + files.File("open.rec"), 2, files.File("open.rec") + ": the recording has no end line"},
        {"--replay " + files.File("odd.rec"), 2, files.File("odd.rec") + ":3: an unknown line 'whatever'"},
        {"--replay " + files.File("other.txt"), 2, files.File("other.txt") + ":1: not a recording"},
        {"--replay " + files.File("none.rec"), 2, "cannot read the recording '" + files.File("none.rec") + "'"},
        {"--replay " + files.File("odd.rec") + " --record " + files.File("x.rec"), 2,
         "--record and --replay do not go together"},
    };
    // Code 1 stands for a bot run that started and could not be completed, code 2 for options or
    // recordings that are refused. The last row names a broken recording yet expects the complaint
    // about the two options, so that conflict has to be reported ahead of the file's contents.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // A new data folder per case keeps the progress of one run from changing where the next
        // one starts.
        rbtest::TempDir fresh;
        Outcome r = Bench(c.args + " --data-dir " + fresh.Path().string());
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_TRUE(Has(r, c.fragment)) << r.output;
    }
}

}  // namespace autoplaytest
