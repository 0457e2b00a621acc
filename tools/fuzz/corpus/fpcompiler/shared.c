/* Multiplies the same a, unchanged in between, into three separate products. */
float a, b, c, d, x, y, z;
void main() {
x = a * b; y = a * c; z = a * d;
}
