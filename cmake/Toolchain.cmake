# Compiler settings shared by every target.
#
# The DSP code relies on IEEE arithmetic exactly as written: no -ffast-math, no
# flush-to-zero, and no fused multiply-add contraction, so that results follow
# the written order of operations in every build type.

add_compile_options(
    -Wall -Wextra
    -ffp-contract=off
    -fno-fast-math
    -fvisibility=hidden
    -fvisibility-inlines-hidden
)

if(VELTRANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_definitions(VELTRANE_SANITIZE=1)
endif()

# The sanitizers' options travel with every test, so that a test judges our code the
# same whether tools/test.sh, a bare ctest or an IDE starts it: any report is fatal, and
# the leaks of the system libraries' caches are suppressed. They go in front of what the
# caller's environment holds, whose options, read later, still have the last word.
set(VELTRANE_TEST_ENVIRONMENT "")
if(VELTRANE_SANITIZE)
    set(suppressions "${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    list(APPEND VELTRANE_TEST_ENVIRONMENT
         "ASAN_OPTIONS=string_prepend:detect_leaks=1:abort_on_error=1:strict_string_checks=1:"
         "UBSAN_OPTIONS=string_prepend:halt_on_error=1:print_stacktrace=1:"
         "LSAN_OPTIONS=string_prepend:suppressions=${suppressions}:print_suppressions=0:")
endif()
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=thread")
    list(APPEND VELTRANE_TEST_ENVIRONMENT
         "TSAN_OPTIONS=string_prepend:halt_on_error=1:second_deadlock_stack=1:")
endif()

# Adds a GoogleTest executable made of the given sources and registers its tests
# with CTest. Usage: veltrane_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(veltrane_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS ${name})
    # gtest_discover_tests would split a list-valued property into words: the environment
    # is set by a script of our own, which ctest reads after the list of discovered tests.
    if(VELTRANE_TEST_ENVIRONMENT)
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
        file(WRITE "${script}"
             "if(${name}_TESTS)\n"
             "    set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION\n"
             "                         [==[${VELTRANE_TEST_ENVIRONMENT}]==])\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    endif()
endfunction()
