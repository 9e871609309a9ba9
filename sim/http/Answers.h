// The answer shapes the web side's routes give: a small HTML page, a JSON
// text and a plain line. The caller escapes what it puts into a page.
#pragma once

#include <string>

#include "sim/http/WebTypes.h"

namespace ztsim::http {

inline WebAnswer HtmlAnswer(int status, const std::string& title, const std::string& bodyHtml) {
  WebAnswer answer;
  answer.status = status;
  answer.contentType = "text/html; charset=utf-8";
  answer.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head>\n<body>\n" +
                bodyHtml + "\n</body></html>\n";
  return answer;
}

inline WebAnswer JsonAnswer(std::string json) {
  WebAnswer answer;
  answer.contentType = "application/json; charset=utf-8";
  answer.body = std::move(json);
  return answer;
}

inline WebAnswer TextAnswer(int status, std::string line) {
  WebAnswer answer;
  answer.status = status;
  answer.body = std::move(line) + "\n";
  return answer;
}

}  // namespace ztsim::http
