# The Debian package, made with `cpack -G DEB` in a build folder: the mixer with its menu
# entry, icon and manual page, the shared libraries, the headers and the CMake and pkg-config
# files, installed under /usr. dpkg-shlibdeps works out the run-time dependencies from the
# programs and libraries themselves.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tevslider)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The tevslider developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slider control, small GUI layer and color mixer")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The tevslider developers <tevslider@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "slider control, small GUI layer and color mixer
 slidrgb mixes a color from red, green and blue with three sliders. The package
 also holds the libraries it is built on (a small GUI layer drawing into pixel buffers,
 its offscreen, X11 and SDL2 window backends, and the slider control), their C++20
 headers and the CMake and pkg-config files to build programs of one's own.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# Building a program of one's own needs pkg-config (the platform's headers need no other
# library's); running the mixer does not. On Wayland, SDL draws the window's decorations
# with libdecor's plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkg-config, libdecor-0-plugin-1-cairo")

include(CPack)
