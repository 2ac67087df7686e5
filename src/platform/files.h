#pragma once
// Files and folders: bare names relative to the current folder, text read and written byte for byte.
//
// An installed game keeps two folders: the player's, which is made the current folder and where every
// file is written, and the read-only data of the install. A name that is not in the player's folder is
// read from the data folder, at the same place below it (SetDataFolder); the file functions below and
// the loaders of pictures, sounds and fonts all read through ReadablePath. Without a data folder, names
// are the current folder's only.
//
// Text files hold one byte per character. Every line is written followed by CR LF. When read, a line
// ends at LF, every CR is dropped, and a NUL byte ends the line early (the rest up to LF is skipped).
// Reading a file gives at least one line: an empty file reads as one empty line, and a last line
// without LF still counts. Files that keep the user's data are written to a temporary file that is
// renamed over the old one, so a crash or a full disk never leaves half a file behind.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace glimmet {

enum class FileKind { None, File, Folder };

// playerRoot and dataRoot are absolute; an empty dataRoot turns the fallback off.
void SetDataFolder(const std::string& playerRoot, const std::string& dataRoot);
// The name itself when it exists in the current folder or has no counterpart in the data folder,
// else the path of the data folder's copy.
std::string ReadablePath(const std::string& name);

FileKind FileType(const std::string& name); // of the readable file
bool FileExists(const std::string& name);
bool DeleteFile(const std::string& name);
bool ChangeDir(const std::string& path);
std::string CurrentDir();
bool MakeFolders(const std::string& path); // the folder and every missing folder above it
// Every folder below `from` made below `to` as well (the files are not copied); false when one cannot be.
bool MirrorFolders(const std::string& from, const std::string& to);
bool FolderWritable(const std::string& path);
std::string ProgramFolder();  // the folder of the running program, or empty when it cannot be told
std::string PlayerDataHome(); // $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute

// An exclusive lock held on a file (created when missing) until the process ends. Held: this process
// has it; Taken: another process holds it; Unavailable: the file can be neither created nor opened.
enum class LockState { Held, Taken, Unavailable };
LockState LockUntilExit(const std::string& name);

// The lines of a text file, or nothing when it cannot be opened.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& name);

// Replaces the file with these lines: written to a temporary file of a unique name in the same folder,
// synced and renamed over the old file. On any failure the old file is left as it was and false is
// returned.
bool WriteTextFile(const std::string& name, const std::vector<std::string>& lines);

// A text file held open for writing line by line (the debug log). Each line reaches the file at once.
struct TextWriter {
    std::FILE* file = nullptr;
};

TextWriter OpenTextWriter(const std::string& name); // truncates; file is null when it cannot be created
bool WriteTextLine(TextWriter& writer, const std::string& text);
void CloseTextWriter(TextWriter& writer);

} // namespace glimmet
