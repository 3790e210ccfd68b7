#include "files/replace_file.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root_);
        fs::create_directories(root_ / "date");
        std::ofstream(root_ / "outside") << "outside";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path date() const { return root_ / "date"; }

    const fs::path root_ = fs::temp_directory_path() / ("files_tests_" + std::to_string(::getpid()));
};

enum class Kind { File, Folder, Link, Pipe };

struct Leftover {
    std::string name;
    Kind kind;
    bool removed;
};

TEST_F(ReplaceFile, StartUpRemovesOnlyUnheldPlainFilesOfTheWritersNames) {
    const std::string own = std::to_string(::getpid());
    const std::vector<Leftover> leftovers = {
        {".high.jan.0123456789abcdef.tmp", Kind::File, true},
        {".kari.jan.fedcba9876543210.tmp", Kind::File, true},
        // As earlier versions named them, whether or not a process of that id runs: no writer
        // holds them.
        {".high.jan." + own + ".0.tmp", Kind::File, true},
        {".high.jan.1.17.tmp", Kind::File, true},
        {".kari.jan.4194304.99.tmp", Kind::File, true},
        {"kari.jan.tmp", Kind::File, true},  // a former name of the deal's writer
        // Not plain files.
        {".high.jan.00000000000000a1.tmp", Kind::Folder, false},
        {".high.jan.00000000000000a2.tmp", Kind::Link, false},
        {".high.jan.00000000000000a3.tmp", Kind::Pipe, false},
        {".high.jan." + own + ".2.tmp", Kind::Link, false},
        {"kari.old", Kind::Link, false},
        // Names that only look like them.
        {"high.jan", Kind::File, false},
        {"kari.jan", Kind::File, false},
        {".high.jan.0123456789ABCDEF.tmp", Kind::File, false},
        {".high.jan.0123456789abcde.tmp", Kind::File, false},
        {".high.jan.0123456789abcdef0.tmp", Kind::File, false},
        {".high.jan.0123456789abcdeg.tmp", Kind::File, false},
        {"high.jan.0123456789abcdef.tmp", Kind::File, false},
        {".high.jan.0123456789abcdef.tmp.bak", Kind::File, false},
        {".high.jan." + own + ".tmp", Kind::File, false},
        {".high.jan." + own + ".0.1.tmp", Kind::File, false},
        {".high.jan." + own + ".x.tmp", Kind::File, false},
        {".high.jan.0" + own + ".0.tmp", Kind::File, false},
        {".high.jan.0.0.tmp", Kind::File, false},
        {".high.jan.-" + own + ".0.tmp", Kind::File, false},
        {".high.jan.99999999999.0.tmp", Kind::File, false},
        {".high.jam." + own + ".0.tmp", Kind::File, false},
        {".high.jan." + own + ".0.TMP", Kind::File, false},
        {"kari.jan.tmp~", Kind::File, false},
    };
    for (const Leftover& l : leftovers) {
        const fs::path p = date() / l.name;
        if (l.kind == Kind::File) std::ofstream(p) << "left";
        if (l.kind == Kind::Folder) fs::create_directory(p);
        if (l.kind == Kind::Link) fs::create_symlink(root_ / "outside", p);
        if (l.kind == Kind::Pipe) {
            ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
        }
    }

    files::remove_stale_temporaries(date() / "high.jan");
    files::remove_stale_temporaries(date() / "kari.jan", {"kari.jan.tmp", "kari.old"});

    for (const Leftover& l : leftovers) {
        EXPECT_EQ(!fs::exists(fs::symlink_status(date() / l.name)), l.removed) << l.name;
    }
    EXPECT_EQ(contents(root_ / "outside"), "outside");
    EXPECT_TRUE(fs::is_symlink(date() / ".high.jan.00000000000000a2.tmp"));
}

// Someone who can write the folder puts files and links at every name that earlier versions
// would have tried for this process: the write goes through, and touches none of them.
TEST_F(ReplaceFile, PlantedNamesNeitherStopTheWriteNorAreFollowed) {
    const std::string own = ".high.jan." + std::to_string(::getpid()) + ".";
    for (int n = 0; n < 100; ++n) {
        const fs::path p = date() / (own + std::to_string(n) + ".tmp");
        if (n % 2 == 0) std::ofstream(p) << "planted";
        else fs::create_symlink(root_ / "outside", p);
    }
    const std::set<std::string> planted = listing(date());

    for (const char* text : {"first", "second"}) {
        ASSERT_EQ(files::replace_file(date() / "high.jan", text), std::nullopt);
        EXPECT_EQ(contents(date() / "high.jan"), text);
    }
    std::set<std::string> expected = planted;
    expected.insert("high.jan");
    EXPECT_EQ(listing(date()), expected);
    EXPECT_EQ(contents(date() / (own + "0.tmp")), "planted");
    EXPECT_EQ(contents(root_ / "outside"), "outside");
}

// A writer held in the middle of its write: the file size limit stops its second write() with
// SIGXFSZ, whose handler waits there until the test lets it go.
int paused_signal = -1;
int resume_signal = -1;

void hold_writer(int) {
    char c = 'p';
    if (::write(paused_signal, &c, 1) != 1) return;
    while (::read(resume_signal, &c, 1) < 0 && errno == EINTR) {
    }
}

// Runs the start-up clean-up in another process: in a PID namespace of its own where this
// machine allows one (there no process of this one's is to be seen), else a plain child.
void clean_up_from_another_process(const fs::path& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        const bool own_namespace = ::unshare(CLONE_NEWPID) == 0;
        const pid_t inner = own_namespace ? ::fork() : 0;
        if (inner == 0) {
            files::remove_stale_temporaries(file);
            ::_exit(0);
        }
        ::waitpid(inner, nullptr, 0);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
}

TEST_F(ReplaceFile, ALiveWritersTemporaryFileOutlastsTheCleanUp) {
    const fs::path file = date() / "high.jan";
    ASSERT_EQ(files::replace_file(file, "old"), std::nullopt);

    int paused[2];
    int resume[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resume), 0);
    paused_signal = paused[1];
    resume_signal = resume[0];
    struct sigaction hold {};
    hold.sa_handler = hold_writer;
    struct sigaction saved_action {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &hold, &saved_action), 0);
    rlimit saved_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    rlimit small = saved_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    std::optional<std::string> error;
    std::thread writer([&] {
        error = files::replace_file(file, std::string(100000, 'n'));
        const char done = 'd';  // so that a write that was never held cannot hang the test
        EXPECT_EQ(::write(paused[1], &done, 1), 1);
    });
    char c = 0;
    const bool held = ::read(paused[0], &c, 1) == 1 && c == 'p';
    std::set<std::string> during;
    if (held) {
        // The temporary file is there, and neither a clean-up in this process nor one in
        // another process (another PID namespace where allowed) takes it.
        files::remove_stale_temporaries(file);
        clean_up_from_another_process(file);
        during = listing(date());
    }
    c = 'r';
    EXPECT_EQ(::write(resume[1], &c, 1), 1);
    writer.join();
    ::setrlimit(RLIMIT_FSIZE, &saved_limit);
    ::sigaction(SIGXFSZ, &saved_action, nullptr);
    for (const int fd : {paused[0], paused[1], resume[0], resume[1]}) ::close(fd);

    ASSERT_TRUE(held);
    ASSERT_EQ(during.size(), 2u);
    const std::string temp = *during.begin() == "high.jan" ? *during.rbegin() : *during.begin();
    EXPECT_TRUE(temp.starts_with(".high.jan.") && temp.ends_with(".tmp")) << temp;
    // The held write fails on the size limit: the old file stays, the temporary file goes.
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, file.string() + ": cannot be written (File too large)");
    EXPECT_EQ(contents(file), "old");
    EXPECT_EQ(listing(date()), std::set<std::string>{"high.jan"});
}

}  // namespace
