// Text pieces of the kernel programs and wrappers that both floating-point
// matrix generators write: a printf-style appender, the balanced sum forms,
// the real dot-product program, the dot-product wrapper and the pieces the
// wrappers share.
#ifndef TZL_MRVFP_FPC_TEXTS_H
#define TZL_MRVFP_FPC_TEXTS_H

#include <string>
#include <vector>

// Appends printf-formatted text.
__attribute__((format(printf, 2, 3))) void tzl_mrvfp_add(std::string &text, const char *format, ...);

// The addition form of 1 to 8 operands, ending in ";".
std::string tzl_mrvfp_sum_form(const std::vector<std::string> &terms);

// Appends the statements, each on its own line, the last closing the body.
void tzl_mrvfp_add_statements(std::string &text, const std::vector<std::string> &statements);

// The dot product of the vectors L and M of `size` (at least 1) numbers of
// type `type` ("float" or "double") as a tree of sums of up to eight terms.
// `statements` receives the number of statements written.
std::string tzl_mrvfp_real_dot_program(const char *type, int size, size_t &statements);

// The wrapper entity `wrapper` around the compiled dot product `core` of
// `size` pairs, real or complex, in VHDL or Verilog.
std::string tzl_mrvfp_vector_wrapper_text(int width_exp, int width_man, int size, bool complex,
                                          const std::string &core, const std::string &wrapper, bool vhdl);

// Pieces that the wrappers share.  The component's single-bit inputs.
void tzl_mrvfp_add_vhdl_component_head(std::string &text, const std::string &core);
// The component's outputs, its end and the start of its instance.
void tzl_mrvfp_add_vhdl_component_tail(std::string &text, const std::vector<std::string> &outputs, int w,
                                       const char *instance, const std::string &core);
// The output connections, the control connections, the outputs of the
// other mode tied to zero and the end of the architecture.
void tzl_mrvfp_add_vhdl_instance_tail(std::string &text, const std::vector<std::string> &outputs, bool complex,
                                      const std::string &zeros);
// The Verilog counterpart of the VHDL instance tail, after the output
// connections.
void tzl_mrvfp_add_verilog_instance_tail(std::string &text, bool complex, int w, const std::string &zeros);

#endif
