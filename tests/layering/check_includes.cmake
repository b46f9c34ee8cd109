# cmake -DSOURCE_ROOT=<dir> -P check_includes.cmake
#
# Fails when a file under SOURCE_ROOT includes a header of a folder that its
# own folder may not use, so the layers stay pointed one way:
#   address <- window_shell <- common <- manifest <- theme, pages <- browsing
#   <- shell
# The window-shell ports (gtk/, fake/) use only the interface beside them and
# the address reading below it.
# Headers named without a folder (generated ones) are not checked.
#
# Within theme, the engine (catalogue, palettes, colour arithmetic, token
# sheets, payloads, Slack sheet builders) only computes: its files reach no
# window_shell header, neither directly nor through the headers they
# include. The theme files that apply the engine's output to the application
# are listed below; every other theme file is engine.
cmake_minimum_required(VERSION 3.25)

# Folder: the folders its files may include. A file belongs to the longest
# folder that holds it; an included path is read the same way.
set(FOLDERS address window_shell/gtk window_shell/fake window_shell common manifest theme pages browsing shell)
set(ALLOWED_address address)
set(ALLOWED_window_shell/gtk address window_shell window_shell/gtk)
set(ALLOWED_window_shell/fake address window_shell window_shell/fake)
set(ALLOWED_window_shell address window_shell)
set(ALLOWED_common address window_shell common)
set(ALLOWED_manifest address window_shell common manifest)
set(ALLOWED_theme address window_shell common theme)
set(ALLOWED_pages address window_shell common manifest pages)
set(ALLOWED_browsing address window_shell common manifest theme pages browsing)
set(ALLOWED_shell address window_shell common manifest theme pages browsing shell)

# The theme files, by name without extension, that paint, store and report
# for the application and so may use the window shell.
set(THEME_APPLYING chrome colour_mode_reports persistence slack_theme theme_selection theme_state
    theme_state_access)

# The paths that the file includes with quotes.
function(includes_of file out)
  set(found "")
  file(STRINGS ${SOURCE_ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    list(APPEND found "${included}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The first window_shell header that the file reaches through the headers
# of SOURCE_ROOT it includes, as "a.hpp -> b.hpp -> window_shell/x.hpp", or
# "" when it reaches none.
function(window_shell_reached_from file out)
  set(queue "${file}")
  set(seen "${file}")
  set(via_${file} "${file}")
  while(queue)
    list(POP_FRONT queue current)
    includes_of("${current}" included_paths)
    foreach(included ${included_paths})
      if(included IN_LIST seen)
        continue()
      endif()
      list(APPEND seen "${included}")
      set(via_${included} "${via_${current}} -> ${included}")
      if(included MATCHES "^window_shell/")
        set(${out} "${via_${included}}" PARENT_SCOPE)
        return()
      endif()
      if(EXISTS ${SOURCE_ROOT}/${included})
        list(APPEND queue "${included}")
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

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
set(engine_files 0)
foreach(file ${files})
  folder_of("${file}" own)
  if(own STREQUAL "")
    continue()
  endif()
  includes_of("${file}" included_paths)
  foreach(included ${included_paths})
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
  if(own STREQUAL "theme")
    get_filename_component(name "${file}" NAME_WE)
    if(NOT name IN_LIST THEME_APPLYING)
      window_shell_reached_from("${file}" chain)
      if(NOT chain STREQUAL "")
        message(SEND_ERROR "${file} (theme engine) reaches the window shell: ${chain}")
        math(EXPR violations "${violations} + 1")
      endif()
      math(EXPR engine_files "${engine_files} + 1")
    endif()
  endif()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no include was checked under ${SOURCE_ROOT}")
endif()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) break the layering")
endif()
message(STATUS "${checked} includes keep to the layers; ${engine_files} theme engine files reach no window_shell")
