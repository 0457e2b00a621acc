/* Chooses by x which of the two globals is overwritten, then copies y to x in a loop and after it. */
float x, y;
void main() { if (x) y = x; else x = y; while (y) { x = y; } x = y; }
