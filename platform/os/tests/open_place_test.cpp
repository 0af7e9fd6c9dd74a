// Where a file or folder held open is now: after a rename on its drive, its
// new path; after a removal or a move to another drive (mv: a copy there,
// then a removal here), only that no name on its drive leads to it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "os/open_place.h"
#include "testenv/temp_path.h"

// POSIX leaves the declaration of environ to the program; mv passes it on so the child gets the
// same environment.
extern char **environ;

namespace {

namespace fs = std::filesystem;

// Works on a copy because mkdtemp fills in the X's in place; an empty string means no folder was
// made.
std::string madeTemp(const std::string &pattern) {
    std::string t = pattern;
    return mkdtemp(&t[0]) ? t : std::string();
}

// A folder on another file system than near's, or empty.
std::string otherDrive(const std::string &near) {
    struct stat here {};
    if (::stat(near.c_str(), &here) != 0) return {};
    const char *set = std::getenv("KALMORA_TEST_OTHER_DRIVE");
    for (const std::string c : {std::string(set ? set : ""), std::string("/dev/shm"), std::string("/run/shm"),
                                std::string("/tmp"), std::string("/var/tmp")}) {
        struct stat st {};
        // An unset variable becomes an empty candidate and is skipped here. Equal st_dev means the
        // same file system, where mv would merely rename.
        if (c.empty() || ::stat(c.c_str(), &st) != 0 || st.st_dev == here.st_dev) continue;
        // A candidate in which no folder can be made is passed over and the next one tried.
        const std::string made = madeTemp(c + "/kalmora-open-place-XXXXXX");
        if (!made.empty()) return made;
    }
    return {};
}

// mv from to, as a user runs it.
bool mv(const std::string &from, const std::string &to) {
    // Each path is its own argument and no shell is involved, so spaces in a path need no quoting.
    const char *argv[] = {"mv", from.c_str(), to.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "mv", nullptr, nullptr, const_cast<char *const *>(argv), environ) != 0) return false;
    int status = 0;
    // A child ended by a signal counts as failure, as does a nonzero exit code.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(OpenPlace, RenamedOnItsDriveItIsNamedWhereItIsElseOnlyGone) {
    const std::string dir = madeTemp(testenv::tempPath("open-place-XXXXXX"));
    ASSERT_FALSE(dir.empty());
    const std::string other = otherDrive(dir);
    enum How { Renamed, ToAnotherDrive, Removed };
    for (const How how : {Renamed, ToAnotherDrive, Removed}) {
        SCOPED_TRACE(how == Renamed ? "renamed" : how == Removed ? "removed" : "to another drive");
        // Without a second file system this case is recorded as a failure, not silently passed,
        // and the loop goes on to the remaining case.
        if (how == ToAnotherDrive && other.empty()) {
            ADD_FAILURE() << "no folder on another file system than " << dir << " (KALMORA_TEST_OTHER_DRIVE names one)";
            continue;
        }
        const std::string folder = dir + "/rec", file = folder + "/a.mp4";
        ASSERT_TRUE(fs::create_directory(folder));
        // Both descriptors stay open across the change below; they are all placeOfOpen gets to
        // find the file and folder by.
        const int f = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(f, 0);
        ASSERT_GE(d, 0);
        ASSERT_EQ(::write(f, "data", 4), 4);
        // Taken before anything moves, so a wrong answer later can be put down to the move.
        EXPECT_EQ(os::placeOfOpen(d).path, folder);
        EXPECT_EQ(os::placeOfOpen(f).path, file);
        const std::string moved = how == Renamed ? dir + "/rec.moved" : other + "/rec";
        if (how == Renamed) ASSERT_EQ(::rename(folder.c_str(), moved.c_str()), 0);
        // The target is an existing folder, so mv keeps the name and the copy ends up at other +
        // "/rec".
        if (how == ToAnotherDrive) ASSERT_TRUE(mv(folder, other + "/"));
        if (how == Removed) fs::remove_all(folder);
        // After mv to another drive the descriptors still refer to the removed originals, not to
        // the copies, so that case expects the same as a plain removal.
        const os::OpenPlace atFolder = os::placeOfOpen(d), atFile = os::placeOfOpen(f);
        if (how == Renamed) {
            EXPECT_FALSE(atFolder.gone);
            EXPECT_EQ(atFolder.path, moved);
            EXPECT_EQ(atFile.path, moved + "/a.mp4");
        } else {
            EXPECT_TRUE(atFolder.gone);
            EXPECT_TRUE(atFile.gone);
            EXPECT_EQ(atFolder.path, "");
            EXPECT_EQ(atFile.path, "");
        }
        // Four bytes is the length of "data" written above, which shows that mv really carried the
        // file over.
        if (how == ToAnotherDrive) EXPECT_EQ(fs::file_size(moved + "/a.mp4"), 4u) << "the copy is whole there";
        ::close(f);
        ::close(d);
        fs::remove_all(moved);
    }
    // A bad descriptor gives an empty path too, but gone stays false: gone is reported for
    // something that was open and lost its name, not for a failed lookup.
    EXPECT_FALSE(os::placeOfOpen(-1).gone);
    EXPECT_EQ(os::placeOfOpen(-1).path, "");
    fs::remove_all(dir);
    if (!other.empty()) fs::remove_all(other);
}

}  // namespace
