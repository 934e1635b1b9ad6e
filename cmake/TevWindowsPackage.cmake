# The Windows package: a ZIP made by CPack (`cpack -G ZIP` in build/windows, or
# `scripts/build-windows --package`) with everything `cmake --install` puts in a prefix (the
# mixer slidrgb.exe, the static libraries, the headers, the CMake package and pkg-config files,
# the license), and beside them the libraries the static ones need when a program links:
# pixman and libpng as built from Debian's sources, and zlib, with their licenses. Unpacked
# anywhere, it is a prefix to build against with mingw-w64 (see README.md, "Windows").

# pixman and libpng: their static libraries, headers and pkg-config files (which find their
# prefix from where they lie).
# GoogleTest, built into the same folder for the tests, stays out.
install(DIRECTORY ${TEV_WINDOWS_DEPS}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        PATTERN "gtest" EXCLUDE PATTERN "gmock" EXCLUDE)
install(DIRECTORY ${TEV_WINDOWS_DEPS}/lib/ DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILES_MATCHING PATTERN "*.a" PATTERN "*.pc" PATTERN "*.cmake"
        PATTERN "*gtest*" EXCLUDE PATTERN "*gmock*" EXCLUDE PATTERN "GTest" EXCLUDE)
# zlib, from Debian's mingw-w64 package, for libpng.
find_library(TEV_WINDOWS_ZLIB NAMES libz.a z)
find_path(TEV_WINDOWS_ZLIB_INCLUDE zlib.h)
if(TEV_WINDOWS_ZLIB AND TEV_WINDOWS_ZLIB_INCLUDE)
  install(FILES ${TEV_WINDOWS_ZLIB} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${TEV_WINDOWS_ZLIB_INCLUDE}/zlib.h ${TEV_WINDOWS_ZLIB_INCLUDE}/zconf.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
# Their licenses, each under its library's name.
foreach(license pixman libpng zlib)
  if(EXISTS ${TEV_WINDOWS_DEPS}/licenses/${license})
    install(FILES ${TEV_WINDOWS_DEPS}/licenses/${license}
            DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses)
  endif()
endforeach()

# The toolchain file that builds with mingw-w64 against the unpacked package, beside the
# package's CMake files.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/windows/mingw-w64-x86_64.cmake
        DESTINATION ${TEV_INSTALL_CMAKEDIR})

set(CPACK_GENERATOR ZIP)
# The programs without their symbols (the static libraries keep theirs).
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME tevslider)
set(CPACK_PACKAGE_VENDOR tevslider)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME tevslider-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
