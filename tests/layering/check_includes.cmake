# cmake -DSOURCE_ROOT=<dir> -P check_includes.cmake
#
# Fails when a file under SOURCE_ROOT includes a header of a folder that its
# own folder may not use, so the layers stay pointed one way:
#   address <- window_shell <- common <- manifest <- theme, pages <- shell
# The window-shell ports (gtk/, fake/) use only the interface beside them and
# the address reading below it.
# Headers named without a folder (generated ones) are not checked.
cmake_minimum_required(VERSION 3.25)

# Folder: the folders its files may include. A file belongs to the longest
# folder that holds it; an included path is read the same way.
set(FOLDERS address window_shell/gtk window_shell/fake window_shell common manifest theme pages shell)
set(ALLOWED_address address)
set(ALLOWED_window_shell/gtk address window_shell window_shell/gtk)
set(ALLOWED_window_shell/fake address window_shell window_shell/fake)
set(ALLOWED_window_shell address window_shell)
set(ALLOWED_common address window_shell common)
set(ALLOWED_manifest address window_shell common manifest)
set(ALLOWED_theme address window_shell common theme)
set(ALLOWED_pages address window_shell common manifest pages)
set(ALLOWED_shell address window_shell common manifest theme pages shell)

function(folder_of path out)
  set(found "")
  foreach(folder ${FOLDERS})
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/")
      set(found ${folder})
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(NOT SOURCE_ROOT)
  message(FATAL_ERROR "SOURCE_ROOT is not set")
endif()
get_filename_component(SOURCE_ROOT "${SOURCE_ROOT}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/*.hpp ${SOURCE_ROOT}/*.cpp)
set(violations 0)
set(checked 0)
foreach(file ${files})
  folder_of("${file}" own)
  if(own STREQUAL "")
    continue()
  endif()
  file(STRINGS ${SOURCE_ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    folder_of("${included}" target)
    if(target STREQUAL "")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    if(NOT target IN_LIST ALLOWED_${own})
      message(SEND_ERROR "${file} (${own}) includes ${included} (${target})")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no include was checked under ${SOURCE_ROOT}")
endif()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) point up the layers")
endif()
message(STATUS "${checked} includes keep to the layers")
