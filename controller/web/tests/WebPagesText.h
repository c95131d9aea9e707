/* The answer pages as a client sees them, written out independently of the server. */
#ifndef WEB_PAGES_TEXT_H
#define WEB_PAGES_TEXT_H

#include <string>

namespace page
{

/* Each page must equal the server's array byte for byte, trailing line feed included, because
   tests compare whole bodies against it. */
const std::string kServerError =
	"<?xml version=\"1.0\"?><root><error>internal server error</error></root>\n";
const std::string kFileExists =
	"<?xml version=\"1.0\"?><root><error>file already exists</error></root>\n";
const std::string kCompleted =
	"<?xml version=\"1.0\"?><root><status>webapi completed</status></root>\n";
const std::string kBusy =
	"<?xml version=\"1.0\"?><root><error>download currently in progress</error></root>\n";
const std::string kWebApiError =
	"<?xml version=\"1.0\"?><root><error>webapi error</error></root>\n";
const std::string kFileError = "<?xml version=\"1.0\"?><root><error>file error</error></root>\n";
/* The fetch test checks that this page is 64 bytes long. */
const std::string kFileNotFound =
	"<?xml version=\"1.0\"?><root><error>file not found</error></root>\n";

} /* namespace page */

#endif
