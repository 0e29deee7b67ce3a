# cmake -DIN=utf8.txt -DOUT=file [-DLINE_BYTES=n] [-DPAGE_LINES=n] -P sjis_text.cmake
# A text of the tree (UTF-8, LF) as the program directory ships it: Shift-JIS
# (CP932) with CR LF line ends, as an MS-DOS text file. Fails on a character
# that CP932 lacks; with LINE_BYTES, on a line longer than that many
# Shift-JIS bytes; with PAGE_LINES, unless the lines fill whole pages of
# that many.
cmake_policy(SET CMP0007 NEW)  # empty lines are list items too
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT}.crlf "${text}")
find_program(ICONV iconv REQUIRED)
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP932 ${OUT}.crlf
  OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE rc)
file(REMOVE ${OUT}.crlf)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "${IN}: not convertible to Shift-JIS")
endif()
if(DEFINED LINE_BYTES OR DEFINED PAGE_LINES)
  # Bytes as hex pairs each followed by a space, so that a CR LF is found
  # only where it really stands; one list item per line.
  file(READ ${OUT}.tmp hex HEX)
  string(REGEX REPLACE "(..)" "\\1 " pairs "${hex}")
  string(REPLACE "0d 0a " ";" lines "${pairs}")
  list(POP_BACK lines last)
  set(problems "")
  if(NOT last STREQUAL "")
    string(APPEND problems "  the last line has no line end\n")
  endif()
  list(LENGTH lines count)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(LENGTH "${line}" chars)
    math(EXPR bytes "${chars} / 3")
    if(DEFINED LINE_BYTES AND bytes GREATER LINE_BYTES)
      string(APPEND problems "  line ${number}: ${bytes} bytes (at most ${LINE_BYTES})\n")
    endif()
  endforeach()
  if(DEFINED PAGE_LINES)
    math(EXPR rest "${count} % ${PAGE_LINES}")
    if(NOT rest EQUAL 0)
      string(APPEND problems "  ${count} lines: the last page has ${rest} of ${PAGE_LINES}\n")
    endif()
  endif()
  if(NOT problems STREQUAL "")
    file(REMOVE ${OUT}.tmp)
    message(FATAL_ERROR "${IN}:\n${problems}")
  endif()
endif()
file(RENAME ${OUT}.tmp ${OUT})
