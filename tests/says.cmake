# says(<what> <output> <text>...): OUTPUT, each run of spaces and line ends in
# it read as one space (a message wraps where it likes), holds every TEXT;
# otherwise it stops, saying which text WHAT does not say, and OUTPUT whole.

function(says what output)
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    foreach(text IN LISTS ARGN)
        string(FIND "${flat}" "${text}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${what} does not say '${text}':\n${output}")
        endif()
    endforeach()
endfunction()
