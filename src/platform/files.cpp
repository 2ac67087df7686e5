/*
 * Maps file names to paths and reads and writes text files and folders on a POSIX system.
 * SetDataFolder stores the player and data roots that ReadablePath uses to send a name missing
 * from the current folder to the same place below the data folder. FileType, FileExists and
 * ReadTextLines read through ReadablePath, while deleting, writing and locking use the name as
 * given. Whole files are replaced through a synced temporary file and a rename. The TextWriter
 * functions instead append line by line to a file held open. LockUntilExit keeps one flock per
 * process for the rest of its life.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glimmet {

namespace {

// Both stay empty until SetDataFolder; an empty DataRoot turns the fallback off.
std::string PlayerRoot, DataRoot;

// What is at the path itself, with no data folder consulted.
FileKind KindAt(const std::string& path) {
    struct stat info;
    // stat follows links; a missing path and any stat failure both give None, and anything not a
    // folder counts as a file.
    if (path.empty() || stat(path.c_str(), &info) != 0) return FileKind::None;
    return S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::File;
}

// write may take fewer bytes than asked, so this loops; EINTR is retried, while 0 or any other
// error fails.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string EncodeLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

void SetDataFolder(const std::string& playerRoot, const std::string& dataRoot) {
    // In plain form, so that paths below them compare part by part ("bin/../share" is "share").
    auto plain = [](const std::string& path) {
        return path.empty() ? path : std::filesystem::path(path).lexically_normal().string();
    };
    PlayerRoot = plain(playerRoot);
    DataRoot = plain(dataRoot);
}

std::string ReadablePath(const std::string& name) {
    // A name is kept as it is when there is no data folder, when it is empty or absolute, or when
    // it exists relative to the current folder.
    if (DataRoot.empty() || name.empty() || name[0] == '/' || KindAt(name) != FileKind::None) return name;
    namespace fs = std::filesystem;
    // With the player root /p and the current folder /p/levels, below is "levels", so "a.txt" is
    // looked for as <data root>/levels/a.txt.
    fs::path below = fs::path(CurrentDir()).lexically_relative(PlayerRoot);
    if (below.empty() || *below.begin() == "..") return name; // outside the player's folder
    fs::path copy = (fs::path(DataRoot) / below / name).lexically_normal();
    fs::path inside = copy.lexically_relative(DataRoot);
    // A name that climbs out of the data root, such as "../../x", falls back to the name itself.
    if (inside.empty() || *inside.begin() == "..") return name;
    return KindAt(copy.string()) != FileKind::None ? copy.string() : name;
}

FileKind FileType(const std::string& name) {
    return KindAt(ReadablePath(name));
}

bool FileExists(const std::string& name) {
    return FileType(name) == FileKind::File;
}

// Unlike the readers, DeleteFile and ChangeDir never consult the data folder.
bool DeleteFile(const std::string& name) {
    return unlink(name.c_str()) == 0;
}

bool ChangeDir(const std::string& path) {
    return chdir(path.c_str()) == 0;
}

std::string CurrentDir() {
    std::string path(4096, '\0');
    // Returns empty when the current folder's path does not fit in the 4096-byte buffer.
    if (getcwd(path.data(), path.size()) == nullptr) return "";
    path.resize(path.find('\0'));
    return path;
}

bool MakeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories reports false for a folder that already exists, so success is judged by
    // is_directory afterwards.
    return std::filesystem::is_directory(path, error);
}

bool MirrorFolders(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    bool made = MakeFolders(to);
    // Stops at the first folder that cannot be made or the first iteration error; each
    // sub-folder's path relative to from is joined below to.
    for (fs::recursive_directory_iterator it(from, error), end; made && !error && it != end;
         it.increment(error))
        if (it->is_directory(error))
            made = MakeFolders(to + "/" + fs::relative(it->path(), from, error).string());
    return made && !error;
}

bool FolderWritable(const std::string& path) {
    return access(path.c_str(), W_OK | X_OK) == 0;
}

std::string ProgramFolder() {
    std::error_code error;
    // This relies on the /proc/self/exe link of Linux.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "" : program.parent_path().string();
}

std::string PlayerDataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An XDG_DATA_HOME that is empty or relative is ignored; with HOME unset the result is
    // "/.local/share".
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share";
}

LockState LockUntilExit(const std::string& name) {
    // The descriptor stays open for the rest of the process; the lock ends with it, however it ends.
    // A lock this process holds already is kept (a second descriptor would contend with the first).
    static std::string held;
    // Comparing the absolute, normalised path makes "x/../lock" and "lock" the same held lock.
    const std::string path = std::filesystem::absolute(name).lexically_normal().string();
    if (path == held) return LockState::Held;
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock works on a read-only descriptor too, so a file that cannot be written can still be
    // locked.
    if (fd < 0) fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LockState::Unavailable;
    // On success fd is never closed, which keeps the lock until the process ends.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = path;
        return LockState::Held;
    }
    // errno is read before close can change it; only EWOULDBLOCK means another holder, and any
    // other error gives Unavailable.
    bool taken = errno == EWOULDBLOCK;
    close(fd);
    return taken ? LockState::Taken : LockState::Unavailable;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& name) {
    const std::string path = ReadablePath(name);
    if (KindAt(path) != FileKind::File) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    bool cut = false; // a NUL ended this line; skip to LF
    // True while bytes have come since the last LF, so an unterminated last line is still kept.
    bool pending = false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (size_t i = 0; i < n; i++) {
            char c = buffer[i];
            pending = true;
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
                cut = false;
                pending = false;
            } else if (cut || c == '\r') {
                continue;
            } else if (c == '\0') {
                cut = true;
            } else {
                line += c;
            }
        }
    }
    std::fclose(file);
    // "a\nb" gives [a, b], "a\n" gives [a], and an empty file gives [""].
    if (pending || lines.empty()) lines.push_back(line);
    return lines;
}

bool WriteTextFile(const std::string& name, const std::vector<std::string>& lines) {
    // A name of its own for each write, so that two writers never share a temporary file.
    std::string temp = name + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp creates the file 0600, so it is widened to 0644; fsync comes before the rename so
    // that the new name points only to data already on disk.
    bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, EncodeLines(lines)) && fsync(fd) == 0;
    // close runs even after an earlier failure, so the descriptor is always released.
    ok = (close(fd) == 0) && ok;
    if (ok) ok = rename(temp.c_str(), name.c_str()) == 0;
    // On any failure only the temporary file is removed, and the old file stays untouched.
    if (!ok) unlink(temp.c_str());
    return ok;
}

TextWriter OpenTextWriter(const std::string& name) {
    return TextWriter{std::fopen(name.c_str(), "wb")};
}

bool WriteTextLine(TextWriter& writer, const std::string& text) {
    if (writer.file == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), writer.file) == text.size();
    ok = std::fwrite("\r\n", 1, 2, writer.file) == 2 && ok;
    // fflush runs even when a write failed, and any failure among the three makes the result
    // false.
    return std::fflush(writer.file) == 0 && ok;
}

void CloseTextWriter(TextWriter& writer) {
    if (writer.file != nullptr) std::fclose(writer.file);
    // Nulling the file makes a second close do nothing and makes later WriteTextLine calls return
    // false.
    writer.file = nullptr;
}

} // namespace glimmet
