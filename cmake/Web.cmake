# The browser build (Emscripten). Only header-only libraries from Debian's packages are used, through
# a folder of links so that the rest of /usr/include (the machine's C library) stays out of sight.
# Everything else the native build takes from libraries (SDL, curl, Beast, OpenSSL, libpng) the
# browser gives (platform/backends/web).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(QM_WEB_SYSINCLUDE "${CMAKE_BINARY_DIR}/sysinclude")
file(MAKE_DIRECTORY "${QM_WEB_SYSINCLUDE}")
foreach(pair "nlohmann|/usr/include/nlohmann")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 link)
  list(GET pair 1 target)
  if(NOT EXISTS "${target}")
    message(FATAL_ERROR "${target} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK "${target}" "${QM_WEB_SYSINCLUDE}/${link}" SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${QM_WEB_SYSINCLUDE}")
# WebGL 1 is the GL ES 2 of the browser; Emscripten brings the headers and the bindings.
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)

# The native build whose generated content (game/ and embedded/) the browser build serves.
set(QM_NATIVE_BUILD "${PROJECT_SOURCE_DIR}/build/play" CACHE PATH "native build folder holding the generated content")
