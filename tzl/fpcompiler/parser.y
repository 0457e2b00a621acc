/* Grammar of the datapath compiler's C subset.  Almost all of C90 is
   accepted; the actions build the labelled binary parse tree that the
   item list is made from.  Many constructs leave nothing in the tree. */

%define api.pure full
%define api.prefix {fpc_yy}
%define api.value.type {fpc::TreeNode*}
%define parse.error simple
%parse-param {fpc::Compilation& cc}
%lex-param {fpc::Compilation& cc}

%code requires {
#include "parse_tree.h"
namespace fpc { struct Compilation; }
}

%code {
#include <cstring>
#include "compilation.h"
#include "scanner.h"

/* The parser stacks hold 200 entries; pushing one more overflows them. */
#define YYINITDEPTH 201
#define YYMAXDEPTH 201

namespace {

int fpc_yylex(fpc::TreeNode** value, fpc::Compilation& cc) {
  *value = nullptr;  /* tokens carry no value */
  return fpc::nfx_scan_token(cc);
}

void fpc_yyerror(fpc::Compilation& cc, const char* message) {
  if (std::strcmp(message, "memory exhausted") == 0) {
    fpc::nfx_report_syntax_error(cc, "pcyacc internal stack overflow");
    return;
  }
  ++cc.parse_errors;
  fpc::nfx_report_syntax_error(cc, message);
}

fpc::TreeNode* node(fpc::Compilation& cc, const char* label,
                    fpc::TreeNode* left = nullptr, fpc::TreeNode* right = nullptr) {
  return fpc::nfx_new_tree_node(cc, left, right, label);
}

/* A leaf that carries the text of the token just shifted. */
fpc::TreeNode* token_leaf(fpc::Compilation& cc, const char* label) {
  return fpc::nfx_new_tree_node(cc, nullptr, nullptr, label, cc.scanner.text());
}

}  // namespace

#define N(...) node(cc, __VA_ARGS__)
}

%token DDD 257
%token CHARACTER_CONSTANT 258
%token FLOAT_CONSTANT 259
%token INTEGER_CONSTANT 260
%token STRING 261
%token IDENTIFIER 262
%token TYPENAME 263
%token ENUM_CONSTANT 264
%token AUTO 265 BREAK 266 CASE 267 CHAR 268 CONST 269 CONTINUE 270
%token DEFAULT 271 DO 272 DOUBLE 273 ELSE 274 ENUM 275 EXTERN 276
%token FLOAT 277 FOR 278 GOTO 279 IF 280 INT 281 LONG 282 REGISTER 283
%token RETURN 284 SHORT 285 SIGNED 286 SIZEOF 287 STATIC 288 STRUCT 289
%token SWITCH 290 TYPEDEF 291 VOID 292 VOLATILE 293 UNION 294 UNSIGNED 295
%token WHILE 296
%token OROR 297 ANDAND 298 EQU 299 NEQ 300 LEQ 301 GEQ 302 SHL 303 SHR 304
%token ADDADD 305 SUBSUB 306 PTR 307
%token ADD_ASSIGN 308 SUB_ASSIGN 309 MUL_ASSIGN 310 DIV_ASSIGN 311
%token MOD_ASSIGN 312 SHL_ASSIGN 313 SHR_ASSIGN 314 AND_ASSIGN 315
%token XOR_ASSIGN 316 OR_ASSIGN 317

%expect 5


%start translation_unit

%%

translation_unit
  : external_declaration                    { $$ = $1; cc.tree.root = $$; }
  | translation_unit external_declaration   { $$ = N("B:tran_unit ext_decl", $1, $2); cc.tree.root = $$; }
  | error
  ;

external_declaration
  : function_definition
  | declaration
  ;

function_definition
  : declaration_specifiers declarator declaration_list compound_statement
      { $$ = N("B:decl_spec decl decl_list comp_stat", $1,
               N("B:decl decl_list comp_stat", $2, N("B:decl_list comp_stat", $3, $4))); }
  | declaration_specifiers declarator compound_statement
      { $$ = N("B:decl_spec decl comp_stat", $1, N("B:decl comp_stat", $2, $3)); }
  | declarator declaration_list compound_statement
      { $$ = N("B:decl decl_list comp_stat", $1, N("B:decl_list comp_stat", $2, $3)); }
  | declarator compound_statement           { $$ = N("B:decl comp_stat", $1, $2); }
  | declaration_specifiers error compound_statement
  | declarator error compound_statement
  ;

declaration
  : declaration_specifiers init_declarator_list ';'
      { $$ = N("S:Declaration", N("B:decl_spec init_decl_list", $1, $2), N("S:END")); }
  | declaration_specifiers ';'
  | identifier identifier_list ';' ';'
  | identifier identifier '[' identifier ']' ';' ';'
  | identifier '*' identifier ';' ';'
  | declaration_specifiers error ';'        { yyerrok; }
  ;

declaration_list
  : declaration
  | declaration_list declaration            { $$ = N("B:decl_list decl", $1, $2); }
  ;

declaration_specifiers
  : storage_class_specifier
  | storage_class_specifier declaration_specifiers { $$ = N("B:storage_class_decl_spec", $1, $2); }
  | type_qualifier
  | type_qualifier declaration_specifiers   { $$ = N("B:type_qualifier_decl_spec", $1, $2); }
  | type_specifier
  | type_specifier declaration_specifiers   { $$ = N("type_spec_decl_spec", $1, $2); }
  ;

storage_class_specifier
  : AUTO        { $$ = N("T:Auto"); }
  | EXTERN      { $$ = N("T:Extern"); }
  | REGISTER    { $$ = N("T:Register"); }
  | STATIC      { $$ = N("T:Static"); }
  | TYPEDEF     { $$ = N("T:Typedef"); }
  ;

type_specifier
  : CHAR        { $$ = N("T:Type_Char"); }
  | DOUBLE      { $$ = N("T:Type_Double"); }
  | FLOAT       { $$ = N("T:Type_Float"); }
  | INT         { $$ = N("T:Type_Int"); }
  | LONG        { $$ = N("T:Type_Long"); }
  | SHORT       { $$ = N("T:Type_Short"); }
  | SIGNED      { $$ = N("Type_Signed"); }
  | UNSIGNED    { $$ = N("T:Type_Unsigned"); }
  | VOID        { $$ = N("T;Type_Void"); }
  | typedef_name              { $$ = N("T:Typedef_Name"); }
  | enum_specifier            { $$ = N("TYPE_ENUM_SPECIFIER"); }
  | struct_or_union_specifier { $$ = N("TYPE_STRUCTORUNION"); }
  ;

type_qualifier
  : CONST       { $$ = N("T:Const"); }
  | VOLATILE    { $$ = N("T:Volatile"); }
  ;

struct_or_union_specifier
  : struct_or_union identifier '{' struct_declaration_list '}'
  | struct_or_union '{' struct_declaration_list '}'
  | struct_or_union identifier
  ;

struct_or_union
  : STRUCT
  | UNION
  ;

struct_declaration_list
  : struct_declaration
  | struct_declaration_list struct_declaration
  ;

init_declarator_list
  : init_declarator
  | init_declarator_list ',' init_declarator { $$ = N("B:init_decl_list,init_decl", $1, $3); }
  ;

init_declarator
  : declarator
  | declarator '=' initializer              { $$ = N("", $1, N("B:decl=init", $3)); }
  ;

struct_declaration
  : specifier_qualifier_list struct_declarator_list ';'
  | error ';'                               { yyerrok; }
  ;

specifier_qualifier_list
  : type_specifier specifier_qualifier_list
  | type_qualifier specifier_qualifier_list
  | type_specifier
  | type_qualifier
  ;

struct_declarator_list
  : struct_declarator
  | struct_declarator_list ',' struct_declarator
  ;

struct_declarator
  : declarator
  | declarator ':' constant_expression
  | ':' constant_expression
  ;

enum_specifier
  : ENUM identifier '{' enumerator_list '}'
  | ENUM '{' enumerator_list '}'
  | ENUM identifier
  ;

enumerator_list
  : enumerator
  | enumerator_list ',' enumerator
  ;

enumerator
  : identifier
  | identifier '=' constant_expression
  | error
  ;

declarator
  : pointer direct_declarator               { $$ = N("B:pointer direct_decl", $1, $2); }
  | direct_declarator
  ;

direct_declarator
  : identifier
  | '(' declarator ')'                      { $$ = N("B:(direct_decl)", $2); }
  | direct_declarator '[' constant_expression ']' { $$ = N("B:direct_decl[const_exp]", $1, $3); }
  | direct_declarator '[' ']'               { $$ = N("B:direct_decl[]", $1); }
  | direct_declarator '(' parameter_type_list ')' { $$ = N("B:direct_decl(parm_type_list)", $1, $3); }
  | direct_declarator '(' identifier_list ')'     { $$ = N("B:direct_decl(id_list)", $1, $3); }
  | direct_declarator '(' ')'               { $$ = N("B:direct_decl()", $1); }
  ;

pointer
  : '*' type_qualifier_list                 { $$ = N("B:*type_q_list", $2); }
  | '*'                                     { $$ = N("B:*"); }
  | '*' type_qualifier_list pointer         { $$ = N("B:* type_q_list pointer", $2, $3); }
  | '*' pointer                             { $$ = N("B:* pointer", $2); }
  ;

type_qualifier_list
  : type_qualifier
  | type_qualifier_list type_qualifier      { $$ = N("B:type_q_list type_q", $1, $2); }
  ;

parameter_type_list
  : parameter_list
  | parameter_list ',' DDD                  { $$ = N("B:parm_list,DDD", $1); }
  ;

parameter_list
  : parameter_declaration
  | parameter_list ',' parameter_declaration { $$ = N("B:parm_list,parm_decl", $1, $3); }
  ;

parameter_declaration
  : declaration_specifiers declarator       { $$ = N("B:decl_spec_decl", $1, $2); }
  | declaration_specifiers abstract_declarator { $$ = N("B:decl_spec_abs_decl", $1, $2); }
  | declaration_specifiers
  | declaration_specifiers error
  ;

identifier_list
  : identifier
  | identifier_list ',' identifier          { $$ = N("id_list,id", $1, $3); }
  | error
  ;

initializer
  : assignment_expression                   { $$ = N("T:start_expr", $1, N("T:end_expr")); }
  | '{' initializer_list '}'                { $$ = N("B:{init_list}", $2); }
  | '{' initializer_list ',' '}'            { $$ = N("B:{init_list,}", $2); }
  ;

initializer_list
  : initializer
  | initializer_list ',' initializer        { $$ = N("B:init_list,init_list", $1, $3); }
  | error
  ;

type_name
  : specifier_qualifier_list abstract_declarator
  | specifier_qualifier_list
  ;

abstract_declarator
  : pointer
  | pointer direct_abstract_declarator
  | direct_abstract_declarator
  ;

direct_abstract_declarator
  : '(' abstract_declarator ')'
  | direct_abstract_declarator '[' constant_expression ']'
  | direct_abstract_declarator '[' ']'
  | '[' constant_expression ']'
  | '[' ']'
  | direct_abstract_declarator '(' parameter_type_list ')'
  | direct_abstract_declarator '(' ')'
  | '(' parameter_type_list ')'
  | '(' ')'
  ;

typedef_name
  : TYPENAME                                { $$ = N("B:Typedef", $1); }
  ;

statement
  : labeled_statement
  | expression_statement
  | compound_statement
  | selection_statement
  | iteration_statement
  | jump_statement
  | error ';'                               { yyerrok; }
  ;

labeled_statement
  : identifier ':' statement                { $$ = N("B:ID:statement", $1, $3); }
  | CASE constant_expression ':' statement  { $$ = N("B:case_expression:statement", $2, $4); }
  | DEFAULT ':' statement                   { $$ = N("B:default:statement", $3); }
  ;

expression_statement
  : expression ';'                          { $$ = N("T:start_expr_stat", $1, N("T:end_expr_stat")); }
  | ';'                                     { $$ = N(""); }
  ;

compound_statement
  : '{' declaration_list statement_list '}'
      { $$ = N("B:{decl_list,statement_list}", N("{"), N("", $2, N("", $3, N("}")))); }
  | '{' declaration_list '}'                { $$ = N("B:{decl_list}", N("{"), N("", $2, N("}"))); }
  | '{' statement_list '}'                  { $$ = N("B:{statement_list}", N("{"), N("", $2, N("}"))); }
  | '{' '}'                                 { $$ = N("T:{}"); }
  ;

statement_list
  : statement
  | statement_list statement                { $$ = N("B:statement_list", $1, $2); }
  ;

selection_statement
  : IF '(' expression ')' statement
  | IF '(' expression ')' statement ELSE statement
  | SWITCH '(' expression ')' statement
  ;

iteration_statement
  : WHILE '(' expression ')' statement
  | DO statement WHILE '(' expression ')' ';'
  | FOR '(' expression ';' expression ';' expression ')' statement
  | FOR '(' expression ';' expression ';' ')' statement
  | FOR '(' expression ';' ';' expression ')' statement
  | FOR '(' expression ';' ';' ')' statement
  | FOR '(' ';' expression ';' expression ')' statement
  | FOR '(' ';' expression ';' ')' statement
  | FOR '(' ';' ';' expression ')' statement
  | FOR '(' ';' ';' ')' statement
  | FOR '(' error ')' statement
  ;

jump_statement
  : GOTO identifier ';'                     { $$ = N("B:Goto", $2); }
  | CONTINUE ';'                            { $$ = N("T:Continue"); }
  | BREAK ';'                               { $$ = N("T:Break"); }
  | RETURN expression ';'                   { $$ = N("B:Return_expression", $2); }
  | RETURN ';'                              { $$ = N("B:Return"); }
  ;

expression
  : assignment_expression
  | expression ',' assignment_expression    { $$ = N("B:expression,expression", $1, $3); }
  | expression error assignment_expression
  ;

assignment_expression
  : conditional_expression
  | unary_expression assignment_operator assignment_expression
      { $$ = N("B:assignment_expression", $1, N("B:=expression", $2, $3)); }
  ;

assignment_operator
  : '='         { $$ = N("T:="); }
  | MUL_ASSIGN  { $$ = N("T:*="); }
  | DIV_ASSIGN  { $$ = N("T:/="); }
  | MOD_ASSIGN  { $$ = N("T:%="); }
  | ADD_ASSIGN  { $$ = N("T:+="); }
  | SUB_ASSIGN  { $$ = N("T:-="); }
  | SHL_ASSIGN  { $$ = N("T:<<="); }
  | SHR_ASSIGN  { $$ = N("T:>>="); }
  | AND_ASSIGN  { $$ = N("T:&="); }
  | OR_ASSIGN   { $$ = N("T:|="); }
  | XOR_ASSIGN  { $$ = N("T:^="); }
  ;

conditional_expression
  : logical_or_expression
  | logical_or_expression '?' expression ':' conditional_expression
      { $$ = N("OP:?", $1, N("OP:??", $3, $5)); }
  ;

constant_expression
  : conditional_expression
  ;

logical_or_expression
  : logical_and_expression
  | logical_or_expression OROR logical_and_expression { $$ = N("OP:a||b", $1, $3); }
  ;

logical_and_expression
  : inclusive_or_expression
  | logical_and_expression ANDAND inclusive_or_expression { $$ = N("OP:a&&b", $1, $3); }
  ;

inclusive_or_expression
  : exclusive_or_expression
  | inclusive_or_expression '|' exclusive_or_expression { $$ = N("OP:a|b", $1, $3); }
  ;

exclusive_or_expression
  : and_expression
  | exclusive_or_expression '^' and_expression { $$ = N("OP:a^b", $1, $3); }
  ;

and_expression
  : equality_expression
  | and_expression '&' equality_expression  { $$ = N("OP:a&b", $1, $3); }
  ;

equality_expression
  : relational_expression
  | equality_expression EQU relational_expression { $$ = N("OP:a==b", $1, $3); }
  | equality_expression NEQ relational_expression { $$ = N("OP:a!=b", $1, $3); }
  ;

relational_expression
  : shift_expression
  | relational_expression '<' shift_expression { $$ = N("OP:a<b", $1, $3); }
  | relational_expression '>' shift_expression { $$ = N("OP:a>b", $1, $3); }
  | relational_expression LEQ shift_expression { $$ = N("OP:a<=b", $1, $3); }
  | relational_expression GEQ shift_expression { $$ = N("OP:a>=b", $1, $3); }
  ;

/* The binary arithmetic operators and the shifts keep their right operand
   in the left child. */
shift_expression
  : additive_expression
  | shift_expression SHL additive_expression { $$ = N("OP:<<", $3, $1); }
  | shift_expression SHR additive_expression { $$ = N("OP:>>", $3, $1); }
  ;

additive_expression
  : multiplicative_expression
  | additive_expression '+' multiplicative_expression { $$ = N("OP:+", $3, $1); }
  | additive_expression '-' multiplicative_expression { $$ = N("OP:-", $3, $1); }
  ;

multiplicative_expression
  : cast_expression
  | multiplicative_expression '*' cast_expression { $$ = N("OP:*", $3, $1); }
  | multiplicative_expression '/' cast_expression { $$ = N("OP:/", $3, $1); }
  | multiplicative_expression '%' cast_expression { $$ = N("OP:%", $3, $1); }
  ;

cast_expression
  : unary_expression
  | '(' type_name ')' cast_expression       { $$ = N("OP:cast", $2, $4); }
  ;

unary_expression
  : postfix_expression
  | ADDADD unary_expression                 { $$ = N("OP:++a", $2); }
  | SUBSUB unary_expression                 { $$ = N("OP:--a", $2); }
  | unary_operator cast_expression          { $$ = N("OP:unaryoperator castexpression", $1, $2); }
  | SIZEOF unary_expression                 { $$ = N("OP:Sizeof expression", $2); }
  | SIZEOF '(' type_name ')'                { $$ = N("OP:Sizeof(a)", $3); }
  ;

unary_operator
  : '&'         { $$ = N("UOP:&"); }
  | '*'         { $$ = N("UOP:*"); }
  | '+'         { $$ = N("UOP:+"); }
  | '-'         { $$ = N("UOP:-"); }
  | '~'         { $$ = N("UOP:~"); }
  | '!'         { $$ = N("UOP:!"); }
  ;

postfix_expression
  : primary_expression
  | postfix_expression '[' expression ']'
      { $$ = N("B:postfix_expression[expression]", $1, N("Array:[", N("", $3, N("Array:]")))); }
  | postfix_expression '(' argument_expression_list ')' { $$ = N("B:function(args)", $1, $3); }
  | postfix_expression '(' ')'              { $$ = N("B:function(noargs)", $1); }
  | postfix_expression '.' identifier       { $$ = N("B:postfix_expression.identifier", $1, $3); }
  | postfix_expression PTR identifier       { $$ = N("B:postfix_expressionPTRidentifier", $1, $3); }
  | postfix_expression ADDADD               { $$ = N("B:postfix_expression++", $1); }
  | postfix_expression SUBSUB               { $$ = N("B:postfix_expression--", $1); }
  ;

primary_expression
  : identifier
  | constant
  | string
  | '(' expression ')'                      { $$ = $2; }
  ;

argument_expression_list
  : assignment_expression
  | argument_expression_list ',' assignment_expression { $$ = N("", $1, $3); }
  ;

constant
  : INTEGER_CONSTANT    { $$ = token_leaf(cc, "T:INTEGER_CONSTANT"); }
  | CHARACTER_CONSTANT  { $$ = token_leaf(cc, "T:CHARACTER_CONSTANT"); }
  | FLOAT_CONSTANT      { $$ = token_leaf(cc, "T:FLOAT_CONSTANT"); }
  | ENUM_CONSTANT       { $$ = token_leaf(cc, "T:ENUM_CONSTANT"); }
  ;

identifier
  : IDENTIFIER          { $$ = token_leaf(cc, "T:IDENTIFIER"); }
  ;

string
  : STRING
  ;

%%

namespace fpc {

int nfx_parse_program(Compilation& cc) {
  cc.parse_errors = 0;
  return fpc_yyparse(cc) == 0 ? 0 : 1;
}

}  // namespace fpc
