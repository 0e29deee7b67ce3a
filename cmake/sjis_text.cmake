# cmake -DIN=utf8.txt -DOUT=file -P sjis_text.cmake
# A text of the tree (UTF-8, LF) as the program directory ships it: Shift-JIS
# (CP932) with CR LF line ends, as an MS-DOS text file. Fails on a character
# that CP932 lacks.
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
file(RENAME ${OUT}.tmp ${OUT})
