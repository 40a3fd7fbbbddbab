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

# Adds a GoogleTest executable made of the given sources and registers its tests
# with CTest. Usage: veltrane_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(veltrane_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS ${name})
endfunction()
