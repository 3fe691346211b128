# The few kinds of target that KOVA is made of. Each takes the .cpp files of the folder that calls it,
# unless SOURCES names them.

# Adds every subfolder that has a CMakeLists.txt.
function(kova_add_subfolders)
  file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

macro(_kova_parse)
  cmake_parse_arguments(arg "" "" "SOURCES;LINKS;EXPORTS;NEEDS" ${ARGN})
  if(NOT arg_SOURCES)
    file(GLOB arg_SOURCES CONFIGURE_DEPENDS *.cpp)
  endif()
endmacro()

# Makes the named C entries the only symbols that `target` exports; with none named, it exports nothing.
function(_kova_export_only target)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
  if(ARGN)
    list(JOIN ARGN "; " entries)
    file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ${entries}; local: *; };\n")
  else()
    file(CONFIGURE OUTPUT ${script} CONTENT "{ local: *; };\n")
  endif()
  target_link_options(${target} PRIVATE LINKER:--version-script=${script})
  get_target_property(type ${target} TYPE)
  if(NOT KOVA_SANITIZE AND NOT type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# kova_static(<name> [LINKS ...]): code that several modules link.
function(kova_static name)
  _kova_parse(${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()

# kova_shared(<name> EXPORTS <entry>... [LINKS ...]): lib/lib<name>.so.
function(kova_shared name)
  _kova_parse(${ARGN})
  add_library(${name} SHARED ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  _kova_export_only(${name} ${arg_EXPORTS})
  install(TARGETS ${name} LIBRARY DESTINATION ${KOVA_INSTALL_ROOT}/lib)
endfunction()

# kova_plugin(<NAME> [EXPORTS <entry>...] [LINKS ...]): programs/<NAME>.DLL, whose entry is <NAME> by default.
# A plug-in under tests/ goes to test-programs/ and is not installed.
function(kova_plugin name)
  _kova_parse(${ARGN})
  if(NOT arg_EXPORTS)
    set(arg_EXPORTS ${name})
  endif()
  add_library(${name} MODULE ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  _kova_export_only(${name} ${arg_EXPORTS})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".DLL" LIBRARY_OUTPUT_DIRECTORY ${KOVA_PROGRAM_DIRECTORY})
  if(NOT KOVA_IN_TESTS)
    install(TARGETS ${name} LIBRARY DESTINATION ${KOVA_INSTALL_ROOT}/programs)
  endif()
endfunction()

# kova_executable(<name> [LINKS ...]): bin/<name>, which exports nothing; but for Clang's sanitizers, whose runtime
# is linked into the program and exports its own entries.
function(kova_executable name)
  _kova_parse(${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  if(NOT (KOVA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    _kova_export_only(${name})
  endif()
endfunction()

# kova_test(<area> [LINKS ...] [NEEDS <target>...]): test-bin/<area>_test. NEEDS names what the tests run or load.
function(kova_test area)
  _kova_parse(${ARGN})
  add_executable(${area}_test ${arg_SOURCES})
  target_link_libraries(${area}_test PRIVATE ${arg_LINKS} GTest::gmock GTest::gtest_main)
  if(arg_NEEDS)
    add_dependencies(${area}_test ${arg_NEEDS})
  endif()
  gtest_discover_tests(${area}_test TEST_PREFIX ${area}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES PROPERTIES TIMEOUT 180)
endfunction()
