/*
 * Reads, edits and writes whole JSON files. Reading takes the bytes through a depth-limited parser
 * into a document; writing serializes a value and hands the text to WriteFileReplacing. UpdateFile
 * joins the two around a caller's edit and depends on the reader telling a missing file from an
 * unreadable one: the first starts from a null document, the second stops the update before
 * existing content is replaced.
 */
#include "ztbase/json/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>

#include "ztbase/log/Log.h"
#include "ztbase/util/FileUtil.h"

namespace zt::json {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Hands the reader's events to the document, refusing to open a container
// beyond kMaxDepth, so that nothing built from a text nests deeper.
class DepthLimit {
 public:
  explicit DepthLimit(rapidjson::Document& doc) : doc_(doc) {}

  bool Null() { return doc_.Null(); }
  bool Bool(bool b) { return doc_.Bool(b); }
  bool Int(int i) { return doc_.Int(i); }
  bool Uint(unsigned u) { return doc_.Uint(u); }
  bool Int64(int64_t i) { return doc_.Int64(i); }
  bool Uint64(uint64_t u) { return doc_.Uint64(u); }
  bool Double(double d) { return doc_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
  // Objects and arrays share one counter, raised before the container opens. Exactly kMaxDepth
  // nested levels pass; the next opening returns false, which makes the reader stop with an error.
  bool StartObject() { return ++depth_ <= kMaxDepth && doc_.StartObject(); }
  bool EndObject(rapidjson::SizeType n) {
    --depth_;
    return doc_.EndObject(n);
  }
  bool StartArray() { return ++depth_ <= kMaxDepth && doc_.StartArray(); }
  bool EndArray(rapidjson::SizeType n) {
    --depth_;
    return doc_.EndArray(n);
  }

 private:
  rapidjson::Document& doc_;
  unsigned depth_ = 0;
};

// Opens only regular files (a FIFO would block, a directory cannot be read)
// and reads them whole.
FileState ReadBytes(const std::string& path, std::string& out) {
  // O_NONBLOCK lets the open of a FIFO return at once, so that the type test below can reject it.
  // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is no directory, so the file cannot exist. Other
    // errors, such as denied access, may hide an existing file and must not count as missing.
    return errno == ENOENT || errno == ENOTDIR ? FileState::kMissing : FileState::kUnreadable;
  }
  struct stat st {};
  // Asking the open descriptor rather than the path ensures that the file tested is the one read.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string data;
  char buf[16384];
  while (ok) {
    // A read may deliver less than the buffer holds, so only 0 means the end. A call interrupted
    // by a signal is repeated.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      data.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
    }
  }
  ::close(fd);
  if (!ok) {
    return FileState::kUnreadable;
  }
  // The caller's string changes only after a complete read.
  out.swap(data);
  return FileState::kRead;
}

}  // namespace

bool ParseText(std::string_view text, rapidjson::Document& doc) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  bool parsed = false;
  auto generate = [&](rapidjson::Document& target) {
    DepthLimit handler(target);
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    // The iterative parser keeps its state on the heap instead of recursing for each level.
    // Anything but white space after the root value is an error.
    parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler).IsError();
    return parsed;
  };
  doc.Populate(generate);
  // Populate takes over a new value only when the generator succeeds, so without this a failed
  // parse would leave the document's earlier value in place.
  if (!parsed) {
    doc.SetNull();
  }
  return parsed;
}

FileState ReadFile(const std::string& path, rapidjson::Document& doc) {
  std::string text;
  const FileState state = ReadBytes(path, text);
  if (state != FileState::kRead) {
    return state;
  }
  // An existing file with broken JSON, or an empty one, counts as unreadable, which keeps
  // UpdateFile from replacing it.
  return ParseText(text, doc) ? FileState::kRead : FileState::kUnreadable;
}

std::string Serialize(const rapidjson::Value& value, bool pretty) {
  rapidjson::StringBuffer out;
  if (pretty) {
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
    writer.SetIndent(' ', 4);
    value.Accept(writer);
  } else {
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    value.Accept(writer);
  }
  // The writers escape line breaks inside strings, so the only raw ones in the text are those of
  // the pretty layout.
  return ToCrlf(std::string(out.GetString(), out.GetSize()));
}

bool WriteFile(const std::string& path, const rapidjson::Value& value, bool pretty, zt::FileAccess access) {
  return WriteFileReplacing(path, Serialize(value, pretty), access);
}

bool UpdateFile(const std::string& path, const Editor& edit, bool pretty, const std::string& what,
                zt::FileAccess access) {
  rapidjson::Document doc;
  // A missing file passes this test with the document still null, so the edit must be ready to
  // build the root itself.
  if (ReadFile(path, doc) == FileState::kUnreadable) {
    zt_log::CLog::GetInstance().OutputA(PRI_ERROR, "ztwnd", "%s cannot be read: left as it is, %s is not saved",
                                        path.c_str(), what.c_str());
    return false;
  }
  // An edit that returns false cancels the update: nothing is written, and nothing is logged here.
  if (!edit(doc)) {
    return false;
  }
  if (!WriteFile(path, doc, pretty, access)) {
    zt_log::CLog::GetInstance().OutputA(PRI_ERROR, "ztwnd", "%s cannot be written: %s is not saved", path.c_str(),
                                        what.c_str());
    return false;
  }
  return true;
}

}  // namespace zt::json
