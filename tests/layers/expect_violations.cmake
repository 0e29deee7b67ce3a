# Runs check_layers.cmake on the planted tree and expects exactly the
# violations planted there, and nothing about the uses that are allowed.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DZOL_SRC=${PLANTED}/src -DZOL_LINKS=${PLANTED}/links.txt -P ${CHECKER}
  RESULT_VARIABLE result ERROR_VARIABLE report)
if(result EQUAL 0)
  message(FATAL_ERROR "the checker passed a tree with violations")
endif()
set(expected
  "src/common/side.cpp includes saver/saver.h: saver is a side branch: nothing uses it"
  "src/core/state.h includes dialogs/dialog_engine.h: dialogs is not below core"
  "src/dialogs/relative.cpp includes ../panel/ok.h: name it from src/"
  "src/fileops/sibling.cpp includes viewers/quickview.h: viewers is not below fileops"
  "src/launcher/state.cpp includes core/panelstate.h: launcher may use only platform"
  "src/misc/stray.cpp: its folder is in no layer"
  "src/panel/upward.cpp includes tree/dirtree.h: tree is not below panel"
  "src/tree/loop_user.cpp includes core/loop/mainloop.h: core/loop is not below tree"
  "zol_panel links zol_tree: tree is not below panel"
  "zol_cust links zol_screen: cust may use only platform, common")
foreach(line IN LISTS expected)
  string(FIND "${report}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "not reported: ${line}\n--- report:\n${report}")
  endif()
endforeach()
list(LENGTH expected n)
if(NOT report MATCHES "[ \n]${n} layer violation")
  message(FATAL_ERROR "expected ${n} violations, the report:\n${report}")
endif()
