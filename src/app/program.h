#pragma once
// Program start and main flow: the start-up sequence and the tables it creates.

#include <string>

#include "base/state.h"

namespace glimmet {

// Every global table at its size and start value, with the default settings and bindings: each
// subsystem's own start values, in the order the start-up sequence creates the tables.
void CreateTables();
// The frame step, the settings panel and the asset loading reach the screens and files above the
// display through these; CreateTables installs them first.
void InstallDisplayHooks();
// The window title, every table and the score file's default key: what the program sets up
// before it touches a file.
void PrepareProgram();
// Enters Files/, records it as the Files folder and opens the debug log there; false when the log
// cannot be written.
bool OpenFilesFolder();

// Where the program's files live, chosen before anything is read or written, and made the current
// folder (the one that holds Files/); returns it:
//  - a run folder, Files/ beside the program (what ./run, the tests and the benchmarks use): everything
//    there, whatever folder the program was started from;
//  - installed: the read-only data in share/glimmet beside the program's bin/, and the player's own
//    folder, $XDG_DATA_HOME/glimmet (~/.local/share/glimmet), where every file is written and a file
//    not found there is read from the data;
//  - neither: the current folder, which holds Files/ (the tests that run the program in-process).
std::string EnterPlayerFolder();
// The installed data seen from the program's folder.
inline const std::string InstalledDataFromProgram = GLIMMET_INSTALLED_DATA;
// One copy at a time per player folder: false, said on standard error, when another copy holds it.
bool ClaimPlayerFolder(const std::string& root);
constexpr const char* LockFileName = "running.lock";
// SDL game controller mappings for pads SDL does not know, read from the Files folder at start.
constexpr const char* PadMappingsFile = "gamecontrollerdb.txt";
// When the Files folder or the game folder cannot be written: said in the log (or on standard error
// when the log could not be opened) and on screen.
void SayUnwritableFiles(bool logOpen);
// When no sound output could be opened: one line on standard error and in the log, with SDL's reason.
void SayRunningSilent();
void WriteLogHeader();

[[noreturn]] void RunProgram();

} // namespace glimmet
