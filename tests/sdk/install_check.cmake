# Installs the build into a folder of its own, as `cmake --install build --prefix <folder>`
# does, and checks that a host finds the bundle under lib/vst3 and, through the link under
# lib/vst, the bundle's shared object. Then installs it per user, with HOME in that
# folder: the bundle under $HOME/.vst3, the link under $HOME/.vst, nothing under the
# prefix. Run with -DBUILD_DIR=... -DPREFIX=...

# A host finds the bundle under vst3 and its shared object through the link under vst2.
function(check_installed vst3 vst2)
    set(bundle "${vst3}/Veltrane.vst3/Contents")
    foreach(file x86_64-linux/Veltrane.so Info.plist Resources/background.png)
        if(NOT EXISTS "${bundle}/${file}")
            message(FATAL_ERROR "missing after install: ${bundle}/${file}")
        endif()
    endforeach()
    set(link "${vst2}/Veltrane.so")
    if(NOT IS_SYMLINK "${link}")
        message(FATAL_ERROR "no VST 2 link at ${link}")
    endif()
    file(REAL_PATH "${link}" target)
    file(REAL_PATH "${bundle}/x86_64-linux/Veltrane.so" expected)
    if(NOT target STREQUAL expected)
        message(FATAL_ERROR "${link} leads to ${target}, not ${expected}")
    endif()
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
check_installed("${PREFIX}/lib/vst3" "${PREFIX}/lib/vst")
file(REMOVE_RECURSE "${PREFIX}")

set(home "${PREFIX}/home")
file(MAKE_DIRECTORY "${home}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "HOME=${home}"
                        "${CMAKE_COMMAND}" -DVELTRANE_INSTALL_PER_USER=ON
                        "-DCMAKE_INSTALL_PREFIX=${PREFIX}/prefix"
                        -P "${BUILD_DIR}/cmake_install.cmake"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "per-user install failed: ${status}")
endif()
check_installed("${home}/.vst3" "${home}/.vst")
if(EXISTS "${PREFIX}/prefix")
    message(FATAL_ERROR "a per-user install wrote under the prefix")
endif()
file(REMOVE_RECURSE "${PREFIX}")
