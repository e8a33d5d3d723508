# The manual page keeps in step with the program: every option `granul --help` lists has an
# entry under OPTIONS in the page, and the page lists no option the program lacks. When `man` is
# there, the page must also format without a warning (lintian runs the same check).
#   cmake -DGRANUL=path/to/granul -DPAGE=packaging/granul.6.in -DBUILT_PAGE=build/granul.6
#         -P check_man_page.cmake
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${GRANUL} --help RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "granul --help failed (${rc}):\n${help}${err}")
endif()

# --help: an option starts a line, indented by two spaces; its description's later lines are
# indented further.
set(help_options "")
string(REPLACE "\n" ";" help_lines "${help}")
foreach(line IN LISTS help_lines)
  if(line MATCHES "^  (--[a-z0-9][a-z0-9-]*)")
    list(APPEND help_options "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT help_options)
  message(FATAL_ERROR "granul --help lists no options:\n${help}")
endif()

# The page: under .SH OPTIONS, the line after each .TP names one option (\fB\-\-name or
# .B(I) \-\-name).
file(STRINGS ${PAGE} page_lines)
set(page_options "")
set(in_options FALSE)
set(after_tp FALSE)
foreach(line IN LISTS page_lines)
  if(line MATCHES "^\\.SH ")
    set(in_options FALSE)
    if(line MATCHES "^\\.SH \"?OPTIONS\"?$")
      set(in_options TRUE)
    endif()
  elseif(in_options AND line MATCHES "^\\.TP")
    set(after_tp TRUE)
    continue()
  elseif(in_options AND after_tp)
    if(line MATCHES "\\\\-\\\\-([a-z0-9][a-z0-9\\\\-]*)")
      string(REPLACE "\\-" "-" name "${CMAKE_MATCH_1}")
      list(APPEND page_options "--${name}")
    endif()
  endif()
  set(after_tp FALSE)
endforeach()

set(problems "")
foreach(o IN LISTS help_options)
  if(NOT o IN_LIST page_options)
    string(APPEND problems "\n  ${o}: listed by `granul --help`, missing from the manual page ${PAGE} "
                           "(add a .TP entry under OPTIONS and the SYNOPSIS)")
  endif()
endforeach()
foreach(o IN LISTS page_options)
  if(NOT o IN_LIST help_options)
    string(APPEND problems "\n  ${o}: in the manual page ${PAGE}, missing from `granul --help` "
                           "(command_line_help() in src/granul/game/command_line.cpp)")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "the manual page and granul --help list different options:${problems}")
endif()

find_program(MAN man)
if(MAN)
  # The page as installed (version and date filled in), formatted as lintian formats it.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
                          ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${BUILT_PAGE}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE warnings)
  if(NOT rc EQUAL 0 OR warnings)
    message(FATAL_ERROR "the manual page does not format cleanly (${rc}):\n${warnings}")
  endif()
endif()
