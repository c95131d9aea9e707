/*
 * The board model served as a FUSE file system over the board tree's /sys.
 *
 * Attribute files behave as sysfs makes them: each write(2) is one store,
 * truncation is ignored, a read shows the driver's text at that moment,
 * no name can be created, and a read-only attribute does not open for
 * writing.  Files the model has no driver for (the EEPROM) are those of
 * the plain tree underneath, used in place.
 */
#ifndef BOARD_SYS_FS_H
#define BOARD_SYS_FS_H

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <mutex>
#include <string>

#include "BoardModel.h"

class SysFs
{
public:
	/* `under`: the plain /sys directory, opened before the mount hides it. */
	SysFs(BoardModel &model, std::mutex &lock, int under);

	static const fuse_operations &operations();

private:
	static SysFs *self();
	static std::string relative(const char *path);

	static int getattr(const char *path, struct stat *st, fuse_file_info *fi);
	static int readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset,
			   fuse_file_info *fi, fuse_readdir_flags flags);
	static int open(const char *path, fuse_file_info *fi);
	static int create(const char *path, mode_t mode, fuse_file_info *fi);
	static int read(const char *path, char *buf, size_t size, off_t offset, fuse_file_info *fi);
	static int write(const char *path, const char *buf, size_t size, off_t offset,
			 fuse_file_info *fi);
	static int truncate(const char *path, off_t size, fuse_file_info *fi);
	static int release(const char *path, fuse_file_info *fi);
	static int refuse(const char *path, mode_t mode);
	static int refuseName(const char *path);
	static int refuseRename(const char *from, const char *to, unsigned int flags);
	static int utimens(const char *path, const struct timespec tv[2], fuse_file_info *fi);
	static void *init(fuse_conn_info *conn, fuse_config *cfg);

	BoardModel &model_;
	std::mutex &lock_;
	int under_;
	struct timespec started_;
};

#endif
