/*
 * Writes a crash dump from inside a signal handler to an open file, as a magic number followed by
 * tagged sections. WriteCrashDump calls one function per section; each keeps a Section on its
 * stack, whose constructor writes the head and whose destructor fills in the length, so one
 * section must end before the next begins. They share the file offset, which has to be seekable,
 * and one flag that a failed write of section content clears. The end section is tried only while
 * that flag holds. Text is built in fixed stack buffers, because a handler may not allocate.
 */
#include "client/crash/DumpWriter.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// The stack pointer at the program's start: its arguments and environment
// lie above it.
extern "C" void* __libc_stack_end;

namespace zt::crash {

namespace {

constexpr int kMaxFrames = 64;
constexpr uintptr_t kPage = 4096;

// The end of the page that holds `at`, capped at `limit`: 0x1234 gives 0x2000. An address already
// on a boundary gives the next one, 0x2000 to 0x3000, so loops that step by it move on.
uintptr_t PageEnd(uintptr_t at, uintptr_t limit) { return std::min(limit, (at & ~(kPage - 1)) + kPage); }

// Writes one section: its head first with a zero length, which Close puts
// right once the content is known. Any failed write makes the whole dump
// incomplete.
class Section {
 public:
  Section(int fd, const char* tag, bool& whole) : fd_(fd), whole_(whole) {
    // Where the head begins. A descriptor that cannot seek leaves -1 here, which marks the dump
    // incomplete and makes the destructor leave the length alone.
    start_ = ::lseek(fd_, 0, SEEK_CUR);
    if (start_ < 0) whole_ = false;
    char head[8] = {tag[0], tag[1], tag[2], tag[3], 0, 0, 0, 0};
    Raw(head, sizeof head);
  }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
  ~Section() {
    if (start_ < 0) return;
    off_t end = ::lseek(fd_, 0, SEEK_CUR);
    // The 8 bytes of the head do not count: a section from 100 to 128 has length 20. The bytes are
    // split by shifting, lowest first, so the order does not depend on the processor.
    uint64_t length = static_cast<uint64_t>(end - start_ - 8);
    unsigned char bytes[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                              static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    // The length sits 4 bytes into the head, behind the tag. The last seek puts the offset back at
    // the end; without it the next section would overwrite this one's content.
    if (end < 0 || ::lseek(fd_, start_ + 4, SEEK_SET) < 0 || !Full(bytes, 4) || ::lseek(fd_, end, SEEK_SET) < 0) {
      whole_ = false;
    }
  }

  void Raw(const void* data, size_t size) {
    if (!Full(data, size)) whole_ = false;
  }
  template <size_t N>
  void Text(const FixedText<N>& text) {
    Raw(text.Data(), text.Size());
  }
  // Bytes of memory that may not all be mapped: as many as can be read,
  // page by page; the kernel refuses an unmapped page without a fault.
  size_t Memory(uintptr_t from, uintptr_t to) {
    size_t copied = 0;
    while (from < to) {
      size_t chunk = static_cast<size_t>(PageEnd(from, to) - from);
      // The system call itself: a sanitizer's write would object to
      // reading the red zones between frames.
      long n = ::syscall(SYS_write, fd_, reinterpret_cast<const void*>(from), chunk);
      // An unreadable page ends the copy but does not clear `whole_`: a gap in the stack is
      // expected, unlike a failed Raw.
      if (n <= 0) break;
      copied += static_cast<size_t>(n);
      from += static_cast<uintptr_t>(n);
    }
    return copied;
  }

 private:
  bool Full(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      ssize_t n = ::write(fd_, p, size);
      // An interrupted write is tried again and a short one goes on with the rest. Zero counts as
      // failure, as the loop would otherwise never end.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  int fd_;
  bool& whole_;
  off_t start_ = -1;
};

void WriteInfo(int fd, const EXCEPTION_POINTERS& pointers, const DumpHeader& header, bool& whole) {
  Section section(fd, "INFO", whole);
  // FixedText drops what does not fit without a word to `whole`, so new fields must stay within
  // the 512 bytes.
  FixedText<512> text;
  const CivilTime& t = header.localTime;
  text.Add("signal=").AddDecimal(pointers.signal).Add('\n');
  text.Add("code=").AddDecimal(pointers.code).Add('\n');
  text.Add("address=").AddHex(reinterpret_cast<uintptr_t>(pointers.address)).Add('\n');
  text.Add("pid=").AddDecimal(header.pid).Add('\n');
  text.Add("tid=").AddDecimal(header.tid).Add('\n');
  text.Add("time=").AddDecimal(t.year, 4).Add('-').AddDecimal(t.month, 2).Add('-').AddDecimal(t.day, 2);
  text.Add(' ').AddDecimal(t.hour, 2).Add(':').AddDecimal(t.minute, 2).Add(':').AddDecimal(t.second, 2).Add('\n');
  text.Add("version=").Add(header.version).Add('\n');
  text.Add("type=").AddDecimal(header.type).Add('\n');
  section.Text(text);
}

uintptr_t StackPointer(const ucontext_t* context) {
#if defined(__x86_64__)
  return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(context->uc_mcontext.sp);
#else
  return 0;
#endif
}

void WriteRegisters(int fd, const ucontext_t* context, bool& whole) {
  Section section(fd, "REGS", whole);
  FixedText<2048> text;
#if defined(__x86_64__)
  // The names stand in the order of the gregs indices in <ucontext.h>; a name moved here would
  // label another register's value.
  static constexpr const char* kNames[NGREG] = {"r8",  "r9",  "r10",    "r11", "r12",    "r13",     "r14", "r15",
                                                "rdi", "rsi", "rbp",    "rbx", "rdx",    "rax",     "rcx", "rsp",
                                                "rip", "efl", "csgsfs", "err", "trapno", "oldmask", "cr2"};
  for (int i = 0; i < NGREG; ++i) {
    text.Add(kNames[i]).Add('=').AddHex(static_cast<uint64_t>(context->uc_mcontext.gregs[i])).Add('\n');
  }
#elif defined(__aarch64__)
  for (int i = 0; i < 31; ++i) text.Add('x').AddDecimal(i).Add('=').AddHex(context->uc_mcontext.regs[i]).Add('\n');
  text.Add("sp=").AddHex(context->uc_mcontext.sp).Add('\n');
  text.Add("pc=").AddHex(context->uc_mcontext.pc).Add('\n');
#endif
  section.Text(text);
}

void WriteStack(int fd, const ucontext_t* context, bool& whole) {
  Section section(fd, "STAK", whole);
  uintptr_t from = StackPointer(context);
  uintptr_t to = from + kDumpStackBytes;
  const auto top = reinterpret_cast<uintptr_t>(__libc_stack_end);
  // On the main thread the stack's start lies above the stack pointer and can fall inside the
  // window: 0x3000 bytes below it, only 0x3000 are copied instead of 0x10000. When it lies outside
  // the window, the limit stays as it is.
  if (from <= top && top < to) to = top;
  // The address field comes before the bytes, but which page is readable first is known only after
  // trying. The field's place is kept so that it can be overwritten below.
  off_t addressAt = ::lseek(fd, 0, SEEK_CUR);
  uint64_t first = from;
  section.Raw(&first, sizeof first);
  // After an overflow the stack pointer may point into the guard page: the
  // copy starts at the first page that can be read and ends before the
  // next one that cannot.
  while (from < to && section.Memory(from, PageEnd(from, to)) == 0) from = PageEnd(from, to);
  // The loop's last call already copied the first readable page, so the rest starts at the next
  // one. `from` itself must not move: it is the address to be recorded.
  if (from < to) section.Memory(PageEnd(from, to), to);
  first = from;
  // pwrite leaves the file offset at the end of the copied stack, where the destructor reads the
  // section's end. If no page was readable, the section holds just this address.
  if (addressAt < 0 || ::pwrite(fd, &first, sizeof first, addressAt) != sizeof first) whole = false;
}

void WriteBacktrace(int fd, bool& whole) {
  Section section(fd, "BTRC", whole);
  void* frames[kMaxFrames];
  // The walk starts in this function, so the handler's own frames come before those of the crashed
  // code and use up part of the 64.
  int count = ::backtrace(frames, kMaxFrames);
  for (int i = 0; i < count; ++i) {
    FixedText<24> line;
    line.AddHex(reinterpret_cast<uintptr_t>(frames[i])).Add('\n');
    section.Text(line);
  }
}

// Copies a whole file of /proc into the section.
void CopyFile(Section& section, const char* path) {
  int in = ::open(path, O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened adds nothing to the section and does not make the dump
  // incomplete.
  if (in < 0) return;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(in, buffer, sizeof buffer)) > 0) section.Raw(buffer, static_cast<size_t>(n));
  ::close(in);
}

void WriteMaps(int fd, bool& whole) {
  Section section(fd, "MAPS", whole);
  CopyFile(section, "/proc/self/maps");
}

void WriteThreads(int fd, bool& whole) {
  Section section(fd, "THRD", whole);
  int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  alignas(8) char entries[4096];
  long n;
  // The raw system call fills a buffer on the stack; opendir would allocate its own.
  while ((n = ::syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0) {
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
      // Advanced before the checks, so that a skipped entry such as "." or ".." does not hold the
      // loop up.
      at += entry->d_reclen;
      if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
      FixedText<64> path;
      path.Add("/proc/self/task/").Add(entry->d_name).Add("/comm");
      FixedText<64> line;
      line.Add(entry->d_name).Add(' ');
      section.Text(line);
      // The name file ends in its own line break.
      CopyFile(section, path.Data());
    }
  }
  ::close(dir);
}

}  // namespace

void PrimeCrashDump() {
  void* frames[kMaxFrames];
  ::backtrace(frames, kMaxFrames);
}

bool WriteCrashDump(int fd, const EXCEPTION_POINTERS& pointers, const DumpHeader& header) {
  bool whole = true;
  const auto* context = static_cast<const ucontext_t*>(pointers.context);
  static constexpr char kMagic[8] = {'Z', 'T', 'D', 'U', 'M', 'P', '0', '1'};
  if (::write(fd, kMagic, sizeof kMagic) != sizeof kMagic) whole = false;
  WriteInfo(fd, pointers, header, whole);
  // Without a context there are no registers and no stack pointer to start from, so both sections
  // are left out; the dump can still be whole.
  if (context != nullptr) {
    WriteRegisters(fd, context, whole);
    WriteStack(fd, context, whole);
  }
  WriteBacktrace(fd, whole);
  WriteMaps(fd, whole);
  WriteThreads(fd, whole);
  if (whole) {
    // The end section gets a flag of its own. The inner braces run its destructor, which may still
    // clear the flag, before the flag is read.
    bool ended = true;
    { Section end(fd, "END ", ended); }
    whole = ended;
  }
  return whole;
}

}  // namespace zt::crash
