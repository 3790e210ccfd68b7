/*
 * Fills a folder with files, folders and links whose names match, or nearly match, those of
 * temporary files left by a writer, runs the cleanup for two target files, and checks name by name
 * what is gone. What decides is the exact name, being a plain file, and whether the process in the
 * name still runs.
 */
#include "files/replace_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The id of a process that has ended.
long ended_process() {
    const pid_t child = ::fork();
    // _exit ends the child without running the exit handlers or flushing the buffers it inherited
    // from the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so it is not even a zombie and its id no longer names a
    // process.
    return child;
}

enum class Kind { File, Folder, Link };

struct Leftover {
    std::string name;
    Kind kind;
    bool removed;
};

TEST(RemoveStaleTemporaries, RemovesOnlyPlainFilesOfTheWritersNamesWhoseProcessIsGone) {
    const fs::path root = fs::temp_directory_path() / ("files_tests_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "date");
    // The links point here, so a removal that followed them would show in this file.
    const fs::path outside = root / "outside";
    std::ofstream(outside) << "outside";

    const std::string own = std::to_string(::getpid());
    const std::string dead = std::to_string(ended_process());
    // A name to remove reads dot, target name, process id, counter, .tmp. The test's own id counts
    // as left over, while id 1 belongs to a process that runs for as long as the system does.
    const std::vector<Leftover> leftovers = {
        {".high.jan." + own + ".0.tmp", Kind::File, true},
        {".high.jan." + dead + ".17.tmp", Kind::File, true},
        {".kari.jan." + dead + ".0.tmp", Kind::File, true},
        {"kari.jan.tmp", Kind::File, true},  // a former name of the deal's writer
        // Another game, still running, may be writing this one.
        {".high.jan.1.0.tmp", Kind::File, false},
        // Not plain files.
        {".high.jan." + dead + ".1.tmp", Kind::Folder, false},
        {".high.jan." + dead + ".2.tmp", Kind::Link, false},
        {"kari.old", Kind::Link, false},
        // Names that only look like them.
        {"high.jan", Kind::File, false},
        {"kari.jan", Kind::File, false},
        {"high.jan." + dead + ".0.tmp", Kind::File, false},
        {".high.jan." + dead + ".tmp", Kind::File, false},
        {".high.jan." + dead + ".0.tmp.bak", Kind::File, false},
        {".high.jan." + dead + ".0.1.tmp", Kind::File, false},
        {".high.jan." + dead + ".x.tmp", Kind::File, false},
        {".high.jan.0" + dead + ".0.tmp", Kind::File, false},
        {".high.jan.0.0.tmp", Kind::File, false},
        {".high.jan.-" + dead + ".0.tmp", Kind::File, false},
        {".high.jan.99999999999.0.tmp", Kind::File, false},
        {".high.jam." + dead + ".0.tmp", Kind::File, false},
        {".high.jan." + dead + ".0.TMP", Kind::File, false},
        {"kari.jan.tmp~", Kind::File, false},
    };
    for (const Leftover& l : leftovers) {
        const fs::path p = root / "date" / l.name;
        if (l.kind == Kind::File) std::ofstream(p) << "left";
        if (l.kind == Kind::Folder) fs::create_directory(p);
        if (l.kind == Kind::Link) fs::create_symlink(outside, p);
    }

    files::remove_stale_temporaries(root / "date" / "high.jan");
    // kari.old is passed as a former name too, yet it stays because it is a link.
    files::remove_stale_temporaries(root / "date" / "kari.jan", {"kari.jan.tmp", "kari.old"});

    for (const Leftover& l : leftovers) {
        // symlink_status looks at the link itself instead of its target.
        EXPECT_EQ(!fs::exists(fs::symlink_status(root / "date" / l.name)), l.removed) << l.name;
    }
    EXPECT_EQ(contents(outside), "outside");
    EXPECT_TRUE(fs::is_symlink(root / "date" / (".high.jan." + dead + ".2.tmp")));
    fs::remove_all(root);
}

}  // namespace
