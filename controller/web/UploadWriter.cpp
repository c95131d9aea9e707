#include "UploadWriter.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "CNqProperty.h"
#include "PutProcessor.h"
#include "RequestState.h"
#include "WebFile.h"
#include "WebPages.h"
#include "nqPath.h"

const char kUploadDirKey[] = "httpd.upload.dir";
const char kUploadDirDefault[] = "/mnt/zol/uploads";

namespace
{

/* Temporary names tried before the upload gives up. */
constexpr int kTempTries = 16;

constexpr mode_t kUploadDirMode = 0755;

void fail(request_state *state, const char *page, unsigned int code)
{
	state->answerPage = page;
	state->answerCode = code;
	state->failed = true;
}

std::string uploadDir()
{
	char dir[256];
	CNqProperty *props = CNqProperty::getInstance("/properties.txt");
	if (!props)
		return kUploadDirDefault;
	return props->getProperty(kUploadDirKey, dir, kUploadDirDefault, sizeof(dir));
}

/*
 * Creates the temporary file beside `finalPath`.  The names are ours alone
 * only by convention, so a name that exists (a client's file, a leftover)
 * is skipped rather than reused.
 */
FILE *createTemp(const std::string &finalPath, std::string &tempPath)
{
	std::string dir = finalPath.substr(0, finalPath.rfind('/') + 1);
	for (int i = 0; i < kTempTries; i++) {
		std::string name =
			dir + ".upload." + std::to_string(getpid()) + "." + std::to_string(i);
		int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
			      0644);
		if (fd < 0) {
			if (errno == EEXIST)
				continue;
			return nullptr;
		}
		FILE *file = fdopen(fd, "wb");
		if (!file) {
			close(fd);
			unlink(name.c_str());
			return nullptr;
		}
		tempPath = name;
		return file;
	}
	return nullptr;
}

/*
 * A name is one component, stored exactly as the client spelled it: no
 * further "/" (no subdirectory, no ".."), no line break, and no NUL that
 * the server's decoding would have cut the name at.
 */
bool nameAllowed(const request_state *state, const char *path)
{
	if (path[0] != '/' || state->urlHasNul)
		return false;
	return strpbrk(path + 1, "/\r\n") == nullptr;
}

/*
 * Creates the upload directory when it is missing, with its missing
 * parents.  mkdir never follows a link, and an existing name (a link
 * included) is left as it is.
 */
bool makeUploadDir(const std::string &dir)
{
	struct stat st;
	if (lstat(dir.c_str(), &st) == 0)
		return true;
	if (errno != ENOENT)
		return false;

	size_t slash = dir.rfind('/');
	if (slash != std::string::npos && slash > 0 && !makeUploadDir(dir.substr(0, slash)))
		return false;
	if (mkdir(dir.c_str(), kUploadDirMode) != 0)
		return errno == EEXIST;

	/* The mode holds whatever the umask is. */
	int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
		return false;
	bool ok = fchmod(fd, kUploadDirMode) == 0;
	close(fd);
	return ok;
}

/* Opens the upload of `path` (the URL path); false with the answer set. */
bool openUpload(request_state *state, const char *path)
{
	if (!nameAllowed(state, path) || webPathHasParentRef(path))
		return false;

	std::string dir = nqPathResolve(uploadDir().c_str());
	if (!makeUploadDir(dir))
		return false;
	state->finalPath = dir + path;

	/* A symbolic link counts as an existing name: it is never followed. */
	struct stat st;
	if (lstat(state->finalPath.c_str(), &st) == 0) {
		state->answerPage = fileexistspage;
		state->answerCode = 403;
		return false;
	}
	if (errno != ENOENT)
		return false;

	state->file = createTemp(state->finalPath, state->tempPath);
	return state->file != nullptr;
}

} /* namespace */

int iterate_put(void *cls, const char *path, const char *data, size_t size)
{
	request_state *state = (request_state *)cls;
	if (state->failed)
		return 0;

	state->answerPage = servererrorpage;
	state->answerCode = 500;

	if (!state->file && !openUpload(state, path)) {
		fail(state, state->answerPage, state->answerCode);
		return 0;
	}

	if (size != 0) {
		if (fwrite(data, size, 1, state->file) != 1 || fflush(state->file) != 0) {
			fail(state, servererrorpage, 500);
			return 0;
		}
	}

	state->answerPage = completedpage;
	state->answerCode = 200;
	return 1;
}

enum MHD_Result iterate_post(void *cls, enum MHD_ValueKind, const char *key, const char *filename,
			     const char *, const char *, const char *data, uint64_t, size_t size)
{
	if (!key || strcmp(key, "file") != 0)
		return MHD_YES;

	std::string path = "/";
	if (filename)
		path += filename;
	return iterate_put(cls, path.c_str(), data, size) ? MHD_YES : MHD_NO;
}

void upload_finish(struct request_state *state)
{
	/* An empty body passes the same checks and makes an empty file. */
	if (!state->file && !state->failed && state->putProcessor)
		iterate_put(state, state->putProcessor->path, nullptr, 0);
	if (!state->file)
		return;

	bool closed = fclose(state->file) == 0;
	state->file = nullptr;

	if (!state->failed) {
		/* link() never replaces a name that appeared meanwhile. */
		if (!closed)
			fail(state, servererrorpage, 500);
		else if (link(state->tempPath.c_str(), state->finalPath.c_str()) != 0) {
			bool exists = errno == EEXIST;
			fail(state, exists ? fileexistspage : servererrorpage, exists ? 403 : 500);
		}
	}

	unlink(state->tempPath.c_str());
	state->tempPath.clear();
}

void upload_discard(struct request_state *state)
{
	if (state->file) {
		fclose(state->file);
		state->file = nullptr;
	}
	if (!state->tempPath.empty()) {
		unlink(state->tempPath.c_str());
		state->tempPath.clear();
	}
}
