# A room is a folder of sources with a list of the lower rooms that it uses.
#
#   kq5_add_room(<name> INCLUDE_ROOT <dir> [USES <room>...] [LIBS <target>...] [EXPORTED] [OUTSIDE_LIBRARY])
#
# makes the static library kq5_<name>, which tests and tools link. The shared library takes the rooms' objects
# instead, so that the linker keeps what is exported but never called from inside.
#
#   INCLUDE_ROOT      what its includes are relative to; KQ5_INCLUDE_ROOT by default
#   EXPORTED          its symbols are visible outside the shared library
#   OUTSIDE_LIBRARY   it is no part of the shared library
function(kq5_add_room name)
    cmake_parse_arguments(ARG "EXPORTED;OUTSIDE_LIBRARY" "INCLUDE_ROOT" "USES;LIBS" ${ARGN})
    if(NOT ARG_INCLUDE_ROOT)
        set(ARG_INCLUDE_ROOT ${KQ5_INCLUDE_ROOT})
    endif()
    list(TRANSFORM ARG_USES PREPEND kq5_)
    set(room kq5_${name})

    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    if(NOT sources)
        add_library(${room} INTERFACE)
        target_include_directories(${room} INTERFACE ${ARG_INCLUDE_ROOT})
        target_link_libraries(${room} INTERFACE ${ARG_USES} ${ARG_LIBS})
        return()
    endif()

    add_library(${room}_objects OBJECT ${sources})
    add_library(${room} STATIC $<TARGET_OBJECTS:${room}_objects>)
    foreach(target ${room}_objects ${room})
        target_include_directories(${target} PUBLIC ${ARG_INCLUDE_ROOT})
        target_link_libraries(${target} PUBLIC ${ARG_USES} ${ARG_LIBS})
    endforeach()
    if(NOT ARG_EXPORTED)
        set_target_properties(${room}_objects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
    if(NOT ARG_OUTSIDE_LIBRARY)
        set_property(GLOBAL APPEND PROPERTY KQ5_LIBRARY_OBJECTS $<TARGET_OBJECTS:${room}_objects>)
    endif()
endfunction()

# Puts every object of every room of the library into the target.
function(kq5_link_rooms_whole target)
    get_property(objects GLOBAL PROPERTY KQ5_LIBRARY_OBJECTS)
    target_sources(${target} PRIVATE ${objects})
endfunction()
