# The host tests run the game's bridge against copies of the stand-in host in one VM.
# Only the loader jar is on the class path: the copies come from the host jar itself.
add_dependencies(game_tests_host velmora_host velmora_host_loader)
target_link_libraries(game_tests_host PRIVATE ${JAVA_JVM_LIBRARY})
target_compile_definitions(game_tests_host PRIVATE
  HOST_JAR="$<TARGET_PROPERTY:velmora_host,JAR_FILE>"
  HOST_LOADER_JAR="$<TARGET_PROPERTY:velmora_host_loader,JAR_FILE>")
