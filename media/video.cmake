# The video half of the media pipeline daemon: the OpenMAX IL client
# framework, the video thread, the component parameter sets, the encoded
# video output and the display-path snapshot grab.  Included by
# media/CMakeLists.txt, which builds these sources into zol_media.
set(ZOL_MEDIA_VIDEO_SOURCES
	video/ilclient.cpp
	video/ilclient_callbacks.cpp
	video/ilclient_connect.cpp
	video/ilclient_fatal.cpp
	video/ilclient_params.cpp
	video/ilclient_pipe.cpp
	video/peekat.cpp
	video/video_grab.cpp
	video/video_output.cpp
	video/video_thread.cpp)

# Tests of the video chain.  media/tests/CMakeLists.txt adds them where it
# exists; otherwise they are added here once the directory is done, since
# they need zol_media, which the including file defines after this list.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/video/CMakeLists.txt
	AND NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/CMakeLists.txt)
	cmake_language(DEFER DIRECTORY ${CMAKE_CURRENT_LIST_DIR}
		CALL add_subdirectory ${CMAKE_CURRENT_LIST_DIR}/tests/video
			${CMAKE_CURRENT_BINARY_DIR}/tests/video)
endif()
