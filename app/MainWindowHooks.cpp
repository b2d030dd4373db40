/*
 * Holds the program's one set of hooks, built on the first call and shared by reference.
 */
#include "app/MainWindowHooks.h"

MainWindowHooks& MainHooks() {
    static MainWindowHooks hooks;
    return hooks;
}
