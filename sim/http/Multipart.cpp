/*
 * Walks a multipart/form-data body from delimiter to delimiter and stops at the first thing out of
 * form, leaving a short reason in why. BoundaryOf takes the boundary from the content type;
 * CheckMultipart keeps pos just behind the latest delimiter, where "--" ends the body and a line
 * end opens another part.
 */
#include "sim/http/Multipart.h"

#include <algorithm>
#include <cctype>

namespace ztsim::http {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string BoundaryOf(const std::string& contentType) {
  const std::string lower = Lower(contentType);
  if (lower.rfind("multipart/form-data", 0) != 0) return {};
  const size_t at = lower.find("boundary=");
  if (at == std::string::npos) return {};
  // The search runs on the lower-cased copy but the value is cut from the original, since a
  // boundary is case-sensitive; both have the same length, so the offset fits.
  std::string value = contentType.substr(at + 9);
  if (!value.empty() && value[0] == '"') {
    const size_t end = value.find('"', 1);
    return end == std::string::npos ? std::string() : value.substr(1, end - 1);
  }
  value = value.substr(0, value.find(';'));
  // For a value of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole value goes.
  value.erase(value.find_last_not_of(" \t") + 1);
  return value;
}

}  // namespace

bool CheckMultipart(const std::string& contentType, const std::string& body, std::string& why) {
  const std::string boundary = BoundaryOf(contentType);
  if (boundary.empty() || boundary.size() > 70) {
    why = "no multipart/form-data content type with a boundary";
    return false;
  }
  const std::string delimiter = "--" + boundary;
  if (body.compare(0, delimiter.size(), delimiter) != 0) {
    why = "the body does not open with the boundary";
    return false;
  }
  size_t pos = delimiter.size();
  for (int parts = 0;; ++parts) {
    if (body.compare(pos, 2, "--") == 0) {
      if (parts == 0) {
        why = "no part";
        return false;
      }
      if (pos + 2 != body.size() && body.compare(pos + 2, 2, "\r\n") != 0) {
        why = "bytes after the closing boundary";
        return false;
      }
      return true;
    }
    if (body.compare(pos, 2, "\r\n") != 0) {
      why = "a boundary not followed by a line end";
      return false;
    }
    pos += 2;
    // A line end right here means an empty header block; without this test the search could run on
    // to a blank line inside the content.
    const size_t headersEnd = body.compare(pos, 2, "\r\n") == 0 ? std::string::npos : body.find("\r\n\r\n", pos);
    if (headersEnd == std::string::npos) {
      why = "a part without headers";
      return false;
    }
    const std::string headers = Lower(body.substr(pos, headersEnd - pos));
    const size_t disposition = headers.find("content-disposition:");
    if (disposition == std::string::npos || headers.find("form-data", disposition) == std::string::npos ||
        headers.find("name=", disposition) == std::string::npos) {
      why = "a part without a form-data disposition naming its field";
      return false;
    }
    const size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
    if (next == std::string::npos) {
      why = "no closing boundary";
      return false;
    }
    pos = next + 2 + delimiter.size();
  }
}

}  // namespace ztsim::http
