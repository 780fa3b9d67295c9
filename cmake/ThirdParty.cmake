# Third-party code is installed or fetched by scripts/setup.sh and never committed.

# stb_image_write (Debian libstb-dev): give the cross compiler that one folder, never /usr/include.
find_path(STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT STB_INCLUDE_DIR)
  message(FATAL_ERROR "stb_image_write.h not found: run scripts/setup.sh")
endif()
add_library(stb_image_write INTERFACE)
target_include_directories(stb_image_write SYSTEM INTERFACE ${STB_INCLUDE_DIR})

# pugixml (Debian source package, unpacked into third_party/ by the setup).
set(PUGIXML_DIR ${PROJECT_SOURCE_DIR}/third_party/pugixml/src)
if(NOT EXISTS ${PUGIXML_DIR}/pugixml.cpp)
  message(FATAL_ERROR "pugixml sources not found: run scripts/setup.sh")
endif()
# Wide characters everywhere, for every target alike: the toolkit's headers, in the one
# precompiled header every target shares (PrecompiledHeaders.cmake), read pugixml's types.
add_compile_definitions(PUGIXML_WCHAR_MODE)
add_library(pugixml STATIC ${PUGIXML_DIR}/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${PUGIXML_DIR})
target_compile_options(pugixml PRIVATE -w)

# zlib for the cross compiler (Debian libz-mingw-w64-dev), the static library: the program
# needs no zlib DLL beside it.
find_path(ZLIB_MINGW_INCLUDE_DIR zlib.h)
find_library(ZLIB_MINGW_STATIC NAMES libz.a)
if(NOT ZLIB_MINGW_INCLUDE_DIR OR NOT ZLIB_MINGW_STATIC)
  message(FATAL_ERROR "zlib for mingw-w64 not found: run scripts/setup.sh")
endif()
add_library(zlib_static STATIC IMPORTED)
set_target_properties(zlib_static PROPERTIES IMPORTED_LOCATION ${ZLIB_MINGW_STATIC})
target_include_directories(zlib_static SYSTEM INTERFACE ${ZLIB_MINGW_INCLUDE_DIR})

# lodepng (Debian source package, unpacked into third_party/ by the setup): the encoder of
# palette PNGs. We hand it pixels and zlib; its decoder and file functions are left out.
set(LODEPNG_DIR ${PROJECT_SOURCE_DIR}/third_party/lodepng)
if(NOT EXISTS ${LODEPNG_DIR}/lodepng.cpp)
  message(FATAL_ERROR "lodepng sources not found: run scripts/setup.sh")
endif()
add_library(lodepng STATIC ${LODEPNG_DIR}/lodepng.cpp)
target_include_directories(lodepng SYSTEM PUBLIC ${LODEPNG_DIR})
target_compile_definitions(lodepng PUBLIC LODEPNG_NO_COMPILE_DECODER LODEPNG_NO_COMPILE_DISK)
target_compile_options(lodepng PRIVATE -w)

# GoogleTest (Debian googletest sources), cross-built with our toolchain.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
