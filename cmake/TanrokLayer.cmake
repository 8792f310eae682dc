# tanrok_layer(NAME DIR <dir> [DEPS ...]): a static library of every .cpp in DIR.
# Layers that have no sources yet define nothing, so the tree builds while it grows.
function(tanrok_layer name)
  cmake_parse_arguments(L "" "DIR" "DEPS;INCLUDES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${L_INCLUDES})
  if(L_DEPS)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
endfunction()

# tanrok_gtest(NAME DIR <dir> DEPS ... [SERIAL]): one test program of every
# *_test.cpp in DIR. SERIAL runs its tests alone, for tests that drive a real X
# server and whose timing a fully loaded machine would disturb.
function(tanrok_gtest name)
  cmake_parse_arguments(T "SERIAL" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp)
  if(NOT srcs)
    return()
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
