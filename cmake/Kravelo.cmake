# Build helpers shared by every area.
#
# kravelo_area(<area> [DEPS ...] [UI_DEPS ...])
#   Globs src/<area>/*.cpp into the library kravelo_<area> (domain code, no Widgets)
#   and src/<area>/ui/*.cpp, when present, into kravelo_<area>_ui.
#   Files under src/<area>/schema/ go to kravelo_schema instead (see src/CMakeLists.txt).
#
# kravelo_test(<area> [DEPS ...])
#   Globs tests/<area>/*.cpp into one GoogleTest executable test_<area>; every case is
#   registered with CTest on its own.

set(KRAVELO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

function(kravelo_area area)
  cmake_parse_arguments(A "" "" "DEPS;UI_DEPS" ${ARGN})
  string(REPLACE "/" "_" tname "${area}")
  file(GLOB srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${area}/*.cpp ${PROJECT_SOURCE_DIR}/src/${area}/*.h)
  # main() is the program's own, never part of a library.
  list(FILTER srcs EXCLUDE REGEX "/src/app/main\\.cpp$")
  if(srcs)
    add_library(kravelo_${tname} STATIC ${srcs})
    target_include_directories(kravelo_${tname} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kravelo_${tname} PUBLIC ${A_DEPS})
    target_compile_options(kravelo_${tname} PRIVATE ${KRAVELO_WARNINGS})
    target_precompile_headers(kravelo_${tname} REUSE_FROM kravelo_pch)
  else()
    add_library(kravelo_${tname} INTERFACE)
    target_include_directories(kravelo_${tname} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kravelo_${tname} INTERFACE ${A_DEPS})
  endif()
  file(GLOB uisrcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${area}/ui/*.cpp ${PROJECT_SOURCE_DIR}/src/${area}/ui/*.h
       ${PROJECT_SOURCE_DIR}/src/${area}/ui/*.qrc)
  if(uisrcs)
    add_library(kravelo_${tname}_ui STATIC ${uisrcs})
    target_include_directories(kravelo_${tname}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kravelo_${tname}_ui PUBLIC kravelo_${tname} ${A_UI_DEPS} Qt6::Widgets Qt6::PrintSupport)
    target_link_libraries(kravelo_${tname}_ui PUBLIC kravelo_ui)
    target_compile_options(kravelo_${tname}_ui PRIVATE ${KRAVELO_WARNINGS})
    set_property(GLOBAL APPEND PROPERTY KRAVELO_UI_LIBS kravelo_${tname}_ui)
  endif()
endfunction()

function(kravelo_test area)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" tname "${area}")
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${area}/*.cpp
       ${PROJECT_SOURCE_DIR}/tests/${area}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${tname} ${srcs})
  target_link_libraries(test_${tname} PRIVATE kravelo_testsupport ${T_DEPS} GTest::gtest GTest::gmock)
  foreach(lib kravelo_${tname} kravelo_${tname}_ui)
    if(TARGET ${lib})
      target_link_libraries(test_${tname} PRIVATE ${lib})
    endif()
  endforeach()
  target_compile_options(test_${tname} PRIVATE ${KRAVELO_WARNINGS})
  target_precompile_headers(test_${tname} REUSE_FROM kravelo_pch)
  gtest_discover_tests(test_${tname}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KRAVELO_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output"
               TIMEOUT 300)
endfunction()
