# The layers as the build makes them, for tools/check-layers: every library in the order it was
# made (lowest first), its home folders, the libraries it links and its sources.
set_property(GLOBAL PROPERTY QUELMO_LAYERS "")
function(quelmo_record_layer name dirs deps srcs)
  set(lines "library\t${name}\t${dirs}\t${deps}\n")
  foreach(s IN LISTS srcs)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${s})
    if(rel MATCHES "\\.(cpp|h)$" AND NOT rel MATCHES "^\\.\\./")
      string(APPEND lines "file\t${name}\t${rel}\n")
    endif()
  endforeach()
  set_property(GLOBAL APPEND_STRING PROPERTY QUELMO_LAYERS "${lines}")
endfunction()

# Headers a library's files may not include although a library it links has them: a header of
# src/ by its path (a folder for all of its headers), another (Qt's) by its name.
function(quelmo_record_never name headers)
  set_property(GLOBAL APPEND_STRING PROPERTY QUELMO_LAYERS "never\t${name}\t${headers}\n")
endfunction()

# Writes the layers to <build>/layers.txt (only when they changed, so nothing rebuilds for it).
function(quelmo_write_layers)
  get_property(lines GLOBAL PROPERTY QUELMO_LAYERS)
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt.new "${lines}")
  configure_file(${CMAKE_BINARY_DIR}/layers.txt.new ${CMAKE_BINARY_DIR}/layers.txt COPYONLY)
endfunction()

# quelmo_library(NAME DIRS dir... [FILES glob...] [EXCLUDE regex] [WITHOUT lib...] [DEPS lib...]
#                [NEVER header...])
# Every .cpp/.h below the given folders (relative to src/) belongs to the library, so adding a
# file never needs an edit here; WITHOUT leaves out the files of libraries made before it. NEVER
# names headers of the libraries it links that its files may not include (tools/check-layers).
# Each library is also linked whole into a small program (NAME_links) with only the libraries
# it depends on: a call into a higher layer fails that link. These programs are left out of a
# plain build (a one-file edit would relink them all); the target quelmo_layer_links builds them,
# as tools/test and CI do.
function(quelmo_library name)
  cmake_parse_arguments(Q "" "EXCLUDE" "DIRS;DEPS;FILES;WITHOUT;NEVER" ${ARGN})
  set(srcs)
  foreach(d IN LISTS Q_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/src/${d}/*.cpp ${CMAKE_SOURCE_DIR}/src/${d}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  foreach(f IN LISTS Q_FILES)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${f})
    list(APPEND srcs ${found})
  endforeach()
  if(Q_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${Q_EXCLUDE}")
  endif()
  foreach(t IN LISTS Q_WITHOUT)
    get_target_property(taken ${t} SOURCES)
    list(REMOVE_ITEM srcs ${taken})
  endforeach()
  if(NOT srcs)
    # An empty folder still yields a linkable target.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    list(APPEND srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  quelmo_record_layer(${name} "${Q_DIRS}" "${Q_DEPS}" "${srcs}")
  if(Q_NEVER)
    quelmo_record_never(${name} "${Q_NEVER}")
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${Q_DEPS})
  add_executable(${name}_links EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/links_main.cpp)
  if(NOT TARGET quelmo_layer_links)
    add_custom_target(quelmo_layer_links)
  endif()
  add_dependencies(quelmo_layer_links ${name}_links)
  target_link_libraries(${name}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>" ${Q_DEPS})
  set_target_properties(${name}_links PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
endfunction()

# quelmo_test(NAME DIR folder DEPS lib... [SOURCES file...] [PLATFORM qpa] [LOCK resource]):
# one GoogleTest executable from tests/<folder>/**.cpp (plus SOURCES, relative to tests/), its
# tests run on the given Qt platform (offscreen unless told), one at a time where a LOCK is named.
# The names are kept in the global property QUELMO_TESTS, in the order they were made.
function(quelmo_test name)
  cmake_parse_arguments(Q "" "DIR;PLATFORM;LOCK" "DEPS;SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${Q_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/tests/${Q_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  foreach(f IN LISTS Q_SOURCES)
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/tests/${f})
  endforeach()
  if(NOT Q_PLATFORM)
    set(Q_PLATFORM offscreen)
  endif()
  set(props ENVIRONMENT "QT_QPA_PLATFORM=${Q_PLATFORM}" TIMEOUT 300)
  if(Q_LOCK)
    list(APPEND props RESOURCE_LOCK ${Q_LOCK})
  endif()
  add_executable(${name} ${srcs})
  set_property(GLOBAL APPEND PROPERTY QUELMO_TESTS ${name})
  target_link_libraries(${name} PRIVATE quelmo_testsupport ${Q_DEPS})
  # Parametrised tests are named by their own name generators (/single, /multi, case names);
  # the printed parameter bytes would only clutter every test name.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${props})
endfunction()
