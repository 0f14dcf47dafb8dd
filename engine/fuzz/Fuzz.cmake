# Builds the fuzz programs with clang (a separate project, since the main build may
# use another compiler) and runs each as a short, bounded CTest test (label fuzz).
# Skipped with a note when clang or its libFuzzer runtime is missing.
if(NOT VELMORA_BUILD_TESTS)
  return()
endif()
find_program(VELMORA_CLANGXX NAMES clang++ clang++-14)
if(NOT VELMORA_CLANGXX)
  message(STATUS "fuzz: clang++ not found; fuzz programs not built")
  return()
endif()
execute_process(COMMAND ${VELMORA_CLANGXX} -print-file-name=libclang_rt.fuzzer-x86_64.a
  OUTPUT_VARIABLE _fuzz_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${_fuzz_runtime}" OR NOT EXISTS "${_fuzz_runtime}")
  message(STATUS "fuzz: clang's libFuzzer runtime not found; fuzz programs not built")
  return()
endif()

include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
set(_fuzz_bin ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
ExternalProject_Add(engine_fuzz
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${_fuzz_bin}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VELMORA_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DRAPIDJSON_INCLUDE_DIR=${RAPIDJSON_INCLUDE_DIR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  TEST_COMMAND "")

# Each run starts from the checked-in seeds in a fresh corpus folder, with a fixed
# seed, so runs repeat; any crash input is kept in the build folder.
foreach(t ${VELMORA_FUZZ_TARGETS})
  set(_dict ${CMAKE_CURRENT_LIST_DIR}/${t}.dict)
  set(_dict_arg "")
  if(EXISTS ${_dict})
    set(_dict_arg "-dict=${_dict}")
  endif()
  add_test(NAME fuzz_${t}
    COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" \"$2\" && exec \"$3\" -seed=1 -runs=100000 -max_total_time=30 -max_len=4096 -timeout=10 -artifact_prefix=\"$2/\" $4 \"$1\" \"$5\""
      fuzz ${_fuzz_bin}/corpus-${t} ${_fuzz_bin}/crashes-${t} ${_fuzz_bin}/fuzz_${t} "${_dict_arg}"
      ${CMAKE_CURRENT_LIST_DIR}/seeds/${t})
  set_tests_properties(fuzz_${t} PROPERTIES LABELS fuzz TIMEOUT 180
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endforeach()
