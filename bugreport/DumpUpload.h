// The upload of crash dumps: every "*.dmp" of the dump folder (the product
// folder of the temporary folder) goes to the configured address as one
// multipart POST of its own, over libcurl with certificate and host checks
// on. Only https addresses are taken, or http to a loopback host. A dump
// is removed once the server has taken it, so it is sent once. The
// calls block until the request has ended; UI thread (a failed open shows
// a message box).
#pragma once

#include <string>

inline constexpr const char* kUploadBoundary = "----devevud----";
// The size of the reads the dump is sent in.
inline constexpr size_t kUploadChunk = 65536;

// Results of UploadDumpFile.
inline constexpr int kUploadOk = 0;
inline constexpr int kUploadEmptyArgument = -1;  // empty address or path
inline constexpr int kUploadBadAddress = -2;     // no address, or not one we send dumps to
inline constexpr int kUploadCannotOpen = -3;     // the dump cannot be opened ("Unable to open the file.")
inline constexpr int kUploadNoMemory = -4;       // no transfer buffer
inline constexpr int kUploadFailed = -5;         // the transfer or a read of the dump failed
inline constexpr int kUploadRefused = -6;        // the server answered with a status other than 2xx

// Sends the dump at `path` to `address`; the reply's bytes are appended to
// `response`, and only a 2xx status is a success.
int UploadDumpFile(const std::wstring& address, const std::string& path, std::string& response);

// Uploads every dump in the folder's listing order to the configured
// address and removes each one the server took; nothing without a
// configuration. How many were sent.
int UploadDumpFiles();
