# Cross-builds for 64-bit Windows with Debian's mingw-w64 (GCC with the POSIX thread model, for
# std::jthread and std::mutex). The libraries built for it from Debian's sources (pixman,
# libpng) lie in TEV_WINDOWS_DEPS (scripts/build-windows makes them); Debian's mingw-w64 zlib
# lies in the compiler's own root. Programs built here run under Wine (wine-run beside this
# file) when ctest runs them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TEV_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TEV_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TEV_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${TEV_MINGW_HOST}-windres)

# In the source tree the libraries lie where scripts/build-windows builds them; installed in
# the Windows package (lib/cmake/tevslider), the file finds everything in the package itself.
if(NOT TEV_WINDOWS_DEPS)
  if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/tevsliderConfig.cmake")
    set(TEV_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../..")
  else()
    set(TEV_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build/windows-deps/prefix")
  endif()
endif()
get_filename_component(TEV_WINDOWS_DEPS "${TEV_WINDOWS_DEPS}" ABSOLUTE)
# Passed on to the projects that try_compile makes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TEV_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${TEV_MINGW_HOST} ${TEV_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks at the Windows libraries' files only, never at the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${TEV_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The programs carry the compiler's run-time libraries (libstdc++, libgcc, winpthread), so that
# they run from any folder without DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/wine-run")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run")
endif()
