# cmake -DSOURCE_ROOT=<dir> -P check_window_shell_names.cmake
#
# Fails when a source of the window shell (SOURCE_ROOT/window_shell) names
# the application: its product name or one of the services it hosts. The
# shell learns those through its configuration, so the same shell could
# host another application.
cmake_minimum_required(VERSION 3.25)

set(NAMES Tavlin Teams Slack Muse microsoft slack.com)

if(NOT SOURCE_ROOT)
  message(FATAL_ERROR "SOURCE_ROOT is not set")
endif()
get_filename_component(SOURCE_ROOT "${SOURCE_ROOT}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE ${SOURCE_ROOT}
     ${SOURCE_ROOT}/window_shell/*.hpp ${SOURCE_ROOT}/window_shell/*.cpp)
if(NOT files)
  message(FATAL_ERROR "no window-shell sources under ${SOURCE_ROOT}")
endif()
set(violations 0)
foreach(file ${files})
  file(READ ${SOURCE_ROOT}/${file} text)
  foreach(name ${NAMES})
    string(FIND "${text}" "${name}" at)
    if(NOT at EQUAL -1)
      message(SEND_ERROR "${file} names the application: ${name}")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH files checked)
message(STATUS "${checked} window-shell files checked, ${violations} name the application")
