# Project-wide compile flags and defines, shared by every target through tessik_flags.
add_library(tessik_flags INTERFACE)
target_compile_options(tessik_flags INTERFACE -Wall -Wextra)
if(TESSIK_WERROR)
    target_compile_options(tessik_flags INTERFACE -Werror)
endif()
target_compile_definitions(tessik_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_URL_CAST_FROM_STRING
    TESSIK_CONTENT_SERVER="${TESSIK_CONTENT_SERVER}"
    TESSIK_CONTACT_ADDRESS="${TESSIK_CONTACT_ADDRESS}"
    TESSIK_VERSION="${PROJECT_VERSION}")

# Sanitisers apply to targets that opt in (the tests that run without the web engine).
add_library(tessik_sanitize INTERFACE)
if(ENABLE_ASAN)
    target_compile_options(tessik_sanitize INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(tessik_sanitize INTERFACE -fsanitize=address,undefined)
endif()
