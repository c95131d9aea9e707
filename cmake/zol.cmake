# Helpers shared by the subsystems' build files.

# The board tree overlay: programs that the device runs by path are copied
# into ${ZOL_BOARD_OVERLAY}/<path> after they are built, and
# platform/board/mkboard lays the overlay over the static tree.
set(ZOL_BOARD_OVERLAY ${CMAKE_BINARY_DIR}/board)

# zol_board_program(<target> <device directory>)
#   e.g. zol_board_program(hwaddrput /mnt/zol/sys/bin)
function(zol_board_program target dir)
	add_custom_command(TARGET ${target} POST_BUILD
		COMMAND ${CMAKE_COMMAND} -E make_directory ${ZOL_BOARD_OVERLAY}${dir}
		COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}>
			${ZOL_BOARD_OVERLAY}${dir}/
		VERBATIM)
endfunction()

# zol_board_program_as(<target> <device path>): same, under another name.
function(zol_board_program_as target path)
	get_filename_component(dir ${path} DIRECTORY)
	add_custom_command(TARGET ${target} POST_BUILD
		COMMAND ${CMAKE_COMMAND} -E make_directory ${ZOL_BOARD_OVERLAY}${dir}
		COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}>
			${ZOL_BOARD_OVERLAY}${path}
		VERBATIM)
endfunction()

# zol_gtest(<name> SOURCES ... LIBS ... [LABELS ...] [COST n] [SERIAL])
#   One GoogleTest binary, registered with CTest case by case.  Tests see the
#   source and build trees through ZOL_SOURCE_DIR and ZOL_BINARY_DIR.  A long
#   test is given a high COST so that ctest starts it first; one that runs
#   in real time and measures it is SERIAL: nothing else runs beside it.
function(zol_gtest name)
	cmake_parse_arguments(T "SERIAL" "COST" "SOURCES;LIBS;LABELS" ${ARGN})
	add_executable(${name} ${T_SOURCES})
	target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock
		GTest::gtest_main Threads::Threads)
	target_compile_definitions(${name} PRIVATE
		ZOL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
		ZOL_BINARY_DIR="${CMAKE_BINARY_DIR}")
	set(props TIMEOUT 300)
	if(T_LABELS)
		list(APPEND props LABELS "${T_LABELS}")
	endif()
	if(T_COST)
		list(APPEND props COST ${T_COST})
	endif()
	if(T_SERIAL)
		list(APPEND props RUN_SERIAL TRUE)
	endif()
	gtest_discover_tests(${name}
		PROPERTIES ${props}
		DISCOVERY_TIMEOUT 60)
endfunction()
