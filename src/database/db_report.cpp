// Reporting of the database's messages through the compiler error layer.

#include <cstring>

#include "database/db_internal.h"
#include "errhand/eh.h"

namespace {

// Sends database messages to eh_report_vmsg and calls mdp_check_errors when that returns true. An
// observer, if set, sees the message id first. db_internal_error also dumps the database before it
// reports, and db_invalid formats its argument text and passes it on as a kDbInvalid internal
// error. db_sprintf and db_fprintf format a text without reporting it.
db_report_observer observer = nullptr;
char sprintf_buffer[EH_STRING_SIZE + 1];

// Tells the observer (tests) about a message and its first text argument.
void observe(msg_id id, va_list args) {
  if (observer == nullptr) return;
  const char* first = nullptr;
  // These ids have a string as first argument. Adding an id whose first argument is a number would
  // make va_arg read it as a pointer, so others give the observer null.
  if (id == kDbInvalid || id == kDbHierarchyLost || id == kDbLeak || id == kDbNoNetDesc || id == kDbNames ||
      id == kDbReadFailed || id == kDbWriteFailed || id == kDbCnfDamaged || id == kSyOpenFailed ||
      id == kSyBadHeader || id == kSyShortHeader || id == kSyWriteFailed || id == kDbSecurityValue ||
      id == kDbAssertion) {
    va_list copy;
    // Reading from a copy leaves the caller's list at its first argument for eh_report_vmsg.
    va_copy(copy, args);
    first = va_arg(copy, const char*);
    va_end(copy);
  }
  observer(id, first);
}

}  // namespace

void db_set_report_observer(db_report_observer o) { observer = o; }

void db_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  observe(id, args);
  va_list copy;
  va_copy(copy, args);
  bool count = eh_report_vmsg(id, copy);
  va_end(copy);
  va_end(args);
  if (count) mdp_check_errors(id);
}

void db_fatal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  observe(id, args);
  bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

void db_internal_error(msg_id id, ...) {
  db_dump_database("database");
  va_list args;
  va_start(args, id);
  observe(id, args);
  bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

char* db_sprintf(msg_id id, ...) {
  // The buffer is shared: the next db_sprintf call overwrites the text returned here, so use or
  // copy it before then.
  sprintf_buffer[0] = '\0';
  va_list args;
  va_start(args, id);
  eh_get_vstring(sprintf_buffer, id, args);
  va_end(args);
  return sprintf_buffer;
}

void db_fprintf(std::FILE* file, msg_id id, ...) {
  char text[EH_STRING_SIZE + 1] = "";
  va_list args;
  va_start(args, id);
  eh_get_vstring(text, id, args);
  va_end(args);
  std::fputs(text, file);
}

void db_invalid(msg_id argument_text, ...) {
  char text[EH_STRING_SIZE + 1] = "";
  va_list args;
  va_start(args, argument_text);
  eh_get_vstring(text, argument_text, args);
  va_end(args);
  db_internal_error(kDbInvalid, text);
}

void db_assert_failed(const char* text, int line) { db_internal_error(kDbAssertion, text, "dbapi", line); }

void db_impossible(int line) { db_internal_error(kDbImpossible, "dbapi", line); }
