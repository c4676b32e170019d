# The install step and the Debian package built from it.
#
# The five programs and the files they read at run time (the schema file, the required component, the
# kitchen's sounds) go into one program folder, <prefix>/lib/marqueta: the programs look for those files in
# the station folder first and then beside themselves, the back office starts the mailer from its own
# folder, and the upgrader replaces a program in its own folder, so they must stay together. <prefix>/bin
# holds a small launcher for each; the back office, the mailer and the kitchen display run in the station
# folder, as scripts/run-backoffice.sh starts them.
set(MARQUETA_PROGRAMS Marqueta_BackOffice Marqueta_Auto Marqueta_KDS Marqueta_Upgrade TillKick)
set(MARQUETA_STATION_PROGRAMS Marqueta_BackOffice Marqueta_Auto Marqueta_KDS)
set(MARQUETA_PROGRAM_DIR lib/marqueta)

foreach(program IN LISTS MARQUETA_PROGRAMS)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${MARQUETA_PROGRAM_DIR})
        # A stripped install (the package's) strips as Debian does: the compilers' and linker's notes go too.
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MARQUETA_PROGRAM_DIR}/${program}\" COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    endif()
endforeach()
set(run_time_files ${MARQUETA_BIN_DIR}/POS-Schema.txt ${MARQUETA_BIN_DIR}/inpout32.dll)
foreach(n RANGE 1 12)
    list(APPEND run_time_files ${MARQUETA_BIN_DIR}/sound${n}.wav)
endforeach()
install(FILES ${run_time_files} DESTINATION ${MARQUETA_PROGRAM_DIR})

foreach(program IN LISTS MARQUETA_PROGRAMS)
    set(PROGRAM ${program})
    if(program IN_LIST MARQUETA_STATION_PROGRAMS)
        set(LAUNCHER_COMMENT "It runs in the station folder: MARQUETA_STATION_DIR, else ~/.local/share/marqueta/station.")
        set(LAUNCHER_STATION "station=\"\${MARQUETA_STATION_DIR:-\${XDG_DATA_HOME:-$HOME/.local/share}/marqueta/station}\"\nmkdir -p \"$station\" && cd \"$station\" || exit 1\n")
    else()
        set(LAUNCHER_COMMENT "It runs in the folder it is started in.")
        set(LAUNCHER_STATION "")
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/packaging/launcher.sh.in ${CMAKE_BINARY_DIR}/packaging/bin/${program} @ONLY)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/bin/${program} DESTINATION bin)
endforeach()
set(MARQUETA_DESKTOP_ENTRIES marqueta-backoffice marqueta-kds marqueta-auto)
foreach(entry IN LISTS MARQUETA_DESKTOP_ENTRIES)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/${entry}.desktop DESTINATION share/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${entry}.svg DESTINATION share/icons/hicolor/scalable/apps)
endforeach()

# What Debian gives every package: a manual page for each program, the copyright and the changelog in
# share/doc, compressed as Debian compresses them (gzip -9n: no name, no time, so the same bytes each
# build).
function(marqueta_gzip source target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    execute_process(COMMAND gzip -9n -c ${source} OUTPUT_FILE ${target} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
foreach(program IN LISTS MARQUETA_PROGRAMS)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/man/${program}.1 ${packaging_out}/man/${program}.1 @ONLY)
    marqueta_gzip(${packaging_out}/man/${program}.1 ${packaging_out}/man/${program}.1.gz)
    install(FILES ${packaging_out}/man/${program}.1.gz DESTINATION share/man/man1)
endforeach()
# The package's version is the project's; the changelog's newest entry must say it.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^marqueta \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: the newest entry (${newest}) is not for version ${PROJECT_VERSION}; add one")
endif()
marqueta_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${packaging_out}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${packaging_out}/changelog.gz DESTINATION share/doc/marqueta)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME marqueta)

# The packages the programs need at run time are the "run" lines of the one list of packages.
set(MARQUETA_PACKAGE_LIST ${CMAKE_SOURCE_DIR}/packaging/debian-packages.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MARQUETA_PACKAGE_LIST})
file(STRINGS ${MARQUETA_PACKAGE_LIST} run_lines REGEX "^run[ \t]+[^ \t]+")
list(TRANSFORM run_lines REPLACE "^run[ \t]+([^ \t]+).*$" "\\1")
list(JOIN run_lines ", " MARQUETA_RUN_DEPENDS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marqueta)
set(CPACK_PACKAGE_VENDOR "Marqueta")
# The summary starts with what the package is, not with its name (Debian's rule).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "office and kitchen programs of Marqueta POS")
file(READ ${CMAKE_SOURCE_DIR}/packaging/description.txt CPACK_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Marqueta Developer <dev@marqueta.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${MARQUETA_RUN_DEPENDS})
set(CPACK_STRIP_FILES ON)
include(CPack)
