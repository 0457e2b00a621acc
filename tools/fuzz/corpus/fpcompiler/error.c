/* Places @, which starts no C token, inside an assignment that a well-formed one follows. */
float a, b;
void main() {
 a = b @;
 b = a;
}
