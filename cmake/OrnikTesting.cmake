# ornik_test_environment(<out-var> [GL]): the environment of a test: its platform (xcb for GL tests,
# each on an X server of its own; offscreen otherwise), the media fixture cache and the
# sanitizer options.
function(ornik_test_environment out_var)
  cmake_parse_arguments(ARG "GL" "" "" ${ARGN})
  if(ARG_GL)
    set(platform xcb)
  else()
    set(platform offscreen)
  endif()
  set(environment "QT_QPA_PLATFORM=${platform};ORNIK_TEST_MEDIA_DIR=${CMAKE_BINARY_DIR}/test-media")
  if(ORNIK_SANITIZE STREQUAL "address")
    if(ARG_GL)
      # Mesa's driver unloads libraries holding its leaked buffers before the leak check, so their
      # reports cannot be matched to a module; GL tests run without leak checking.
      list(APPEND environment "LSAN_OPTIONS=detect_leaks=0")
    else()
      list(APPEND environment "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp")
    endif()
  endif()
  if(ORNIK_SANITIZE STREQUAL "thread")
    # Qt's own internals are not instrumented (see the suppressions); tests start tools through fork.
    list(APPEND environment "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/tsan.supp die_after_fork=0")
  endif()
  if(NOT ORNIK_SANITIZE STREQUAL "")
    # Qt Test's own limit for one test function (300 s), three times as long as the test's own.
    list(APPEND environment "QTEST_FUNCTION_TIMEOUT=900000")
  endif()
  set(${out_var} "${environment}" PARENT_SCOPE)
endfunction()

# ornik_sanitizer_timeout(<var>): a test's time limit in seconds, three times as long in a sanitizer
# build, whose programs run several times slower.
function(ornik_sanitizer_timeout var)
  if(NOT ORNIK_SANITIZE STREQUAL "")
    math(EXPR scaled "${${var}} * 3")
    set(${var} ${scaled} PARENT_SCOPE)
  endif()
endfunction()

# ornik_add_test(<name> SOURCES <files...> [LIBS <targets...>] [GL] [SCENARIOS <functions...>])
# One Qt Test executable registered with ctest. GL tests run on the xcb platform, each on an X server of
# its own; all others on the offscreen platform. With SCENARIOS, each listed test
# function runs in a process of its own, as the ctest test <name>_<function>.
function(ornik_add_test name)
  cmake_parse_arguments(ARG "GL" "TIMEOUT" "SOURCES;LIBS;SCENARIOS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORNIK_WARNINGS})
  target_link_libraries(${name} PRIVATE Qt6::Test ornik_testsupport ${ARG_LIBS})
  # A GL test gets an X server of its own (own-display.sh, which empties the home too): windows of tests
  # running side by side would take each other's focus and activation.
  if(ARG_GL)
    set(runner ${CMAKE_SOURCE_DIR}/tests/support/own-display.sh)
  else()
    set(runner ${CMAKE_SOURCE_DIR}/tests/support/fresh-home.sh)
  endif()
  set(tests)
  if(ARG_SCENARIOS)
    foreach(scenario IN LISTS ARG_SCENARIOS)
      add_test(NAME ${name}_${scenario} COMMAND ${runner} $<TARGET_FILE:${name}> ${scenario})
      list(APPEND tests ${name}_${scenario})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${runner} $<TARGET_FILE:${name}>)
    set(tests ${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  ornik_sanitizer_timeout(ARG_TIMEOUT)
  if(ARG_GL)
    ornik_test_environment(environment GL)
  else()
    ornik_test_environment(environment)
  endif()
  # A home of its own for each test, emptied as it starts (fresh-home.sh): the standard paths' test-mode
  # folders (settings, data, caches) are not shared with tests running beside it, nor with another run.
  foreach(test IN LISTS tests)
    set_tests_properties(${test} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "${environment};HOME=${CMAKE_BINARY_DIR}/test-home/${test}")
  endforeach()
endfunction()

# ornik_add_tests_in_folder([LIBS <targets...>] [GL_TESTS <names...>] [OPERATOR_NEW_TESTS <names...>]):
# one test per tst_*.cpp file of the calling folder. A test whose file name ends in _gl.cpp, or that
# GL_TESTS names, runs on the GL platform; those OPERATOR_NEW_TESTS names are left out of clang's
# thread-sanitizer builds.
function(ornik_add_tests_in_folder)
  cmake_parse_arguments(ARG "" "" "LIBS;GL_TESTS;OPERATOR_NEW_TESTS" ${ARGN})
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(file IN LISTS test_files)
    get_filename_component(name ${file} NAME_WE)
    # Tests that define the global operator new or count its calls alone. The first cannot link with
    # clang's thread-sanitizer runtime, which is static and defines it too; under it the allocation
    # counter counts malloc as well (Qt's containers), so a balance of operator new calls does not hold.
    # They judge allocations, not threads; the other builds run them.
    if(name IN_LIST ARG_OPERATOR_NEW_TESTS AND ORNIK_SANITIZE STREQUAL "thread"
       AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      continue()
    endif()
    if(name MATCHES "_gl$" OR name IN_LIST ARG_GL_TESTS)
      ornik_add_test(${name} SOURCES ${file} LIBS ${ARG_LIBS} GL)
    else()
      ornik_add_test(${name} SOURCES ${file} LIBS ${ARG_LIBS})
    endif()
  endforeach()
endfunction()

# ornik_add_quick_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <seconds>])
# One Qt Quick Test executable (QUICK_TEST_MAIN_WITH_SETUP in its sources) on the program's QML module
# and the test-only module OrnikTest, with the application layer and the test helpers. Each tst_*.qml
# file of the calling folder is the ctest test <name>_<file>, run in a process of its own; each folder
# tst_* holds test files that run one after another in one process, each on its own engine, as the
# ctest test <name>_<folder>. All run on xcb, each on an X server and with a home folder of its own under
# <build>/test-home; pictures go to <build>/test-artifacts/qml (ORNIK_TEST_ARTIFACTS_DIR).
function(ornik_add_quick_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORNIK_WARNINGS})
  target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE Qt6::QuickTest ornik_qmlplugin ornik_qmltest ornik_qmltestplugin ornik_app
    ornik_testsupport ornik_test_signing_key ${ARG_LIBS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  ornik_sanitizer_timeout(ARG_TIMEOUT)
  ornik_test_environment(environment GL)
  list(APPEND environment "ORNIK_TEST_ARTIFACTS_DIR=${CMAKE_BINARY_DIR}/test-artifacts/qml")
  file(GLOB inputs CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/tst_*)
  foreach(input IN LISTS inputs)
    get_filename_component(base ${input} NAME_WE)
    if(IS_DIRECTORY ${input} OR input MATCHES "\\.qml$")
      # An X server of its own: windows of tests running side by side would take each other's focus.
      add_test(NAME ${name}_${base}
        COMMAND ${CMAKE_SOURCE_DIR}/tests/support/own-display.sh $<TARGET_FILE:${name}> -input ${input})
      # A home of its own: the standard paths' test-mode folders (settings) are not shared with
      # tests running beside it.
      set_tests_properties(${name}_${base} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${environment};HOME=${CMAKE_BINARY_DIR}/test-home/${name}_${base}")
    endif()
  endforeach()
endfunction()
