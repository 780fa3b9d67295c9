# Writes a delay-loading import library from a normal one (cmake -P; see DelayLoad.cmake):
# the DLL name and the functions are read from IMPORT, the result goes to OUT.
execute_process(COMMAND ${NM} -g ${IMPORT} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${DLLTOOL} -I ${IMPORT} OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[ \t]I __imp_[A-Za-z0-9_@]+" imports "${symbols}")
set(def "LIBRARY ${dll}\nEXPORTS\n")
foreach(entry ${imports})
  string(REGEX REPLACE ".*__imp_" "" function "${entry}")
  string(APPEND def "  ${function}\n")
endforeach()
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUT}.def "${def}")
execute_process(COMMAND ${DLLTOOL} --input-def ${OUT}.def --dllname ${dll} --output-delaylib ${OUT}
                COMMAND_ERROR_IS_FATAL ANY)
