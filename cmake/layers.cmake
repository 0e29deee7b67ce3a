# The one-way order of the folders under src/, lowest first. A folder may
# link and #include only itself and the folders of earlier entries; the
# folders of one entry (joined by commas) know nothing of each other.
set(ZOL_LAYERS
  platform
  common
  screen,ems
  core
  dialogs
  panel
  fileops/drive
  tree
  fileops,commands,viewers
  core/loop
  core/main)

# Side branches: a folder that nothing else may use, and what it may use.
set(ZOL_SIDE_BRANCHES
  cust:platform,common
  launcher:platform
  saver:platform)

# The one header a side branch may include from the main line: the launcher
# and ZOLMAIN share the LauncherBlock contract.
set(ZOL_LAYER_EXCEPTIONS
  launcher:core/launcherblock.h)

# Every folder of the order, lowest first, side branches last.
function(zol_layer_folders out)
  set(all "")
  foreach(layer IN LISTS ZOL_LAYERS)
    string(REPLACE "," ";" dirs "${layer}")
    list(APPEND all ${dirs})
  endforeach()
  foreach(branch IN LISTS ZOL_SIDE_BRANCHES)
    string(REGEX REPLACE ":.*" "" dir "${branch}")
    list(APPEND all ${dir})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
