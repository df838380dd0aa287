# wxWidgets through wx-config: wx_base (no display needed) and wx_gui (GTK).
find_program(WX_CONFIG NAMES wx-config wx-config-3.2 REQUIRED)

function(bv_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs}
                  OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs}
                  OUTPUT_VARIABLE ldflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
  set(incs "")
  set(defs "")
  set(opts "")
  foreach(f IN LISTS cflags)
    if(f MATCHES "^-I(.*)")
      list(APPEND incs "${CMAKE_MATCH_1}")
    elseif(f MATCHES "^-DwxUSE_GUI=0$")
      # Not carried: a GUI library that links a headless one would otherwise
      # compile the toolkit's headers without their GUI part. Headless
      # libraries stay headless by linking only wx_base.
    elseif(f MATCHES "^-D(.*)")
      list(APPEND defs "${CMAKE_MATCH_1}")
    else()
      list(APPEND opts "${f}")
    endif()
  endforeach()
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${incs})
  # No implicit char* -> wxString conversion: German literals go through BV_TR/BV_U8.
  target_compile_definitions(${name} INTERFACE ${defs} wxNO_IMPLICIT_WXSTRING_ENCODING)
  target_compile_options(${name} INTERFACE ${opts})
  target_link_libraries(${name} INTERFACE ${ldflags})
endfunction()

bv_wx_target(wx_base "base")
bv_wx_target(wx_gui "html,aui,adv,core,base")
