#pragma once
// Program start and main flow: the start-up sequence and the tables it creates.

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
// Enters Files/, records it as the Files folder and opens the debug log there.
void OpenFilesFolder();
void WriteLogHeader();

[[noreturn]] void RunProgram();

} // namespace glimmet
