// The state-machine converter's shared state: the reader and its symbol
// table, the output buffers and the equation writer, the message routine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "h/msg_id.h"
#include "smf2odf/smv.h"

// --- Driver and messages (smv_root.cpp) ---

extern int condcode;  // 1 while the conversion is healthy
inline constexpr int SMV_SHOW = 16;  // show the source line and report
inline constexpr int SMV_ABORT = 1;  // end the conversion
inline constexpr int SMV_FATAL = SMV_SHOW | SMV_ABORT;
int smverr(int code, int flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Runs every section on the text of a state machine file (the ODF text in
// the output buffers afterwards).
void run_sections(std::string text);
// Converts a state machine file given as text (tests and the fuzz target);
// condcode, and the ODF text when it is 1.
int smv_convert_text(std::string text, std::string* odf);
// Registers the lists an aborting message frees, and forgets them.
void init_error(void (*release)());
void term_error();

inline constexpr msg_id kSmvEText = 0x45380003;  // E 56/3 text
inline constexpr msg_id kSmvMLine = 0x4D380004;  // M 56/4 source line

// Section codes.
inline constexpr int SMV_INPUTS = 11, SMV_OUTPUTS = 12, SMV_NETWORK = 13, SMV_EQUATIONS = 14, SMV_MACHINE = 15,
                     SMV_T_TAB = 16, SMV_END = 17, SMV_NONE = 32768;
inline constexpr int SMV_END_MARK = 32768;  // ends expressions and I/O lists

// --- Reader and symbol table (smv_read.cpp) ---

// Token classes.
inline constexpr int TK_EOF = -1, TK_ILLEGAL = 0, TK_KEYWORD = 1, TK_WORD = 2, TK_PUNCT = 3, TK_OP = 4,
                     TK_NOT = 5, TK_TICK = 6, TK_LABEL = 7;
// Symbol types.
inline constexpr int SYM_PLAIN = 0, SYM_PREDEFINED = 1, SYM_STATE_VARIABLE = 2, SYM_STATE = 4;
// Predefined symbols.
inline constexpr int SYM_ONE = 0, SYM_ZERO = 1, SYM_X = 2, SYM_STAR = 3, SYM_PLUS = 4, SYM_AND = 5, SYM_HASH = 6,
                     SYM_OPEN = 7, SYM_CLOSE = 8, SYM_SLASH = 9, SYM_TICK = 10, SYM_VCC = 11, SYM_GND = 12,
                     SYM_BANG = 13;
inline constexpr int SMV_SYMBOLS = 512;
inline constexpr int SMV_NAME_POOL = 4608;

void init_parse_text(std::string text);
int gcfb();
int ugcfb();
const std::string& gbufline(int* column, int* line);
int skip_white();
int get_token(std::string* text, int limit);
int get_t_o_token(std::string* text, int limit);
void unget_tok(const std::string& text, int cls);
void upcase(std::string* text);
int anycase(const std::string& text, const char* word);
int setcode(const std::string& text);
void sm_reset_symbols();
// The index of a name, entered when new; a full table aborts the
// conversion (and gives -1).
int sm_putsym(const std::string& name, int type);
int sm_findsym(const std::string& name, int type);
const char* sm_getsym(int index);
int sm_symtype(int index);
bool is_white(int c);  // space, tab, newline, carriage return, vertical tab, form feed

// --- Output (smv_out.cpp) ---

struct smv_io_entry {
  int symbol;
  int pin;  // SMV_END_MARK for none
  int used;
};
extern std::string odf_text, ntwk_text, eqn_text;
extern std::vector<smv_io_entry> inplst, outlst;
extern int has_Tff;
void smv_out_reset();
void smvciols();
void smvcadf();
void sm_cmt(std::string* file, const std::string& name, const char* title);
void gen_resource(std::string* file, int symbol, bool t_flip_flop, const std::string& clock, const std::string& clear);
void write_lhs(std::string* file, int symbol, const char* suffix);
void write_op(std::string* file, char c);
void write_id(std::string* file, int symbol, const char* suffix);
void write_term(std::string* file, const std::vector<int>& expression, const char* suffix);
int find_idecl(int symbol);
int find_odecl(int symbol);

// --- Sections ---

void smvpart();                   // smv_head.cpp
int smvbiols();
int smvntwk();
int smveqns();
int chk_Tff(std::string name);
int partidx(std::string* name);
int smvsmach();                   // smv_machine.cpp
void smv_machine_reset();
int smptt();                      // smv_ttab.cpp
