# Installs the platform and the slider control as a package that other programs build on:
#
#   find_package(tevslider 0.1 REQUIRED)
#   target_link_libraries(my_program PRIVATE tev::tevslider tev::tevmain)
#
# `cmake --install` puts the libraries in lib/ (shared, or static with BUILD_SHARED_LIBS=OFF),
# every public header in include/tevslider/tev/ (included as <tev/...>: <tev/tevslid.hpp>,
# <tev/offscreen.hpp>, <tev/run_application.hpp>, the test kit's <tev/testing.hpp>, ...), the
# CMake package in lib/cmake/tevslider/ and pkg-config files in lib/pkgconfig/. The platform's internal headers
# stay in its source tree. The headers of the 0.1.0 layout ("tevslid.hpp",
# "offscreen_backend.hpp", "replay_script.hpp", "run_application.hpp") are installed as
# forwarding headers with a deprecation note, for the 0.1 releases. The bitmap resources and the console font are compiled into tevplatform,
# so a program needs no files of the package at run time.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TEV_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/tevslider")
set(TEV_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/tevslider")
set(TEV_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# Libraries in link order: each one before those it needs.
set(tev_package_libraries tevslider tevmain tevstartup)
set(tev_package_shared ${BUILD_SHARED_LIBS})
# The X11 backend and what the window backends share are static libraries inside start-up;
# a static start-up needs them, and xcb, at link time.
set(tev_package_with_x11 OFF)
if(TARGET tev_x11)
  list(APPEND tev_package_libraries tev_x11)
  set(tev_package_with_x11 ON)
endif()
# On Windows the Win32 backend is such a static part of start-up.
if(TARGET tev_win32)
  list(APPEND tev_package_libraries tev_win32)
endif()
if(TARGET tev_window_common)
  list(APPEND tev_package_libraries tev_window_common)
endif()
list(APPEND tev_package_libraries tevtesting tev_offscreen tevplatform)

# A shared library's SONAME carries major.minor: below 1.0 a minor release may change the
# interface. Installed libraries find each other, and the mixer finds them, relative to where
# they lie, so a package installed into any prefix runs without LD_LIBRARY_PATH.
set_target_properties(${tev_package_libraries} PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
  INSTALL_RPATH "$ORIGIN")
set_target_properties(slidrgb PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

install(TARGETS ${tev_package_libraries}
        EXPORT tevsliderTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${TEV_INSTALL_INCLUDEDIR})
install(EXPORT tevsliderTargets
        NAMESPACE tev::
        DESTINATION ${TEV_INSTALL_CMAKEDIR})

# The SDL backend's module, loaded by start-up when a program runs on SDL.
if(TARGET tev_atspi)
  set_target_properties(tev_atspi PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS tev_atspi LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tevslider)
endif()
if(TARGET tev_sdl)
  set_target_properties(tev_sdl PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS tev_sdl LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tevslider)
endif()

# The Wayland backend's module, loaded by start-up when a program runs on Wayland.
if(TARGET tev_wayland)
  set_target_properties(tev_wayland PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS tev_wayland LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tevslider)
endif()

# The demo program comes along, so an installed package can be tried at once.
install(TARGETS slidrgb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The license, also as the copyright file a Debian package carries.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# Public headers, each folder's include/tev into one tev/ folder. The color mixer's own header
# (slidrgb.hpp) belongs to that program, not to the package. backend.hpp and surface.hpp are
# there for the authors of backends (the offscreen backend's header needs them); an owner of
# controls needs neither, and no installed header needs pixman's, libpng's or SDL's.
foreach(dir platform/include platform/backends/offscreen/include platform/main/include
            platform/testing/include tevutil/tevslider/include)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/tev
          DESTINATION ${TEV_INSTALL_INCLUDEDIR}
          FILES_MATCHING PATTERN "*.hpp")
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/platform/include/tev/version.hpp
        DESTINATION ${TEV_INSTALL_INCLUDEDIR}/tev)
# The old names of 0.1.0, each beside what it forwards to: the platform's and the slider's.
foreach(dir platform/compat tevutil/tevslider/compat)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/
          DESTINATION ${TEV_INSTALL_INCLUDEDIR})
endforeach()

# The exported targets of static libraries name the imported targets of their dependencies
# (PkgConfig::PIXMAN and PNG::PNG, and xcb's for the X11 backend when it is built); the package configuration makes
# them again in the consumer, the same way this build found them.
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/tevsliderConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/tevsliderConfig.cmake
  INSTALL_DESTINATION ${TEV_INSTALL_CMAKEDIR})
# Semantic versioning below 1.0: a minor release may break the interface, so a consumer that
# asks for 0.1 accepts 0.1.x only.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/package/tevsliderConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)
install(FILES
        ${PROJECT_BINARY_DIR}/package/tevsliderConfig.cmake
        ${PROJECT_BINARY_DIR}/package/tevsliderConfigVersion.cmake
        DESTINATION ${TEV_INSTALL_CMAKEDIR})

# pkg-config: tevslider is the slider, the platform and its offscreen backend, with pixman and
# libpng only; tevslider-testing adds the test kit (<tev/testing.hpp>); tevslider-main adds
# start-up (with the X11 backend and xcb, when built) and the platform's main(). The SDL
# backend is a module that start-up loads at run time. A shared start-up library brings its
# own dependencies, so only the static form names them. The prefix is found from where the .pc
# file lies, so the package can be installed anywhere.
file(RELATIVE_PATH TEV_PKGCONFIG_TO_PREFIX
     "${CMAKE_INSTALL_PREFIX}/${TEV_INSTALL_PKGCONFIGDIR}" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" TEV_PKGCONFIG_TO_PREFIX "${TEV_PKGCONFIG_TO_PREFIX}")
set(TEV_PKGCONFIG_MAIN_LIBS "-ltevmain -ltevstartup")
# A static platform needs pixman and libpng when a program links: plain Requires, as tevslider-main
# for xcb, so that a link without --static finds them too.
set(TEV_PKGCONFIG_PLATFORM_REQUIRES "")
if(NOT BUILD_SHARED_LIBS)
  set(TEV_PKGCONFIG_PLATFORM_REQUIRES "Requires: pixman-1, libpng")
endif()
set(TEV_PKGCONFIG_MAIN_REQUIRES "")
if(tev_package_with_x11 AND NOT BUILD_SHARED_LIBS)
  string(APPEND TEV_PKGCONFIG_MAIN_LIBS " -ltev_x11 -ltev_window_common")
  set(TEV_PKGCONFIG_MAIN_REQUIRES ", xcb, xcb-shm")
endif()
foreach(pc tevslider tevslider-main tevslider-testing)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/package/${pc}.pc
                 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${pc}.pc DESTINATION ${TEV_INSTALL_PKGCONFIGDIR})
endforeach()
