/* Holds one invsqr result in a local that both later products read. */
float aa, bb, root, divroot;
void main() {
float invrootnode;
invrootnode = invsqr(aa);
root = invrootnode * aa;
divroot = invrootnode * bb; }
