// CUrlParameter: the parameter text of bus commands, an ordered set of
// key/value pairs written as key=value joined by "&". Values are byte
// strings (zero bytes allowed). Keys and values are encoded when the text is
// written and, on request, decoded when a text is read; the coding routines
// are chosen when the set is built and can be replaced.
//
// Threading: a plain value object; one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ztbase/ZtBaseExport.h"

template <typename T>
class _buffer_base {
 public:
  virtual ~_buffer_base() = default;
};

// An owned copy of a value's bytes.
template <typename T>
class _buffer : public _buffer_base<T> {
 public:
  _buffer(const T* data, std::int32_t length) : data_(data, data + length), length_(length) {}
  const T* data() const { return data_.data(); }
  std::int32_t size() const { return length_; }

 private:
  std::vector<T> data_;
  std::int32_t length_;
};

class ZTBASE_API CUrlParameter {
 public:
  using Coding = std::function<std::string(const std::string&)>;
  using Pairs = std::map<std::string, std::string>;

  // The decoder is PercentDecode; the encoder FormEncode when `plusForm`,
  // else PercentEncode keeping letters and digits. Then the text is added.
  CUrlParameter(const std::string& text, bool decode, bool plusForm);
  CUrlParameter();

  // Replaces both routines; an empty one codes nothing.
  void SetParseFunc(Coding encoder, Coding decoder);

  // Adds the pairs of a text; the first occurrence of a key wins, also
  // against pairs already in the set. Returns the number added.
  std::int32_t AddUrlParameter(const std::string& text, bool decode);
  // Adds the pairs of another set whose keys are not present (no coding).
  std::int32_t AddUrlParameter(const CUrlParameter& other);

  void SetString(const std::string& key, const std::string& value);
  void SetBuffer(const std::string& key, const unsigned char* bytes, std::int32_t length);
  // True and the value in `value` when the key exists; `value` untouched else.
  bool GetString(const std::string& key, std::string& value) const;
  // A copy of the value's bytes, or an empty pointer when the key is absent.
  std::shared_ptr<_buffer<unsigned char>> GetBuffer(const std::string& key) const;
  bool IsKeyExsit(const std::string& key) const;
  void DelKey(const std::string& key);

  // The encoded text form, keys in ascending byte order.
  std::string GetUrlParameter() const;

  Pairs::const_iterator begin() const { return pairs_.begin(); }
  Pairs::const_iterator end() const { return pairs_.end(); }

 private:
  static void BaseStrSplit(std::string text, std::string separator, std::vector<std::string>& out);

  Pairs pairs_;
  Coding encoder_;
  Coding decoder_;
};
