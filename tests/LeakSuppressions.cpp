// Leak-checker suppressions built into every test program: allocations that the system's SDL, GL,
// EGL, font and sound libraries keep for the life of the process (an SDL thread's error buffer,
// Mesa's driver state). Built in rather than passed through LSAN_OPTIONS, so the program is clean
// however it is started.
//
// A suppression matches any frame of a leak's stack, so none names SDL's libraries as a whole:
// SDL_ttf, SDL_image and SDL_mixer allocate through SDL_malloc, and a font, picture or music of
// ours left open would be hidden. SDL's own keepings are named by the function that keeps them
// (tests/platform/backends/native/LibraryLeaksTest.cpp checks that ours still show).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:SDL_GetErrBuf\n"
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

// The leak checker finds a thread's dynamic TLS blocks in two ways: by watching __tls_get_addr,
// or by counting what the dynamic linker allocated as reachable. The first misreads a block of the
// software GL driver's libraries now and then (this toolchain's runtime against this glibc): the
// checker then reads a wild address at exit and the program fails with "Tracer caught signal 11"
// after its tests passed. The dynamic linker's allocations stay roots, so no leak is hidden.
// The sanitizer runtime looks this hook up by its reserved name.
extern "C" const char* __asan_default_options() { // NOLINT(bugprone-reserved-identifier)
    return "intercept_tls_get_addr=0";
}
