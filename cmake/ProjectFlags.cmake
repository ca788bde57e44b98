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
    QT_NO_URL_CAST_FROM_STRING
    TESSIK_CONTENT_SERVER="${TESSIK_CONTENT_SERVER}"
    TESSIK_CONTACT_ADDRESS="${TESSIK_CONTACT_ADDRESS}"
    TESSIK_VERSION="${PROJECT_VERSION}")

# The sanitizer build instruments everything it compiles, the libraries as much as the tests, so
# that a fault is caught in the library where it happens. It builds and runs only the tests that
# need no web engine (tests/CMakeLists.txt). Any report ends the test: nothing recovers.
if(ENABLE_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
