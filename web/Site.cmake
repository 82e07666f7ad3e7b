cmake_minimum_required(VERSION 3.25)
# Lays out the served folder of the browser build (see CMakeLists.txt). Run at every build: it
# copies only what changed.
foreach(v PAGE NATIVE GAME)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "Site.cmake needs -D${v}=...")
  endif()
endforeach()
set(bin "${GAME}/bin")
file(MAKE_DIRECTORY "${bin}/fonts" "${bin}/page")

foreach(f index.html page.js social.js page.css)
  file(COPY_FILE "${PAGE}/${f}" "${bin}/${f}" ONLY_IF_DIFFERENT)
endforeach()

foreach(font "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"
             "/usr/share/fonts/truetype/lato/Lato-Regular.ttf")
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "${font} is missing: run scripts/install-deps.sh")
  endif()
  get_filename_component(name "${font}" NAME)
  file(COPY_FILE "${font}" "${bin}/fonts/${name}" ONLY_IF_DIFFERENT)
endforeach()

set(embedded "${NATIVE}/embedded")
foreach(f StartupAssets.qmv EmbeddedAssets.qmv)
  if(NOT EXISTS "${embedded}/${f}")
    message(FATAL_ERROR "${embedded}/${f} is missing: build the native content first "
                        "(cmake --build <native build> --target content; `make web` does it)")
  endif()
  file(COPY_FILE "${embedded}/${f}" "${bin}/${f}" ONLY_IF_DIFFERENT)
endforeach()

# The page's own splash: the widest of the start-up pictures, taken out of the package when the
# package is newer than the copy.
set(splash "${bin}/page/splash.jpg")
if(NOT EXISTS "${splash}" OR "${embedded}/StartupAssets.qmv" IS_NEWER_THAN "${splash}")
  set(unpack "${GAME}/../page-unpack")
  file(REMOVE_RECURSE "${unpack}")
  file(MAKE_DIRECTORY "${unpack}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${embedded}/StartupAssets.qmv" splash/splash_1500x844.jpg
                  WORKING_DIRECTORY "${unpack}" RESULT_VARIABLE unpacked)
  if(NOT unpacked EQUAL 0 OR NOT EXISTS "${unpack}/splash/splash_1500x844.jpg")
    message(FATAL_ERROR "StartupAssets.qmv holds no splash/splash_1500x844.jpg")
  endif()
  file(COPY_FILE "${unpack}/splash/splash_1500x844.jpg" "${splash}")
  file(REMOVE_RECURSE "${unpack}")
endif()

# The content folders, as links into the native build.
file(GLOB content_dirs LIST_DIRECTORIES true "${NATIVE}/game/*")
foreach(dir ${content_dirs})
  get_filename_component(name "${dir}" NAME)
  if(name STREQUAL "bin" OR NOT IS_DIRECTORY "${dir}")
    continue()
  endif()
  if(IS_SYMLINK "${GAME}/${name}")
    file(READ_SYMLINK "${GAME}/${name}" current)
    if(current STREQUAL "${dir}")
      continue()
    endif()
    file(REMOVE "${GAME}/${name}")
  endif()
  file(CREATE_LINK "${dir}" "${GAME}/${name}" SYMBOLIC)
endforeach()
