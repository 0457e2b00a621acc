/* Mixes float, double and long arithmetic, with each result converted to its target's type. */
float a, b, x, y; double d; long n; int i, j;
void main() {
/* The sum is double because of d, then narrows to float; x reads d before the last statement
   replaces it. */
x = a * b + d; y = (a - b) / x; d = n * 2;
}
