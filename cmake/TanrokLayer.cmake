# tanrok_sources(VAR DIRS <dir>...): every .cpp of each folder into VAR. A folder
# without one stops the configure: a layer whose files moved away would otherwise
# fail only at the link, or leave a program out unnoticed.
function(tanrok_sources var)
  cmake_parse_arguments(S "" "" "DIRS" ${ARGN})
  set(all)
  foreach(dir ${S_DIRS})
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT srcs)
      file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${dir})
      message(FATAL_ERROR "${shown}/ holds no .cpp file")
    endif()
    list(APPEND all ${srcs})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# tanrok_layer(NAME DIRS <dir>... [DEPS ...] [INCLUDES ...]): a static library of
# every .cpp in the folders.
function(tanrok_layer name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;INCLUDES" ${ARGN})
  tanrok_sources(srcs DIRS ${L_DIRS})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${L_INCLUDES})
  if(L_DEPS)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
endfunction()

# tanrok_subdirectories(): add_subdirectory of each folder below this one. A folder
# with sources and no CMakeLists.txt stops the configure.
function(tanrok_subdirectories)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${dirs})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    if(EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    else()
      file(GLOB_RECURSE sources ${dir}/*.cpp ${dir}/*.h ${dir}/*.sh)
      if(sources)
        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${dir})
        message(FATAL_ERROR "${shown}/ holds sources but no CMakeLists.txt")
      endif()
    endif()
  endforeach()
endfunction()

# tanrok_gtest(NAME DIR <dir> DEPS ... [SERIAL]): one test program of every
# *_test.cpp in DIR (a folder without one stops the configure). SERIAL runs its
# tests alone, for tests that drive a real X server and whose timing a fully
# loaded machine would disturb.
function(tanrok_gtest name)
  cmake_parse_arguments(T "SERIAL" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp)
  if(NOT srcs)
    file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${T_DIR})
    message(FATAL_ERROR "tanrok_gtest(${name}): ${shown}/ holds no *_test.cpp file")
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  include(GoogleTest)
  # One variable per property: a list in ENVIRONMENT would be split into
  # separate property arguments on its way through the discovery script.
  set(serial)
  if(T_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES
    ENVIRONMENT "TANROK_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    ENVIRONMENT_MODIFICATION "TANROK_BINARY_DIR=set:${CMAKE_BINARY_DIR}" ${serial})
endfunction()
