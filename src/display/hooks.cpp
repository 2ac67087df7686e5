/*
 * Defines the one shared hook table and a call that skips empty hooks.
 */
#include "display/hooks.h"

namespace glimmet {

DisplayHooks Hooks;

void RunHook(void (*hook)()) {
    if (hook != nullptr) hook();
}

} // namespace glimmet
