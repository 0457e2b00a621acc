// core_msg: the suite's message objects, posting, prompts, the suppression
// index, message-number registration, internal-error reports and the local
// debug output.
//
// A message literal is "text/HELP_ID": the text before the last slash, the
// help identifier after it.  The text carries numbered placeholders
// "%N!t!" (N from 1) whose type letter t says how the value is printed:
//   s  text (const char*; null prints as empty)
//   d  signed 32-bit decimal       u  unsigned 32-bit decimal
//   x  unsigned hexadecimal        X  unsigned upper-case hexadecimal
//   c  one character
// Values are passed in the order of their numbers, whatever the order of the
// placeholders in the text; a number used twice is passed once.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

enum MSG_KIND {
  MSG_KIND_ERROR = 0,
  MSG_KIND_INFO = 1,
  MSG_KIND_WARNING = 2,
  MSG_KIND_PROMPT = 3,     // MSG_O
  MSG_KIND_YES_NO = 4,     // MSG_YN
  MSG_KIND_YES_NO_CANCEL = 5,  // MSG_YNC
};

// Answers of a prompt.
enum { MSG_ANSWER_OK = 1, MSG_ANSWER_CANCEL = 2, MSG_ANSWER_YES = 6, MSG_ANSWER_NO = 7 };

// Where messages go.  There is one default report; a message made "for the
// default report" (null) posts there.
class MSG_REPORT {
 public:
  static MSG_REPORT* get_default_report();
};

class MSG_BASE {
 public:
  explicit MSG_BASE(MSG_REPORT* report = nullptr) : m_report(report) {}
  virtual ~MSG_BASE() = default;
  MSG_BASE(const MSG_BASE&) = delete;
  MSG_BASE& operator=(const MSG_BASE&) = delete;

  // Messages are allocated through core_mem; plain `new` charges them to the
  // module "MSG", the placement form to the caller's module.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const char* module, const char* site);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* module, const char* site);

  // Splits the literal at its last slash and fills the placeholders of the
  // text from the values (see the header comment).
  void fill_args(const char* literal, ...);
  void vfill_args(const char* literal, va_list values);

  void set_id(std::uint32_t id) { m_id = id; }
  std::uint32_t get_id() const { return m_id; }
  const std::string& get_text() const { return m_text; }
  const std::string& get_help_id() const { return m_help_id; }
  MSG_REPORT* get_report() const { return m_report; }

  virtual MSG_KIND get_kind() const = 0;
  // A null message carries nothing and posts nothing.
  virtual bool is_null() const { return false; }

 private:
  MSG_REPORT* m_report;
  std::uint32_t m_id = 0;
  std::string m_text;
  std::string m_help_id;
};

class MSG_E : public MSG_BASE {
 public:
  using MSG_BASE::MSG_BASE;
  MSG_KIND get_kind() const override { return MSG_KIND_ERROR; }
};

class MSG_I : public MSG_BASE {
 public:
  using MSG_BASE::MSG_BASE;
  MSG_KIND get_kind() const override { return MSG_KIND_INFO; }
};

class MSG_W : public MSG_BASE {
 public:
  using MSG_BASE::MSG_BASE;
  MSG_KIND get_kind() const override { return MSG_KIND_WARNING; }
};

class MSG_I_NULL : public MSG_I {
 public:
  using MSG_I::MSG_I;
  bool is_null() const override { return true; }
};

class MSG_W_NULL : public MSG_W {
 public:
  using MSG_W::MSG_W;
  bool is_null() const override { return true; }
};

// A prompt with an OK button.
class MSG_O : public MSG_BASE {
 public:
  using MSG_BASE::MSG_BASE;
  MSG_KIND get_kind() const override { return MSG_KIND_PROMPT; }
  // Shows the prompt and returns the answer (MSG_ANSWER_OK unless a capture
  // scripts another one).
  int prompt(MSG_REPORT* report = nullptr);
};

// A yes/no prompt; the answer MSG_ANSWER_YES (6) means yes.
class MSG_YN : public MSG_BASE {
 public:
  using MSG_BASE::MSG_BASE;
  MSG_KIND get_kind() const override { return MSG_KIND_YES_NO; }
  int prompt(MSG_REPORT* report = nullptr);
};

// A yes/no/cancel prompt: 6 yes, 7 no, 2 cancel.
class MSG_YNC : public MSG_BASE {
 public:
  using MSG_BASE::MSG_BASE;
  MSG_KIND get_kind() const override { return MSG_KIND_YES_NO_CANCEL; }
  int prompt(MSG_REPORT* report = nullptr);
};

class MSG_POST {
 public:
  // Posts an error, info or warning message; a null pointer or a null
  // message posts nothing.  The caller keeps ownership.
  static void post(const MSG_BASE* msg);
};

// The suppression index: message numbers the user chose not to see.
class MSG_INDEX {
 public:
  static MSG_INDEX* get_default_index();
  bool is_suppressed(std::uint32_t id) const;
  void suppress(std::uint32_t id);
  void unsuppress(std::uint32_t id);
  void clear();

 private:
  std::vector<std::uint32_t> m_ids;
};

// Registration of message numbers with their kinds (0 error, 1 info,
// 2 warning), for the lifetime of the registrar.
struct MSG_ID_TYPE {
  std::uint32_t id;
  std::uint32_t type;
};

class MSG_ID_REGISTRAR {
 public:
  MSG_ID_REGISTRAR(const MSG_ID_TYPE* table, std::size_t count);
  ~MSG_ID_REGISTRAR();
  MSG_ID_REGISTRAR(const MSG_ID_REGISTRAR&) = delete;
  MSG_ID_REGISTRAR& operator=(const MSG_ID_REGISTRAR&) = delete;

 private:
  std::vector<MSG_ID_TYPE> m_entries;
};

// Registered kind of a number, or -1 when it is not registered.
int msg_get_registered_type(std::uint32_t id);

// Fatal internal errors: a broken invariant of the caller.  `report` does
// not return: it prints the report and aborts the process, or, while a
// MSG_CAPTURE is installed, throws MSG_INTERNAL_ERROR_EXCEPTION so a test can
// observe it.
class MSG_INTERNAL_ERROR {
 public:
  [[noreturn]] static void report(const char* condition, const char* module, const char* source,
                                  int line);
};

class MSG_INTERNAL_ERROR_EXCEPTION : public std::runtime_error {
 public:
  MSG_INTERNAL_ERROR_EXCEPTION(std::string condition, std::string module, std::string source,
                               int line);
  std::string condition;
  std::string module;
  std::string source;
  int line;
};

// Local debug output: written when the module's debug level is at least
// `level` (all modules start at 0: nothing written).  Lines go to standard
// error, or to the capture while one is installed.
void msg_local_debug(const char* module, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void msg_local_vdebug(const char* module, int level, const char* format, va_list values);
void msg_set_debug_level(const char* module, int level);
int msg_get_debug_level(const char* module);

// Test sink: while alive it receives every posted message, prompt, debug
// line (whatever the level settings) and internal error.  Captures nest;
// the newest one receives.
class MSG_CAPTURE {
 public:
  struct ENTRY {
    MSG_KIND kind;
    std::uint32_t id;
    std::string text;
    std::string help_id;
  };
  struct DEBUG_LINE {
    std::string module;
    int level;
    std::string text;
  };

  MSG_CAPTURE();
  ~MSG_CAPTURE();
  MSG_CAPTURE(const MSG_CAPTURE&) = delete;
  MSG_CAPTURE& operator=(const MSG_CAPTURE&) = delete;

  const std::vector<ENTRY>& posted() const { return m_posted; }
  const std::vector<ENTRY>& prompted() const { return m_prompted; }
  const std::vector<DEBUG_LINE>& debug_lines() const { return m_debug; }
  // Texts of the posted messages, in order.
  std::vector<std::string> posted_texts() const;
  void clear();
  // Answers given to the next prompts, in order; afterwards OK / yes.
  void script_answers(std::vector<int> answers) { m_answers = std::move(answers); }

 private:
  friend struct msg_capture_access;

  MSG_CAPTURE* m_previous;
  std::vector<ENTRY> m_posted;
  std::vector<ENTRY> m_prompted;
  std::vector<DEBUG_LINE> m_debug;
  std::vector<int> m_answers;
};
