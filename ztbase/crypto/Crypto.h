// Cryptographic primitives of the base library over OpenSSL: AES-128-CBC in
// place over the whole 16-byte blocks at the end of a buffer, MD5 of bytes,
// a text or a file, and two Base64 coders with their own buffer rules.
// Stateless: every member may be called from any thread.
#pragma once

#include "ztbase/ZtBaseExport.h"

class ZTBASE_API crpty {
 public:
  // AES-128-CBC with the field protection's key, in place, without padding.
  // A buffer of `len` bytes keeps its first len % 16 bytes and has the
  // whole blocks after them encrypted; below 16 bytes nothing changes.
  // `iv` (16 bytes) is copied, never changed; null takes the protection's.
  static void EncrptyAES(unsigned char* data, int len, const unsigned char* iv);
  static void DecrptyAES(unsigned char* data, int len, const unsigned char* iv);

  // Raw 16-byte MD5 digests.
  static void MD5Data(const unsigned char* data, int len, unsigned char digest[16]);
  static void MD5String(const char* text, unsigned char digest[16]);
  // 1 on success; 0, with sixteen zero bytes, when the file cannot be opened.
  static int MD5File(const char* path, unsigned char digest[16]);

  // Characters written (no terminator), or 0 when `capacity` is below
  // floor(4 len / 3) + 2 or below 4 ceil(len / 3).
  static int Base64Encode(const unsigned char* data, int len, char* out, int capacity);
  // Bytes written (no terminator); decoding stops at the first '='. 0 when
  // `capacity` is below floor(3 len / 4) + 2 or on a character outside the
  // alphabet (white space included).
  static int Base64Decode(const char* text, int len, unsigned char* out, int capacity);
};

// The older Base64 coder: writes a terminating zero after its output and
// checks nothing (the caller sizes the buffers).
class ZTBASE_API Base64 {
 public:
  // Writes 4 ceil(len / 3) characters and a zero into `out`
  // (4 ceil(len / 3) + 1 bytes); returns the characters written.
  unsigned Base64_Encode(char* out, const unsigned char* in, unsigned len);
  // Decodes whole groups of four characters into `out` (3 len / 4 + 1
  // bytes) and a zero after them; returns the bytes written.
  unsigned Base64_Decode(unsigned char* out, const char* in, unsigned len);

 private:
  unsigned char Decode_GetByte(char c);
  char Encode_GetChar(unsigned char num);
};
