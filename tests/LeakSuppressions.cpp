// Leak-checker suppressions built into every test program: allocations that the system's SDL, GL,
// EGL, font and sound libraries keep for the life of the process (an SDL thread's error buffer,
// Mesa's driver state). Built in rather than passed through LSAN_OPTIONS, so the program is clean
// however it is started.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2\n"
           "leak:libEGL\n"
           "leak:libGLES\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi\n"
           "leak:libdrm\n"
           "leak:libfontconfig\n"
           "leak:libfreetype\n"
           "leak:libdbus\n"
           "leak:libpulse\n"
           "leak:libasound\n";
}
