# Cross toolchain: clang 14 for i686-w64-mingw32 on the MinGW-w64 headers and libraries that the
# GCC toolchain (cmake/mingw-i686.cmake) uses, posix thread model included. A second compiler
# keeps the sources free of what only GCC accepts.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${MINGW_TRIPLE})
# LLVM's resource compiler, which reads scripts as the Windows SDK's rc does, with clang as its
# preprocessor on the MinGW headers. It does not follow "#pragma code_page": the scripts are UTF-8.
set(CMAKE_RC_COMPILER llvm-windres-14)
set(CMAKE_RC_FLAGS_INIT "--target=${MINGW_TRIPLE} --codepage=65001 --preprocessor-arg=--sysroot=/usr/${MINGW_TRIPLE}")
set(CMAKE_SYSROOT /usr/${MINGW_TRIPLE})
# CMake sets MINGW for GCC only; the project's MinGW link options (-municode, static run-time)
# apply to this toolchain as well.
set(MINGW 1)

# clang does not recognise Debian's GCC folder name ("12-posix"); ask that GCC where its C++
# headers, libstdc++, libgcc and crtbegin.o/crtend.o live, and hand them to clang.
execute_process(COMMAND ${MINGW_TRIPLE}-gcc-posix -print-file-name=crtbegin.o
                OUTPUT_VARIABLE MINGW_GCC_CRTBEGIN OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE MINGW_GCC_RESULT)
if(NOT MINGW_GCC_RESULT EQUAL 0 OR NOT IS_ABSOLUTE "${MINGW_GCC_CRTBEGIN}")
  message(FATAL_ERROR "${MINGW_TRIPLE}-gcc-posix not found: install g++-mingw-w64-i686-posix")
endif()
get_filename_component(MINGW_GCC_LIB_DIR ${MINGW_GCC_CRTBEGIN} DIRECTORY)
set(MINGW_GCC_CXX_INCLUDE ${MINGW_GCC_LIB_DIR}/include/c++)
set(CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem ${MINGW_GCC_CXX_INCLUDE} -stdlib++-isystem ${MINGW_GCC_CXX_INCLUDE}/${MINGW_TRIPLE} -stdlib++-isystem ${MINGW_GCC_CXX_INCLUDE}/backward")
# -pthread links winpthreads after libgcc_eh, as GCC's posix thread model does.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld-14 -B${MINGW_GCC_LIB_DIR} -L${MINGW_GCC_LIB_DIR} -pthread")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
