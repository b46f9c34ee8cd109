# embed_text_files(TARGET <target> NAMESPACE <ns> HEADER <name.hpp> FILES <file>...)
#
# Generates a header and a source file that hold the named text files as
# std::string_view constants. The constant's name is the file's base name
# (scripts/BadgeScript.js becomes BadgeScript). The bytes are written as a
# character array, so no delimiter in the text can break the generated code.
function(embed_text_files)
  cmake_parse_arguments(EMBED "" "TARGET;NAMESPACE;HEADER" "FILES" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  get_filename_component(stem ${EMBED_HEADER} NAME_WE)
  set(header ${out_dir}/${EMBED_HEADER})
  set(source ${out_dir}/${stem}.cpp)
  set(absolute_files)
  foreach(file ${EMBED_FILES})
    get_filename_component(abs ${file} ABSOLUTE)
    list(APPEND absolute_files ${abs})
  endforeach()
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DOUT_HEADER=${header} -DOUT_SOURCE=${source}
            -DNAMESPACE=${EMBED_NAMESPACE} -DHEADER_NAME=${EMBED_HEADER}
            "-DFILES=${absolute_files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedTextGenerate.cmake
    DEPENDS ${absolute_files} ${PROJECT_SOURCE_DIR}/cmake/EmbedTextGenerate.cmake
    COMMENT "Embedding ${EMBED_HEADER}"
    VERBATIM)
  # The command lives in this directory; the target may live in another.
  add_custom_target(embed_${stem} DEPENDS ${header} ${source})
  add_dependencies(${EMBED_TARGET} embed_${stem})
  set_source_files_properties(${header} ${source} TARGET_DIRECTORY ${EMBED_TARGET}
                              PROPERTIES GENERATED TRUE)
  target_sources(${EMBED_TARGET} PRIVATE ${header} ${source})
  target_include_directories(${EMBED_TARGET} PUBLIC ${out_dir})
endfunction()
