# desktop/desktop.cmake -- installing the editor as a desktop program (GNUInstallDirs, so the
# install can go to any prefix and move): the three programs, the intro's artwork, the desktop
# entry, the sprite file's MIME type, icons drawn at build time, manual pages, AppStream
# metainfo; and `cpack -G DEB` for a Debian package whose dependencies come from the libraries
# the programs link.
include(GNUInstallDirs)

set(FERNLEAF_APP_ID org.fernleaf.Spriter)
set(FERNLEAF_DATA_DIR ${CMAKE_INSTALL_DATADIR}/fernleaf-spriter)
# The executables find the artwork from where they are, never from a path fixed at build time.
file(RELATIVE_PATH FERNLEAF_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${FERNLEAF_DATA_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/intro/intro_files.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS FERNLEAF_DATA_FROM_BIN="${FERNLEAF_DATA_FROM_BIN}")

# The icon in each of the desktop's usual sizes, drawn by our own tool.
set(FERNLEAF_ICON_SIZES 16 22 24 32 48 64 128 256)
set(FERNLEAF_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_executable(make_icons ${CMAKE_SOURCE_DIR}/tools/make_icons.cpp)
target_link_libraries(make_icons PRIVATE fernleaf_formats)
set(FERNLEAF_ICON_FILES "")
foreach(size ${FERNLEAF_ICON_SIZES})
  list(APPEND FERNLEAF_ICON_FILES ${FERNLEAF_ICON_DIR}/${size}x${size}.png)
endforeach()
add_custom_command(OUTPUT ${FERNLEAF_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${FERNLEAF_ICON_DIR}
  COMMAND make_icons ${FERNLEAF_ICON_DIR}
  DEPENDS make_icons
  COMMENT "Drawing the icons")
add_custom_target(icons ALL DEPENDS ${FERNLEAF_ICON_FILES})

set(FERNLEAF_PROGRAMS fernleaf-spriter-headless)
if(TARGET fernleaf-spriter)
  list(APPEND FERNLEAF_PROGRAMS fernleaf-spriter)
endif()
if(TARGET fernleaf-sprite)
  list(APPEND FERNLEAF_PROGRAMS fernleaf-sprite)
endif()
install(TARGETS ${FERNLEAF_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${INTRO_OUTPUTS} DESTINATION ${FERNLEAF_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${FERNLEAF_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${FERNLEAF_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/fernleaf-spriter.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(size ${FERNLEAF_ICON_SIZES})
  install(FILES ${FERNLEAF_ICON_DIR}/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${FERNLEAF_APP_ID}.png)
endforeach()
# Manual pages and the changelog go compressed, as Debian's policy has them: gzip -9, with no
# name or time stamp inside, so that the same sources give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(FERNLEAF_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/fernleaf-spriter)
set(FERNLEAF_GZIPPED "")
foreach(source fernleaf-spriter.1 fernleaf-spriter-headless.1 fernleaf-sprite.1 changelog)
  set(output ${CMAKE_BINARY_DIR}/desktop/${source}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/desktop/${source} > ${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/desktop/${source}
    COMMENT "Compressing ${source}")
  list(APPEND FERNLEAF_GZIPPED ${output})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${FERNLEAF_GZIPPED})
list(FILTER FERNLEAF_GZIPPED INCLUDE REGEX "[.]1[.]gz$")
install(FILES ${FERNLEAF_GZIPPED} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/desktop/changelog.gz ${CMAKE_SOURCE_DIR}/desktop/copyright
  ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${FERNLEAF_DOC_DIR})

# An install straight to a prefix (no DESTDIR staging, which a package's own triggers follow up)
# brings the desktop's caches up to date, so the sprite file's type, the entry and the icons are
# known at once; each tool only where it is installed.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    set(share "${CMAKE_INSTALL_PREFIX}/share")
    find_program(FERNLEAF_UPDATE_MIME update-mime-database)
    find_program(FERNLEAF_UPDATE_DESKTOP update-desktop-database)
    find_program(FERNLEAF_UPDATE_ICONS gtk-update-icon-cache)
    if(FERNLEAF_UPDATE_MIME)
      message(STATUS "Updating the MIME database: ${share}/mime")
      execute_process(COMMAND ${FERNLEAF_UPDATE_MIME} "${share}/mime")
    endif()
    if(FERNLEAF_UPDATE_DESKTOP)
      message(STATUS "Updating the desktop entries' cache: ${share}/applications")
      execute_process(COMMAND ${FERNLEAF_UPDATE_DESKTOP} -q "${share}/applications")
    endif()
    if(FERNLEAF_UPDATE_ICONS)
      message(STATUS "Updating the icon cache: ${share}/icons/hicolor")
      execute_process(COMMAND ${FERNLEAF_UPDATE_ICONS} -q -t -f "${share}/icons/hicolor")
    endif()
  endif()
]])

# cpack -G DEB (run in the build folder after building).
set(CPACK_PACKAGE_NAME fernleaf-spriter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Fernleaf Spriter developers")
set(CPACK_PACKAGE_CONTACT "The Fernleaf Spriter developers <fernleaf-spriter@fernleaf.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven 256-colour sprite editor")
# Debian's lines of the long description stay within 80 columns, the leading space included.
set(CPACK_PACKAGE_DESCRIPTION "Cut sprite frames out of 256-colour pictures, set each
frame's offset from an anchor and its hit box, and save them as sprite files.
Designed for PCs with VGA and rebuilt for today's desktops; with a headless
runner for scripts and a command-line tool for sprite files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when a picture first needs them, so the shared libraries do not name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-image-2.0-0, libimagequant0")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://fernleaf.example.org/)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# The staged install, its validators and the package, checked as a test (the programs are built
# first; the window executable is one of the files installed).
if(FERNLEAF_TESTS AND TARGET fernleaf-spriter)
  add_test(NAME install COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install PROPERTIES TIMEOUT 300)
endif()
