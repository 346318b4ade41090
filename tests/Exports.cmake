# Checks that the library exports, under their plain names, exactly the functions that the host's headers declare.

execute_process(COMMAND ${NM} --dynamic --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL " (KQ5|ZEZ)_[A-Za-z0-9_]+" exported "${symbols}")

file(READ ${HEADERS}/Sdk.h user)
file(READ ${HEADERS}/Factory.h factory)
string(REGEX MATCHALL "KQ5_API [^(]+" declared "${user}${factory}")
list(TRANSFORM declared REPLACE "^.*[ \n]" " ")

list(SORT exported)
list(SORT declared)
if(NOT declared OR NOT exported STREQUAL declared)
    message(FATAL_ERROR "Declared:${declared}\nExported:${exported}")
endif()

# The recognition is exported too: one name from each of its rooms.
execute_process(COMMAND ${NM} --dynamic --defined-only --demangle ${LIBRARY}
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
foreach(name gl_nAnglePaper DBG_SAVE_IMAGE_ AreaLabeling::Exec PaperAreaExtraction::Exec CreateChartExtractor
        RearrangePatchList CreatePatchPosExtractor CreateRefCisImageProcess)
    if(NOT symbols MATCHES " ${name}[(\n]")
        message(FATAL_ERROR "Not exported: ${name}")
    endif()
endforeach()
