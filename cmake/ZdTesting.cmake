# zd_add_qtest(<name> SOURCES <files...> [LABEL unit|integration|ui|e2e] [TIMEOUT s] [LIBS <targets...>])
# Builds one QtTest executable and registers it with CTest, offscreen and with
# a private HOME/XDG tree so that no test touches a real profile.
function(zd_add_qtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE App Qt6::Test ${ARG_LIBS})
  if(TARGET TestSupport)
    target_link_libraries(${name} PRIVATE TestSupport)
  endif()
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS ${ARG_LABEL}
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;ZD_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};ZD_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    FIXTURES_REQUIRED zd_test_home)
endfunction()
