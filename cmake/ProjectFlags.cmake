# Project-wide compile flags and defines, shared by every target through tessik_flags.
add_library(tessik_flags INTERFACE)
target_compile_options(tessik_flags INTERFACE -Wall -Wextra)
# Only targets of our own link tessik_flags, so -Werror reaches our sources and the moc code
# generated for them, never Qt's or the system's headers (those come in as system includes).
if(TESSIK_WERROR)
    target_compile_options(tessik_flags INTERFACE -Werror)
endif()
target_compile_definitions(tessik_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_URL_CAST_FROM_STRING)

# The product's constants (content server, contact address, version) live in one generated
# header, not in every target's flags. Only the program's own main file includes it (and hands the
# values to the layers through the runtime settings at start), and the start-up benchmarks, so
# that changing one recompiles those files and relinks their programs, and no library or test. configure_file rewrites it only when a value
# changed. The targets that may include it add tessik_constants_dir to their include path.
# The value escaped for use inside a C string literal.
function(tessik_c_string_text value out)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
tessik_c_string_text("${TESSIK_CONTENT_SERVER}" tessik_content_server_text)
tessik_c_string_text("${TESSIK_CONTACT_ADDRESS}" tessik_contact_address_text)
tessik_c_string_text("${PROJECT_VERSION}" tessik_version_text)
set(tessik_constants_dir ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tessik_constants.h.in
    ${tessik_constants_dir}/tessik_constants.h @ONLY)

# The sanitizer build instruments everything it compiles, the libraries as much as the tests, so
# that a fault is caught in the library where it happens. It builds and runs only the tests that
# need no web engine (tests/CMakeLists.txt). Any report ends the test: nothing recovers.
if(ENABLE_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
