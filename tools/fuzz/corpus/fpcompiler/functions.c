/* Uses inv as both a variable and a called function; y reads inv and norm, so it comes last. */
float aa, b, inv, norm, y;
void main() {
inv = inv(aa);
norm = aa + b;
y = exp(aa) * inv + norm;
}
