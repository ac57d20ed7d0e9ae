# The JDK (Debian's, installed by scripts/bootstrap): javac builds the Java plugin classes into
# plugin/kxcorekit.jar; the JVM host needs jni.h and the path of libjvm.so.
#   INGOT_JNI_INCLUDE_DIRS  where jni.h and jni_md.h are
#   INGOT_LIBJVM            the libjvm.so to load
#   INGOT_PLUGIN_JAR        the jar the build makes
#   INGOT_PLUGIN_JAR_TARGET the target that makes it (kxcorekit)
include_guard(GLOBAL)

find_package(Java 17 REQUIRED COMPONENTS Development)
include(UseJava)

# The JDK's home from javac: $JAVA_HOME, else what the alternatives link leads to.
if(DEFINED ENV{JAVA_HOME} AND EXISTS "$ENV{JAVA_HOME}/include/jni.h")
  set(_ingot_jdk "$ENV{JAVA_HOME}")
else()
  get_filename_component(_ingot_javac "${Java_JAVAC_EXECUTABLE}" REALPATH)
  get_filename_component(_ingot_jdk "${_ingot_javac}" DIRECTORY)
  get_filename_component(_ingot_jdk "${_ingot_jdk}" DIRECTORY)
endif()
find_path(INGOT_JNI_INCLUDE jni.h PATHS "${_ingot_jdk}/include" NO_DEFAULT_PATH REQUIRED)
find_file(INGOT_LIBJVM libjvm.so PATHS "${_ingot_jdk}/lib/server" NO_DEFAULT_PATH REQUIRED)
set(INGOT_JNI_INCLUDE_DIRS ${INGOT_JNI_INCLUDE} ${INGOT_JNI_INCLUDE}/linux)

file(GLOB_RECURSE _ingot_java_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/java/*.java)
add_jar(kxcorekit SOURCES ${_ingot_java_sources} OUTPUT_DIR ${CMAKE_BINARY_DIR}/plugin)
set(INGOT_PLUGIN_JAR ${CMAKE_BINARY_DIR}/plugin/kxcorekit.jar)
set(INGOT_PLUGIN_JAR_TARGET kxcorekit)
