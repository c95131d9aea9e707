# The video half of the media pipeline daemon: the OpenMAX IL client
# framework, the video chain (shared with avpipe-test), the video thread, the
# component parameter sets, the encoded video output and the display-path
# snapshot grab.  Included by
# media/CMakeLists.txt, which builds these sources into zol_media.
set(ZOL_MEDIA_VIDEO_SOURCES
	video/ilclient.cpp
	video/ilclient_callbacks.cpp
	video/ilclient_connect.cpp
	video/ilclient_fatal.cpp
	video/ilclient_params.cpp
	video/ilclient_pipe.cpp
	video/output_wait.cpp
	video/peekat.cpp
	video/video_grab.cpp
	video/video_chain.cpp
	video/video_output.cpp
	video/video_udp_bridge.cpp
	video/video_thread.cpp)

# The tests of the video chain (tests/video) are added by tests/CMakeLists.txt.
