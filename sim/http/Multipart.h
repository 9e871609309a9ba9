// The check the upload receiver makes of a multipart/form-data body: the
// boundary of its content type, an opening delimiter, parts that each name
// their form field in a Content-Disposition header, and the closing
// delimiter. Pure function; any thread.
#pragma once

#include <string>

namespace ztsim::http {

// True when the body is well formed; else false and what is wrong.
bool CheckMultipart(const std::string& contentType, const std::string& body, std::string& why);

}  // namespace ztsim::http
