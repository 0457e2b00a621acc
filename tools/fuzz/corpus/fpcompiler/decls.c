/* Mixes constant initializers, qualifiers, nested locals and a global declared after main; by
   precedence a is 7 and c is 6. */
long a = 2 * 3 + 1, b = 7, c = 10 - 4;
const volatile float q; const float r;
double d;
void main() { long l; { float in; } }
float late;
