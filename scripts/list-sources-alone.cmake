# Lists the sources of ours that the builds compile only beside their unity batch's neighbours, one line
# "<folder>\t<source>\t<command>" each: the command that compiles the source alone, syntax only, with
# its target's flags. The first source of a batch and the sources a build compiles alone anyway are
# proven by the build. A source is listed once per flavour of the precompiled headers it compiles with,
# however many targets and builds compile it so. Sources outside the repository (JUCE's modules) and
# the builds' own files are left out.
# cmake "-DCOMPILE_COMMANDS=<build>/compile_commands.json;..." -DSOURCE_ROOT=<repository> -DOUTPUT=<list> -P ...
cmake_minimum_required(VERSION 3.22)
foreach(variable COMPILE_COMMANDS SOURCE_ROOT OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()
set(lines "")
set(listed "")
foreach(compile_commands IN LISTS COMPILE_COMMANDS)
    file(READ ${compile_commands} entries)
    string(JSON entry_count LENGTH "${entries}")
    math(EXPR last "${entry_count} - 1")
    foreach(index RANGE ${last})
        string(JSON entry GET "${entries}" ${index})
        string(JSON file GET "${entry}" file)
        if(NOT file MATCHES "/Unity/unity_[0-9]+_cxx\\.cxx$")
            continue()
        endif()
        string(JSON folder GET "${entry}" directory)
        string(JSON command GET "${entry}" command)
        file(STRINGS ${file} sources REGEX "^#include \"")
        list(TRANSFORM sources REPLACE "^#include \"(.*)\"$" "\\1")
        list(REMOVE_AT sources 0)
        # The compile's output and dependency file go: nothing is written.
        string(REGEX REPLACE " -o [^ ]+| -c [^ ]+| -MD| -MMD| -MT [^ ]+| -MF [^ ]+| -MQ [^ ]+" "" command
            "${command}")
        set(flavour "")
        if(command MATCHES " -include [^ ]*/(krx_pch_[a-z]+)\\.dir/")
            set(flavour ${CMAKE_MATCH_1})
        endif()
        foreach(source IN LISTS sources)
            string(FIND "${source}" "${SOURCE_ROOT}/" in_root)
            if(NOT in_root EQUAL 0 OR "${source}|${flavour}" IN_LIST listed)
                continue()
            endif()
            list(APPEND listed "${source}|${flavour}")
            string(APPEND lines "${folder}\t${source}\t${command} -fsyntax-only ${source}\n")
        endforeach()
    endforeach()
endforeach()
file(WRITE ${OUTPUT} "${lines}")
