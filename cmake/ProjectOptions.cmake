# Compiler settings shared by every target of both build trees.
if(MSVC)
  add_compile_options(/W4 /utf-8 /permissive-)
  add_compile_definitions(_CRT_SECURE_NO_WARNINGS)
else()
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  # No build folder in the objects (__FILE__, debug information): builds of one commit in two
  # folders give the same bytes. The build tree is named after the source tree, so that a tree
  # outside the sources maps as well as one inside them.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/)
endif()

if(WIN32)
  # Unicode Win32 API throughout; narrow texts are passed to the "A" functions explicitly.
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  if(MINGW)
    # No MinGW run-time DLLs next to the executable.
    add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
    # No link time in the PE header: the same sources link to the same bytes.
    add_link_options(-Wl,--no-insert-timestamp)
    # Sections start on page boundaries in the file as in memory, so that Wine maps the image
    # from the file, paging in what runs, instead of reading every section into private memory.
    add_link_options(-Wl,--file-alignment,4096)
  else()
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    # As above: sections on page boundaries in the file, for a mapping without copies under Wine.
    add_link_options(/FILEALIGN:4096)
  endif()
  # The static archive: the executable must not need a zlib DLL beside it.
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
else()
  option(ENABLE_FUZZING "Build the libFuzzer targets (needs clang)" OFF)
  if(ENABLE_FUZZING)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  option(ENABLE_SANITIZERS "Build host code with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
  if(ENABLE_SANITIZERS AND NOT ENABLE_FUZZING)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
  endif()
  find_package(ZLIB REQUIRED)
endif()

# stb_image comes from Debian's libstb-dev (header only), or from STB_INCLUDE_DIR elsewhere.
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH)
if(NOT STB_INCLUDE_DIR)
  message(FATAL_ERROR "stb_image.h not found: install libstb-dev or set STB_INCLUDE_DIR")
endif()
