// Grammar of the token file tedsdflt.tok: file sections (one colour scheme
// each), their extensions and their token sections.
//
// Only the rules and their order live here: bison builds the LALR(1)
// automaton from this file at build time (tools/yacctab turns its report
// into the reader's tables), and the rule actions are the switch in
// teds_yacc.cpp, keyed by the rule numbers below.  Keep the numbers: rule n
// is the n-th rule of this file.

%token
  TEDC_LT_TEXT 257 TEDC_LT_DEFAULT_FILE 258 TEDC_LT_CASE_SENSITIVE_FILE 259
  TEDC_LT_CASE_INSENSITIVE_FILE 260 TEDC_LT_CASE_SENSITIVE 261 TEDC_LT_CASE_INSENSITIVE 262
  TEDC_LT_RES_KEYWORDS 263 TEDC_LT_RES_IDENTIFIERS 264 TEDC_LT_SYMBOLS 265
  TEDC_LT_LEGAL_CHARACTERS 266 TEDC_LT_SINGLE_LINE_COMMENT 267 TEDC_LT_MULTI_LINE_COMMENT 268
  TEDC_LT_STRINGS 269 TEDC_LT_NON_REPEATING_BRACES 270 TEDC_LT_REPEATING_BRACES 271
  TEDC_LT_MACROFUNCTIONS 272 TEDC_LT_PREDEFINED_FUNCTIONS 273

%expect 0
%start start_symbol
%%

start_symbol
  : non_empty_file_section_list                                        /* 1 */
  | %empty                                                             /* 2 */
  ;
non_empty_file_section_list
  : maybe_empty_file_section_list file_section                         /* 3 */
  ;
maybe_empty_file_section_list
  : maybe_empty_file_section_list file_section                         /* 4 */
  | %empty                                                             /* 5 */
  ;
file_section
  : case_for_non_default_file file_extension_list token_section_list   /* 6 */
  | TEDC_LT_DEFAULT_FILE case_for_default_file token_section_list      /* 7 */
  | error                                                              /* 8 */
  ;
case_for_default_file
  : TEDC_LT_CASE_SENSITIVE                                             /* 9 */
  | TEDC_LT_CASE_INSENSITIVE                                           /* 10 */
  | %empty                                                             /* 11 */
  ;
case_for_non_default_file
  : TEDC_LT_CASE_SENSITIVE_FILE                                        /* 12 */
  | TEDC_LT_CASE_INSENSITIVE_FILE                                      /* 13 */
  ;
file_extension_list
  : %empty                                                             /* 14 */
  | non_empty_file_extension_list                                      /* 15 */
  ;
non_empty_file_extension_list
  : maybe_empty_file_extension_list TEDC_LT_TEXT                       /* 16 */
  ;
maybe_empty_file_extension_list
  : maybe_empty_file_extension_list TEDC_LT_TEXT                       /* 17 */
  | %empty                                                             /* 18 */
  ;
token_section_list
  : non_empty_token_section_list                                       /* 19 */
  | %empty                                                             /* 20 */
  ;
non_empty_token_section_list
  : maybe_empty_token_section_list token_section                       /* 21 */
  ;
maybe_empty_token_section_list
  : maybe_empty_token_section_list token_section                       /* 22 */
  | %empty                                                             /* 23 */
  ;
token_section
  : non_paired_token_section                                           /* 24 */
  | paired_token_section                                               /* 25 */
  ;
non_paired_token_section
  : non_paired_header non_paired_list                                  /* 26 */
  ;
non_paired_header
  : TEDC_LT_RES_KEYWORDS                                               /* 27 */
  | TEDC_LT_RES_IDENTIFIERS                                            /* 28 */
  | TEDC_LT_SYMBOLS                                                    /* 29 */
  | TEDC_LT_LEGAL_CHARACTERS                                           /* 30 */
  | TEDC_LT_SINGLE_LINE_COMMENT                                        /* 31 */
  | TEDC_LT_MACROFUNCTIONS                                             /* 32 */
  | TEDC_LT_PREDEFINED_FUNCTIONS                                       /* 33 */
  ;
non_paired_list
  : non_empty_non_paired_list                                          /* 34 */
  | %empty                                                             /* 35 */
  ;
non_empty_non_paired_list
  : maybe_empty_non_paired_list TEDC_LT_TEXT                           /* 36 */
  ;
maybe_empty_non_paired_list
  : maybe_empty_non_paired_list TEDC_LT_TEXT                           /* 37 */
  | %empty                                                             /* 38 */
  ;
paired_token_section
  : paired_header paired_list                                          /* 39 */
  ;
paired_header
  : TEDC_LT_MULTI_LINE_COMMENT                                         /* 40 */
  | TEDC_LT_STRINGS                                                    /* 41 */
  | TEDC_LT_NON_REPEATING_BRACES                                       /* 42 */
  | TEDC_LT_REPEATING_BRACES                                           /* 43 */
  ;
paired_list
  : non_empty_paired_list                                              /* 44 */
  | %empty                                                             /* 45 */
  ;
non_empty_paired_list
  : maybe_empty_paired_list TEDC_LT_TEXT TEDC_LT_TEXT                  /* 46 */
  ;
maybe_empty_paired_list
  : maybe_empty_paired_list TEDC_LT_TEXT TEDC_LT_TEXT                  /* 47 */
  | %empty                                                             /* 48 */
  ;
%%
