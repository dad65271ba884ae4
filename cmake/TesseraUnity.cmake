# Unity builds of the test programs (TESSERA_UNITY_BUILD): the C++ files of
# one folder of a target become one unit, so the Qt, gtest and gmock headers
# are parsed and their templates instantiated once a folder instead of once a
# file. Generated sources (moc, QML cache, resources) stay units of their own.
function(tessera_unity target)
  if(NOT TESSERA_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A unit includes the folder's files, and GCC takes an included file for a
  # header: a test class derived from a fixture in an anonymous namespace
  # would warn there, as it never does in a file compiled alone.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      get_filename_component(folder "${source}" DIRECTORY)
      file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${folder}")
      string(MAKE_C_IDENTIFIER "${folder}" group)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${group}")
    endif()
  endforeach()
endfunction()
