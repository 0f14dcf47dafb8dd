# Java side of the bridge tests: two small jars, one on the class path and one that
# only its own class loader sees. Included by engine/CMakeLists.txt.
find_package(Java 17 REQUIRED COMPONENTS Development)
include(UseJava)
set(_java_tests ${CMAKE_CURRENT_LIST_DIR})
add_jar(engine_tests_java_classes
  SOURCES ${_java_tests}/velmora/test/JniTarget.java
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/jars)
add_jar(engine_tests_java_hidden
  SOURCES ${_java_tests}/velmora/test/hidden/AppMain.java
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/jars)
add_dependencies(engine_tests_java engine_tests_java_classes engine_tests_java_hidden velmora_host)
target_link_libraries(engine_tests_java PRIVATE engine_java_vm)
target_compile_definitions(engine_tests_java PRIVATE
  TEST_JAR="$<TARGET_PROPERTY:engine_tests_java_classes,JAR_FILE>"
  HIDDEN_JAR="$<TARGET_PROPERTY:engine_tests_java_hidden,JAR_FILE>"
  HOST_JAR="$<TARGET_PROPERTY:velmora_host,JAR_FILE>")
