# Checks that no file includes a header of a room above its own, and that the simulator includes none of the library's.

cmake_minimum_required(VERSION 3.22)

set(floors kq5 usb colour
    foundation debug toolkit scan charts patches extractor alignment
    base store command sensorunit link chart core app api)

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/platform/* ${ROOT}/recognition/* ${ROOT}/sdk/* ${ROOT}/simulator/*)
list(FILTER files INCLUDE REGEX "\\.(h|cpp)$")

foreach(file IN LISTS files)
    string(REGEX REPLACE "^.*/([^/]+)/[^/]+$" "\\1" room ${file})
    if(file MATCHES "^simulator/")
        set(room kq5)
    endif()
    list(FIND floors ${room} own_floor)

    file(STRINGS ${ROOT}/${file} includes REGEX "^#include [\"<][a-z0-9]+/")
    foreach(include IN LISTS includes)
        string(REGEX REPLACE "^#include .([a-z0-9]+)/.*" "\\1" used ${include})
        list(FIND floors ${used} used_floor)
        if(used_floor GREATER own_floor)
            message(SEND_ERROR "${file} reaches upwards: ${include}")
        endif()
    endforeach()
endforeach()
