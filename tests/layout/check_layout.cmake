# cmake -DROOT=<include root> -DHEADLESS=<folder>|... -DGUI=<folder>|... -P check_layout.cmake
#
# Reads the #include lines of the files directly in each library folder and
# reports every breach of the folder rules as "file:line: what", then fails:
#  - a headless folder includes a header of a GUI folder, or a toolkit header
#    beyond the base library (windows, drawing, controls);
#  - a library in a subfolder includes a header of the library in the folder
#    above it (app/dialogs from app, pages/base from pages).
# Quoted includes are taken relative to ROOT; others are not looked at.

cmake_minimum_required(VERSION 3.20)

string(REPLACE "|" ";" HEADLESS "${HEADLESS}")
string(REPLACE "|" ";" GUI "${GUI}")
set(folders ${HEADLESS} ${GUI})

# The toolkit headers a headless folder may use: the base library only
# (strings, files, configuration, translations, logging, threads, time).
set(base_headers
  app.h arrstr.h buffer.h cmdline.h confbase.h config.h crt.h datetime.h
  debug.h defs.h dir.h dynlib.h event.h ffile.h file.h filefn.h filename.h
  fileconf.h hashmap.h init.h intl.h log.h longlong.h mstream.h platinfo.h
  process.h regex.h scopedptr.h sstream.h stdpaths.h stopwatch.h strconv.h
  stream.h string.h textfile.h thread.h time.h tokenzr.h translation.h
  txtstrm.h uilocale.h utils.h vector.h wfstream.h wxcrt.h zipstrm.h
  zstream.h)

set(breaches 0)
set(report "")
foreach(folder IN LISTS folders)
  file(RELATIVE_PATH folder_rel ${ROOT} ${folder})
  get_filename_component(parent ${folder} DIRECTORY)
  set(parent_is_library OFF)
  if(parent IN_LIST folders)
    set(parent_is_library ON)
  endif()
  set(headless OFF)
  if(folder IN_LIST HEADLESS)
    set(headless ON)
  endif()
  file(GLOB sources LIST_DIRECTORIES false ${folder}/*.h ${folder}/*.cpp ${folder}/*.c)
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH src_rel ${ROOT} ${src})
    if(src_rel MATCHES "^\\.\\.")
      set(src_rel ${src})
    endif()
    file(STRINGS ${src} lines)
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(quote "${CMAKE_MATCH_1}")
      set(header "${CMAKE_MATCH_2}")
      if(quote STREQUAL "\"")
        get_filename_component(header_dir ${ROOT}/${header} DIRECTORY)
        if(headless AND header_dir IN_LIST GUI)
          file(RELATIVE_PATH gui_rel ${ROOT} ${header_dir})
          string(APPEND report "${src_rel}:${n}: includes ${header} from the GUI folder ${gui_rel}\n")
          math(EXPR breaches "${breaches} + 1")
        elseif(parent_is_library AND header_dir STREQUAL parent)
          string(APPEND report "${src_rel}:${n}: includes ${header} from the library of the folder above it\n")
          math(EXPR breaches "${breaches} + 1")
        endif()
      elseif(headless AND header MATCHES "^wx/(.+)$")
        if(NOT CMAKE_MATCH_1 IN_LIST base_headers)
          string(APPEND report "${src_rel}:${n}: includes <${header}>, not a base header of the toolkit\n")
          math(EXPR breaches "${breaches} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaches GREATER 0)
  message("${report}")
  message(FATAL_ERROR "${breaches} breaches of the folder rules (see router/manager/CMakeLists.txt)")
endif()
list(LENGTH folders nfolders)
message("The includes of ${nfolders} library folders keep the folder rules.")
