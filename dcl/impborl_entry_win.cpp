// The entry point of impborl.dll. The library is linked without the C
// runtime's start-up code: it keeps no state outside the caller's work area,
// so there is nothing to set up when a process loads it or to undo when it
// is unloaded.
#include <windows.h>

extern "C" BOOL WINAPI impborlEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }
