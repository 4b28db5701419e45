# Build helpers shared by every area.
#
# kravelo_area(<area> [DEPS ...] [UI_DEPS ...])
#   Every .cpp/.h under src/<area>/, subfolders included (print/report/ belongs to print),
#   goes into the library kravelo_<area> (domain code, no Widgets); everything under
#   src/<area>/ui/ or a subfolder's ui/ (print/report/ui/) into kravelo_<area>_ui. Files under src/<area>/schema/ go to
#   kravelo_schema instead (see src/CMakeLists.txt).
#
# kravelo_tests()
#   One GoogleTest executable per folder of tests/: tests/<area>/ (subfolders included)
#   is test_<area>, tests/<area>/ui/ is test_<area>_ui; every case is registered with CTest
#   on its own. A new area's tests need no change here.
#
# Unity builds (KRAVELO_UNITY, on by default): each target compiles its files in batches of
# KRAVELO_UNITY_BATCH, one translation unit per batch. Two files of one target can therefore
# land in one translation unit, so:
#   - helpers in an anonymous namespace, static functions, file-local classes and test
#     fixtures need names no other file of the same target uses (prefix them with the
#     file's subject, e.g. fichCfgNumero, not numero);
#   - a file-local #define is #undef'd at the end of the file;
#   - a file-scope `using namespace` reaches the files after it in the batch: where it makes
#     a name ambiguous there, qualify the name.
# A file that cannot follow these (generated code, a third-party snippet) is left out of
# its batch with
#   set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# in the CMakeLists.txt that builds it. `-DKRAVELO_UNITY=OFF` builds file by file, which
# is also how to find out which file clashes with which.
#
# Precompiled headers: one per kind of target, built once and reused by every target of
# that kind (REUSE_FROM): kravelo_pch (QtCore and the standard library) for domain code and
# the schema library, kravelo_pch_widgets (adds QtWidgets) for screens and widgets,
# kravelo_pch_test (adds GoogleTest and QTest) for the tests. Only system headers go
# in them: a project header there would rebuild everything on each change.

# -Wno-subobject-linkage: in a unity batch a test fixture in an anonymous namespace is not
# in "the main file", which GCC would otherwise warn about for every test of it.
# The test build, the one the test command and CI make, stops on any warning of the project's
# own code (third-party code is built without these options).
set(KRAVELO_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-subobject-linkage $<$<CONFIG:Test>:-Werror>)

set(KRAVELO_PCH_CORE
  <QString> <QStringList> <QVariant> <QDateTime> <QList> <QHash> <QMap> <QByteArray>
  <QFile> <QDir> <QTextStream> <QRegularExpression>
  <vector> <string> <memory> <functional> <optional> <cstdint> <map> <algorithm>)
set(KRAVELO_PCH_WIDGETS ${KRAVELO_PCH_CORE}
  <QApplication> <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QPainter>
  <QPixmap> <QKeyEvent> <QMouseEvent> <QTimer> <QBoxLayout> <QFont>)
set(KRAVELO_PCH_TEST ${KRAVELO_PCH_WIDGETS}
  <gtest/gtest.h> <gmock/gmock.h> <QTest> <QSignalSpy> <QTemporaryDir>)

# Code that only drives the program (the tests, the benchmarks) keeps AddressSanitizer and
# leaves UBSan to the program's code (whose runtime it links): at -O0 UBSan's checks make
# such a file compile about 45% longer (48 s against 70 s for the heaviest test batch), those
# files are most of a cold build, and the checks catch little in code that only drives the
# program. Called in the folder whose targets it applies to.
function(kravelo_sem_ubsan_na_pasta)
  if(KRAVELO_SANITIZE)
    get_directory_property(opts COMPILE_OPTIONS)
    list(TRANSFORM opts REPLACE "^-fsanitize=address,undefined$" "-fsanitize=address")
    list(REMOVE_ITEM opts -fno-sanitize-recover=undefined)
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${opts}")
  endif()
endfunction()

# A library that only carries a precompiled header for others to reuse.
function(kravelo_pch_target name)
  cmake_parse_arguments(P "" "" "DEPS;HEADERS" ${ARGN})
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/src/platform/pch_dummy.cpp)
  target_link_libraries(${name} PUBLIC ${P_DEPS})
  target_compile_options(${name} PRIVATE ${KRAVELO_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
endfunction()

# Compile settings every target of the project shares.
function(kravelo_target_defaults target pch)
  target_compile_options(${target} PRIVATE ${KRAVELO_WARNINGS})
  target_precompile_headers(${target} REUSE_FROM ${pch})
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KRAVELO_UNITY_BATCH})
endfunction()

# The files of src/<dir> (or tests/<dir>), subfolders included, split into the main part
# and what sits under its ui/ and schema/ subfolders.
function(kravelo_glob_area root dir out_main out_ui)
  set(base ${PROJECT_SOURCE_DIR}/${root}/${dir})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${base}/*.cpp ${base}/*.h ${base}/*.qrc)
  list(SORT all)
  set(main "")
  set(ui "")
  foreach(f ${all})
    file(RELATIVE_PATH rel ${base} ${f})
    if(rel MATCHES "(^|/)ui/")
      list(APPEND ui ${f})
    elseif(NOT rel MATCHES "^schema/")
      list(APPEND main ${f})
    endif()
  endforeach()
  set(${out_main} ${main} PARENT_SCOPE)
  set(${out_ui} ${ui} PARENT_SCOPE)
endfunction()

function(kravelo_area area)
  cmake_parse_arguments(A "" "" "DEPS;UI_DEPS" ${ARGN})
  string(REPLACE "/" "_" tname "${area}")
  kravelo_glob_area(src ${area} srcs uisrcs)
  # main() is the program's own, never part of a library; nor is an outside tool's (<Tool>_main.cpp),
  # nor a module's opened at its first use (<Name>_modulo.cpp, built where it is named).
  list(FILTER srcs EXCLUDE REGEX "(/src/app/main|_main|_modulo)\\.cpp$")
  list(FILTER uisrcs EXCLUDE REGEX "_modulo\\.cpp$")
  if(srcs)
    add_library(kravelo_${tname} STATIC ${srcs})
    target_include_directories(kravelo_${tname} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kravelo_${tname} PUBLIC ${A_DEPS})
    # Areas that are themselves widgets (widgets, ui, app) get the Widgets header.
    if(area STREQUAL "widgets" OR area STREQUAL "ui" OR area STREQUAL "app")
      kravelo_target_defaults(kravelo_${tname} kravelo_pch_widgets)
    else()
      kravelo_target_defaults(kravelo_${tname} kravelo_pch)
    endif()
  else()
    add_library(kravelo_${tname} INTERFACE)
    target_include_directories(kravelo_${tname} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kravelo_${tname} INTERFACE ${A_DEPS})
  endif()
  if(uisrcs)
    add_library(kravelo_${tname}_ui STATIC ${uisrcs})
    target_include_directories(kravelo_${tname}_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kravelo_${tname}_ui PUBLIC kravelo_${tname} ${A_UI_DEPS} Qt6::Widgets Qt6::PrintSupport)
    target_link_libraries(kravelo_${tname}_ui PUBLIC kravelo_ui)
    kravelo_target_defaults(kravelo_${tname}_ui kravelo_pch_widgets)
    set_property(GLOBAL APPEND PROPERTY KRAVELO_UI_LIBS kravelo_${tname}_ui)
  endif()
endfunction()

function(kravelo_test_target tname srcs)
  # Helpers several executables share are a library of their own (tests/CMakeLists.txt).
  if(KRAVELO_TEST_PARTILHADOS)
    list(REMOVE_ITEM srcs ${KRAVELO_TEST_PARTILHADOS})
  endif()
  add_executable(test_${tname} ${srcs})
  target_link_libraries(test_${tname} PRIVATE kravelo_testsupport GTest::gtest GTest::gmock)
  foreach(lib kravelo_${tname} kravelo_${tname}_ui)
    if(TARGET ${lib})
      target_link_libraries(test_${tname} PRIVATE ${lib})
    endif()
  endforeach()
  kravelo_target_defaults(test_${tname} kravelo_pch_test)
  add_dependencies(test_${tname} kravelo_modulos_testes)
  set_target_properties(test_${tname} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KRAVELO_UNITY_BATCH_TESTS})
  # One CTest test per suite and engine, listed from the executable when CTest starts
  # (cmake/KraveloTestGroups.cmake).
  kravelo_test_groups(test_${tname} 8)
endfunction()

# Registers the CTest tests of a GoogleTest executable: one a suite and engine, at most
# `chunk` cases a process. A further argument is a script each group runs the executable
# through (its verdict the script's).
function(kravelo_test_groups target chunk)
  set(lancador "${ARGN}")
  set(groups_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake")
  file(GENERATE OUTPUT "${groups_file}" CONTENT
"set(exe [==[$<TARGET_FILE:${target}>]==])
set(lancador [==[${lancador}]==])
set(chunk ${chunk})
set(tests_dir [==[${PROJECT_SOURCE_DIR}/tests]==])
set(output_dir [==[${PROJECT_BINARY_DIR}/test-output]==])
set(work_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/KraveloTestGroups.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${groups_file}")
endfunction()

function(kravelo_tests)
  file(GLOB dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
  list(SORT dirs)
  foreach(d ${dirs})
    get_filename_component(area ${d} NAME)
    # support/ is the tests' shared library; journeys/ and the harness's probes, sonda/, have
    # executables of their own (tests/CMakeLists.txt).
    if(NOT IS_DIRECTORY ${d} OR area STREQUAL "support" OR area STREQUAL "journeys" OR area STREQUAL "sonda")
      continue()
    endif()
    kravelo_glob_area(tests ${area} srcs uisrcs)
    if(srcs)
      kravelo_test_target(${area} "${srcs}")
    endif()
    if(uisrcs)
      kravelo_test_target(${area}_ui "${uisrcs}")
    endif()
  endforeach()
endfunction()
