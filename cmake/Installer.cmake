# Installers are the application's objects plus a form description compiled in as
# the main form's RCDATA resource ("TFORM1", the resource named after its class).

# target_form_resources(<target> <resource name> <form description> [<name> <file>]...):
# compiles form descriptions into the target as RCDATA resources of those names.
function(target_form_resources target)
  set(args ${ARGN})
  set(content "")
  set(files "")
  while(args)
    list(POP_FRONT args name file)
    get_filename_component(file ${file} ABSOLUTE)
    string(APPEND content "${name} RCDATA \"${file}\"\n")
    list(APPEND files ${file})
  endwhile()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms.rc)
  file(GENERATE OUTPUT ${rc} CONTENT "${content}")
  set_source_files_properties(${rc} PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${files}")
  target_sources(${target} PRIVATE ${rc})
endfunction()

# add_installer(<target> FORM <form description> [OUTPUT_NAME <name>]): a GUI
# executable of the installer whose main form is the given description.
function(add_installer target)
  cmake_parse_arguments(ARG "" "FORM;OUTPUT_NAME" "" ${ARGN})
  if(NOT ARG_FORM)
    message(FATAL_ERROR "add_installer(${target}): FORM is required")
  endif()
  add_executable(${target} WIN32)
  target_form_resources(${target} TFORM1 ${ARG_FORM})
  target_link_libraries(${target} PRIVATE installer_app)
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
endfunction()

# ---- the link description for scripts/make-installer ------------------------------
# scripts/make-installer links an installer outside CMake: the objects of the object
# library, the static libraries it reaches, the system libraries and the flags.

# Collects what <target> links, depth first, into global properties.
function(_installer_collect_links target)
  get_property(seen GLOBAL PROPERTY _INSTALLER_LINK_SEEN)
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _INSTALLER_LINK_SEEN ${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    set_property(GLOBAL APPEND PROPERTY _INSTALLER_LINK_STATIC "$<TARGET_FILE:${target}>")
  endif()
  get_target_property(items ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT items)
    return()
  endif()
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^::@")
      continue()  # CMake's own marker of the directory a link was made in
    elseif(TARGET ${item})
      _installer_collect_links(${item})
    elseif(item MATCHES "^-" OR IS_ABSOLUTE "${item}")
      set_property(GLOBAL APPEND PROPERTY _INSTALLER_LINK_SYSTEM "${item}")
    else()
      set_property(GLOBAL APPEND PROPERTY _INSTALLER_LINK_SYSTEM "-l${item}")
    endif()
  endforeach()
endfunction()

function(_installer_write_link_file objects_target directory)
  set_property(GLOBAL PROPERTY _INSTALLER_LINK_SEEN "")
  set_property(GLOBAL PROPERTY _INSTALLER_LINK_STATIC "")
  set_property(GLOBAL PROPERTY _INSTALLER_LINK_SYSTEM "")
  _installer_collect_links(${objects_target})
  get_property(static GLOBAL PROPERTY _INSTALLER_LINK_STATIC)
  get_property(system GLOBAL PROPERTY _INSTALLER_LINK_SYSTEM)
  list(REMOVE_DUPLICATES system)
  # The libraries in one group: their order among themselves does not matter then.
  set(lines "$<JOIN:$<TARGET_OBJECTS:${objects_target}>,\n>\n-Wl,--start-group\n")
  foreach(lib IN LISTS static)
    string(APPEND lines "${lib}\n")
  endforeach()
  string(APPEND lines "-Wl,--end-group\n")
  foreach(lib IN LISTS system)
    string(APPEND lines "${lib}\n")
  endforeach()
  file(GENERATE OUTPUT ${directory}/installer-link.rsp CONTENT "${lines}")
  # The flags of the build type too: installers made this way are as small as the
  # tree's own (compiled for size, stripped).
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND
    "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${config}} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  list(JOIN flags " " flags)
  file(GENERATE OUTPUT ${directory}/installer-link.sh CONTENT
"# Written by CMake for scripts/make-installer.
CXX='${CMAKE_CXX_COMPILER}'
WINDRES='${CMAKE_RC_COMPILER}'
LDFLAGS='${flags} -mwindows'
RESPONSE_FILE='${directory}/installer-link.rsp'
")
endfunction()

# Writes <directory>/installer-link.sh and installer-link.rsp once every target of the
# tree has its links, at the end of the top-level CMakeLists.txt.
function(installer_link_file objects_target directory)
  # A deferred call reads its arguments when it runs: put the values in now.
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
                   CALL _installer_write_link_file [[${objects_target}]] [[${directory}]])")
endfunction()

# target_wizard_resources(<target> [FORM_DIRECTORIES <dir>...]): compiles the wizard's
# form descriptions and pictures into the target: every resources/ordlg_*.dfm and
# resources/dlgcmp_*.dfm, and every *.dfm of the form directories, as the RCDATA
# resource named after its root class in capitals (the name a form reads its
# description by); every resources/*.bmp and every *.bmp of the form directories as
# the BITMAP named after its file in capitals (InstallTheme1.bmp: "INSTALLTHEME1").
function(target_wizard_resources target)
  cmake_parse_arguments(ARG "" "" "FORM_DIRECTORIES" ${ARGN})
  file(GLOB forms CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/ordlg_*.dfm
                                    ${CMAKE_SOURCE_DIR}/resources/dlgcmp_*.dfm)
  file(GLOB bitmaps CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.bmp)
  foreach(dir IN LISTS ARG_FORM_DIRECTORIES)
    get_filename_component(dir ${dir} ABSOLUTE)
    file(GLOB more CONFIGURE_DEPENDS ${dir}/*.dfm)
    list(APPEND forms ${more})
    file(GLOB more CONFIGURE_DEPENDS ${dir}/*.bmp)
    list(APPEND bitmaps ${more})
  endforeach()
  set(content "")
  foreach(form IN LISTS forms)
    file(STRINGS ${form} root LIMIT_COUNT 1 REGEX "^object ")
    if(NOT root MATCHES "^object ([A-Za-z0-9_]+ *: *)?([A-Za-z0-9_]+)")
      message(FATAL_ERROR "${form}: the first line names no root class")
    endif()
    string(TOUPPER "${CMAKE_MATCH_2}" name)
    string(APPEND content "${name} RCDATA \"${form}\"\n")
  endforeach()
  foreach(bitmap IN LISTS bitmaps)
    get_filename_component(name ${bitmap} NAME_WE)
    string(TOUPPER "${name}" name)
    string(APPEND content "${name} BITMAP \"${bitmap}\"\n")
  endforeach()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_wizard.rc)
  file(GENERATE OUTPUT ${rc} CONTENT "${content}")
  set_source_files_properties(${rc} PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${forms};${bitmaps}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
