#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace glimmet {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The names in a folder, sorted.
std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TextFiles, ReadingSplitsAtLineFeedsDropsCarriageReturnsAndStopsAtNul) {
    TempDir dir;
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"\r\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"x\ry\r\n", {"xy"}},
        {std::string("ab\0cd\r\nef", 9), {"ab", "ef"}},
        {"caf\xE9\r\n", {"caf\xE9"}},
    };
    for (const Case& c : cases) {
        WriteBytes("t.txt", c.bytes);
        auto lines = ReadTextLines("t.txt");
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines);
    }
    EXPECT_FALSE(ReadTextLines("missing.txt").has_value());
    test::MakeFolder("folder");
    EXPECT_FALSE(ReadTextLines("folder").has_value());
}

TEST(TextFiles, WritingEndsEveryLineWithCrLfAndRoundTrips) {
    TempDir dir;
    const std::vector<std::string> lines = {"[Graphics]", "", "caf\xE9 \xFF"};
    ASSERT_TRUE(WriteTextFile("out.ini", lines));
    EXPECT_EQ(ReadBytes("out.ini"), "[Graphics]\r\n\r\ncaf\xE9 \xFF\r\n");
    EXPECT_EQ(*ReadTextLines("out.ini"), lines);
    EXPECT_EQ(FileNames("."), std::vector<std::string>{"out.ini"}) << "a temporary file was left";
}

// The file size limit of the process, for as long as it lives: a disk that takes no more bytes.
class FullDisk {
  public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        rlimit none = saved;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }

  private:
    rlimit saved{};
};

TEST(TextFiles, FailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    WriteBytes("keep.ini", "old\r\n");
    {
        FullDisk full;
        EXPECT_FALSE(WriteTextFile("keep.ini", {"new"}));
    }
    EXPECT_EQ(ReadBytes("keep.ini"), "old\r\n");
    EXPECT_EQ(FileNames("."), std::vector<std::string>{"keep.ini"}) << "a temporary file was left";
    int result =
        test::RunInReadOnlyFolder(dir.path(), [] { return WriteTextFile("keep.ini", {"new"}) ? 1 : 0; });
    if (result != -1) {
        EXPECT_EQ(result, 0) << "written into a folder that takes no new file";
    }
    EXPECT_EQ(ReadBytes("keep.ini"), "old\r\n");
    EXPECT_FALSE(WriteTextFile("no/such/folder.ini", {"x"}));
}

// Two writers of one file each use a temporary file of their own: neither finds the other's.
TEST(TextFiles, TemporaryNamesAreUnique) {
    TempDir dir;
    for (const char* taken : {"keep.ini.tmp", "keep.ini.000000"}) WriteBytes(taken, "another writer's");
    EXPECT_TRUE(WriteTextFile("keep.ini", {"mine"}));
    EXPECT_EQ(ReadBytes("keep.ini"), "mine\r\n");
    EXPECT_EQ(ReadBytes("keep.ini.tmp"), "another writer's");
}

TEST(TextFiles, WriterFlushesEveryLine) {
    TempDir dir;
    TextWriter writer = OpenTextWriter("log.txt");
    ASSERT_NE(writer.file, nullptr);
    WriteTextLine(writer, "one");
    EXPECT_EQ(ReadBytes("log.txt"), "one\r\n"); // on disk before the writer is closed
    CloseTextWriter(writer);
    TextWriter broken = OpenTextWriter("no/such/log.txt");
    EXPECT_FALSE(WriteTextLine(broken, "lost"));
    CloseTextWriter(broken);
}

TEST(Folders, TypesAndChanges) {
    TempDir dir;
    test::MakeFolder("Files/291");
    WriteBytes("Files/a.txt", "x");
    EXPECT_EQ(FileType("Files"), FileKind::Folder);
    EXPECT_EQ(FileType("Files/a.txt"), FileKind::File);
    EXPECT_EQ(FileType("nothing"), FileKind::None);
    EXPECT_EQ(FileType(""), FileKind::None);
    ASSERT_TRUE(ChangeDir("Files/291/"));
    EXPECT_TRUE(FileExists("../a.txt"));
    EXPECT_FALSE(ChangeDir("missing"));
    EXPECT_EQ(CurrentDir(), dir.path() + "/Files/291");
    EXPECT_TRUE(DeleteFile("../a.txt"));
    EXPECT_FALSE(DeleteFile("../a.txt"));
}

// An installed game: the player's folder is current and written; what is not there is read from the
// data folder at the same place below it, and nothing outside the data folder is reached through it.
TEST(Folders, NamesMissingFromThePlayersFolderAreReadFromTheData) {
    TempDir dir;
    test::MakeFolder("player/Files/291");
    test::MakeFolder("data/Files/291");
    test::MakeFolder("data/Files/Common");
    WriteBytes("data/Files/291/gfx.png", "data");
    WriteBytes("data/Files/291/both.txt", "data");
    WriteBytes("player/Files/291/both.txt", "player");
    WriteBytes("data/Files/Common/font.ttf", "data");
    WriteBytes("secret.txt", "outside");
    SetDataFolder(dir.path() + "/player", dir.path() + "/player/../data"); // as an install names it
    ASSERT_TRUE(ChangeDir("player/Files/291"));
    const std::string data = dir.path() + "/data/Files/";
    struct Case {
        const char* name;
        std::string read;
    };
    const Case cases[] = {
        {"gfx.png", data + "291/gfx.png"},
        {"both.txt", "both.txt"}, // the player's own copy wins
        {"../Common/font.ttf", data + "Common/font.ttf"},
        {"missing.png", "missing.png"},
        {"../../../secret.txt", "../../../secret.txt"}, // would leave the data folder
        {"/etc/hostname", "/etc/hostname"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadablePath(c.name), c.read) << c.name;
    EXPECT_EQ(FileType("gfx.png"), FileKind::File);
    EXPECT_EQ(ReadTextLines("both.txt")->front(), "player");
    EXPECT_EQ(ReadTextLines("gfx.png")->front(), "data");
    EXPECT_TRUE(WriteTextFile("gfx.png", {"mine"})); // written to the player's folder
    EXPECT_EQ(ReadBytes(dir.path() + "/data/Files/291/gfx.png"), "data");
    EXPECT_EQ(ReadTextLines("gfx.png")->front(), "mine");
    ChangeDir(dir.path());
    EXPECT_EQ(ReadablePath("gfx.png"), "gfx.png") << "outside the player's folder";
    ASSERT_TRUE(MirrorFolders(dir.path() + "/data", dir.path() + "/fresh"));
    EXPECT_EQ(FileType("fresh/Files/Common"), FileKind::Folder);
    EXPECT_EQ(FileType("fresh/Files/291/gfx.png"), FileKind::None) << "folders only, no files";
    SetDataFolder("", "");
    ChangeDir("player/Files/291");
    EXPECT_EQ(ReadablePath("../Common/font.ttf"), "../Common/font.ttf");
}

// One holder of a lock file at a time: while another process holds it, it is taken; the lock ends
// with that process, however it ends; the holder may ask again.
TEST(Folders, LockIsHeldUntilTheProcessEnds) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        int fd = open("running.lock", O_RDWR | O_CREAT, 0644);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char sign = 0;
    ASSERT_EQ(read(ready[0], &sign, 1), 1);
    EXPECT_EQ(LockUntilExit("running.lock"), LockState::Taken);
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    EXPECT_EQ(LockUntilExit("running.lock"), LockState::Held);
    EXPECT_EQ(LockUntilExit("running.lock"), LockState::Held);
    EXPECT_EQ(LockUntilExit("no/such/folder/running.lock"), LockState::Unavailable);
    close(ready[0]);
    close(ready[1]);
}

} // namespace
} // namespace glimmet
