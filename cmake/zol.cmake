# Small helpers so that each folder's CMakeLists stays a few lines long.

# zol_module(NAME DIR [DEPS lib...] [SYSTEM_LIBS lib...])
# A static library of every .cpp in DIR (not recursive).
function(zol_module name dir)
  cmake_parse_arguments(M "" "" "DEPS;SYSTEM_LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_SYSTEM_LIBS})
endfunction()

# zol_program(TARGET DOSNAME DIR [DEPS lib...])
# An executable from every .cpp in DIR, written into the program directory as
# DOSNAME; the target `programs` builds every one of them.
function(zol_program target dosname dir)
  cmake_parse_arguments(P "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${P_DEPS})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${dosname}
    RUNTIME_OUTPUT_DIRECTORY ${ZOL_PROGRAM_DIR})
  set_property(GLOBAL APPEND PROPERTY ZOL_PROGRAMS ${target})
  # Every start of Zolix loads two of these programs, and the dynamic loader
  # spent most of their start relocating the shared C++ runtime: it is linked
  # in. The sanitizers bring a runtime of their own and keep the shared one.
  if(NOT ZOL_SANITIZE AND NOT ZOL_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections)
  endif()
endfunction()

# What every test binary is told about the build.
function(zol_test_definitions name)
  target_compile_definitions(${name} PRIVATE
    ZOL_PROGRAM_DIR="${ZOL_PROGRAM_DIR}"
    ZOL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZOL_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# zol_test(NAME DIR [DEPS lib...])
# A GoogleTest binary of every .cpp in DIR, registered with CTest.
function(zol_test name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()  # a test folder whose files have not arrived yet
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  # The code under test keeps the build's optimisation; the test files
  # themselves (mostly expanded assertion macros) compile in about half the
  # time at -O1, most of the Release build's time on a small machine.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  zol_test_definitions(${name})
  # Under the sanitizers (at -O0) reading the test framework's header is a
  # third of each test file's time: it is read once, for every test binary.
  if(ZOL_SANITIZE)
    if(NOT TARGET zol_test_pch)
      add_library(zol_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
      target_link_libraries(zol_test_pch PRIVATE GTest::gtest)
      zol_test_definitions(zol_test_pch)
      target_precompile_headers(zol_test_pch PRIVATE <gtest/gtest.h>)
    endif()
    target_precompile_headers(${name} REUSE_FROM zol_test_pch)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# Add DIR as a subdirectory only once somebody has created it, so that folders
# can arrive one at a time.
macro(zol_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()
