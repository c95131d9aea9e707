/*
 * The model's control socket: one command line per connection, answered
 * with the model's reply; "stop" ends the model.  It also watches the
 * process that started the model, so that the model ends (and unmounts)
 * when its owner has gone.
 */
#ifndef BOARD_CONTROL_SERVER_H
#define BOARD_CONTROL_SERVER_H

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>

#include "BoardModel.h"
#include "NqFd.h"

class ControlServer
{
public:
	ControlServer(BoardModel &model, std::mutex &lock);
	~ControlServer();

	ControlServer(const ControlServer &) = delete;
	ControlServer &operator=(const ControlServer &) = delete;

	/* The socket, mode 0660 from its creation; before any thread starts. */
	bool listen(const std::string &path);
	/* `owner` 0: nobody to watch.  At its end the process gets SIGTERM. */
	bool start(pid_t owner);
	void stop();

private:
	void run();
	void serve(int fd);

	BoardModel &model_;
	std::mutex &lock_;
	std::string path_;
	NqFd listen_;
	NqFd owner_;
	NqFd wakeRead_;
	NqFd wakeWrite_;
	std::thread thread_;
};

#endif
