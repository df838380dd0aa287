# bv_embed(target FILES f1 f2 ...): compiles the files into the target as byte
# arrays in one generated source, which also defines bv::FindResource
# (router/manager/config/resource.h). Use it for exactly one target.
set(BV_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)
function(bv_embed target)
  cmake_parse_arguments(E "" "" "FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${target}.cpp)
  set(abs_files "")
  foreach(f IN LISTS E_FILES)
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND abs_files ${abs})
  endforeach()
  string(REPLACE ";" "|" joined "${abs_files}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${joined}" -DOUT=${out} -P ${BV_EMBED_SCRIPT}
    DEPENDS ${abs_files} ${BV_EMBED_SCRIPT} VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
