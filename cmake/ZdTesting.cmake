# zd_register_test(<name> COMMAND <command...> [LABEL label] [TIMEOUT s])
# Registers a test with CTest, offscreen and with a private HOME/XDG tree so
# that no test touches a real profile. Scripts that check the program with the
# system's tools are registered with it directly.
function(zd_register_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES
    LABELS ${ARG_LABEL}
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;ZD_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};ZD_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    FIXTURES_REQUIRED zd_test_home)
endfunction()

# zd_add_qtest(<name> SOURCES <files...> [LABEL unit|integration|ui|e2e] [TIMEOUT s] [LIBS <targets...>])
# Builds one QtTest executable and registers it.
function(zd_add_qtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE App Qt6::Test ZdBuildOptions ${ARG_LIBS})
  if(TARGET TestSupport)
    target_link_libraries(${name} PRIVATE TestSupport)
  endif()
  zd_register_test(${name} COMMAND ${name} LABEL "${ARG_LABEL}" TIMEOUT "${ARG_TIMEOUT}")
endfunction()
