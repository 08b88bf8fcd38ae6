# The Windows resources of a program: an application manifest (run as invoker, long-path aware,
# Common Controls 6, DPI-unaware) and the version information, made from windows/*.in.

# vk_header_string(OUT FILE NAME): the string constant NAME as a header defines it
# (`... NAME = "value";`), so the version lives in one place, the code.
function(vk_header_string out file name)
  file(STRINGS ${file} line REGEX "${name} = \"[^\"]*\"")
  if(NOT line MATCHES "${name} = \"([^\"]*)\"")
    message(FATAL_ERROR "${file} defines no ${name}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# vk_windows_resources(TARGET PRODUCT product VERSION version DESCRIPTION text)
function(vk_windows_resources target)
  cmake_parse_arguments(arg "" "PRODUCT;VERSION;DESCRIPTION" "" ${ARGN})
  get_target_property(VK_RC_INTERNAL ${target} OUTPUT_NAME)
  get_target_property(suffix ${target} SUFFIX)
  set(VK_RC_FILE "${VK_RC_INTERNAL}${suffix}")
  set(VK_RC_PRODUCT "${arg_PRODUCT}")
  set(VK_RC_VERSION "${arg_VERSION}")
  set(VK_RC_DESCRIPTION "${arg_DESCRIPTION}")
  set(VK_RC_ASSEMBLY "${arg_PRODUCT}.${VK_RC_INTERNAL}")
  # The numeric form takes the leading numbers ("1.0.0-Beta.3" gives 1,0,0,0); a version with a
  # suffix is marked as a pre-release, so that it does not pass for the release itself.
  string(REGEX MATCH "^[0-9.]+" numeric "${arg_VERSION}")
  string(REGEX MATCHALL "[0-9]+" numbers "${numeric}")
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(SUBLIST numbers 0 4 numbers)
  list(JOIN numbers "," VK_RC_VERSION_COMMAS)
  list(JOIN numbers "." VK_RC_VERSION_DOTS)
  if(arg_VERSION STREQUAL numeric)
    set(VK_RC_FLAGS 0)
  else()
    set(VK_RC_FLAGS VS_FF_PRERELEASE)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/resources/${target})
  set(VK_RC_MANIFEST ${dir}/${VK_RC_FILE}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in ${VK_RC_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${dir}/${VK_RC_INTERNAL}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${VK_RC_INTERNAL}.rc)
  # The resource compiler sees the manifest as a file, not as a dependency of its own.
  set_source_files_properties(${dir}/${VK_RC_INTERNAL}.rc PROPERTIES OBJECT_DEPENDS ${VK_RC_MANIFEST})
endfunction()
