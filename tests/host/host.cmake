# The host tests run the game's bridge against copies of the stand-in host in one VM.
# Only the loader jar is on the class path: the copies come from the host jar itself.
add_dependencies(game_tests_host velmora_host velmora_host_loader)
target_link_libraries(game_tests_host PRIVATE engine_java_vm)
target_compile_definitions(game_tests_host PRIVATE
  HOST_JAR="$<TARGET_PROPERTY:velmora_host,JAR_FILE>"
  HOST_LOADER_JAR="$<TARGET_PROPERTY:velmora_host_loader,JAR_FILE>")

# The shipped library in a real JVM: System.load runs its JNI_OnLoad, which binds the native.
find_package(Java 17 REQUIRED COMPONENTS Development Runtime)
include(UseJava)
get_target_property(_velmora_host_jar velmora_host JAR_FILE)
add_jar(velmora_load_check
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/velmora/check/LoadLibrary.java
  INCLUDE_JARS ${_velmora_host_jar}
  OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/jars)
add_test(NAME HostLoad.SharedLibraryLoadsInAJvmAndBindsItsNative
  COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni
    -cp "$<TARGET_PROPERTY:velmora_host,JAR_FILE>:$<TARGET_PROPERTY:velmora_load_check,JAR_FILE>"
    velmora.check.LoadLibrary $<TARGET_FILE:velmora>)
set_tests_properties(HostLoad.SharedLibraryLoadsInAJvmAndBindsItsNative PROPERTIES
  LABELS jvm ENVIRONMENT "EGL_PLATFORM=surfaceless;LIBGL_ALWAYS_SOFTWARE=1"
  PASS_REGULAR_EXPRESSION "library loaded, native bound"
  FAIL_REGULAR_EXPRESSION "not reached;WARNING")
add_dependencies(velmora_load_check velmora_host)
add_dependencies(game_tests_host velmora_load_check velmora)
