# korvex_core_library(NAME SOURCES... [LIBS ...])
#   A logic library of one subsystem: Qt Core (and Xml) only, no widgets.
function(korvex_core_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/source)
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_LIBS})
    target_link_libraries(korvex_gui PUBLIC ${name})
endfunction()

# korvex_add_test(NAME SOURCES... [LIBS ...] [GUI] [WEB_ENGINE] [TIMEOUT s])
#   A Qt Test executable registered with CTest. GUI tests run offscreen.
#   WEB_ENGINE: the test shows pages in the web engine (see below).
function(korvex_add_test name)
    cmake_parse_arguments(ARG "GUI;WEB_ENGINE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
    target_compile_definitions(${name} PRIVATE
        KORVEX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        KORVEX_BUILD_DIR="${PROJECT_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set(env "QT_QPA_PLATFORM=offscreen;KORVEX_TEST=1")
    if(KORVEX_SANITIZE OR KORVEX_FUZZ)
        # Checked code runs a few times slower; leaks inside the system's own
        # libraries are suppressed by name (scripts/lsan.supp says why each).
        # Stack frames outlive their return (a reference kept to a local, as a
        # queued lambda or a global holding a test's counter would) and globals
        # read before their initialiser ran are caught too.
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 6")
        set(asan "detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1")
        string(APPEND asan ":strict_string_checks=1")
        if(ARG_WEB_ENGINE)
            # The web engine's own code allocates and frees some objects with
            # different sizes (both ends inside libQt6WebEngineCore); only that
            # check is off, and only where the engine is loaded.
            string(APPEND asan ":new_delete_type_mismatch=0")
        endif()
        list(APPEND env
            "ASAN_OPTIONS=${asan}"
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
