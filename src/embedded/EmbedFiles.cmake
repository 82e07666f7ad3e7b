# Writes a C++ source that compiles files in as static data and registers them with
# game::embedded::EmbeddedFiles (run with cmake -P at build time).
#   -DDIR=<folder the files are in>  -DNAMES=<name|name|...>  -DOUT=<source to write>
# A file that is missing is left out (the program logs it and falls back when it asks for it).
string(REPLACE "|" ";" NAMES "${NAMES}")
set(body "")
set(calls "")
set(index 0)
foreach(name IN LISTS NAMES)
  set(path "${DIR}/${name}")
  if(NOT EXISTS "${path}")
    message(WARNING "built-in file ${path} is missing; the program will run without it")
    continue()
  endif()
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  if(hex_length EQUAL 0)
    continue()
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "alignas(16) const unsigned char file${index}[] = {${bytes}};\n")
  string(APPEND calls "    EmbeddedFiles::add(\"${name}\", std::span<const std::uint8_t>(file${index}, sizeof file${index}));\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUT}.tmp"
  "// Generated at build time from the content generator's output; do not edit.\n"
  "#include \"embedded/BuiltInFiles.h\"\n#include \"embedded/EmbeddedFiles.h\"\n\n"
  "#include <cstdint>\n#include <span>\n\nnamespace {\n${body}} // namespace\n\n"
  "void game::embedded::registerBuiltInFiles() {\n    using game::embedded::EmbeddedFiles;\n${calls}}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
