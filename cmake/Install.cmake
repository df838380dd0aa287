# Installing like a desktop application (cmake --install, cpack -G DEB).
#
#   <prefix>/lib/brindeval-manager/   the program directory: manager, bvtool,
#                                     cleanup, devsim, catalogs, help books,
#                                     print background, animation
#   <prefix>/bin/                     brindeval-manager, bvtool,
#                                     brindeval-devsim: symbolic links into
#                                     the program directory (the programs
#                                     find their directory through
#                                     /proc/self/exe)
#   <prefix>/share/...                desktop entry, MIME type, icons,
#                                     AppStream metainfo, manual pages
#
# cleanup has no launcher and no manual page: it deletes every path named in
# its environment, so it is for the installer that starts it with a prepared
# environment, never for a shell (run by hand with any argument it only says
# so and exits).
#
# An installed program directory is read-only for the user: the call log and
# the crash report then go to $XDG_DATA_HOME/brindeval-manager.
include(GNUInstallDirs)

set(BV_HOMEPAGE_URL "https://brindeval.example.org/manager" CACHE STRING
    "Home page of the project (AppStream metainfo, package); screenshots are expected under <url>/docs/gallery/")
set(BV_APP_ID "de.morvath.BrindevalManager" CACHE STRING "AppStream and desktop-entry id")
set(BV_INSTALL_PROGRAM_DIR "lib/brindeval-manager" CACHE STRING
    "The program directory below the prefix")
set(BV_MIME_TYPE "application/x-brindeval-configuration")
set(BV_RELEASE_DATE "2026-12-13")

set(dist ${PROJECT_SOURCE_DIR}/dist)
set(gen ${CMAKE_BINARY_DIR}/dist)
configure_file(${dist}/brindeval-manager.desktop.in ${gen}/${BV_APP_ID}.desktop @ONLY)
configure_file(${dist}/brindeval-manager.metainfo.xml.in ${gen}/${BV_APP_ID}.metainfo.xml @ONLY)

# The program directory: the programs under their build names, and the files
# the build puts beside them.
set(BV_INSTALLED_PROGRAMS manager bvtool cleanup devsim)
install(TARGETS ${BV_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${BV_INSTALL_PROGRAM_DIR})
# A stripped install (cmake --install --strip, and cpack with CPACK_STRIP_FILES)
# also drops the .comment section, which only names the compiler versions.
find_program(BV_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
if(BV_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(p ${BV_INSTALLED_PROGRAMS})
        set(f \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BV_INSTALL_PROGRAM_DIR}/\${p}\")
        execute_process(COMMAND \"${BV_OBJCOPY}\" --remove-section=.comment \"\${f}\" RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
          message(FATAL_ERROR \"objcopy --remove-section=.comment \${f} failed\")
        endif()
      endforeach()
    endif()")
endif()
install(DIRECTORY ${BV_BIN_DIR}/ DESTINATION ${BV_INSTALL_PROGRAM_DIR}
        FILES_MATCHING PATTERN "*.mo" PATTERN "*.htb" PATTERN "protocol.wmf" PATTERN "filecopy.gif"
        PATTERN "testhome" EXCLUDE)

# The mark of an installed copy: its data goes to the user's folder even for
# root, who could write into the program directory.
file(WRITE ${gen}/installed
  "Installed copy: call log and crash report are kept in $XDG_DATA_HOME/brindeval-manager.\n")
install(FILES ${gen}/installed DESTINATION ${BV_INSTALL_PROGRAM_DIR})

# Launchers: relative links, so that a staged tree (DESTDIR) works as well.
foreach(pair "brindeval-manager:manager" "bvtool:bvtool" "brindeval-devsim:devsim")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 link)
  list(GET pair 1 target)
  file(RELATIVE_PATH rel ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${BV_INSTALL_PROGRAM_DIR}/${target})
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    file(CREATE_LINK \"${rel}\" \"\${dir}/${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${dir}/${link} -> ${rel}\")")
endforeach()

# Desktop integration.
install(FILES ${gen}/${BV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${gen}/${BV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/brindeval-manager.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/router/manager/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages, compressed as Debian wants them.
find_program(GZIP gzip REQUIRED)
set(man_outputs "")
foreach(page brindeval-manager.1 bvtool.1 brindeval-devsim.1)
  add_custom_command(OUTPUT ${gen}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
    COMMAND ${GZIP} -9 -n -c ${dist}/man/${page} > ${gen}/${page}.gz
    DEPENDS ${dist}/man/${page} VERBATIM)
  list(APPEND man_outputs ${gen}/${page}.gz)
  install(FILES ${gen}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Package documentation: Debian's copyright file and a compressed changelog.
add_custom_command(OUTPUT ${gen}/changelog.gz
  COMMAND ${GZIP} -9 -n -c ${dist}/changelog > ${gen}/changelog.gz
  DEPENDS ${dist}/changelog VERBATIM)
add_custom_target(bv_install_files ALL DEPENDS ${man_outputs} ${gen}/changelog.gz)
install(FILES ${dist}/copyright ${gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brindeval-manager)
# The one lintian tag that is a false alarm, explained in the file.
install(FILES ${dist}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME brindeval-manager)

# cpack -G DEB
set(CPACK_PACKAGE_NAME brindeval-manager)
set(CPACK_PACKAGE_VENDOR "Morvath Aktiengesellschaft")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brindeval Manager developers <brindeval-manager@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration manager for Brindeval ISDN routers")
set(CPACK_PACKAGE_DESCRIPTION
"Brindeval Manager reads the configuration of a Brindeval least-cost router or
small ISDN telephone system over an RS232 cable, direct CAPI or an ISDN call,
lets you edit it on pages and sends it back. It keeps a call log of the calls
the device reports, with printing, CSV export and statistics.
.
The package also holds bvtool, a command-line companion for backups and
scripts, and brindeval-devsim, a simulated device for trying the program.")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BV_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time (dlopen), so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcapi20-3")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
