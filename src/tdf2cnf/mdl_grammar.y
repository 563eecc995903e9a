// OHDL grammar of text design files.
//
// Only the rules, their order and the operator levels live here: bison
// builds the LALR(1) automaton from this file at build time
// (tools/yacctab turns its report into the parser's tables), and the rule
// actions are the switch in mdl_yacc.cpp, keyed by the rule numbers below.
// Keep the numbers: rule n is the n-th rule of this file.

%token
  AND_TOK 257 ASSERT_TOK 258 BEGIN_TOK 259 BIDIR_TOK 260 BITS_TOK 261 BURIED_TOK 262
  CASE_TOK 263 CLIQUE_TOK 264 CONNECTED_PINS_TOK 265 CONSTANT_TOK 266 DEFAULTS_TOK 267
  DEFINE_TOK 268 DESIGN_TOK 269 DEVICE_TOK 270 DIV_TOK 271 ELSE_TOK 272 ELSEIF_TOK 273
  ELSIF_TOK 274 END_TOK 275 ENDCASE_TOK 276 ENDIF_TOK 277 ENDTABLE_TOK 278 FOR_TOK 279
  FUNCTION_TOK 280 GEN_TOK 281 GND_TOK 282 HELPID_TOK 283 IF_TOK 284 IN_TOK 285 INCLUDE_TOK 286
  INPUT_TOK 287 IS_TOK 288 LOG2_TOK 289 MACHINE_TOK 290 MACRO_TOK 291 MEMORY_TOK 292 MOD_TOK 293
  NAND_TOK 294 NODE_TOK 295 NOR_TOK 296 NOT_TOK 297 OF_TOK 298 OPTIONS_TOK 299 OR_TOK 300
  OTHERS_TOK 301 OUTPUT_TOK 302 PARAM_TOK 303 REPORT_TOK 304 RETURNS_TOK 305 SEVERITY_TOK 306
  SLICES_TOK 307 STATES_TOK 308 SUBDESIGN_TOK 309 TABLE_TOK 310 THEN_TOK 311 TITLE_TOK 312
  TO_TOK 313 TRI_NODE_TOK 314 VARIABLE_TOK 315 VCC_TOK 316 WHEN_TOK 317 WITH_TOK 318
  XNOR_TOK 319 XOR_TOK 320 EQ_TOK 321 GE_TOK 322 GT_TOK 323 LE_TOK 324 LT_TOK 325 NE_TOK 326
  BASED_NUMBER_TOK 327 IDENTIFIER_TOK 328 NUMBER_TOK 329 STRING_TOK 330 ASSIGN_TOK 331
  DOT_DOT_TOK 332 EQUALS_GREATER_TOK 333 DASH_GREATER_TOK 334 QUOTED_IDENTIFIER_TOK 335
  BINARY_OPERATOR_TOK 336 EXPRESSION_TOK 337 ERROR_TOK 338 UNARY_MINUS 339 UNARY_PLUS 340

// Operator levels, loosest first.
%right '?' ':'
%left OR_TOK NOR_TOK
%left XOR_TOK XNOR_TOK
%left AND_TOK NAND_TOK
%nonassoc EQ_TOK NE_TOK GT_TOK GE_TOK LT_TOK LE_TOK
%left '+' '-'
%left '*' '/' MOD_TOK DIV_TOK
%left '^'
%precedence NOT_TOK UNARY_MINUS UNARY_PLUS
%precedence '.'

// Only the operator levels settle ambiguities; any other conflict fails the build.
%expect 0
%start complete.design
%%
complete.design      : design.list.s ;                                                    // 1
complete.design      : %empty ;                                                           // 2
design               : title ;                                                            // 3
design               : assert.statement ;                                                 // 4
design               : parameters.def ;                                                   // 5
design               : macro.def ;                                                        // 6
design               : constant.def ;                                                     // 7
design               : proto.def ;                                                        // 8
design               : options ;                                                          // 9
design               : arch.def ;                                                         // 10
design               : behavior.def ;                                                     // 11
macro.def            : DEFINE_TOK identifier macro.def.body ;                             // 12
macro.def.body       : '(' ident.list.c.opt ')' ASSIGN_TOK rgroup ;                       // 13
ident.list.c.opt     : %empty ;                                                           // 14
ident.list.c.opt     : ident.list.c ;                                                     // 15
parameters.def       : PARAM_TOK '(' eq.param.list.c ')' ;                                // 16
eq.param             : identifier eq.param.init.opt ;                                     // 17
eq.param.init.opt    : %empty ;                                                           // 18
eq.param.init.opt    : ASSIGN_TOK rgroup ;                                                // 19
title                : TITLE_TOK string ;                                                 // 20
constant.def         : CONSTANT_TOK identifier ASSIGN_TOK rgroup ;                        // 21
proto.def            : FUNCTION_TOK identifier proto.ports ;                              // 22
proto.def            : FUNCTION_TOK number proto.ports ;                                  // 23
proto.ports          : '(' mgroup.cl.opt ')' func.param.opt RETURNS_TOK '(' mgroup.cl ')' ;// 24
func.param.opt       : %empty ;                                                           // 25
func.param.opt       : WITH_TOK '(' eq.param.list.c.opt ')' ;                             // 26
eq.param.list.c.opt  : %empty ;                                                           // 27
eq.param.list.c.opt  : eq.param.list.c ;                                                  // 28
options              : OPTIONS_TOK option.list.c ;                                        // 29
option               : identifier ASSIGN_TOK identifier ;                                 // 30
arch.def             : DESIGN_TOK IS_TOK str.id.or.num arch.items.opt ;                   // 31
arch.items.opt       : %empty ;                                                           // 32
arch.items.opt       : arch ;                                                             // 33
arch.items.opt       : BEGIN_TOK arch.list.s.opt END_TOK ;                                // 34
arch                 : options ;                                                          // 35
arch                 : device.def ;                                                       // 36
arch                 : clique.def ;                                                       // 37
arch                 : connected_pins.def ;                                               // 38
device.def           : DEVICE_TOK device.header device.items.opt ;                        // 39
device.header        : str.id.or.num IS_TOK str.id.or.num ;                               // 40
device.header        : IS_TOK str.id.or.num ;                                             // 41
str.id.or.num        : string ;                                                           // 42
str.id.or.num        : identifier ;                                                       // 43
str.id.or.num        : number ;                                                           // 44
device.items.opt     : %empty ;                                                           // 45
device.items.opt     : device ;                                                           // 46
device.items.opt     : BEGIN_TOK device.list.s.opt END_TOK ;                              // 47
device               : options ;                                                          // 48
device               : resource.op ;                                                      // 49
resource.op          : resource.list.c ':' port.and.attributes ;                          // 50
resource             : identifier at.pin.opt ;                                            // 51
at.pin.opt           : %empty ;                                                           // 52
at.pin.opt           : '@' identifier ;                                                   // 53
at.pin.opt           : error identifier ;                                                 // 54
port.and.attributes  : device.port attributes.opt ;                                       // 55
device.port          : input ;                                                            // 56
device.port          : output ;                                                           // 57
device.port          : bidir ;                                                            // 58
device.port          : buried ;                                                           // 59
device.port          : macro ;                                                            // 60
attributes.opt       : %empty ;                                                           // 61
attributes.opt       : '(' option.list.c ')' ;                                            // 62
clique.def           : CLIQUE_TOK str.id.or.num device.items.opt ;                        // 63
connected_pins.def   : CONNECTED_PINS_TOK device.items.opt ;                              // 64
behavior.def         : SUBDESIGN_TOK behavior.header behavior.body ;                      // 65
behavior.header      : identifier '(' parameter.list.s ')' ;                              // 66
behavior.header      : number '(' parameter.list.s ')' ;                                  // 67
parameter            : tdpgroup.cl ':' parameter.type ;                                   // 68
parameter.type       : port.type port.default.opt ;                                       // 69
port.type            : input ;                                                            // 70
port.type            : output ;                                                           // 71
port.type            : bidir ;                                                            // 72
port.type            : machine_input ;                                                    // 73
port.type            : machine_output ;                                                   // 74
port.default.opt     : %empty ;                                                           // 75
port.default.opt     : ASSIGN_TOK port.default.value ;                                    // 76
port.default.value   : vcc ;                                                              // 77
port.default.value   : gnd ;                                                              // 78
behavior.body        : variables.opt BEGIN_TOK statement.list.s END_TOK ;                 // 79
variables.opt        : %empty ;                                                           // 80
variables.opt        : VARIABLE_TOK variable.list.s ;                                     // 81
variable             : tdpgroup.cl ':' variable.type ;                                    // 82
variable             : if.declare ;                                                       // 83
variable.type        : identifier func.param.opt ;                                        // 84
variable.type        : number func.param.opt ;                                            // 85
variable.type        : machine.def ;                                                      // 86
variable.type        : node ;                                                             // 87
variable.type        : tribus.node ;                                                      // 88
variable.type        : ram ;                                                              // 89
ram                  : MEMORY_TOK '(' ram.attrib.s ')' OF_TOK SLICES_TOK '(' tdpgroup.cl ')' ;// 90
ram.attrib           : identifier ASSIGN_TOK rgroup ;                                     // 91
if.declare           : IF_TOK rgroup dec.gen.part END_TOK GEN_TOK ;                       // 92
dec.gen.part         : GEN_TOK variable.list.s dec.elsegen.opt ;                          // 93
dec.elsegen.opt      : %empty ;                                                           // 94
dec.elsegen.opt      : ELSE_TOK GEN_TOK variable.list.s ;                                 // 95
machine.def          : MACHINE_TOK machine.bits.opt machine.states ;                      // 96
machine.def          : MACHINE_TOK ;                                                      // 97
machine.bits.opt     : %empty ;                                                           // 98
machine.bits.opt     : OF_TOK BITS_TOK '(' pgroup.cl ')' ;                                // 99
machine.states       : WITH_TOK STATES_TOK '(' state.list.c ')' ;                         // 100
state                : identifier state.assignment.opt ;                                  // 101
state.assignment.opt : %empty ;                                                           // 102
state.assignment.opt : ASSIGN_TOK state.value ;                                           // 103
state.value          : number ;                                                           // 104
state.value          : based.number ;                                                     // 105
state.value          : identifier ;                                                       // 106
range                : rgroup DOT_DOT_TOK rgroup ;                                        // 107
range                : rgroup ;                                                           // 108
range.opt            : %empty ;                                                           // 109
range.opt            : range ;                                                            // 110
statement            : lgroup ASSIGN_TOK rgroup ;                                         // 111
statement            : case.statement ;                                                   // 112
statement            : if.statement ;                                                     // 113
statement            : ifgen.statement ;                                                  // 114
statement            : forgen.statement ;                                                 // 115
statement            : table.statement ;                                                  // 116
statement            : default.statement ;                                                // 117
statement            : assert.statement ;                                                 // 118
case.statement       : CASE_TOK rgroup IS_TOK when.list end.case ;                        // 119
case.statement       : CASE_TOK rgroup IS_TOK when.other.list end.case ;                  // 120
end.case             : END_TOK CASE_TOK ;                                                 // 121
end.case             : ENDCASE_TOK ;                                                      // 122
end.case             : END_TOK ;                                                          // 123
when                 : WHEN_TOK cgroup.list.c EQUALS_GREATER_TOK statement.list.s ;       // 124
other                : WHEN_TOK OTHERS_TOK EQUALS_GREATER_TOK statement.list.s ;          // 125
if.statement         : IF_TOK rgroup then.part end.if ;                                   // 126
end.if               : END_TOK IF_TOK ;                                                   // 127
end.if               : ENDIF_TOK ;                                                        // 128
end.if               : END_TOK ;                                                          // 129
then.part            : THEN_TOK statement.list.s else.opt ;                               // 130
else.opt             : %empty ;                                                           // 131
else.opt             : ELSIF_TOK rgroup then.part ;                                       // 132
else.opt             : ELSEIF_TOK rgroup then.part ;                                      // 133
else.opt             : ELSE_TOK statement.list.s ;                                        // 134
ifgen.statement      : IF_TOK rgroup gen.part END_TOK GEN_TOK ;                           // 135
gen.part             : GEN_TOK statement.list.s elsegen.opt ;                             // 136
elsegen.opt          : %empty ;                                                           // 137
elsegen.opt          : ELSE_TOK GEN_TOK statement.list.s ;                                // 138
forgen.statement     : FOR_TOK for.delimiter for.body ;                                   // 139
for.body             : GEN_TOK statement.list.s END_TOK GEN_TOK ;                         // 140
for.delimiter        : identifier IN_TOK for.range ;                                      // 141
for.range            : rgroup TO_TOK rgroup ;                                             // 142
table.statement      : TABLE_TOK rgroup.list.c table.body end.table ;                     // 143
end.table            : END_TOK TABLE_TOK ;                                                // 144
end.table            : ENDTABLE_TOK ;                                                     // 145
end.table            : END_TOK ;                                                          // 146
table.body           : EQUALS_GREATER_TOK lgroup.list.c ';' table.row.list.s ;            // 147
table.row            : input.value.list.c EQUALS_GREATER_TOK output.value.list.c ;        // 148
mgroup               : tdpgroup ;                                                         // 149
mgroup               : MACHINE_TOK identifier ;                                           // 150
mgroup.cl            : mgroup ;                                                           // 151
mgroup.cl            : mgroup.cl ',' mgroup ;                                             // 152
mgroup.cl.opt        : %empty ;                                                           // 153
mgroup.cl.opt        : mgroup.cl ;                                                        // 154
pgroup               : identifier ;                                                       // 155
pgroup               : number ;                                                           // 156
pgroup               : identifier '[' range ']' ;                                         // 157
pgroup               : '(' pgroup.cl ')' ;                                                // 158
pgroup.cl            : pgroup ;                                                           // 159
pgroup.cl            : pgroup.cl ',' pgroup ;                                             // 160
tdpgroup             : identifier ;                                                       // 161
tdpgroup             : number ;                                                           // 162
tdpgroup             : identifier '[' range ']' ;                                         // 163
tdpgroup             : identifier '[' range ']' '[' range ']' ;                           // 164
tdpgroup             : '(' tdpgroup.cl ')' ;                                              // 165
tdpgroup.cl          : tdpgroup ;                                                         // 166
tdpgroup.cl          : tdpgroup.cl ',' tdpgroup ;                                         // 167
dgroup               : identifier ;                                                       // 168
dgroup               : number ;                                                           // 169
dgroup               : identifier '[' range.opt ']' ;                                     // 170
dgroup               : identifier '[' range.opt ']' identifier ;                          // 171
dgroup               : identifier '[' range.opt ']' '[' range.opt ']' ;                   // 172
dgroup               : '(' dgroup.cl ')' ;                                                // 173
dgroup.cl            : %empty ;                                                           // 174
dgroup.cl            : dgroup ;                                                           // 175
dgroup.cl            : dgroup.cl ',' dgroup ;                                             // 176
dgroup.cl            : dgroup.cl ',' ;                                                    // 177
lgroup               : lgroup '.' dgroup ;                                                // 178
lgroup               : '(' lgroup.cl ')' ;                                                // 179
lgroup               : identifier ;                                                       // 180
lgroup               : identifier '[' range.opt ']' ;                                     // 181
lgroup               : identifier '[' range.opt ']' identifier ;                          // 182
lgroup               : identifier '[' range.opt ']' '[' range.opt ']' ;                   // 183
lgroup               : NOT_TOK lgroup ;                                                   // 184
lgroup.cl            : %empty ;                                                           // 185
lgroup.cl            : lgroup ;                                                           // 186
lgroup.cl            : lgroup.cl ',' lgroup ;                                             // 187
lgroup.cl            : lgroup.cl ',' ;                                                    // 188
rgroup               : rgroup '.' dgroup ;                                                // 189
rgroup               : '(' rgroup.cl ')' ;                                                // 190
rgroup               : identifier '[' range.opt ']' ;                                     // 191
rgroup               : identifier '[' range.opt ']' identifier ;                          // 192
rgroup               : identifier '[' range.opt ']' '[' range.opt ']' ;                   // 193
rgroup               : number ;                                                           // 194
rgroup               : vcc ;                                                              // 195
rgroup               : gnd ;                                                              // 196
rgroup               : based.number ;                                                     // 197
rgroup               : identifier ;                                                       // 198
rgroup               : string ;                                                           // 199
rgroup               : '-' rgroup %prec UNARY_MINUS ;                                     // 200
rgroup               : '+' rgroup %prec UNARY_PLUS ;                                      // 201
rgroup               : rgroup '?' cond.op ;                                               // 202
rgroup               : rgroup '+' rgroup ;                                                // 203
rgroup               : rgroup '-' rgroup ;                                                // 204
rgroup               : rgroup '*' rgroup ;                                                // 205
rgroup               : rgroup '^' rgroup ;                                                // 206
rgroup               : rgroup MOD_TOK rgroup ;                                            // 207
rgroup               : rgroup '/' rgroup ;                                                // 208
rgroup               : rgroup DIV_TOK rgroup ;                                            // 209
rgroup               : LOG2_TOK '(' rgroup ')' ;                                          // 210
rgroup               : rgroup EQ_TOK rgroup ;                                             // 211
rgroup               : rgroup GE_TOK rgroup ;                                             // 212
rgroup               : rgroup GT_TOK rgroup ;                                             // 213
rgroup               : rgroup LE_TOK rgroup ;                                             // 214
rgroup               : rgroup LT_TOK rgroup ;                                             // 215
rgroup               : rgroup NE_TOK rgroup ;                                             // 216
rgroup               : rgroup OR_TOK rgroup ;                                             // 217
rgroup               : rgroup NOR_TOK rgroup ;                                            // 218
rgroup               : NOT_TOK rgroup ;                                                   // 219
rgroup               : rgroup AND_TOK rgroup ;                                            // 220
rgroup               : rgroup NAND_TOK rgroup ;                                           // 221
rgroup               : rgroup XOR_TOK rgroup ;                                            // 222
rgroup               : rgroup XNOR_TOK rgroup ;                                           // 223
rgroup               : identifier param.list.op1 ;                                        // 224
rgroup               : number param.list.op1 ;                                            // 225
cond.op              : rgroup ':' rgroup ;                                                // 226
param.list.op1       : '(' inline.choice ')' param.list.op2 ;                             // 227
param.list.op2       : func.param.opt returns.opt ;                                       // 228
inline.choice        : rgroup.cl ;                                                        // 229
inline.choice        : doteqgroup.c ;                                                     // 230
doteqgroup           : '.' dgroup ASSIGN_TOK rgroup ;                                     // 231
dotgroup             : '.' dgroup ;                                                       // 232
returns.opt          : %empty ;                                                           // 233
returns.opt          : RETURNS_TOK '(' dotgroup.c ')' ;                                   // 234
rgroup.cl            : %empty ;                                                           // 235
rgroup.cl            : rgroup ;                                                           // 236
rgroup.cl            : rgroup.cl ',' rgroup ;                                             // 237
rgroup.cl            : rgroup.cl ',' ;                                                    // 238
cgroup               : identifier ;                                                       // 239
cgroup               : number ;                                                           // 240
cgroup               : based.number ;                                                     // 241
cgroup               : vcc ;                                                              // 242
cgroup               : gnd ;                                                              // 243
cgroup               : '(' cgroup.cl ')' ;                                                // 244
cgroup.cl            : %empty ;                                                           // 245
cgroup.cl            : cgroup ;                                                           // 246
cgroup.cl            : cgroup.cl ',' cgroup ;                                             // 247
cgroup.cl            : cgroup.cl ',' ;                                                    // 248
default.statement    : DEFAULTS_TOK default.def.list.s END_TOK DEFAULTS_TOK ;             // 249
default.def          : lgroup ASSIGN_TOK cgroup ;                                         // 250
assert.statement     : ASSERT_TOK rgroup.opt assert.list.op1 ;                            // 251
rgroup.opt           : %empty ;                                                           // 252
rgroup.opt           : rgroup ;                                                           // 253
assert.list.op1      : report.opt assert.list.op2 ;                                       // 254
report.opt           : %empty ;                                                           // 255
report.opt           : REPORT_TOK string report.list.c.opt ;                              // 256
report.list.c.opt    : %empty ;                                                           // 257
report.list.c.opt    : report.list.c ;                                                    // 258
assert.list.op2      : severity.opt helpid.opt ;                                          // 259
severity.opt         : %empty ;                                                           // 260
severity.opt         : SEVERITY_TOK identifier ;                                          // 261
helpid.opt           : %empty ;                                                           // 262
helpid.opt           : HELPID_TOK identifier ;                                            // 263
based.number         : BASED_NUMBER_TOK ;                                                 // 264
identifier           : IDENTIFIER_TOK ;                                                   // 265
number               : NUMBER_TOK ;                                                       // 266
string               : STRING_TOK ;                                                       // 267
vcc                  : VCC_TOK ;                                                          // 268
gnd                  : GND_TOK ;                                                          // 269
input                : INPUT_TOK ;                                                        // 270
output               : OUTPUT_TOK ;                                                       // 271
bidir                : BIDIR_TOK ;                                                        // 272
buried               : BURIED_TOK ;                                                       // 273
macro                : MACRO_TOK ;                                                        // 274
machine_input        : MACHINE_TOK INPUT_TOK ;                                            // 275
machine_output       : MACHINE_TOK OUTPUT_TOK ;                                           // 276
node                 : NODE_TOK ;                                                         // 277
tribus.node          : TRI_NODE_TOK ;                                                     // 278
arch.list.s.opt      : %empty ;                                                           // 279
arch.list.s.opt      : arch.list.s ;                                                      // 280
device.list.s.opt    : %empty ;                                                           // 281
device.list.s.opt    : device.list.s ;                                                    // 282
dotgroup.c           : dotgroup.cl ;                                                      // 283
doteqgroup.c         : doteqgroup.cl ;                                                    // 284
design.list.s        : design.list.ls ;                                                   // 285
arch.list.s          : arch.list.ls ;                                                     // 286
option.list.c        : option.list.cl ;                                                   // 287
device.list.s        : device.list.ls ;                                                   // 288
resource.list.c      : resource.list.cl ;                                                 // 289
parameter.list.s     : parameter.list.ls ;                                                // 290
ram.attrib.s         : ram.attrib.ls ;                                                    // 291
eq.param.list.c      : eq.param.list.cl ;                                                 // 292
variable.list.s      : variable.list.ls ;                                                 // 293
state.list.c         : state.list.cl ;                                                    // 294
statement.list.s     : statement.list.ls ;                                                // 295
when.list            : when.list.l ;                                                      // 296
when.other.list      : when.other.list.l ;                                                // 297
cgroup.list.c        : cgroup.list.cl ;                                                   // 298
report.list.c        : report.list.cl ;                                                   // 299
rgroup.list.c        : rgroup.list.cl ;                                                   // 300
lgroup.list.c        : lgroup.list.cl ;                                                   // 301
table.row.list.s     : table.row.list.ls ;                                                // 302
default.def.list.s   : default.def.list.ls ;                                              // 303
output.value.list.c  : output.value.list.cl ;                                             // 304
input.value.list.c   : input.value.list.cl ;                                              // 305
ident.list.c         : ident.list.cl ;                                                    // 306
design.list.ls       : design ';' ;                                                       // 307
design.list.ls       : error ';' ;                                                        // 308
design.list.ls       : design.list.ls design ';' ;                                        // 309
design.list.ls       : design.list.ls error ';' ;                                         // 310
arch.list.ls         : arch ';' ;                                                         // 311
arch.list.ls         : error ';' ;                                                        // 312
arch.list.ls         : arch.list.ls arch ';' ;                                            // 313
arch.list.ls         : arch.list.ls error ';' ;                                           // 314
option.list.cl       : option ;                                                           // 315
option.list.cl       : option.list.cl ',' option ;                                        // 316
option.list.cl       : error ',' option ;                                                 // 317
device.list.ls       : device ';' ;                                                       // 318
device.list.ls       : error ';' ;                                                        // 319
device.list.ls       : device.list.ls device ';' ;                                        // 320
device.list.ls       : device.list.ls error ';' ;                                         // 321
resource.list.cl     : resource ;                                                         // 322
resource.list.cl     : resource.list.cl ',' resource ;                                    // 323
resource.list.cl     : error ',' resource ;                                               // 324
report.list.cl       : rgroup ;                                                           // 325
report.list.cl       : report.list.cl ',' rgroup ;                                        // 326
report.list.cl       : error ',' rgroup ;                                                 // 327
doteqgroup.cl        : doteqgroup ;                                                       // 328
doteqgroup.cl        : doteqgroup.cl ',' doteqgroup ;                                     // 329
dotgroup.cl          : dotgroup ;                                                         // 330
dotgroup.cl          : dotgroup.cl ',' dotgroup ;                                         // 331
eq.param.list.cl     : eq.param ;                                                         // 332
eq.param.list.cl     : eq.param.list.cl ',' eq.param ;                                    // 333
eq.param.list.cl     : error ',' eq.param ;                                               // 334
eq.param.list.cl     : error eq.param ;                                                   // 335
parameter.list.ls    : parameter.list.ls2 ;                                               // 336
parameter.list.ls    : parameter.list.ls2 ';' ;                                           // 337
parameter.list.ls    : error ';' ;                                                        // 338
parameter.list.ls2   : parameter ;                                                        // 339
parameter.list.ls2   : parameter.list.ls2 ';' parameter ;                                 // 340
parameter.list.ls2   : error ';' parameter ;                                              // 341
ram.attrib.ls        : ram.attrib.ls2 ;                                                   // 342
ram.attrib.ls        : ram.attrib.ls2 ';' ;                                               // 343
ram.attrib.ls        : error ';' ;                                                        // 344
ram.attrib.ls2       : ram.attrib ;                                                       // 345
ram.attrib.ls2       : ram.attrib.ls2 ';' ram.attrib ;                                    // 346
ram.attrib.ls2       : error ';' ram.attrib ;                                             // 347
variable.list.ls     : variable ';' ;                                                     // 348
variable.list.ls     : error ';' ;                                                        // 349
variable.list.ls     : variable.list.ls variable ';' ;                                    // 350
variable.list.ls     : variable.list.ls error ';' ;                                       // 351
state.list.cl        : state ;                                                            // 352
state.list.cl        : state.list.cl ',' state ;                                          // 353
state.list.cl        : error ',' state ;                                                  // 354
statement.list.ls    : statement ';' ;                                                    // 355
statement.list.ls    : error ';' ;                                                        // 356
statement.list.ls    : statement.list.ls statement ';' ;                                  // 357
statement.list.ls    : statement.list.ls error ';' ;                                      // 358
when.other.list.l    : when.list.l other ;                                                // 359
when.list.l          : when ;                                                             // 360
when.list.l          : when.list.l when ;                                                 // 361
cgroup.list.cl       : cgroup ;                                                           // 362
cgroup.list.cl       : cgroup.list.cl ',' cgroup ;                                        // 363
cgroup.list.cl       : error ',' cgroup ;                                                 // 364
ident.list.cl        : identifier ;                                                       // 365
ident.list.cl        : ident.list.cl ',' identifier ;                                     // 366
ident.list.cl        : error ',' identifier ;                                             // 367
rgroup.list.cl       : rgroup ;                                                           // 368
rgroup.list.cl       : rgroup.list.cl ',' rgroup ;                                        // 369
rgroup.list.cl       : error ',' rgroup ;                                                 // 370
lgroup.list.cl       : lgroup ;                                                           // 371
lgroup.list.cl       : lgroup.list.cl ',' lgroup ;                                        // 372
lgroup.list.cl       : error ',' lgroup ;                                                 // 373
default.def.list.ls  : default.def ';' ;                                                  // 374
default.def.list.ls  : error ';' ;                                                        // 375
default.def.list.ls  : default.def.list.ls default.def ';' ;                              // 376
default.def.list.ls  : default.def.list.ls error ';' ;                                    // 377
table.row.list.ls    : table.row ';' ;                                                    // 378
table.row.list.ls    : error ';' ;                                                        // 379
table.row.list.ls    : table.row.list.ls table.row ';' ;                                  // 380
table.row.list.ls    : table.row.list.ls error ';' ;                                      // 381
output.value.list.cl : cgroup ;                                                           // 382
output.value.list.cl : output.value.list.cl ',' cgroup ;                                  // 383
output.value.list.cl : error ',' cgroup ;                                                 // 384
input.value.list.cl  : cgroup ;                                                           // 385
input.value.list.cl  : input.value.list.cl ',' cgroup ;                                   // 386
input.value.list.cl  : error ',' cgroup ;                                                 // 387
%%
