# Installers are the application's objects plus a form description compiled in as
# the main form's RCDATA resource ("TFORM1", the resource named after its class).
#
# add_installer(TARGET FORM <form description> [OUTPUT_NAME <name>])
function(add_installer target)
  cmake_parse_arguments(ARG "" "FORM;OUTPUT_NAME" "" ${ARGN})
  get_filename_component(form ${ARG_FORM} ABSOLUTE)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_form.rc)
  file(GENERATE OUTPUT ${rc} CONTENT "TFORM1 RCDATA \"${form}\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${form})
  add_executable(${target} WIN32 ${rc})
  target_link_libraries(${target} PRIVATE installer_app)
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
endfunction()
