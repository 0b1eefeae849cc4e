# ornik_add_test(<name> SOURCES <files...> [LIBS <targets...>] [GL])
# One Qt Test executable registered with ctest. GL tests run on the xcb platform (the test command
# wraps ctest in xvfb-run); all others on the offscreen platform.
function(ornik_add_test name)
  cmake_parse_arguments(ARG "GL" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORNIK_WARNINGS})
  target_link_libraries(${name} PRIVATE Qt6::Test ornik_testsupport ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_GL)
    set(platform xcb)
  else()
    set(platform offscreen)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};ORNIK_TEST_MEDIA_DIR=${CMAKE_BINARY_DIR}/test-media")
endfunction()

# ornik_add_tests_in_folder([LIBS <targets...>]): one test per tst_*.cpp file of the calling folder.
# A test whose file name ends in _gl.cpp runs on the GL platform.
function(ornik_add_tests_in_folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(file IN LISTS test_files)
    get_filename_component(name ${file} NAME_WE)
    if(name MATCHES "_gl$")
      ornik_add_test(${name} SOURCES ${file} LIBS ${ARG_LIBS} GL)
    else()
      ornik_add_test(${name} SOURCES ${file} LIBS ${ARG_LIBS})
    endif()
  endforeach()
endfunction()
