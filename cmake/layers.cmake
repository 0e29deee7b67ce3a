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

# Write the links between the targets defined under `src_dir` (its folders'
# targets to each other; system libraries are left out) for check_layers.cmake.
function(zol_write_layer_links src_dir out)
  set(pending ${src_dir})
  set(targets "")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${t})
    list(APPEND pending ${subs})
  endwhile()
  set(text "")
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH from ${src_dir} ${dir})
    get_target_property(deps ${target} LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep})
        get_target_property(dep_dir ${dep} SOURCE_DIR)
        string(FIND "${dep_dir}/" "${src_dir}/" at)
        if(at EQUAL 0)
          file(RELATIVE_PATH to ${src_dir} ${dep_dir})
          string(APPEND text "${target} ${from} ${dep} ${to}\n")
        endif()
      endif()
    endforeach()
  endforeach()
  file(WRITE ${out} "${text}")
endfunction()
