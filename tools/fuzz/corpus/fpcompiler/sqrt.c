/* Calls sqrt on a constant, so x becomes 2 whatever the globals hold. */
float x, a;
void main() { x = sqrt(4.0); }
