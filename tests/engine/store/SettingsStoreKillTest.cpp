// Kills a writing process at an arbitrary moment and checks what it had
// reported as saved. The writer is this test program itself, re-run with a
// filter that selects only the disabled writer case below.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TempDir.h"

using engine::SettingsStore;

namespace {

constexpr const char* kFileVar = "RB_TEST_WRITER_FILE";
constexpr const char* kFdVar = "RB_TEST_WRITER_FD";

// Each step saves its own key, then a pair of keys in one batch, then reports
// the step number: after a kill every reported step must be there.
TEST(SettingsStoreWriter, DISABLED_WritesUntilKilled) {
    const char* file = std::getenv(kFileVar);
    const char* fd = std::getenv(kFdVar);
    if (!file || !fd) GTEST_SKIP() << "only run by the kill test";
    int out = std::atoi(fd);
    SettingsStore s(file);
    for (int i = 1;; ++i) {
        s.SetInt("step" + std::to_string(i), i);
        {
            SettingsStore::Batch b(s);
            s.SetInt("pair.a", i);
            s.SetString("pair.b", std::to_string(i));
        }
        if (write(out, &i, sizeof i) != sizeof i) std::_Exit(3);
    }
}

std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

TEST(SettingsStoreKill, EveryReportedWriteSurvivesSigkill) {
    rbtest::TempDir dir;
    std::string file = dir.File("settings.db");
    // Kill after different amounts of work so the kill lands in different places.
    for (int killAfter : {1, 37, 250}) {
        SCOPED_TRACE(killAfter);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::string fdText = std::to_string(fds[1]);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            setenv(kFileVar, file.c_str(), 1);
            setenv(kFdVar, fdText.c_str(), 1);
            execl("/proc/self/exe", "store-writer", "--gtest_filter=SettingsStoreWriter.DISABLED_WritesUntilKilled",
                  "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        close(fds[1]);
        std::vector<int> reported;
        int value = 0;
        while (static_cast<int>(reported.size()) < killAfter && read(fds[0], &value, sizeof value) == sizeof value)
            reported.push_back(value);
        kill(pid, SIGKILL);
        // Steps reported between our decision and the kill count too.
        while (read(fds[0], &value, sizeof value) == sizeof value) reported.push_back(value);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own: " << status;
        ASSERT_GE(static_cast<int>(reported.size()), killAfter);

        EXPECT_EQ(IntegrityCheck(file), "ok");
        engine::LogCapture log;
        SettingsStore s(file);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        for (int step : reported) ASSERT_EQ(s.GetInt("step" + std::to_string(step)), step);
        int a = s.GetInt("pair.a");
        EXPECT_GE(a, reported.back());
        EXPECT_EQ(s.GetString("pair.b"), std::to_string(a));  // a batch is all or nothing
        s.DeleteAll();
    }
}

// A write the disk refuses (here: over the file size limit) is kept for the
// session, reported once, and saved by the next write that succeeds. Runs in a
// child process because it changes process-wide limits.
int RefusedWriteScenario(const std::string& file) {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    {
        SettingsStore s(file);
        s.SetInt("coins", 1);
        engine::LogCapture log;
        signal(SIGXFSZ, SIG_IGN);
        namespace fs = std::filesystem;
        auto limit = static_cast<rlim_t>(std::max(fs::file_size(file), fs::file_size(file + "-wal")));
        rlimit small{limit, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        const std::string big(200000, 'x');
        s.SetString("big", big);
        s.SetInt("coins", 2);
        check(s.GetString("big") == big && s.GetInt("coins") == 2, "values kept for the session");
        check(s.UnsavedCount() == 2, "two unsaved writes");
        check(log.Count(engine::LogLevel::Error) == 1, "one error for a run of failures");
        check(log.Contains("could not save \"big\"", engine::LogLevel::Error), "the error names the key");
        check(log.Contains(file, engine::LogLevel::Error), "the error names the file");
        rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &unlimited);
        s.SetInt("keys", 3);
        check(s.UnsavedCount() == 0, "retried with the next write");
    }
    SettingsStore again(file);
    check(again.GetString("big").size() == 200000 && again.GetInt("coins") == 2 && again.GetInt("keys") == 3,
          "all saved after the retry");
    return failures;
}

TEST(SettingsStoreDiskFull, RefusedWriteIsKeptReportedAndRetried) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    rbtest::TempDir dir;
    std::string file = dir.File("settings.db");
    EXPECT_EXIT(std::exit(RefusedWriteScenario(file) == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
