/*
 * Answers FUSE calls on the mounted /sys by looking each path up in the board model first. A path
 * the model serves is an attribute: its text comes from show() and its writes go to store(), both
 * under the lock shared with the control server. Any other path goes to the plain directory under_
 * through the *at() calls. After open, fh tells the two apart: 0 for an attribute, the descriptor
 * plus one for a file below.
 */
#include "SysFs.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <set>

namespace
{
/* What sysfs reports as the size of every attribute. */
constexpr off_t kAttributeSize = 4096;
} /* namespace */

// Taken once, so every attribute shows the same, unchanging times in getattr.
SysFs::SysFs(BoardModel &model, std::mutex &lock, int under)
    : model_(model), lock_(lock), under_(under)
{
	clock_gettime(CLOCK_REALTIME, &started_);
}

// Valid only inside a FUSE call; the pointer is the object handed to fuse_new and passed on by
// init.
SysFs *SysFs::self()
{
	return static_cast<SysFs *>(fuse_get_context()->private_data);
}

/* The path below the plain /sys directory, for the *at() calls. */
std::string SysFs::relative(const char *path)
{
	// Example: "/bus/i2c" becomes "bus/i2c", and the root "/" becomes ".", the under_ directory
	// itself.
	return path[1] ? std::string(path + 1) : std::string(".");
}

int SysFs::getattr(const char *path, struct stat *st, fuse_file_info *)
{
	SysFs *fs = self();
	const Attribute *a = fs->model_.find(path);
	if (!a) {
		if (fstatat(fs->under_, relative(path).c_str(), st, AT_SYMLINK_NOFOLLOW) < 0)
			return -errno;
		return 0;
	}
	memset(st, 0, sizeof(*st));
	// Mode follows writable(); the size is fixed because the text is only made when read.
	st->st_mode = S_IFREG | (a->writable() ? 0644 : 0444);
	st->st_nlink = 1;
	st->st_size = kAttributeSize;
	st->st_blksize = kAttributeSize;
	st->st_atim = st->st_mtim = st->st_ctim = fs->started_;
	return 0;
}

int SysFs::readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t, fuse_file_info *,
		   fuse_readdir_flags)
{
	SysFs *fs = self();
	int fd = openat(fs->under_, relative(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return -errno;
	DIR *dir = fdopendir(fd);
	if (!dir) {
		int err = errno;
		close(fd);
		return -err;
	}
	// A set drops names that are both present below and served by the model, and keeps them
	// sorted.
	std::set<std::string> names;
	while (struct dirent *d = ::readdir(dir))
		names.insert(d->d_name);
	closedir(dir);

	/* Attributes the model serves in this directory, listed or not below. */
	std::string prefix = std::string(path) + (path[1] ? "/" : "");
	// Example: for "/bus/i2c/devices/2-0020" the prefix is ".../2-0020/", and ".../2-0020/format"
	// adds "format"; a remainder with a further slash lies deeper and is left to the listing
	// below.
	for (const auto &entry : fs->model_.attributes()) {
		const std::string &p = entry.first;
		if (p.compare(0, prefix.size(), prefix) == 0 &&
		    p.find('/', prefix.size()) == std::string::npos)
			names.insert(p.substr(prefix.size()));
	}
	for (const std::string &name : names)
		fill(buf, name.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
	return 0;
}

int SysFs::open(const char *path, fuse_file_info *fi)
{
	SysFs *fs = self();
	// direct_io sends every read and write to this code, so a read always shows the driver's
	// current text.
	fi->direct_io = 1;
	fi->keep_cache = 0;
	const Attribute *a = fs->model_.find(path);
	int access = fi->flags & O_ACCMODE;
	if (a) {
		if (access != O_RDONLY && !a->writable())
			return -EACCES;
		fi->fh = 0;
		return 0;
	}
	/* Truncation means nothing to an attribute, here as in sysfs. */
	int flags = fi->flags & ~(O_CREAT | O_EXCL | O_TRUNC | O_APPEND | O_NOFOLLOW);
	int fd = openat(fs->under_, relative(path).c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
	if (fd < 0)
		return -errno;
	// Plus one so that descriptor 0 is not taken for an attribute; read, write and release
	// subtract it again.
	fi->fh = static_cast<uint64_t>(fd) + 1;
	return 0;
}

/* sysfs has no way to make a new name. */
int SysFs::create(const char *, mode_t, fuse_file_info *)
{
	return -EACCES;
}

int SysFs::read(const char *path, char *buf, size_t size, off_t offset, fuse_file_info *fi)
{
	SysFs *fs = self();
	if (fi->fh) {
		ssize_t n = pread(static_cast<int>(fi->fh - 1), buf, size, offset);
		return n < 0 ? -errno : static_cast<int>(n);
	}
	const Attribute *a = fs->model_.find(path);
	if (!a)
		return -ENOENT;
	std::string text;
	{
		std::lock_guard<std::mutex> hold(fs->lock_);
		text = a->show();
	}
	// An offset at or past the end reads as end of file; example: text "hdmi\n", offset 2, size
	// 4096 copies 3 bytes.
	if (offset < 0 || static_cast<size_t>(offset) >= text.size())
		return 0;
	size_t n = std::min(size, text.size() - static_cast<size_t>(offset));
	memcpy(buf, text.data() + offset, n);
	return static_cast<int>(n);
}

int SysFs::write(const char *path, const char *buf, size_t size, off_t offset, fuse_file_info *fi)
{
	SysFs *fs = self();
	if (fi->fh) {
		ssize_t n = pwrite(static_cast<int>(fi->fh - 1), buf, size, offset);
		return n < 0 ? -errno : static_cast<int>(n);
	}
	const Attribute *a = fs->model_.find(path);
	if (!a)
		return -ENOENT;
	if (!a->writable())
		return -EACCES;
	/* A store sees what one write(2) carries, whatever the file position. */
	int err;
	{
		std::lock_guard<std::mutex> hold(fs->lock_);
		err = a->store(storeText(buf, size));
	}
	// Success reports every byte as taken, since the store has already seen the whole buffer.
	return err < 0 ? err : static_cast<int>(size);
}

int SysFs::truncate(const char *path, off_t, fuse_file_info *)
{
	SysFs *fs = self();
	const Attribute *a = fs->model_.find(path);
	// A writable attribute accepts truncation without any change; a regular file below is likewise
	// left as it is, and anything else gets EISDIR.
	if (a)
		return a->writable() ? 0 : -EACCES;
	struct stat st;
	if (fstatat(fs->under_, relative(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) < 0)
		return -errno;
	return S_ISREG(st.st_mode) ? 0 : -EISDIR;
}

int SysFs::release(const char *, fuse_file_info *fi)
{
	if (fi->fh)
		close(static_cast<int>(fi->fh - 1));
	return 0;
}

int SysFs::refuse(const char *, mode_t)
{
	return -EPERM;
}

int SysFs::refuseName(const char *)
{
	return -EPERM;
}

int SysFs::refuseRename(const char *, const char *, unsigned int)
{
	return -EPERM;
}

/* touch works on sysfs and changes nothing a driver sees. */
int SysFs::utimens(const char *, const struct timespec *, fuse_file_info *)
{
	return 0;
}

void *SysFs::init(fuse_conn_info *, fuse_config *cfg)
{
	cfg->direct_io = 1;
	cfg->kernel_cache = 0;
	// Zero attribute and negative timeouts make the kernel look each path up afresh instead of
	// keeping stat results or misses.
	cfg->attr_timeout = 0;
	cfg->negative_timeout = 0;
	return fuse_get_context()->private_data;
}

const fuse_operations &SysFs::operations()
{
	// Built once on first call; operations not set here stay null.
	static fuse_operations ops = [] {
		fuse_operations o = {};
		o.getattr = getattr;
		o.readdir = readdir;
		o.open = open;
		o.create = create;
		o.read = read;
		o.write = write;
		o.truncate = truncate;
		o.release = release;
		// mknod carries a device argument the shared refusal does not take, so a lambda drops it.
		o.mknod = [](const char *path, mode_t mode, dev_t) { return refuse(path, mode); };
		o.mkdir = refuse;
		o.unlink = refuseName;
		o.rmdir = refuseName;
		o.rename = refuseRename;
		o.utimens = utimens;
		o.init = init;
		return o;
	}();
	return ops;
}
