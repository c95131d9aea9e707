# Cross build for the board: 32-bit ARM, hard-float, with Debian's
# arm-linux-gnueabihf compiler and the armhf multiarch libraries
# (dpkg --add-architecture armhf; scripts/deps installs both).
#
#   cmake -S . -B build-armhf -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/armhf-toolchain.cmake
#
# The test binaries run through qemu-arm-static; programs that the tests
# start as processes run through binfmt_misc (scripts/build registers it).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(ZOL_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${ZOL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZOL_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZOL_CROSS_TRIPLE})

find_program(ZOL_QEMU_ARM qemu-arm-static)
if(ZOL_QEMU_ARM)
	set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOL_QEMU_ARM})
endif()

# Multiarch: the armhf libraries and headers live beside the host's in
# /usr/lib/arm-linux-gnueabihf and /usr/include/arm-linux-gnueabihf, so
# the root stays / and only the target's programs are kept off the path.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH /)

# pkg-config must read the armhf .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR}
	/usr/lib/${ZOL_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
