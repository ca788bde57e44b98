# Install layout: `cmake --install <build> --prefix DIR` gives a runnable program directory
# DIR/lib/tessik (program, sddc.cee, sddc-template.cee, tv/), a DIR/bin/tessik link to it, the demo
# content server as DIR/bin/tessik-demo-server with its player's files in DIR/share/tessik-demo,
# and the desktop files named by the application id.
# The program finds its data beside its own file, so everything it reads stays in one directory;
# the link in bin/ resolves to that directory because the program takes its real path.
# Included at the end of the root CMakeLists, after the `tessik` target exists.

include(GNUInstallDirs)

set(TESSIK_INSTALL_PROGRAM_DIR lib/tessik CACHE STRING
    "Program directory under the install prefix: the program with sddc.cee and tv/ beside it")
set(tessik_packaging_dir ${CMAKE_CURRENT_LIST_DIR}/../packaging)
cmake_path(NORMAL_PATH tessik_packaging_dir)
set(tessik_icon_dir ${CMAKE_CURRENT_LIST_DIR}/../ui/images/icon)
cmake_path(NORMAL_PATH tessik_icon_dir)

if(NOT TARGET tessik)
    message(WARNING "cmake/Install.cmake: no `tessik` target yet; no install rules added")
    return()
endif()

# The Windows program file carries its icon and version block.
if(WIN32)
    enable_language(RC)
    function(tessik_add_version_resource)
        # A quote inside a resource string is written twice.
        string(REPLACE "\"" "\"\"" TESSIK_LEGAL_COPYRIGHT "${TESSIK_LEGAL_COPYRIGHT}")
        string(REPLACE "\"" "\"\"" TESSIK_COMMENTS "${TESSIK_COMMENTS}")
        set(TESSIK_ICON_FILE ${tessik_icon_dir}/tessik.ico)
        configure_file(${tessik_packaging_dir}/tessik.rc.in ${CMAKE_BINARY_DIR}/tessik.rc @ONLY)
        target_sources(tessik PRIVATE ${CMAKE_BINARY_DIR}/tessik.rc)
    endfunction()
    tessik_add_version_resource()
endif()

install(TARGETS tessik RUNTIME DESTINATION ${TESSIK_INSTALL_PROGRAM_DIR})
# So that an installed program can be tried at once, with no network.
install(TARGETS tessik-demo-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Its frame player's files (the stream library, the film's stream, the pre-roll, the recipe that
# cuts a clip of the user's own), which it looks for in ../share/tessik-demo beside itself.
install(DIRECTORY ${TESSIK_DEMO_ASSETS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessik-demo
    PATTERN make-stream.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(DIRECTORY ${TESSIK_PROGRAM_DIR}/tv DESTINATION ${TESSIK_INSTALL_PROGRAM_DIR})

# Paths the install-time steps below need, worked out when they run, so that the prefix given
# to `cmake --install --prefix` applies.
install(CODE "
    set(tessik_library_file [[${TESSIK_PRISTINE_LIBRARY_FILE}]])
    set(tessik_program_name [[$<TARGET_FILE_NAME:tessik>]])
    set(TESSIK_APP_ID [[${TESSIK_APP_ID}]])
    set(tessik_desktop_in [[${tessik_packaging_dir}/${TESSIK_APP_ID}.desktop.in]])
    set(tessik_desktop_stage [[${CMAKE_BINARY_DIR}/install-stage/${TESSIK_APP_ID}.desktop]])
    set(tessik_program_dir [[${TESSIK_INSTALL_PROGRAM_DIR}]])
    set(tessik_bin_dir [[${CMAKE_INSTALL_BINDIR}]])
    set(tessik_applications_dir [[${CMAKE_INSTALL_DATADIR}/applications]])
")
install(CODE [[
    foreach(dir tessik_program_dir tessik_bin_dir tessik_applications_dir)
        if(NOT IS_ABSOLUTE "${${dir}}")
            set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
        endif()
    endforeach()
]])

# sddc.cee is the user's library once the program has run: a reinstall must not empty it.
# sddc-template.cee, read-only, is what other users' libraries are copied from, so theirs never
# start with the rows of the owner's sddc.cee; a reinstall lays it afresh.
install(CODE [[
    if(NOT EXISTS "${tessik_library_file}")
        message(FATAL_ERROR "${tessik_library_file} is missing: build the project before installing")
    endif()
    file(REMOVE "$ENV{DESTDIR}${tessik_program_dir}/sddc-template.cee")
    file(INSTALL DESTINATION "${tessik_program_dir}" TYPE FILE FILES "${tessik_library_file}"
        RENAME sddc-template.cee PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
    if(EXISTS "$ENV{DESTDIR}${tessik_program_dir}/sddc.cee")
        message(STATUS "Keeping: $ENV{DESTDIR}${tessik_program_dir}/sddc.cee")
    else()
        file(INSTALL DESTINATION "${tessik_program_dir}" TYPE FILE FILES "${tessik_library_file}")
    endif()
]])

if(UNIX AND NOT APPLE)
    # bin/tessik -> ../lib/tessik/tessik, relative so the tree can be moved as a whole.
    install(CODE [[
        file(RELATIVE_PATH tessik_link_target "${tessik_bin_dir}"
            "${tessik_program_dir}/${tessik_program_name}")
        file(MAKE_DIRECTORY "$ENV{DESTDIR}${tessik_bin_dir}")
        message(STATUS "Linking: $ENV{DESTDIR}${tessik_bin_dir}/tessik -> ${tessik_link_target}")
        file(CREATE_LINK "${tessik_link_target}" "$ENV{DESTDIR}${tessik_bin_dir}/tessik" SYMBOLIC)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${tessik_bin_dir}/tessik")
    ]])

    # The desktop entry names the installed program, so it is filled in at install time.
    install(CODE [[
        set(TESSIK_INSTALLED_PROGRAM "${tessik_program_dir}/${tessik_program_name}")
        configure_file("${tessik_desktop_in}" "${tessik_desktop_stage}" @ONLY)
        file(INSTALL DESTINATION "${tessik_applications_dir}" TYPE FILE FILES "${tessik_desktop_stage}")
    ]])

    configure_file(${tessik_packaging_dir}/${TESSIK_APP_ID}.metainfo.xml.in
        ${CMAKE_BINARY_DIR}/install-stage/${TESSIK_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/install-stage/${TESSIK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The twice-as-large drawings go to the theme's scale-2 folders, for 2x screens.
    foreach(size 16 32 48 64 128)
        install(FILES ${tessik_icon_dir}/tessik-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TESSIK_APP_ID}.png)
        install(FILES ${tessik_icon_dir}/tessik-${size}@2x.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}@2/apps
            RENAME ${TESSIK_APP_ID}.png)
    endforeach()
endif()
