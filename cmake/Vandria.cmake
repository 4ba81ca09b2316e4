# vandria_add_library(<target> SOURCES ... [LIBS ...])
# One library per source folder; headers are included as "<folder>/<File>.h" from src/.
function(vandria_add_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# vandria_add_test(<name> SOURCES ... [LIBS ...] [WIDGETS])
# One GoogleTest executable per folder, run by CTest on the offscreen platform.
function(vandria_add_test name)
    cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_WIDGETS)
        target_link_libraries(${name} PRIVATE vandria_testsupport_widgets)
    else()
        target_link_libraries(${name} PRIVATE vandria_testsupport_core)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
                   TIMEOUT 300)
endfunction()

include(GoogleTest)
