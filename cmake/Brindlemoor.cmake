# Shared build helpers.

# The game's own code builds without exceptions and run-time types.
function(brindlemoor_game_code target)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
endfunction()

# Collects public headers for the header self-containment check.
set_property(GLOBAL PROPERTY BRINDLEMOOR_PUBLIC_HEADERS "")
function(brindlemoor_public_headers)
    foreach(h IN LISTS ARGN)
        get_filename_component(abs "${h}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        set_property(GLOBAL APPEND PROPERTY BRINDLEMOOR_PUBLIC_HEADERS "${abs}")
    endforeach()
endfunction()

# Builds one translation unit per public header that includes only that header.
function(brindlemoor_header_check)
    get_property(headers GLOBAL PROPERTY BRINDLEMOOR_PUBLIC_HEADERS)
    if(NOT headers)
        return()
    endif()
    set(sources "")
    foreach(h IN LISTS headers)
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${h}")
        string(MAKE_C_IDENTIFIER "${rel}" id)
        set(src "${PROJECT_BINARY_DIR}/header_check/${id}.cpp")
        file(CONFIGURE OUTPUT "${src}" CONTENT "#include \"${rel}\"\n")
        list(APPEND sources "${src}")
    endforeach()
    add_library(header_check OBJECT ${sources})
    target_include_directories(header_check PRIVATE "${PROJECT_SOURCE_DIR}")
    target_compile_options(header_check PRIVATE -fno-exceptions -fno-rtti)
endfunction()
